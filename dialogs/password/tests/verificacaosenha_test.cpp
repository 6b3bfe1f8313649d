/*
 * Runs the login check against live sessions: a LoginPlant supplies the shared connection, a
 * VerificacaoSenha built on it tries to open a second one as the typed user, and the tests compare
 * the verdict, the connection left behind and the user a session reports. Two parameterised suites
 * put the common rules to SQLite and PostgreSQL; the plain tests hold what is particular to
 * PostgreSQL, such as trusted roles, password files and which hosts are local. The clear-text case
 * runs a small socket server on its own thread, whose recorded bytes may be read only after that
 * thread is joined.
 */
#include "db/postgres_connection.h"
#include "db/query.h"
#include "password/tests/loginplant.h"
#include "password/verificacaosenha.h"
#include "testsupport/scoped_environment.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

namespace {

using testing_support::LoginPlant;
using testsupport::Plant;

// Asks the database who is logged in, so a test compares the session's real user and not the
// parameters it was opened with.
QString sessionUser(db::Connection& connection) {
    db::Query q(connection, QStringLiteral("select {user} U {dual}"));
    q.open();
    return q.first(u"U").toString();
}

// `name` becomes part of the generated test name, so it must be unique in the table and hold only
// letters, digits or underscores.
struct LoginCase {
    const char* name;
    QString user;
    QString password;
    bool accepted;
};

// The refused rows take different exits from conecta: the empty and blank users stop at the
// trimmed-name test, the empty password at the test after it, and the others get as far as opening
// a connection. Eight rows on two backends make 16 tests.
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

    // The return value and conectado() both come from whether Database_Login is set, so they must
    // agree after success and failure alike.
    EXPECT_EQ(check.conecta(c.user, c.password), c.accepted);
    EXPECT_EQ(check.conectado(), c.accepted);
    if (c.accepted) {
        // An ASSERT, because the next line dereferences the pointer and would crash if the test
        // went on with null.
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
                             // GoogleTest joins this suffix to the suite and test names; the
                             // backend in front keeps the same case apart on the two backends, as
                             // in SQLite's and PostgreSQL's `_wrongPassword`.
                             return std::string(testsupport::backendName(std::get<0>(testCase.param))) + "_" +
                                    std::get<1>(testCase.param).name;
                         });

class VerificacaoSenhaBackendTest : public ::testing::TestWithParam<db::Backend> {};

TEST_P(VerificacaoSenhaBackendTest, CopiesTheSharedParametersAndReplacesOnlyUserAndPassword) {
    PESAGEM_REQUIRE_BACKEND(GetParam());
    LoginPlant plant(GetParam());
    ui::VerificacaoSenha check(plant.shared);
    // parametrosLogin only builds the parameter set and opens nothing, so the password "x" need
    // not be a valid one.
    const db::Parameters p = check.parametrosLogin(QStringLiteral("SUPERVISOR"), QStringLiteral("x"));
    EXPECT_EQ(p.value(QStringLiteral("SERVER NAME")), plant.shared.param(QStringLiteral("SERVER NAME")));
    // The check never writes this parameter itself, so finding it here shows that the rest of the
    // shared set was copied.
    EXPECT_EQ(p.value(QStringLiteral("DEFAULT COMPANY")), QStringLiteral("1"));
    EXPECT_EQ(p.value(QStringLiteral("USER NAME")), QStringLiteral("SUPERVISOR"));
    EXPECT_EQ(p.value(QStringLiteral("PASSWORD")), QStringLiteral("x"));
}

TEST_P(VerificacaoSenhaBackendTest, AFailedCheckDropsTheEarlierLogin) {
    PESAGEM_REQUIRE_BACKEND(GetParam());
    LoginPlant plant(GetParam());
    ui::VerificacaoSenha check(plant.shared);
    // The first login must succeed, or the failed one after it would have nothing to drop and the
    // test would prove nothing.
    ASSERT_TRUE(check.conecta(QLatin1String(Plant::kSupervisor), QLatin1String(Plant::kSupervisorPassword)));
    EXPECT_FALSE(check.conecta(QLatin1String(Plant::kSupervisor), QStringLiteral("errada")));
    EXPECT_FALSE(check.conectado());
}

TEST_P(VerificacaoSenhaBackendTest, UnreachableServerFails) {
    PESAGEM_REQUIRE_BACKEND(GetParam());
    LoginPlant plant(GetParam());
    // Each backend needs its own kind of dead end: a loopback port where no server is expected,
    // with the wait limited to five seconds, or a database file below folders that do not exist.
    const QString unreachable = GetParam() == db::Backend::PostgreSQL
                                    ? QStringLiteral("host=127.0.0.1 port=1 dbname=plant connect_timeout=5")
                                    : plant.plant.folder() + QStringLiteral("/nao/existe/plant.db");
    plant.shared.setParam(QStringLiteral("SERVER NAME"), unreachable);
    ui::VerificacaoSenha check(plant.shared);
    // The credentials are the right ones, which leaves the server as the only reason to fail.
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
    // The trust rule admits both the wrong and the right password, so a session here says nothing
    // about what was typed. conecta drops a connection whose authenticatedByPassword() is false,
    // hence even the correct password is refused.
    EXPECT_FALSE(check.conecta(QLatin1String(Plant::kSupervisor), QStringLiteral("errada")));
    EXPECT_FALSE(check.conecta(QLatin1String(Plant::kSupervisor), QLatin1String(Plant::kSupervisorPassword)));
    EXPECT_FALSE(check.conectado());
}

// The supervisor's password sits in the station user's password file and in the environment; the
// check must still take only what was typed.
TEST(VerificacaoSenhaPostgres, APasswordFileOrTheEnvironmentNeverStandsInForTheTypedPassword) {
    PESAGEM_REQUIRE_BACKEND(db::Backend::PostgreSQL);
    LoginPlant plant(db::Backend::PostgreSQL);
    QTemporaryDir home;
    const QString pgpass = home.filePath(QStringLiteral(".pgpass"));
    {
        // The inner block closes the file, and so flushes it, before the first login attempt could
        // read it.
        QFile f(pgpass);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The four asterisks match any host, port, database and user, so the entry would fit every
        // login tried below.
        f.write(QByteArray("*:*:*:*:") + Plant::kSupervisorPassword + "\n");
        // On Unix libpq ignores a password file that group or others can access. Without this line
        // the file might never be considered and the refusals below would pass for the wrong
        // reason.
        ASSERT_TRUE(f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    }
    // HOME covers the default place of the password file and PGPASSFILE names it outright, so both
    // ways of finding it are open during the test.
    const testsupport::ScopedEnvironment homeVar("HOME", home.path().toUtf8());
    const testsupport::ScopedEnvironment passfile("PGPASSFILE", pgpass.toUtf8());
    ui::VerificacaoSenha check(plant.shared);
    // The empty password is refused before any connection is made; "errada" does reach the server
    // and must fail there instead of being replaced by the password in the file.
    for (const QString& typed : {QString(), QStringLiteral("errada")}) {
        EXPECT_FALSE(check.conecta(QLatin1String(Plant::kSupervisor), typed)) << typed.toStdString();
        EXPECT_FALSE(check.conectado());
    }
    {
        const testsupport::ScopedEnvironment password("PGPASSWORD", Plant::kSupervisorPassword);
        EXPECT_FALSE(check.conecta(QLatin1String(Plant::kSupervisor), QString()));
    }
    // Same server and same file, now with the right password typed: this shows that the refusals
    // above came from the typed text and not from a broken setup.
    EXPECT_TRUE(check.conecta(QLatin1String(Plant::kSupervisor), QLatin1String(Plant::kSupervisorPassword)));
}

// Which servers a check counts as this machine's: only those get a password without SCRAM over TLS.
TEST(VerificacaoSenhaPostgres, OnlyUnixSocketsAndLoopbackAreLocal) {
    // libpq takes a missing host from these variables, so the table below holds only while the
    // environment of the test run supplies none of them.
    const testsupport::ScopedEnvironment host("PGHOST");
    const testsupport::ScopedEnvironment hostaddr("PGHOSTADDR");
    const testsupport::ScopedEnvironment service("PGSERVICE");
    const std::pair<const char*, bool> cases[] = {
        {"dbname=plant", true},
        {"host=/var/run/postgresql dbname=plant", true},
        {"host=localhost port=5433", true},
        {"host=127.0.0.1", true},
        {"host=::1", true},
        {"postgresql://127.0.0.1:5433/plant", true},
        {"host=db.plant.example dbname=plant", false},
        {"hostaddr=192.0.2.10", false},
        {"host=localhost,db.plant.example", false},
        {"postgresql://db.plant.example/plant", false},
        {"host=localhost hostaddr=192.0.2.10", false},
    };
    for (const auto& [conninfo, local] : cases)
        EXPECT_EQ(db::passwordCheckIsLocal(QString::fromLatin1(conninfo)), local) << conninfo;
    {
        // PGHOST only fills a gap: it makes "dbname=plant" remote, while a host written in the
        // connection string still wins.
        const testsupport::ScopedEnvironment remote("PGHOST", "db.plant.example");
        EXPECT_FALSE(db::passwordCheckIsLocal(QStringLiteral("dbname=plant")))
            << "the environment's host counts";
        EXPECT_TRUE(db::passwordCheckIsLocal(QStringLiteral("host=127.0.0.1 dbname=plant")));
    }
    EXPECT_FALSE(db::passwordCheckIsLocal(QStringLiteral("service=plant"))) << "a service may name any host";
    // A service named by the environment counts like one in the connection string, even though the
    // string itself looks local.
    const testsupport::ScopedEnvironment named("PGSERVICE", "plant");
    EXPECT_FALSE(db::passwordCheckIsLocal(QStringLiteral("dbname=plant")));
}

// A non-loopback IPv4 address of this machine, or empty.
QString addressOfThisMachine() {
    ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0)
        return {};
    QString found;
    // Stops at the first match. An interface may have no address at all, so the null test has to
    // come before the family is read.
    for (ifaddrs* i = list; i && found.isEmpty(); i = i->ifa_next) {
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_INET)
            continue;
        char text[INET_ADDRSTRLEN] = {};
        ::inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(i->ifa_addr)->sin_addr, text, sizeof text);
        if (!QByteArray(text).startsWith("127."))
            found = QString::fromLatin1(text);
    }
    ::freeifaddrs(list);
    return found;
}

// A false PostgreSQL server on another address than loopback: it declines TLS and asks for the
// password in clear text, and keeps every byte it receives.
class ServidorFalso {
  public:
    // The port is left at zero, so the system picks a free one and getsockname reads it back. If
    // bind or listen fails, no thread starts and porta() stays 0, which the caller must test. The
    // thread starts last, once the socket it polls is listening.
    explicit ServidorFalso(const QString& endereco) {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        ::inet_pton(AF_INET, endereco.toLatin1().constData(), &a.sin_addr);
        socklen_t n = sizeof a;
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), n) != 0 || ::listen(fd_, 4) != 0)
            return;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &n);
        porta_ = ntohs(a.sin_port);
        thread_ = std::thread([this] { atender(); });
    }
    // The thread is joined before the socket is closed, because atender() polls and accepts on it
    // until it ends.
    ~ServidorFalso() {
        terminar();
        ::close(fd_);
    }
    ServidorFalso(const ServidorFalso&) = delete;
    ServidorFalso& operator=(const ServidorFalso&) = delete;
    int porta() const { return porta_; }
    // Stops serving and returns every byte received.
    QByteArray terminar() {
        // An idle server sees the flag within one 100 ms poll; a session in progress is finished
        // first. After the join no other thread touches recebido_, so it can be returned without a
        // lock. A second call, as from the destructor, finds nothing to join and returns the same
        // bytes.
        parar_ = true;
        if (thread_.joinable())
            thread_.join();
        return recebido_;
    }

  private:
    // Fills exactly n bytes, since one read on a stream may bring fewer: a header arriving as 3
    // and then 5 bytes takes two rounds. Gives false on an error, a closed connection or ten
    // seconds without data.
    static bool ler(int c, char* p, size_t n) {
        while (n > 0) {
            pollfd pf{c, POLLIN, 0};
            if (::poll(&pf, 1, 10000) <= 0)
                return false;
            const ssize_t r = ::read(c, p, n);
            if (r <= 0)
                return false;
            p += r;
            n -= static_cast<size_t>(r);
        }
        return true;
    }
    // Serves one client at a time. The short poll keeps accept from blocking for good, so that
    // parar_ is looked at again.
    void atender() {
        while (!parar_) {
            pollfd pf{fd_, POLLIN, 0};
            if (::poll(&pf, 1, 100) <= 0)
                continue;
            const int c = ::accept(fd_, nullptr, nullptr);
            if (c < 0)
                continue;
            sessao(c);
            ::close(c);
        }
    }
    // Plays the opening of the PostgreSQL protocol: refuses encryption, reads the startup packet,
    // asks for a clear-text password and records the answer.
    void sessao(int c) {
        for (;;) {
            unsigned char cabecalho[8];
            if (!ler(c, reinterpret_cast<char*>(cabecalho), 8))
                return;
            recebido_.append(reinterpret_cast<char*>(cabecalho), 8);
            // Big-endian length that includes these eight header bytes: 0, 0, 1, 4 gives 260,
            // which leaves 252 bytes to read.
            const uint32_t tamanho = (uint32_t(cabecalho[0]) << 24) | (uint32_t(cabecalho[1]) << 16) |
                                     (uint32_t(cabecalho[2]) << 8) | cabecalho[3];
            const uint32_t codigo = (uint32_t(cabecalho[4]) << 24) | (uint32_t(cabecalho[5]) << 16) |
                                    (uint32_t(cabecalho[6]) << 8) | cabecalho[7];
            if (tamanho == 8 && (codigo == 80877103 || codigo == 80877104)) { // TLS or GSS request
                (void)!::write(c, "N", 1);
                // After the refusal a client may carry on unencrypted over the same connection, so
                // the next header is read here instead of ending the session.
                continue;
            }
            // The lower bound keeps the unsigned subtraction below from wrapping round; the upper
            // one limits what a stray client can make this allocate.
            if (tamanho < 8 || tamanho > 10000)
                return;
            QByteArray resto(static_cast<qsizetype>(tamanho - 8), '\0');
            if (!ler(c, resto.data(), static_cast<size_t>(resto.size())))
                return;
            recebido_ += resto;
            // An authentication request: the type byte, a length of 8 that counts itself and the
            // code but not the type, then code 3 for a clear-text password.
            const char cleartext[] = {'R', 0, 0, 0, 8, 0, 0, 0, 3};
            (void)!::write(c, cleartext, sizeof cleartext);
            char bloco[1024];
            ssize_t r = 0;
            pollfd pf{c, POLLIN, 0};
            // Collects whatever the client answers until it closes or stays silent for two
            // seconds; a password sent in reply would land here.
            while (::poll(&pf, 1, 2000) > 0 && (r = ::read(c, bloco, sizeof bloco)) > 0)
                recebido_.append(bloco, r);
            return;
        }
    }

    int fd_ = -1;
    int porta_ = 0;
    // Set by the test's thread while the serving thread reads it, hence atomic.
    std::atomic<bool> parar_{false};
    // Written by the serving thread without a lock; read it only through terminar().
    QByteArray recebido_;
    std::thread thread_;
};

TEST(VerificacaoSenhaPostgres, ARemoteServerNeverGetsThePasswordInClearText) {
    PESAGEM_REQUIRE_BACKEND(db::Backend::PostgreSQL);
    const QString endereco = addressOfThisMachine();
    if (endereco.isEmpty())
        GTEST_SKIP() << "no address of this machine other than loopback";
    LoginPlant plant(db::Backend::PostgreSQL);
    ServidorFalso falso(endereco);
    // With port 0 there is no server, and the refusal below would say nothing about the password.
    ASSERT_GT(falso.porta(), 0);
    // The address is not loopback, so the check has to treat the server as remote although it runs
    // on this machine. Turning GSS encryption off leaves TLS as the only encryption to negotiate.
    plant.shared.setParam(QStringLiteral("SERVER NAME"),
                          QStringLiteral("host=%1 port=%2 dbname=plant connect_timeout=5 gssencmode=disable")
                              .arg(endereco)
                              .arg(falso.porta()));
    ui::VerificacaoSenha check(plant.shared);
    EXPECT_FALSE(check.conecta(QLatin1String(Plant::kSupervisor), QStringLiteral("segredo-do-supervisor")));
    // The check's connection is over: what the false server got is complete once it stops.
    const QByteArray recebido = falso.terminar();
    EXPECT_FALSE(recebido.isEmpty()) << "the check did reach the false server";
    EXPECT_FALSE(recebido.contains("segredo-do-supervisor"));
}

INSTANTIATE_TEST_SUITE_P(Backends, VerificacaoSenhaBackendTest,
                         ::testing::Values(db::Backend::SQLite, db::Backend::PostgreSQL),
                         testsupport::backendLabel);

} // namespace
