// The embedded plant's session routines: log-in judge, session user, clock and sequences.
#include "testsupport/plant_fixture.h"

#include "db/error.h"
#include "db/query.h"
#include "erp/standin/plant.h"
#include "testsupport/scoped_environment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using testsupport::Plant;

// GoogleTest builds a new fixture object for each test, so every test here starts with its own
// fresh plant. A test may change a password or draw from a sequence without another one seeing it.
class SqliteSession : public ::testing::Test {
  protected:
    Plant plant_{db::Backend::SQLite};

    // Runs the statement and returns the first column of its first row. It does not look at the
    // row count, so the statement must yield at least one row.
    static db::Value scalar(db::Connection& c, const QString& sql) {
        db::Query q(c, sql);
        q.open();
        return q.result().at(0, 0);
    }
};

// Runs the log-in statement by hand on a session opened without a user, so that both the judge's
// answer and the session user it leaves behind can be checked.
TEST_F(SqliteSession, LoginJudgeAcceptsOnlyTheRightPassword) {
    struct Case {
        const char* user;
        const char* password;
        const char* sessionUser; // nullptr: refused
    };
    // The accepted rows show that the user name is trimmed and its case ignored, as " SUPERVISOR "
    // and "operador" both log in. The password is compared exactly: "OPERADOR" does not pass for
    // "operador". An unknown or empty user is refused even with a password that fits another one.
    const Case cases[] = {
        {"OPERADOR", "operador", "OPERADOR"},
        {"operador", "operador", "OPERADOR"},
        {" SUPERVISOR ", "supervisor", "SUPERVISOR"},
        {"OPERADOR", "supervisor", nullptr},
        {"OPERADOR", "OPERADOR", nullptr},
        {"OPERADOR", "", nullptr},
        {"NINGUEM", "operador", nullptr},
        {"", "operador", nullptr},
    };
    for (const Case& c : cases) {
        // A new session for each case: a user left by an accepted log-in would otherwise still be
        // there when a later refusal is checked.
        auto session = db::Connection::open(db::Backend::SQLite, plant_.parameters());
        db::Query login(*session, session->dialect().loginStatement());
        login.bind(u"user", QString::fromLatin1(c.user));
        login.bind(u"password", QString::fromLatin1(c.password));
        // The judge answers in two ways: an accepted log-in returns one value, 1, while a refused
        // one raises an error when the statement is opened.
        if (c.sessionUser) {
            login.open();
            EXPECT_EQ(login.result().at(0, 0).toInt(), 1) << c.user;
            // The user is read back from the session, not from the bound text, so this checks the
            // stored spelling: "operador" must come back as "OPERADOR".
            EXPECT_EQ(scalar(*session, QStringLiteral("select {user} u")).toString(),
                      QLatin1String(c.sessionUser));
        } else {
            try {
                login.open();
                ADD_FAILURE() << "accepted " << c.user << "/" << c.password;
            } catch (const db::Error& e) {
                EXPECT_TRUE(e.message().contains(QStringLiteral("login denied")))
                    << e.message().toStdString();
                // Any text contains the empty string, so the second half of the condition keeps
                // the case with an empty password from failing here.
                EXPECT_FALSE(e.message().contains(QLatin1String(c.password)) && *c.password)
                    << "the refusal never repeats the password";
            }
            // The refusal must leave the session usable as well as without a user, since this
            // query runs on the same connection. A null and an empty text compare equal here.
            EXPECT_EQ(scalar(*session, QStringLiteral("select {user} u")).toString(), QString())
                << "no user after a refusal";
        }
    }
}

// Here the user and password travel in the connection's parameters and opening does the log-in
// itself. The two calls differ only in the password, so a failure of the second comes from the
// judge and not from the plant or the extension.
TEST_F(SqliteSession, OpeningAsAUserGoesThroughTheJudge) {
    EXPECT_NO_THROW(
        db::Connection::open(db::Backend::SQLite, plant_.parametersFor(QStringLiteral("SUPERVISOR"),
                                                                       QStringLiteral("supervisor"))));
    EXPECT_THROW(db::Connection::open(db::Backend::SQLite, plant_.parametersFor(QStringLiteral("SUPERVISOR"),
                                                                                QStringLiteral("x"))),
                 db::Error);
}

TEST_F(SqliteSession, StoredPasswordReplacesTheOldOne) {
    {
        // The administrator's session lives only in this block and is closed before the log-ins
        // below, which must find the new password in the plant's files.
        auto admin = plant_.open();
        // The name is given in lower case while the row is looked up as 'OPERADOR' below, so the
        // routine has to bring the name to its stored form first.
        erp::setSqlitePassword(*admin, QStringLiteral("operador"), QStringLiteral("nova senha"));
        db::Query stored(*admin,
                         QStringLiteral("select hash from zelta.usuario_senha where usuario = 'OPERADOR'"));
        stored.open();
        EXPECT_FALSE(stored.first(u"hash").toString().contains(QStringLiteral("nova senha")))
            << "never the clear password";
    }
    // Both halves are needed: the old password must stop working and the new one must start to,
    // which shows that the hash was replaced and not added beside the old one.
    EXPECT_THROW(plant_.openAsOperator(), db::Error);
    EXPECT_NO_THROW(db::Connection::open(
        db::Backend::SQLite, plant_.parametersFor(QStringLiteral("OPERADOR"), QStringLiteral("nova senha"))));
}

TEST_F(SqliteSession, ServerClockFollowsTheConfiguredOffset) {
    auto session = plant_.openAsOperator();
    const QString now = QStringLiteral("select {sysdate} agora");
    // Runs the query again on every call, so each check sees the clock as it stands after the
    // latest change of the variable.
    const auto serverClock = [&] { return scalar(*session, now).toDateTime(); };

    {
        // The session is already open when the variable changes, so the clock has to read the
        // offset at each call and not once at opening.
        testsupport::ScopedEnvironment offset("PESAGEM_STANDIN_CLOCK_OFFSET_MIN");
        EXPECT_LE(qAbs(serverClock().secsTo(QDateTime::currentDateTime())), 60);
        offset.set("-90");
        // The offset is in minutes: -90 moves the clock back 90 * 60 = 5400 seconds. The 60
        // seconds of tolerance cover the time that passes between the two clock readings.
        EXPECT_LE(qAbs(serverClock().secsTo(QDateTime::currentDateTime().addSecs(-90 * 60))), 60);
        // A value that is not a number counts as no offset and does not make the query fail.
        offset.set("not a number");
        EXPECT_LE(qAbs(serverClock().secsTo(QDateTime::currentDateTime())), 60);
    }

    // The cast shows the text the function really returns: 10 characters of date, a space and 8 of
    // time make 19, which leaves no room for fractions of a second or a time zone.
    const QString text =
        scalar(*session, QStringLiteral("select cast(zelta__sysdate() as text) t")).toString();
    EXPECT_EQ(text.size(), 19) << "'YYYY-MM-DD HH:MM:SS'";
}

// A sequence here is a row of zelta.sequencia, so drawing a number inside a select also writes to
// the plant. The test checks that this write is not lost with the query.
TEST_F(SqliteSession, SequenceIncrementInsideAQueryIsKept) {
    auto session = plant_.openAsOperator();
    // Several values in one statement, as a select over rows would take them.
    db::Query q(*session,
                QStringLiteral("select zelta__nextval('zelta_pec.sq_carcaca_pesagem_conferencia') v "
                               "from zelta_pec.registro_abate where codigo_empresa = 2 order by 1"));
    q.open();
    // Stops the test unless there are two rows, because the next line reads the row at index 1.
    ASSERT_EQ(q.rowCount(), 2);
    // Sorting by the drawn value puts the lower number first, whatever order the rows were visited
    // in. If the first row holds 8, the second must hold 9.
    EXPECT_EQ(q.result().at(1, 0).toInt(), q.result().at(0, 0).toInt() + 1);
    // A second session sees only what the first has committed. With 8 and 9 drawn, it must read 9
    // as the stored value.
    auto other = plant_.openAs(Plant::kSupervisor, Plant::kSupervisorPassword);
    EXPECT_EQ(
        scalar(
            *other,
            QStringLiteral(
                "select valor from zelta.sequencia where nome = 'zelta_pec.sq_carcaca_pesagem_conferencia'"))
            .toInt(),
        q.result().at(1, 0).toInt())
        << "committed for every session";
}

TEST_F(SqliteSession, PlantFilesAreListedRelativeToTheMainFile) {
    auto session = plant_.open();
    db::Query files(
        *session, QStringLiteral("select schema_name, file_name from main.schema_file order by schema_name"));
    files.open();
    // The table has one row for each schema and none for the main file itself.
    ASSERT_EQ(files.rowCount(), erp::schemaNames().size());
    // The names are resolved against the main file's folder and not the working directory.
    // Absolute names would tie the plant to the place where it was created.
    const QDir folder = QFileInfo(plant_.name()).absoluteDir();
    for (int r = 0; r < files.rowCount(); ++r) {
        const QString file = files.result().at(r, 1).toString();
        EXPECT_TRUE(QFileInfo(file).isRelative()) << file.toStdString();
        EXPECT_TRUE(folder.exists(file)) << file.toStdString();
    }
    // The routine takes the folder and must notice the plant already in it.
    EXPECT_THROW(erp::createSqlitePlant(folder.path()), db::Error)
        << "an existing plant is never overwritten";
}

// Every file of a new plant logs ahead (a commit appends to the file's log, readers do not wait for
// the writer), and stays so for every later connection: the mode is kept by the file.
TEST_F(SqliteSession, EveryFileOfANewPlantIsInWriteAheadLogMode) {
    auto session = plant_.openAsOperator();
    // The main file is not among the schema names, so it is added by hand. Each attached SQLite
    // file has a journal mode of its own and has to be asked separately.
    QStringList arquivos{QStringLiteral("main")};
    arquivos << erp::schemaNames();
    for (const QString& schema : arquivos) {
        SCOPED_TRACE(schema.toStdString());
        EXPECT_EQ(
            scalar(*session, QStringLiteral("PRAGMA %1.journal_mode").arg(schema)).toString().toStdString(),
            "wal");
    }
}

TEST(SqlitePlant, CreatePlantOnAnEmptyMainFileOfTheLayer) {
    QTemporaryDir dir;
    const QString main = QDir(dir.path()).filePath(QStringLiteral("other.db"));
    {
        QFile file(main);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)); // empty file: a database without tables
    }
    {
        // Neither extension nor user is given: the database has no tables yet, so there is nothing
        // to log in against. The block closes this connection before the plant is opened again.
        auto connection = db::Connection::open(db::Backend::SQLite, {{QStringLiteral("SERVER NAME"), main}});
        erp::createPlant(*connection);
    }
    // Logging in through the extension shows that the users and passwords were created too, not
    // just the tables.
    auto reopened =
        db::Connection::open(db::Backend::SQLite, {{QStringLiteral("SERVER NAME"), main},
                                                   {QStringLiteral("EXTENSION"), erp::sqliteExtensionPath()},
                                                   {QStringLiteral("USER NAME"), QStringLiteral("OPERADOR")},
                                                   {QStringLiteral("PASSWORD"), QStringLiteral("operador")}});
    db::Query q(*reopened, QStringLiteral("select count(*) n from zelta_pec.carcaca_pesagem_conferencia"));
    q.open();
    EXPECT_EQ(q.first(u"n").toInt(), 7);
}

// An extension runs code in the station's process: one named by the session rows or the settings
// is loaded only from the installation's folder (links resolved), whatever the path says.
TEST(SqlitePlant, ExtensionsLoadOnlyFromTheInstallationFolder) {
    testsupport::ScopedEnvironment folder("PESAGEM_SQLITE_EXTENSION_DIR");
    QTemporaryDir dir;
    const QString main = QDir(dir.path()).filePath(QStringLiteral("plant.db"));
    {
        QFile file(main);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    {
        auto connection = db::Connection::open(db::Backend::SQLite, {{QStringLiteral("SERVER NAME"), main}});
        erp::createPlant(*connection);
    }
    const QString built = erp::sqliteExtensionPath();
    const QString copy = dir.filePath(QStringLiteral("copia.so"));
    ASSERT_TRUE(QFile::copy(built, copy));
    // The link lies in the installation's folder but points to the copy outside it. The process id
    // in its name keeps test runs that go on at the same time from colliding.
    const QString link = QFileInfo(built).absolutePath() +
                         QStringLiteral("/link-%1.so").arg(QCoreApplication::applicationPid());
    ASSERT_TRUE(QFile::link(copy, link));
    // No user is given, so no log-in takes part and a failure points to the extension.
    const auto open = [&](const QString& extension) {
        return db::Connection::open(db::Backend::SQLite, {{QStringLiteral("SERVER NAME"), main},
                                                          {QStringLiteral("EXTENSION"), extension}});
    };
    EXPECT_NO_THROW(open(built));
    // Three ways out of the folder: a plain path elsewhere, a link inside that leads outside, and
    // a path that starts with the folder but leaves it through "..".
    for (const QString& outside :
         {copy, link,
          QFileInfo(built).absolutePath() + QStringLiteral("/../") + QFileInfo(copy).fileName()}) {
        try {
            open(outside);
            ADD_FAILURE() << "loaded " << outside.toStdString();
        } catch (const db::Error& e) {
            EXPECT_TRUE(e.message().contains(outside)) << e.message().toStdString();
        }
    }
    // The installation's folder may be set for a plant whose extension lies elsewhere.
    folder.set(dir.path().toUtf8());
    EXPECT_NO_THROW(open(copy));
    EXPECT_THROW(open(built), db::Error);
    // The link is outside the temporary folder, which removes only its own contents, so it has to
    // be deleted here.
    QFile::remove(link);
}

TEST(SqlitePlant, ExtensionPathIsAbsoluteAndOverridable) {
    testsupport::ScopedEnvironment extension("PESAGEM_SQLITE_EXTENSION");
    const QString built = erp::sqliteExtensionPath();
    EXPECT_TRUE(QFileInfo(built).isAbsolute());
    EXPECT_TRUE(QFileInfo::exists(built)) << built.toStdString();
    // The override is returned as given, whether or not such a file exists.
    extension.set("/opt/zelta/zelta_erp_sqlite.so");
    EXPECT_EQ(erp::sqliteExtensionPath(), QStringLiteral("/opt/zelta/zelta_erp_sqlite.so"));
}

} // namespace
