// How a transaction run through the database object ends: its lock goes whatever ends it (the engine
// itself included), and a block inside a transaction it did not begin leaves that one open.
#include "db/error.h"
#include "db/query.h"
#include "session/database.h"
#include "testsupport/plant_fixture.h"
#include "testsupport/session_loss.h"

#include <gtest/gtest.h>

#include <thread>

using db::Backend;
using db::Query;

namespace {

const QString kInsere = QStringLiteral("insert into zelta.clausula_in (chave, numero) values (:c, 1)");

class TransactionEnd : public ::testing::TestWithParam<Backend> {
  protected:
    void SetUp() override {
        PESAGEM_REQUIRE_BACKEND(GetParam());
        plant_ = std::make_unique<testsupport::Plant>(GetParam());
        host_ = plant_->openAsOperator();
        database_ = std::make_unique<Database>();
        database_->setHandle(GetParam(), host_->nativeHandle());
    }
    void TearDown() override {
        if (hung_) // a thread is still blocked on the object: it must outlive the test
            (void)database_.release();
    }
    static qint64 count(db::Connection& c, qint64 chave) {
        Query q(c, QStringLiteral("select count(*) n from zelta.clausula_in where chave = :c"));
        q.bind(u"c", chave).open();
        return q.first(u"n").toInt();
    }
    static void insert(db::Connection& c, qint64 chave) { Query(c, kInsere).bind(u"c", chave).exec(); }

    std::unique_ptr<testsupport::Plant> plant_;
    std::unique_ptr<db::Connection> host_;
    std::unique_ptr<Database> database_;
    bool hung_ = false;
};

// A label thread's transaction is ended by the engine while it runs: SQLite rolls it back by itself
// (a conflict resolved by ROLLBACK, as it does after BUSY, FULL or IOERR), the PostgreSQL server
// terminates the session. The failing statement raises its error, the thread ends, and the host
// hands over a new connection that works at once: nothing is left holding the object's lock.
TEST_P(TransactionEnd, LockGoesWhenTheEngineEndsTheTransaction) {
    std::unique_ptr<db::Connection> admin;
    qint64 pid = 0;
    if (GetParam() == Backend::PostgreSQL) {
        admin = plant_->open();
        pid = testsupport::backendPid(*host_);
    }
    QString failure;
    bool openAfterwards = true;
    std::thread label([&] {
        db::Connection& c = database_->connection();
        try {
            db::Transaction transaction(c, db::TransactionMode::Write);
            insert(c, 1);
            if (GetParam() == Backend::SQLite) {
                Query(c, QStringLiteral("insert or rollback into zelta.clausula_in (chave, numero) "
                                        "values (null, 1)"))
                    .exec();
            } else {
                Query(*admin, QStringLiteral("select pg_terminate_backend(cast(:p as integer)) ok"))
                    .bind(u"p", pid)
                    .open();
                insert(c, 2);
            }
            transaction.commit();
        } catch (const db::Error& e) {
            failure = e.message();
        }
        openAfterwards = c.inTransaction();
    });
    label.join();
    if (GetParam() == Backend::PostgreSQL)
        EXPECT_EQ(failure.toStdString(), "Conexão com o banco de dados perdida.");
    else
        EXPECT_FALSE(failure.isEmpty());
    EXPECT_FALSE(openAfterwards);

    auto next = plant_->openAsOperator();
    qint64 stored = -1;
    hung_ = !testsupport::finishesWithin([&] {
        database_->setHandle(GetParam(), next->nativeHandle());
        stored = count(database_->connection(), 1) + count(database_->connection(), 2);
    });
    ASSERT_FALSE(hung_) << "the object's lock was left held by the ended thread";
    EXPECT_EQ(stored, 0) << "nothing of the ended transaction is stored";
    insert(database_->connection(), 3);
    EXPECT_EQ(count(*next, 3), 1);
}

// Inside a transaction the host opened on its handle, a block through the object works on a savepoint:
// its commit keeps its row in the host's transaction, its rollback and a failing statement drop only
// its own work; the host's transaction stays open and usable (on PostgreSQL too after the failure),
// and the host's rollback takes everything back.
TEST_P(TransactionEnd, BlockInsideTheHostsTransactionUsesASavepoint) {
    enum class End { Commit, Rollback, Failure };
    struct Case {
        const char* name;
        End end;
        qint64 blockRows;
    };
    const Case cases[] = {
        {"commit", End::Commit, 1},
        {"rolled back at its end", End::Rollback, 0},
        {"failing statement", End::Failure, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        host_->begin();
        insert(*host_, 10);
        {
            db::Transaction block(database_->connection(), db::TransactionMode::Write);
            insert(database_->connection(), 11);
            if (k.end == End::Commit) {
                block.commit();
            } else if (k.end == End::Failure) {
                EXPECT_THROW(Query(database_->connection(),
                                   QStringLiteral("insert into zelta.nao_existe (x) values (1)"))
                                 .exec(),
                             db::Error);
            } // End::Rollback: rolled back at the end of the block
        }
        ASSERT_TRUE(host_->inTransaction());
        insert(*host_, 12); // still usable
        EXPECT_EQ(count(*host_, 10), 1);
        EXPECT_EQ(count(*host_, 11), k.blockRows);
        EXPECT_EQ(count(*host_, 12), 1);
        host_->rollback();
        EXPECT_EQ(count(*host_, 10) + count(*host_, 11) + count(*host_, 12), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, TransactionEnd, ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         testsupport::backendLabel);

} // namespace
