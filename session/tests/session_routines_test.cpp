/*
 * Runs the session layer against a plant on SQLite and on PostgreSQL, then checks helpers that
 * need no plant. In the fixture, SetUp opens a host connection and creates the data module but
 * does not attach it, so a test can write session rows first and then call attach(). From then on
 * the module works on the host's own database session, which lets a test write through one side
 * and check through the other. The later suites use temporary files, environment variables and a
 * child process with its own host name.
 */
#include "db/error.h"
#include "db/query.h"
#include "session/database.h"
#include "session/grid_localizer.h"
#include "session/installation_settings.h"
#include "session/tdatamodule_library.h"
#include "session/u_zelta.h"
#include "testsupport/plant_fixture.h"
#include "testsupport/scoped_environment.h"
#include "testsupport/session_rows.h"

#include <QCoreApplication>
#include <QFile>
#include <QSysInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <optional>

using db::Backend;
using db::Query;

namespace {

// A library data module attached to a host connection of a fresh plant, the way DBSync leaves it.
class SessionRoutines : public ::testing::TestWithParam<Backend> {
  protected:
    void SetUp() override {
        PESAGEM_REQUIRE_BACKEND(GetParam());
        plant_ = std::make_unique<testsupport::Plant>(GetParam());
        host_ = plant_->openAsOperator();
        module_ = std::make_unique<TDataModule_Library>();
        // The global is a bare pointer and module_ keeps the ownership, so whoever drops the
        // module must also clear the global.
        DataModule_Library = module_.get();
    }
    void TearDown() override {
        // The module goes before the host connection because it works on a handle that host_ owns.
        module_.reset();
        DataModule_Library = nullptr;
    }
    // Passes the host's open native handle, so no second log-in takes place. It may be called
    // again on the same module, and each call reads the session rows anew.
    void attach() { module_->attachToHost(GetParam(), host_->nativeHandle()); }
    void writeSessionRow(const QString& name, const QString& value, int order) {
        testsupport::writeSessionRow(*host_, name, value, order);
    }
    // Reads the first column of the first row, so the query must return at least one row, as an
    // aggregate does.
    qint64 scalar(const QString& sql) {
        Query q(*host_, sql);
        q.open();
        return q.result().at(0, 0).toInt();
    }

    // Members are destroyed in reverse order: module, then host connection, then plant. Keep this
    // order, since each one relies on those above it.
    std::unique_ptr<testsupport::Plant> plant_;
    std::unique_ptr<db::Connection> host_;
    std::unique_ptr<TDataModule_Library> module_;
};

TEST_P(SessionRoutines, AttachmentTakesOverSessionRowsInOrderAndConsumesThem) {
    // The rows are written out of order on purpose: the order number decides, so USER NAME with 1
    // comes before LANGUAGE with 2. The five-character marker is cut off and the rest joined to
    // the value, giving "USER NAME=X".
    writeSessionRow(QStringLiteral("*BDE*LANGUAGE"), QStringLiteral("2"), 2);
    writeSessionRow(QStringLiteral("*BDE*USER NAME"), QStringLiteral("X"), 1);
    writeSessionRow(QStringLiteral("*bde*OUTRO"), QStringLiteral("y"), 0); // marker in lower case: not ours
    attach();
    EXPECT_EQ(module_->Database1.params(), (QStringList{"USER NAME=X", "LANGUAGE=2"}));
    // Compares with substr because SQLite's LIKE ignores the case of ASCII letters and would also
    // count the "*bde*" row that has to stay.
    EXPECT_EQ(
        scalar(QStringLiteral("select count(*) from zelta.zelta_session where substr(name, 1, 5) = '*BDE*'")),
        0);
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from zelta.zelta_session where name = '*bde*OUTRO'")),
              1);

    // A second attachment with no rows leaves an empty parameter list.
    attach();
    EXPECT_TRUE(module_->Database1.params().isEmpty());
}

TEST_P(SessionRoutines, EachStationTakesOnlyItsOwnSessionRows) {
    if (GetParam() != Backend::PostgreSQL)
        GTEST_SKIP() << "the embedded plant serves one station";
    // A second connection plays the other station. It writes the same name with value 3 where the
    // host writes 2, so a mix-up would show in the value.
    auto otherStation = plant_->openAsOperator();
    Query other(
        *otherStation,
        QStringLiteral(
            "insert into zelta.zelta_session (name, c_value, n_value) values ('*BDE*LANGUAGE', '3', 1)"));
    other.exec();
    writeSessionRow(QStringLiteral("*BDE*LANGUAGE"), QStringLiteral("2"), 1);
    attach();
    EXPECT_EQ(module_->Database1.params(), QStringList{QStringLiteral("LANGUAGE=2")});
    Query left(*otherStation, QStringLiteral("select c_value from zelta.zelta_session"));
    left.open();
    ASSERT_EQ(left.rowCount(), 1) << "the other station's row is still there";
    EXPECT_EQ(left.result().at(0, 0).toString(), "3");
}

// The rows travel as CR LF separated lines: a value with a line break would add a parameter of its
// own (here a server and an extension to load). Such a row is refused, the parameters stay as they
// were, and the rows are consumed all the same.
TEST_P(SessionRoutines, SessionRowsWithLineBreaksAreRefused) {
    for (const QString& quebra : {QStringLiteral("\r\n"), QStringLiteral("\n"), QStringLiteral("\r")}) {
        attach();
        // A known list is put in place so that a refused attachment can be told from one that
        // empties the parameters.
        module_->Database1.setParams({QStringLiteral("ANTES=1")});
        // The break is tried in a value and in a name, as either would split the line. Joined as
        // text, the rows would add "EXTENSION=/tmp/outra.so" and "SERVER NAME=/tmp/outra.db".
        writeSessionRow(QStringLiteral("*BDE*USER NAME"),
                        QStringLiteral("X") + quebra + QStringLiteral("EXTENSION=/tmp/outra.so"), 1);
        writeSessionRow(QStringLiteral("*BDE*LANGUAGE") + quebra + QStringLiteral("SERVER NAME"),
                        QStringLiteral("/tmp/outra.db"), 2);
        try {
            attach();
            ADD_FAILURE() << "no error";
        } catch (const db::Error& e) {
            // The error names the row with the lowest order number, here USER NAME with 1.
            EXPECT_TRUE(e.message().contains(QStringLiteral("USER NAME"))) << e.message().toStdString();
            EXPECT_FALSE(e.message().contains(QStringLiteral("outra"))) << "the value is not shown";
        }
        EXPECT_EQ(module_->Database1.params(), QStringList{QStringLiteral("ANTES=1")});
        // Rows left behind would make the plain attach() at the start of the next round fail.
        EXPECT_EQ(scalar(QStringLiteral(
                      "select count(*) from zelta.zelta_session where substr(name, 1, 5) = '*BDE*'")),
                  0);
    }
}

TEST_P(SessionRoutines, AdoptedHandleSharesTheHostSessionAndStaysOpen) {
    // The company and the row are both set inside an open transaction on the host, so the library
    // can see them only if it shares that same session.
    host_->begin();
    Query setCompany(*host_, host_->dialect().procedureCall(u"ZELTA.PKG_ZELTA.SET_EMPRESA", u":e"));
    setCompany.bind(u"e", 2.0).exec();
    Query(*host_, QStringLiteral("insert into zelta.clausula_in (chave, numero) values (77, 1)")).exec();
    attach();
    EXPECT_EQ(EmpresaAtual(Data_Base()).toInt(), 2);
    Query seen(Data_Base().connection(),
               QStringLiteral("select count(*) n from zelta.clausula_in where chave = 77"));
    seen.open();
    EXPECT_EQ(seen.first(u"n").toInt(), 1) << "the host's uncommitted row is visible to the library";
    // Dropping the module before the rollback shows that it neither closes the host's handle nor
    // ends its transaction: the rollback still works and removes the row.
    module_.reset();
    DataModule_Library = nullptr;
    host_->rollback();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from zelta.clausula_in where chave = 77")), 0);
}

TEST_P(SessionRoutines, FailedSessionReadKeepsHandleAndPreviousParameters) {
    attach();
    module_->Database1.setParams({QStringLiteral("ANTES=1")});
    // Without the table the next attachment fails while reading the rows, after a handle and
    // parameters were already in place; both have to survive the error.
    plant_->open()->executeScript(QStringLiteral("DROP TABLE zelta.zelta_session"));
    EXPECT_THROW(attach(), db::Error);
    EXPECT_TRUE(module_->Database1.hasHandle());
    EXPECT_EQ(module_->Database1.params(), QStringList{QStringLiteral("ANTES=1")});
}

TEST_P(SessionRoutines, CompanyConfigurationAndUserRoutines) {
    attach();
    EXPECT_EQ(NomeEmpresa(0, Data_Base()), QStringLiteral("<Todas>"));
    EXPECT_EQ(NomeEmpresa(-3, Data_Base()), QStringLiteral("<Todas>"));
    Query name(*host_, QStringLiteral("select razao_social from zelta_fis.empresa where codigo_empresa = 1"));
    name.open();
    // The routine returns the company's name in upper case, so the stored name is converted before
    // comparing. An unknown code gives an empty string, not an error.
    EXPECT_EQ(NomeEmpresa(1, Data_Base()), name.result().at(0, 0).toString().toUpper());
    EXPECT_EQ(NomeEmpresa(999, Data_Base()), QString());

    EXPECT_EQ(UsuarioBanco(Data_Base()), QStringLiteral("OPERADOR"));
    EXPECT_EQ(LerConfiguracao(QStringLiteral("VERSAO_CONTROLE_ESTOQUE"), Data_Base()).toInt(), 2);
    module_->SetEmpresa(2);
    EXPECT_EQ(EmpresaAtual(Data_Base()).toInt(), 2);
    module_->SetEmpresa(1);
    EXPECT_EQ(EmpresaAtual(Data_Base()).toInt(), 1);

    // The arguments are the table, the field to return, the key field, an extra condition and the
    // key's value.
    EXPECT_EQ(BuscaCampo(QStringLiteral("ZELTA_FIS.EMPRESA"), QStringLiteral("CODIGO_EMPRESA"),
                         QStringLiteral("CODIGO_EMPRESA"), {}, db::Value(qint64{2}), Data_Base())
                  .toInt(),
              2);
    // The extra condition is combined with the key: company 2 exists, but "1 = 0" rules it out and
    // the result is null.
    EXPECT_TRUE(BuscaCampo(QStringLiteral("ZELTA_FIS.EMPRESA"), QStringLiteral("CODIGO_EMPRESA"),
                           QStringLiteral("CODIGO_EMPRESA"), QStringLiteral("1 = 0"), db::Value(qint64{2}),
                           Data_Base())
                    .isNull());

    // The key travels as text: the integer 123 finds the row whose text key is "123".
    writeSessionRow(QStringLiteral("123"), QStringLiteral("achado"), 9);
    EXPECT_EQ(BuscaCampo(QStringLiteral("ZELTA.ZELTA_SESSION"), QStringLiteral("C_VALUE"),
                         QStringLiteral("NAME"), {}, db::Value(qint64{123}), Data_Base())
                  .toString(),
              QStringLiteral("achado"));

    plant_->open()->executeScript(QStringLiteral("delete from zelta.config_zelta"));
    // The same key gave 2 above, so the value is not remembered from the earlier call, and a
    // missing row reads as null.
    EXPECT_TRUE(LerConfiguracao(QStringLiteral("VERSAO_CONTROLE_ESTOQUE"), Data_Base()).isNull());
}

TEST_P(SessionRoutines, SequencesAndServerClock) {
    attach();
    const double first =
        ProximoSequencial(QStringLiteral("zelta_pec.sq_carcaca_pesagem_conferencia"), Data_Base());
    // Blanks around the name are trimmed: the padded name reaches the same sequence and gets the
    // number right after the first.
    EXPECT_EQ(ProximoSequencial(QStringLiteral("  zelta_pec.sq_carcaca_pesagem_conferencia  "), Data_Base()),
              first + 1);
    try {
        ProximoSequencial(QStringLiteral("  zelta_pec.sq_inexistente "), Data_Base());
        FAIL() << "no error";
    } catch (const db::Error& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Sequence zelta_pec.sq_inexistente não existe!"));
        // The server's own text stays behind the fixed message.
        EXPECT_TRUE(e.cause().contains(QStringLiteral("sq_inexistente"))) << e.cause().toStdString();
    }
    const QDateTime server = DataHoraServidor(Data_Base());
    ASSERT_TRUE(server.isValid());
    // Allows two minutes between the clocks; a time zone mix-up of one hour, 3600 seconds, would
    // fail.
    EXPECT_LT(std::abs(server.secsTo(QDateTime::currentDateTime())), 120);
}

TEST_P(SessionRoutines, InListRowsByValueType) {
    attach();
    LimpaClausulaIn(5, Data_Base());
    // The type of the value picks the column: int and double go to numero, a string to caracter
    // and a date-time to data.
    InsereClausulaIn(5, QVariant(12), Data_Base());
    InsereClausulaIn(5, QVariant(2.5), Data_Base());
    InsereClausulaIn(5, QVariant(QStringLiteral("ABC")), Data_Base());
    InsereClausulaIn(5, QVariant(QDateTime(QDate(2026, 12, 15), QTime(0, 0))), Data_Base());
    Query rows(*host_, QStringLiteral("select numero, data, caracter from zelta.clausula_in where chave = 5 "
                                      "order by numero, caracter"));
    rows.open();
    ASSERT_EQ(rows.rowCount(), 4);
    int numbers = 0, dates = 0, texts = 0;
    for (int r = 0; r < rows.rowCount(); ++r) {
        // Each test adds 0 or 1, so the counters end at 2, 1 and 1, which together make the four
        // rows.
        numbers += !rows.result().at(r, 0).isNull();
        dates += !rows.result().at(r, 1).isNull();
        texts += !rows.result().at(r, 2).isNull();
    }
    EXPECT_EQ(numbers, 2);
    EXPECT_EQ(dates, 1);
    EXPECT_EQ(texts, 1);

    // The exact type counts, not whether the value could be converted: 5 as a 64-bit or unsigned
    // integer is refused although a plain int is accepted.
    for (const QVariant& invalid : {QVariant(true), QVariant(qint64{5}), QVariant(), QVariant(5u)}) {
        try {
            InsereClausulaIn(5, invalid, Data_Base());
            FAIL() << "accepted " << invalid.typeName();
        } catch (const db::Error& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Tipo de dado inválido!"));
        }
    }
    // Still four, so a refused value leaves no row behind.
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from zelta.clausula_in where chave = 5")), 4);
    LimpaClausulaIn(5, Data_Base());
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from zelta.clausula_in where chave = 5")), 0);
}

// Two stations fill the same key of the IN lists at once (the second copy of the hock label uses
// fixed keys): neither clears nor reads the other's list.
TEST_P(SessionRoutines, EachStationKeepsItsOwnInLists) {
    if (GetParam() != Backend::PostgreSQL)
        GTEST_SKIP() << "the embedded plant serves one station";
    attach();
    auto otherStation = plant_->openAsOperator();
    LimpaClausulaIn(1, Data_Base());
    InsereClausulaIn(1, QVariant(1), Data_Base());
    // Clears the key as the other station would before filling it. In a shared table this would
    // delete the host's row.
    Query(*otherStation, QStringLiteral("delete from zelta.clausula_in where chave = 1")).exec();
    for (const int cut : {2, 3})
        Query(*otherStation,
              QStringLiteral("insert into zelta.clausula_in (chave, numero) values (1, %1)").arg(cut))
            .exec();
    EXPECT_EQ(scalar(QStringLiteral("select count(*) from zelta.clausula_in where chave = 1")), 1);
    EXPECT_EQ(scalar(QStringLiteral("select sum(numero) from zelta.clausula_in where chave = 1")), 1);
    Query others(*otherStation, QStringLiteral("select sum(numero) from zelta.clausula_in where chave = 1"));
    others.open();
    // 2 + 3 = 5; a sum of 6 would mean that the host's row was visible here as well.
    EXPECT_EQ(others.result().at(0, 0).toInt(), 5);
}

// Here the module is not attached to a host: Database1 gets its own parameters and logs in by
// itself.
TEST_P(SessionRoutines, SelfLoginSetsTheDefaultCompany) {
    struct Case {
        const char* defaultCompany;
        qint64 expected;
    };
    for (const Case c : {Case{"2", 2}, Case{"abc", 1}, Case{nullptr, 1}}) {
        TDataModule_Library own;
        const db::Parameters p =
            plant_->parametersFor(QStringLiteral("OPERADOR"), QStringLiteral("operador"));
        QStringList lines;
        for (auto it = p.begin(); it != p.end(); ++it)
            if (it.key() != QLatin1String("EXTENSION"))
                lines << it.key() + QLatin1Char('=') + it.value();
        if (c.defaultCompany)
            lines << QStringLiteral("DEFAULT COMPANY=") + QLatin1String(c.defaultCompany);
        own.Database1.setParams(lines);
        own.Database1.setBackend(GetParam());
        own.Database1.setSqliteExtension(p.value(QStringLiteral("EXTENSION")));
        // Setting parameters opens nothing. The connection is made by the first routine that needs
        // it, here EmpresaAtual, so everything has to be set before that call.
        EXPECT_FALSE(own.Database1.connected());
        // The default company is applied at log-in: "2" selects company 2, while "abc", which is
        // no number, and a missing entry both give company 1.
        EXPECT_EQ(EmpresaAtual(own.Database1).toInt(), c.expected)
            << (c.defaultCompany ? c.defaultCompany : "none");
        EXPECT_TRUE(own.Database1.connected());
    }
}

INSTANTIATE_TEST_SUITE_P(Backends, SessionRoutines, ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         testsupport::backendLabel);

// The settings file holds the library's own log-in: a file others may read is reported, by its
// name and mode, never by its secret.
TEST(InstallationSettingsFile, WarnsWhenAFileWithAPasswordMayBeReadByOthers) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pesagem.ini"));
    const testsupport::ScopedEnvironment file("PESAGEM_SETTINGS", path.toUtf8());
    const testsupport::ScopedEnvironment env("PESAGEM_DB_PASSWORD");
    // Static because Qt's handler is a plain function pointer: the lambda can capture nothing, so
    // it must reach a variable that needs no capture.
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
            if (type == QtWarningMsg)
                warnings << text;
        });
    struct Case {
        const char* content;
        QFile::Permissions mode;
        bool warned;
    };
    const QFile::Permissions owner = QFile::ReadOwner | QFile::WriteOwner;
    // A warning needs both a secret in the file and read permission beyond the owner. Group access
    // alone is enough, and role_password counts like password; a file with only a user name is
    // never reported.
    const Case cases[] = {
        {"[database]\npassword=s3cret-own\n", owner | QFile::ReadGroup | QFile::ReadOther, true},
        {"[database]\nrole_password=s3cret-own\n", owner | QFile::ReadGroup, true},
        {"[database]\npassword=s3cret-own\n", owner, false},
        {"[database]\nuser=PESAGEM\n", owner | QFile::ReadGroup | QFile::ReadOther, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.content);
        {
            // The inner block closes the file, so the content is on disk before the mode is
            // changed and the settings are loaded.
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(c.content);
        }
        // Truncating an existing file keeps its old mode, so the mode is set again in each round.
        // The owner keeps write access in every case, which lets the next round rewrite the file.
        ASSERT_TRUE(QFile::setPermissions(path, c.mode));
        warnings.clear();
        (void)InstallationSettings::load();
        EXPECT_EQ(!warnings.isEmpty(), c.warned) << warnings.join(QLatin1Char('\n')).toStdString();
        for (const QString& w : warnings) {
            EXPECT_TRUE(w.contains(path)) << w.toStdString();
            EXPECT_FALSE(w.contains(QStringLiteral("s3cret"))) << w.toStdString();
        }
    }
    qInstallMessageHandler(previous);
}

TEST(HexParaTexto, DecodesLittleEndianUtf16Pairs) {
    struct Case {
        QByteArray hex;
        QString text;
    };
    // Four hex digits make one character, low byte first: "4100" is 0x0041, the letter A. Leftover
    // digits are dropped, so "4100420" gives only "A". Digits may be in either case.
    for (const Case& c : {Case{"41004200", "AB"}, Case{"4100420", "A"}, Case{"41004", "A"}, Case{"", ""},
                          Case{"e900", QStringLiteral("é")}, Case{"E9004100", QStringLiteral("éA")}})
        EXPECT_EQ(HexParaTexto(c.hex), c.text) << c.hex.constData();
}

// The computer's name as NomeEstacao gives it: the short host name (up to the first dot), upper case.
QString shortHostName() {
    const QString host = QSysInfo::machineHostName();
    // Without a dot indexOf gives -1, and left() with a negative length returns the whole name.
    return host.left(host.indexOf(QLatin1Char('.'))).toUpper();
}

TEST(NomeEstacao, ClientNameOrComputerName) {
    const QString computer = shortHostName();
    struct Case {
        const char* clientName;
        QString expected;
    };
    // An accepted client name is turned to upper case but not trimmed, as " balanca01 " shows. The
    // refused ones fall back to the computer's name without an error.
    for (const Case& c : {Case{"abc", computer}, Case{"est-1", QStringLiteral("EST-1")},
                          Case{"Console", computer}, Case{"MS Sans Serif", computer}, Case{"   ", computer},
                          Case{"bal?nca", computer}, Case{" balanca01 ", QStringLiteral(" BALANCA01 ")}}) {
        const testsupport::ScopedEnvironment clientName("ClientName", c.clientName);
        EXPECT_EQ(NomeEstacao(), c.expected) << c.clientName;
    }
    const testsupport::ScopedEnvironment noClientName("ClientName");
    EXPECT_EQ(NomeEstacao(), computer);
}

// NomeEstacao in a child process that has its own host name (a UTS namespace; a user namespace too
// when not run as root). Empty when the system gives no namespace.
std::optional<QString> nomeEstacaoWithHostName(const QByteArray& hostName) {
    int channel[2];
    if (pipe(channel) != 0)
        return std::nullopt;
    // The host name is changed in a child so that the test process keeps its own. The child has a
    // single thread, which unshare requires for a new user namespace.
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        // Root may create a UTS namespace directly. Other users need a new user namespace with it,
        // which gives them the right to call sethostname inside.
        const int flags = geteuid() == 0 ? CLONE_NEWUTS : CLONE_NEWUSER | CLONE_NEWUTS;
        if (unshare(flags) == 0 &&
            sethostname(hostName.constData(), static_cast<size_t>(hostName.size())) == 0) {
            const QByteArray name = NomeEstacao().toUtf8();
            const ssize_t written = write(channel[1], name.constData(), static_cast<size_t>(name.size()));
            static_cast<void>(written);
        }
        // _exit skips exit handlers and does not flush the output buffers copied from the parent,
        // which could print test output twice.
        _exit(0);
    }
    // The parent must close its copy of the write end, or read() would never see the end of the
    // data and the loop below would hang.
    close(channel[1]);
    QByteArray name;
    std::array<char, 256> buffer{};
    for (ssize_t n; (n = read(channel[0], buffer.data(), buffer.size())) > 0;)
        name.append(buffer.data(), n);
    close(channel[0]);
    int status = 0;
    // Reaps the child so that it does not stay behind as a zombie. Its status is not used: an
    // empty answer already tells that no name was obtained.
    waitpid(child, &status, 0);
    if (name.isEmpty())
        return std::nullopt;
    return QString::fromUtf8(name);
}

TEST(NomeEstacao, ComputerNameIsTheShortHostNameInUpperCaseUncut) {
    const testsupport::ScopedEnvironment noClientName("ClientName");
    struct Case {
        QByteArray hostName;
        QString expected;
    };
    // The first name has 25 characters before the dot and the last has 19 and no dot; both come
    // back whole. Linux limits a host name to 64 characters, domain included, which new cases must
    // respect.
    for (const Case& c :
         {Case{"balanca-da-camara-fria-07.frigorifico.local", QStringLiteral("BALANCA-DA-CAMARA-FRIA-07")},
          Case{"estacao3.plant", QStringLiteral("ESTACAO3")},
          Case{"pesagemconferencia1", QStringLiteral("PESAGEMCONFERENCIA1")}}) {
        const std::optional<QString> name = nomeEstacaoWithHostName(c.hostName);
        if (!name)
            GTEST_SKIP() << "no UTS namespace to set a host name in";
        EXPECT_EQ(*name, c.expected) << c.hostName.constData();
    }
}

TEST(NomeEmpresa, ZeroOrLessNeedsNoDatabase) {
    Database nowhere;
    // The path cannot be opened, so code 0 must be answered before any connection is tried, while
    // code 1 needs a look-up and throws.
    nowhere.setParams({QStringLiteral("SERVER NAME=/nonexistent/plant.sqlite")});
    EXPECT_EQ(NomeEmpresa(0, nowhere), QStringLiteral("<Todas>"));
    EXPECT_FALSE(nowhere.connected());
    EXPECT_THROW(NomeEmpresa(1, nowhere), db::Error);
}

} // namespace

namespace {

TEST(GridLocalizer, TakesTheSecondLanguageOfTheFileInFileOrder) {
    QTemporaryDir dir;
    struct Case {
        const char* content;
        bool active;
        const char* language;
        const char* text;
    };
    // The section's position decides, not its name: Alpha is taken because it comes second,
    // although it sorts before Zulu. With one section that one is used, and with none the
    // localizer stays inactive and text() returns the caller's fallback.
    const Case cases[] = {
        {"[Portuguese]\nNoData=Sem dados\n[Spanish]\nNoData=Sin datos\n[English]\nNoData=No data\n", true,
         "Spanish", "Sin datos"},
        {"[Zulu]\nNoData=A\n[Alpha]\nNoData=B\n", true, "Alpha", "B"},
        {"[English]\nNoData=No data\n", true, "English", "No data"},
        {"NoData=nothing\n", false, "", "fallback"},
    };
    for (const Case& c : cases) {
        const QString path = dir.filePath(QStringLiteral("traducaodevexpress.ini"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.content);
        file.close();
        // A new localizer in each round keeps the language of the previous file from carrying
        // over.
        GridLocalizer localizer;
        EXPECT_EQ(localizer.loadFromFile(path), c.active) << c.content;
        EXPECT_EQ(localizer.language(), QLatin1String(c.language));
        EXPECT_EQ(localizer.text(QStringLiteral("NoData"), QStringLiteral("fallback")),
                  QLatin1String(c.text));
    }
    GridLocalizer missing;
    // A missing file is reported by the return value, not by an exception, and leaves the
    // localizer inactive.
    EXPECT_FALSE(missing.loadFromFile(dir.filePath(QStringLiteral("nao-existe.ini"))));
    EXPECT_FALSE(missing.active());
}

} // namespace
