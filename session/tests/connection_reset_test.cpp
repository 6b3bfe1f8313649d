// A PostgreSQL session lost under the database object (terminated by the server, as a server restart
// does): the next statement runs on a new session of the same handle, set up as a log-in, unless a
// transaction was open at the loss; the statement that ran into the loss is never run again.
#include "db/error.h"
#include "db/query.h"
#include "session/database.h"
#include "testsupport/plant_fixture.h"
#include "testsupport/session_loss.h"

#include <gtest/gtest.h>

using db::Backend;
using db::Query;

namespace {

const QString kLost = QStringLiteral("Conexão com o banco de dados perdida.");
const QString kInsere = QStringLiteral("insert into zelta.clausula_in (chave, numero) values (:c, 1)");
const QString kCompany = QStringLiteral("select zelta.pkg_zelta__get_empresa() empresa");

class ConnectionReset : public ::testing::Test {
  protected:
    void SetUp() override {
        PESAGEM_REQUIRE_BACKEND(Backend::PostgreSQL);
        plant_ = std::make_unique<testsupport::Plant>(Backend::PostgreSQL);
        host_ = plant_->openAsOperator();
        database_ = std::make_unique<Database>();
        // The library's log-in set-up: here the session's company.
        database_->afterConnect = [this](Database& d) {
            ++setUps_;
            Query(d.connection(), QStringLiteral("select zelta.pkg_zelta__set_empresa(7)")).open();
        };
        database_->setHandle(Backend::PostgreSQL, host_->nativeHandle());
    }
    db::Connection& library() { return database_->connection(); }
    qint64 count(qint64 chave) {
        Query q(*admin(), QStringLiteral("select count(*) n from zelta.clausula_in where chave = :c"));
        q.bind(u"c", chave).open();
        return q.first(u"n").toInt();
    }
    db::Connection* admin() {
        if (!admin_)
            admin_ = plant_->open();
        return admin_.get();
    }
    void terminateLibrarySession() {
        ASSERT_TRUE(testsupport::terminateSession(*plant_, testsupport::backendPid(library())));
    }
    static QString failure(const std::function<void()>& statement) {
        try {
            statement();
        } catch (const db::Error& e) {
            return e.message();
        }
        return {};
    }

    std::unique_ptr<testsupport::Plant> plant_;
    std::unique_ptr<db::Connection> host_;
    std::unique_ptr<db::Connection> admin_;
    std::unique_ptr<Database> database_;
    int setUps_ = 0;
};

// Ended while idle: the next statement, one already prepared on the server included, runs on a new
// session of the host's own handle, after the log-in's set-up.
TEST_F(ConnectionReset, SessionEndedWhileIdleIsReplacedAtTheNextStatement) {
    void* handle = host_->nativeHandle();
    const qint64 before = testsupport::backendPid(library());
    Query prepared(library(), QStringLiteral("select count(*) n from zelta.clausula_in where chave = :c"));
    for (int i = 0; i < 2; ++i) // from its second run it is prepared on the server
        prepared.bind(u"c", 1).open();
    terminateLibrarySession();

    prepared.bind(u"c", 1).open();
    EXPECT_EQ(prepared.first(u"n").toInt(), 0);
    prepared.bind(u"c", 1).open(); // prepared again on the new session, run by name
    EXPECT_EQ(library().nativeHandle(), handle) << "the host's handle stays the host's";
    EXPECT_NE(testsupport::backendPid(library()), before);
    EXPECT_EQ(setUps_, 1);
    Query company(library(), kCompany);
    company.open();
    EXPECT_EQ(company.first(u"empresa").toInt(), 7);
    // The host's object on the same handle works on the new session too.
    Query(*host_, kInsere).bind(u"c", 5).exec();
    EXPECT_EQ(count(5), 1);
}

// Ended while a statement runs (outside a transaction): that statement raises the loss and is not
// run again; the next one runs on a new session.
TEST_F(ConnectionReset, StatementThatRanIntoTheLossIsNotRunAgain) {
    QString error;
    {
        testsupport::TerminateWhenBlocked terminate(
            *plant_, QStringLiteral("lock table zelta.clausula_in in exclusive mode"),
            testsupport::backendPid(library()));
        error = failure([&] { Query(library(), kInsere).bind(u"c", 1).exec(); });
        ASSERT_TRUE(terminate.terminated());
    }
    EXPECT_EQ(error, kLost);
    Query(library(), kInsere).bind(u"c", 2).exec();
    EXPECT_EQ(count(1), 0) << "the statement that found the loss ran again";
    EXPECT_EQ(count(2), 1);
}

// Ended inside the library's transaction: its work is gone, and nothing that follows inside it runs
// (on a new session each statement would be committed alone) until its owner ends it; its rollback
// then succeeds and the next statement runs on a new session. Ended by a commit, the same.
TEST_F(ConnectionReset, LossInsideATransactionWaitsForItsEnd) {
    enum class End { Rollback, Commit };
    for (End end : {End::Rollback, End::Commit}) {
        SCOPED_TRACE(end == End::Rollback ? "rolled back" : "committed");
        const qint64 base = end == End::Rollback ? 10 : 20;
        {
            db::Transaction transaction(library(), db::TransactionMode::Write);
            Query(library(), kInsere).bind(u"c", base + 1).exec();
            terminateLibrarySession();
            EXPECT_EQ(failure([&] { Query(library(), kInsere).bind(u"c", base + 2).exec(); }), kLost);
            EXPECT_TRUE(library().inTransaction()) << "open for its owner until it ends it";
            EXPECT_EQ(failure([&] { Query(library(), kInsere).bind(u"c", base + 3).exec(); }), kLost)
                << "a statement after the loss ran outside the transaction";
            if (end == End::Commit) {
                EXPECT_EQ(failure([&] { transaction.commit(); }), kLost);
            }
        }
        EXPECT_FALSE(library().inTransaction());
        Query(library(), kInsere).bind(u"c", base + 4).exec();
        EXPECT_EQ(count(base + 1) + count(base + 2) + count(base + 3), 0);
        EXPECT_EQ(count(base + 4), 1);
    }
}

// Ended inside a transaction the host opened on its handle: the library does not replace the
// session under it; once the host has ended it and reconnected, a DBSync with its handle works.
TEST_F(ConnectionReset, LossInsideTheHostsTransactionIsLeftToTheHost) {
    host_->begin();
    Query(*host_, kInsere).bind(u"c", 30).exec();
    terminateLibrarySession();
    EXPECT_EQ(failure([&] { Query(library(), kInsere).bind(u"c", 31).exec(); }), kLost);
    EXPECT_EQ(failure([&] { Query(library(), kInsere).bind(u"c", 32).exec(); }), kLost);
    EXPECT_EQ(count(31) + count(32), 0);

    host_->rollback(); // the host's own object ends its transaction and reconnects at its next statement
    Query(*host_, kInsere).bind(u"c", 33).exec();
    database_->setHandle(Backend::PostgreSQL, host_->nativeHandle());
    Query(library(), kInsere).bind(u"c", 34).exec();
    EXPECT_EQ(count(30) + count(31) + count(32), 0);
    EXPECT_EQ(count(33) + count(34), 2);
}

// The server is not back yet: the statement raises the loss without running, and a later one
// connects.
TEST_F(ConnectionReset, ServerRefusingTheNewSessionIsReportedAndTriedAgain) {
    // Nobody but the administrator may connect for a moment, as while a server starts up.
    Query name(*admin(), QStringLiteral("select current_database() n"));
    name.open();
    const QString database = QLatin1Char('"') + name.first(u"n").toString() + QLatin1Char('"');
    Query(*admin(), QStringLiteral("revoke connect on database %1 from public").arg(database)).exec();
    terminateLibrarySession();
    const QString refused = failure([&] { Query(library(), kInsere).bind(u"c", 40).exec(); });
    Query(*admin(), QStringLiteral("grant connect on database %1 to public").arg(database)).exec();
    EXPECT_EQ(refused, kLost);
    Query(library(), kInsere).bind(u"c", 41).exec();
    EXPECT_EQ(count(40), 0);
    EXPECT_EQ(count(41), 1);
}

} // namespace
