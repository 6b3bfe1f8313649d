/*
 * Ends a chosen PostgreSQL session, at once or when it blocks on a lock, and limits how long a
 * test waits for work that may hang. Session state is polled from pg_stat_activity every 10 ms
 * over administrator connections. TerminateWhenBlocked lends its two connections to one thread,
 * which is joined before the result is read.
 */
#include "testsupport/session_loss.h"

#include "db/query.h"

#include <condition_variable>
#include <exception>
#include <mutex>

namespace testsupport {

qint64 backendPid(db::Connection& connection) {
    db::Query q(connection, QStringLiteral("select pg_backend_pid() pid"));
    q.open();
    return q.first(u"pid").toInt();
}

bool terminateSession(const ScratchDatabase& database, qint64 pid, std::chrono::seconds limit) {
    auto admin = database.open();
    db::Query(*admin, QStringLiteral("select pg_terminate_backend(cast(:pid as integer))"))
        .bind(u"pid", pid)
        .open();
    // pg_terminate_backend returns once the signal is sent, possibly before the process has gone,
    // hence the polling.
    db::Query alive(
        *admin, QStringLiteral("select count(*) n from pg_stat_activity where pid = cast(:pid as integer)"));
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        alive.bind(u"pid", pid).open();
        if (alive.first(u"n").toInt() == 0)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

TerminateWhenBlocked::TerminateWhenBlocked(const ScratchDatabase& database, const QString& lockSql,
                                           qint64 pid, std::chrono::seconds limit)
    : locker_(database.open()), watcher_(database.open()) {
    // The open transaction holds the locks until the rollback. They are taken before the thread
    // starts, so they are in place when the constructor returns.
    locker_->begin();
    db::Query(*locker_, lockSql).exec();
    thread_ = std::thread([this, pid, limit] {
        try {
            db::Query waiting(
                *watcher_, QStringLiteral("select count(*) n from pg_stat_activity "
                                          "where pid = cast(:pid as integer) and wait_event_type = 'Lock'"));
            const auto end = std::chrono::steady_clock::now() + limit;
            bool blocked = false;
            while (!blocked && std::chrono::steady_clock::now() < end) {
                waiting.bind(u"pid", pid).open();
                blocked = waiting.first(u"n").toInt() > 0;
                if (!blocked)
                    std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            if (blocked) {
                db::Query kill(*watcher_,
                               QStringLiteral("select pg_terminate_backend(cast(:pid as integer)) ok"));
                kill.bind(u"pid", pid).open();
                terminated_ = kill.first(u"ok").toInt() != 0;
            }
        } catch (const std::exception&) {
        }
        // A separate try releases the locks even if the watch above threw; an exception escaping
        // the thread would end the program.
        try {
            locker_->rollback();
        } catch (const std::exception&) {
        }
    });
}

TerminateWhenBlocked::~TerminateWhenBlocked() {
    // The thread uses the members through `this`, so it must end before they are destroyed. It is
    // no longer joinable if terminated() already waited for it.
    if (thread_.joinable())
        thread_.join();
}

bool TerminateWhenBlocked::terminated() {
    if (thread_.joinable())
        thread_.join();
    return terminated_;
}

namespace {

struct Run {
    std::function<void()> work;
    std::mutex mutex;
    std::condition_variable cv;
    bool done = false;
    std::exception_ptr failure;
};

} // namespace

bool finishesWithin(std::function<void()> work, std::chrono::seconds limit) {
    // Shared with the detached thread, so the mutex and the work outlive a caller that gave up.
    auto run = std::make_shared<Run>();
    run->work = std::move(work);
    std::thread([run] {
        std::exception_ptr failure;
        try {
            run->work();
        } catch (...) {
            failure = std::current_exception();
        }
        std::lock_guard lock(run->mutex);
        run->failure = failure;
        run->done = true;
        run->cv.notify_all();
    }).detach();
    std::unique_lock lock(run->mutex);
    // The predicate covers work that ended before the wait began, as well as spurious wake-ups.
    if (!run->cv.wait_for(lock, limit, [&] { return run->done; }))
        return false;
    if (run->failure)
        std::rethrow_exception(run->failure);
    return true;
}

} // namespace testsupport
