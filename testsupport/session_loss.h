#pragma once

#include "testsupport/scratch_database.h"

#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace testsupport {

// PostgreSQL: the server process of a connection's session.
qint64 backendPid(db::Connection& connection);

// PostgreSQL: the server terminates the session of server process `pid` (pg_terminate_backend, as a
// restart or an administrator does) and this waits until that process is gone, so the session's end
// has reached its client; false when it was still there after `limit`.
bool terminateSession(const ScratchDatabase& database, qint64 pid,
                      std::chrono::seconds limit = std::chrono::seconds(30));

// PostgreSQL: an administrator runs `lockSql` (row or table locks) in a transaction of its own at
// construction; a thread of its own then terminates the session of server process `pid` as soon as
// that session waits for one of those locks, and lets the locks go. Gives up after `limit` without
// terminating anything (the locks go all the same, so nothing waits for ever).
class TerminateWhenBlocked {
  public:
    TerminateWhenBlocked(const ScratchDatabase& database, const QString& lockSql, qint64 pid,
                         std::chrono::seconds limit = std::chrono::seconds(60));
    ~TerminateWhenBlocked();
    TerminateWhenBlocked(const TerminateWhenBlocked&) = delete;
    TerminateWhenBlocked& operator=(const TerminateWhenBlocked&) = delete;
    // Waits for the thread; whether the session was terminated.
    bool terminated();

  private:
    std::unique_ptr<db::Connection> locker_;
    std::unique_ptr<db::Connection> watcher_;
    std::atomic<bool> terminated_ = false;
    std::thread thread_;
};

// Runs `work` on a thread of its own and waits at most `limit` for it: true when it ended in time
// (rethrowing what it threw). A work still running after the limit is left to its thread, which
// keeps `work` alive: the caller must keep alive what `work` refers to (leak it) and fail.
bool finishesWithin(std::function<void()> work, std::chrono::seconds limit = std::chrono::seconds(30));

} // namespace testsupport
