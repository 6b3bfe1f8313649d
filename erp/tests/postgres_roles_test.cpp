// PostgreSQL: a plant made by createPostgresPlant itself (not cloned from the fixtures' template),
// login roles of the stand-in and the privileges of zelta_user.
#include "db/error.h"
#include "db/query.h"
#include "erp/standin/plant.h"
#include "testsupport/scratch_database.h"

#include <gtest/gtest.h>

namespace {

// Builds a plant with createPostgresPlant in a scratch database and then looks at it from two
// sides. An administrative connection from plant_->open() creates and inspects the login role,
// while sessionOf() logs in as that role with its password. The role must exist before sessionOf()
// can succeed, and what the session may do shows the privileges it was given.
class PostgresRoles : public ::testing::Test {
  protected:
    void SetUp() override {
        PESAGEM_REQUIRE_BACKEND(db::Backend::PostgreSQL);
        plant_ = std::make_unique<testsupport::ScratchDatabase>(db::Backend::PostgreSQL);
        erp::createPostgresPlant(*plant_->open());
    }
    // A session of `user` over loopback TCP, where the cluster checks every role's password.
    std::unique_ptr<db::Connection> sessionOf(const QString& user, const QString& password) const {
        const QString server =
            QStringLiteral("host=%1 port=%2 dbname=%3")
                .arg(qEnvironmentVariable("PESAGEM_PG_HOST", QStringLiteral("127.0.0.1")),
                     qEnvironmentVariable("PESAGEM_PG_PORT", QStringLiteral("5432")), plant_->name());
        return db::Connection::open(db::Backend::PostgreSQL, {{QStringLiteral("SERVER NAME"), server},
                                                              {QStringLiteral("USER NAME"), user},
                                                              {QStringLiteral("PASSWORD"), password}});
    }
    std::unique_ptr<testsupport::ScratchDatabase> plant_;
};

TEST_F(PostgresRoles, LoginRoleWithQuotesInItsPasswordWorksThroughZeltaUser) {
    const QString role = QStringLiteral("ERP_TESTE_ASPAS");
    // The single quote, double quote, semicolon and comment marker each mean something in SQL. The
    // login below succeeds only if role creation and connection both carry the password through
    // unchanged.
    const QString password = QStringLiteral("o'brien\"; DROP TABLE x; --");
    {
        // The block limits the administrative connection to the preparation; the checks after it
        // run in sessions of the role. Roles belong to the whole PostgreSQL cluster, not to one
        // database, so one may already exist when a new scratch database is made.
        auto admin = plant_->open();
        erp::createLoginRole(*admin, role, password);
        erp::createLoginRole(*admin, role, password); // an existing role gets its password replaced
        // PostgreSQL lets only superusers read pg_authid by default, hence the administrative
        // connection. The comparison with rolname is exact, so the role must have kept its
        // upper-case name.
        db::Query check(*admin, QStringLiteral("select rolcanlogin, rolpassword is not null as has_password "
                                               "  from pg_authid where rolname = :r"));
        check.bind(u"r", role);
        check.open();
        ASSERT_EQ(check.rowCount(), 1);
        // Accepts the boolean either as the text "t" or as the number 1, so the check does not
        // depend on how the connection delivers it.
        EXPECT_TRUE(check.first(u"rolcanlogin").toString() == QStringLiteral("t") ||
                    check.first(u"rolcanlogin").toInt() == 1);
    }
    // This is the real password cut off just before its double quote, so a password stored only up
    // to that point would be noticed here.
    EXPECT_THROW(sessionOf(role, QStringLiteral("o'brien")), db::Error) << "the password is checked";
    auto session = sessionOf(role, password);
    EXPECT_TRUE(session->authenticatedByPassword());
    db::Query who(*session, QStringLiteral("select {user} u"));
    who.open();
    EXPECT_EQ(who.first(u"u").toString(), role);

    // Privileges through zelta_user: read, write, sequences, routines.
    EXPECT_NO_THROW(session->executeScript(QStringLiteral(
        "insert into zelta_pec.carcaca_pesagem_conferencia (id_carcaca_pesagem_conferencia, id_carcaca_pesagem, "
        " id_registro_abate, banda, data_conferencia, peso_conferencia, nome_terminal, etiqueta_rastreabilidade, "
        " usuario_conferencia, situacao) "
        "values (nextval('zelta_pec.sq_carcaca_pesagem_conferencia'), 7, 1000000000007, 1, localtimestamp, 110.5, "
        " 'DEMO', 'R100000000000710', upper(session_user), 'L')")));
    // PostgreSQL checks the delete privilege even if no row matches, so the statement is a valid
    // probe whatever the table holds.
    EXPECT_NO_THROW(session->executeScript(QStringLiteral("delete from zelta.clausula_in where chave = 1")));
    EXPECT_NO_THROW(session->executeScript(QStringLiteral("select zelta.pkg_zelta__set_empresa(1)")));
    // The role may not change the schema.
    EXPECT_THROW(session->executeScript(QStringLiteral("create table zelta.intrusa (x integer)")), db::Error);
}

} // namespace
