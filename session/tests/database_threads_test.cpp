// The database object used from two threads at once: statements never interleave, and a block held
// under exclusivo() (a transaction) is not entered by the other thread's statements.
#include "db/error.h"
#include "db/query.h"
#include "session/database.h"
#include "testsupport/plant_fixture.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <exception>
#include <future>
#include <mutex>
#include <thread>

using db::Backend;
using db::Query;

namespace {

// A database object on a host's connection of a fresh plant, as the library runs after attaching.
class DatabaseThreads : public ::testing::TestWithParam<Backend> {
  protected:
    void SetUp() override {
        PESAGEM_REQUIRE_BACKEND(GetParam());
        plant_ = std::make_unique<testsupport::Plant>(GetParam());
        host_ = plant_->openAsOperator();
        database_.setHandle(GetParam(), host_->nativeHandle());
    }
    qint64 count(qint64 chave) {
        Query q(database_.connection(),
                QStringLiteral("select count(*) n from zelta.clausula_in where chave = :c"));
        q.bind(u"c", chave).open();
        return q.first(u"n").toInt();
    }
    void insert(Query& q, qint64 chave, qint64 numero) { q.bind(u"c", chave).bind(u"n", numero).exec(); }
    static QString insertSql() {
        return QStringLiteral("insert into zelta.clausula_in (chave, numero) values (:c, :n)");
    }

    std::unique_ptr<testsupport::Plant> plant_;
    std::unique_ptr<db::Connection> host_;
    Database database_;
};

// Two threads each run a stream of inserts and reads through their own queries on the one session.
// Unserialised, the backends refuse or corrupt the second statement of a moment (libpq: "another
// command is already in progress"; SQLite: a statement stepped from two threads).
TEST_P(DatabaseThreads, ConcurrentStatementsAllComplete) {
    constexpr int kRounds = 150;
    std::exception_ptr failure;
    std::mutex failureMutex;
    auto worker = [&](qint64 chave) {
        try {
            Query ins(database_.connection(), insertSql());
            Query sel(
                database_.connection(),
                QStringLiteral("select count(*) n, max(numero) m from zelta.clausula_in where chave = :c"));
            for (int i = 1; i <= kRounds; ++i) {
                insert(ins, chave, i);
                sel.bind(u"c", chave).open();
                if (sel.first(u"n").toInt() != i || sel.first(u"m").toInt() != i)
                    throw db::Error(QStringLiteral("linhas erradas em %1 na volta %2").arg(chave).arg(i));
            }
        } catch (...) {
            std::lock_guard lock(failureMutex);
            if (!failure)
                failure = std::current_exception();
        }
    };
    std::thread a(worker, 101);
    std::thread b(worker, 102);
    a.join();
    b.join();
    if (failure) {
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception& e) {
            FAIL() << e.what();
        }
    }
    EXPECT_EQ(count(101), kRounds);
    EXPECT_EQ(count(102), kRounds);
}

// Thread A opens a transaction (under exclusivo(), or a plain db::Transaction, which holds the session
// by itself), lets B start its insert, keeps working inside the transaction and rolls it back. B's row
// must neither show inside A's transaction nor vanish with its rollback: B ran after the block, never
// inside it.
TEST_P(DatabaseThreads, TransactionIsNotEnteredByTheOtherThread) {
    constexpr int kRounds = 6;
    constexpr int kReadsInsideTransaction = 40;
    for (int round = 0; round < kRounds; ++round) {
        const qint64 chaveA = 200 + round * 2;
        const qint64 chaveB = chaveA + 1;
        std::mutex m;
        std::condition_variable cv;
        bool transactionOpen = false;
        bool bStarting = false;
        bool bDone = false;
        std::exception_ptr bFailure;

        std::thread b([&] {
            try {
                Query ins(database_.connection(), insertSql());
                {
                    std::unique_lock lock(m);
                    cv.wait(lock, [&] { return transactionOpen; });
                    bStarting = true;
                }
                cv.notify_all();
                insert(ins, chaveB, 1);
            } catch (...) {
                bFailure = std::current_exception();
            }
            std::lock_guard lock(m);
            bDone = true;
        });

        int seenInside = 0;
        bool bFinishedInside = false;
        const bool underExclusivo = round % 2 == 0;
        {
            std::unique_lock<std::recursive_mutex> held;
            if (underExclusivo)
                held = database_.exclusivo();
            db::Transaction transaction(database_.connection());
            Query ins(database_.connection(), insertSql());
            insert(ins, chaveA, 1);
            {
                std::unique_lock lock(m);
                transactionOpen = true;
                cv.notify_all();
                cv.wait(lock, [&] { return bStarting; });
            }
            for (int i = 0; i < kReadsInsideTransaction; ++i)
                seenInside += static_cast<int>(count(chaveB));
            {
                std::lock_guard lock(m);
                bFinishedInside = bDone;
            }
            // The transaction rolls back at the end of the block (under exclusivo(), still locked).
        }
        b.join();
        if (bFailure) {
            try {
                std::rethrow_exception(bFailure);
            } catch (const std::exception& e) {
                FAIL() << "round " << round << ": " << e.what();
            }
        }
        EXPECT_FALSE(bFinishedInside) << "round " << round << ": the other thread ran inside the block";
        EXPECT_EQ(seenInside, 0) << "round " << round << ": the other thread's row showed in the transaction";
        EXPECT_EQ(count(chaveA), 0) << "round " << round << ": rolled back";
        EXPECT_EQ(count(chaveB), 1) << "round " << round << ": the other thread's row is kept";
    }
}

// A transaction's hold ends with its commit, and with its connection when the object lets that go.
TEST_P(DatabaseThreads, TransactionHoldEndsWithCommitOrConnection) {
    auto otherThreadGetsTheSession = [this] {
        auto done = std::async(std::launch::async, [this] { return count(1); });
        return done.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
    };
    database_.connection().begin();
    database_.connection().commit();
    EXPECT_TRUE(otherThreadGetsTheSession()) << "after the commit";

    database_.connection().begin();
    database_.clearHandle();
    database_.setHandle(GetParam(), host_->nativeHandle());
    EXPECT_TRUE(otherThreadGetsTheSession()) << "after the connection went";
}

// A statement may be released on another thread than the one that prepared it, and after the
// database object itself is gone.
TEST_P(DatabaseThreads, StatementsOutliveTheirThreadAndTheObject) {
    auto other = std::make_unique<Database>();
    other->setHandle(GetParam(), host_->nativeHandle());
    auto q = std::make_unique<Query>(other->connection(),
                                     QStringLiteral("select count(*) n from zelta.clausula_in"));
    std::thread([&] { q->open(); }).join();
    EXPECT_EQ(q->first(u"n").toInt(), 0);
    other.reset();
    std::thread([&] { q.reset(); }).join();
    EXPECT_EQ(count(1), 0) << "the session is still usable";
}

INSTANTIATE_TEST_SUITE_P(Backends, DatabaseThreads, ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         testsupport::backendLabel);

} // namespace
