#include "loginplant.h"
#include "query.h"
#include "verificacaosenha.h"

#include <gtest/gtest.h>

namespace {

using testing_support::LoginPlant;
using testsupport::Plant;

QString sessionUser(db::Connection& connection) {
    db::Query q(connection, QStringLiteral("select {user} U {dual}"));
    q.open();
    return q.first(u"U").toString();
}

struct LoginCase {
    const char* name;
    QString user;
    QString password;
    bool accepted;
};

const LoginCase kLoginCases[] = {
    {"supervisor", QLatin1String(Plant::kSupervisor), QLatin1String(Plant::kSupervisorPassword), true},
    {"operatorAgain", QLatin1String(Plant::kOperator), QLatin1String(Plant::kOperatorPassword), true},
    {"wrongPassword", QLatin1String(Plant::kSupervisor), QStringLiteral("operador"), false},
    {"passwordIsCaseSensitive", QLatin1String(Plant::kSupervisor), QStringLiteral("SUPERVISOR"), false},
    {"unknownUser", QStringLiteral("NINGUEM"), QStringLiteral("supervisor"), false},
    {"emptyPassword", QLatin1String(Plant::kSupervisor), QString(), false},
    {"emptyUser", QString(), QStringLiteral("supervisor"), false},
    {"blankUser", QStringLiteral("   "), QString(), false},
};

class VerificacaoSenhaTest : public ::testing::TestWithParam<std::tuple<db::Backend, LoginCase>> {};

TEST_P(VerificacaoSenhaTest, TheDatabaseJudgesTheLogin) {
    const auto& [backend, c] = GetParam();
    PESAGEM_REQUIRE_BACKEND(backend);
    LoginPlant plant(backend);
    ui::VerificacaoSenha check(plant.shared);

    EXPECT_EQ(check.conecta(c.user, c.password), c.accepted);
    EXPECT_EQ(check.conectado(), c.accepted);
    if (c.accepted) {
        ASSERT_NE(check.conexaoLogin(), nullptr);
        EXPECT_EQ(sessionUser(*check.conexaoLogin()), c.user);
    } else {
        EXPECT_EQ(check.conexaoLogin(), nullptr);
    }
    // The shared connection is untouched by the check.
    EXPECT_EQ(sessionUser(plant.shared.connection()), QLatin1String(Plant::kOperator));
}

INSTANTIATE_TEST_SUITE_P(Cases, VerificacaoSenhaTest,
                         ::testing::Combine(::testing::Values(db::Backend::SQLite, db::Backend::PostgreSQL),
                                            ::testing::ValuesIn(kLoginCases)),
                         [](const auto& testCase) {
                             return std::string(testsupport::backendName(std::get<0>(testCase.param))) + "_" +
                                    std::get<1>(testCase.param).name;
                         });

class VerificacaoSenhaBackendTest : public ::testing::TestWithParam<db::Backend> {};

TEST_P(VerificacaoSenhaBackendTest, CopiesTheSharedParametersAndReplacesOnlyUserAndPassword) {
    PESAGEM_REQUIRE_BACKEND(GetParam());
    LoginPlant plant(GetParam());
    ui::VerificacaoSenha check(plant.shared);
    const db::Parameters p = check.parametrosLogin(QStringLiteral("SUPERVISOR"), QStringLiteral("x"));
    EXPECT_EQ(p.value(QStringLiteral("SERVER NAME")), plant.shared.param(QStringLiteral("SERVER NAME")));
    EXPECT_EQ(p.value(QStringLiteral("DEFAULT COMPANY")), QStringLiteral("1"));
    EXPECT_EQ(p.value(QStringLiteral("USER NAME")), QStringLiteral("SUPERVISOR"));
    EXPECT_EQ(p.value(QStringLiteral("PASSWORD")), QStringLiteral("x"));
}

TEST_P(VerificacaoSenhaBackendTest, AFailedCheckDropsTheEarlierLogin) {
    PESAGEM_REQUIRE_BACKEND(GetParam());
    LoginPlant plant(GetParam());
    ui::VerificacaoSenha check(plant.shared);
    ASSERT_TRUE(check.conecta(QLatin1String(Plant::kSupervisor), QLatin1String(Plant::kSupervisorPassword)));
    EXPECT_FALSE(check.conecta(QLatin1String(Plant::kSupervisor), QStringLiteral("errada")));
    EXPECT_FALSE(check.conectado());
}

TEST_P(VerificacaoSenhaBackendTest, UnreachableServerFails) {
    PESAGEM_REQUIRE_BACKEND(GetParam());
    LoginPlant plant(GetParam());
    const QString unreachable = GetParam() == db::Backend::PostgreSQL
                                    ? QStringLiteral("host=127.0.0.1 port=1 dbname=plant connect_timeout=5")
                                    : plant.plant.folder() + QStringLiteral("/nao/existe/plant.db");
    plant.shared.setParam(QStringLiteral("SERVER NAME"), unreachable);
    ui::VerificacaoSenha check(plant.shared);
    EXPECT_FALSE(check.conecta(QLatin1String(Plant::kSupervisor), QLatin1String(Plant::kSupervisorPassword)));
    EXPECT_FALSE(check.conectado());
}

TEST(VerificacaoSenhaPostgres, ALoginThatNeedsNoPasswordProvesNothing) {
    PESAGEM_REQUIRE_BACKEND(db::Backend::PostgreSQL);
    LoginPlant plant(db::Backend::PostgreSQL);
    // The administrator's Unix socket, where the cluster trusts every role without a password.
    plant.shared.setParam(QStringLiteral("SERVER NAME"), testsupport::postgresAdminConnInfo() +
                                                             QStringLiteral(" dbname=") + plant.plant.name());
    ui::VerificacaoSenha check(plant.shared);
    EXPECT_FALSE(check.conecta(QLatin1String(Plant::kSupervisor), QStringLiteral("errada")));
    EXPECT_FALSE(check.conecta(QLatin1String(Plant::kSupervisor), QLatin1String(Plant::kSupervisorPassword)));
    EXPECT_FALSE(check.conectado());
}

INSTANTIATE_TEST_SUITE_P(Backends, VerificacaoSenhaBackendTest,
                         ::testing::Values(db::Backend::SQLite, db::Backend::PostgreSQL),
                         testsupport::backendLabel);

} // namespace
