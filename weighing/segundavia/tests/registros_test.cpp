/*
 * Drives register layouts through `B_ConfirmarClick` and compares the exact bytes that reach a
 * port file in a temporary folder, or a print queue in the `TSPRN` case. Layout 910 is prepared
 * before each test, and the tests add its registers and fields, so the select list, the padding
 * and the line order are all exercised against a real database. The layout's date of use serves as
 * the second witness: set after a finished print, still null after one that threw.
 */
#include "segundavia/tests/segundaviafixture.h"

#include "db/query.h"
#include "labels/impressora.h"
#include "labels/layoutregistro.h"
#include "labels/tests/cupsteste.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

using db::Backend;
using R = ResultadoSegundaVia;
using Campo = SegundaViaTest::Campo;

namespace {

// Fixture with layout 910 active, of the register kind and set to one copy. It has no fields until
// a test calls `registros`.
class Registros : public SegundaViaTest {
  protected:
    void SetUp() override {
        SegundaViaTest::SetUp();
        // A fatal failure or a skip in the base only returns from the base method, so it has to be
        // checked here before the database is touched.
        if (HasFatalFailure() || IsSkipped())
            return;
        ASSERT_TRUE(pasta_.isValid());
        layout(910, QString::fromUtf8(kSqlPecasBandas), 1, 0);
        parametros(910, 1);
    }

    QString porta() const { return pasta_.filePath(QStringLiteral("etiqueta.prn")); }
    // The marker text tells a port that was not created from one that was opened and left empty.
    // The file is read in binary, so CR LF stays visible.
    QByteArray impresso() const {
        QFile f(porta());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(no file)");
    }

    // The framework builds a new fixture for each test, so no port file is carried over from
    // another one.
    QTemporaryDir pasta_;
};

// One register: a constant, the badge, the cut with a number format and the side.
const std::vector<std::vector<Campo>> kUmRegistro = {{{"F", nullptr, 8, "GARRÃO"},
                                                      {"V", nullptr, 8, "CRACHA"},
                                                      {"V", "0", 2, "ORIGEM"},
                                                      {"V", nullptr, 1, "BANDA"}}};
// Two registers: the carcass line, then the cut and side line.
const std::vector<std::vector<Campo>> kDoisRegistros = {
    {{"F", nullptr, 8, "CARCACA"}, {"V", nullptr, 6, "CRACHA"}},
    {{"V", "0", 2, "ORIGEM"}, {"V", nullptr, 1, "BANDA"}}};

// `registros` points to one of the constants above. `copias` is a `db::Value` so that a case can
// store NULL, and `todasPecas` false means hindquarter and side B only.
struct Impressao {
    const char* caso;
    const std::vector<std::vector<Campo>>* registros;
    db::Value copias;
    bool todasPecas;
    QByteArray texto;
};

TEST_P(Registros, LinesPerRegisterRowAndCopyInThePlantsEightBitCodePage) {
    // The Ã is the single byte C3, where UTF-8 would need two. Six characters are padded to 8 in
    // both fields, giving 16 bytes before the cut, whose width of 2 explains the space in `1 B`.
    // The escape ends before the O, which is not a hex digit.
    const QByteArray garrao("GARR\xC3O  BR0005  ");
    const std::vector<Impressao> casos = {
        {"one register, hindquarter B", &kUmRegistro, 1, false, garrao + "1 B\r\n"},
        {"one register, every cut and side", &kUmRegistro, db::Value(), true,
         garrao + "1 A\r\n" + garrao + "1 B\r\n" + garrao + "2 A\r\n" + garrao + "2 B\r\n" + garrao +
             "3 A\r\n" + garrao + "3 B\r\n"},
        {"two registers, two lines per row in register order", &kDoisRegistros, 1, false,
         "CARCACA BR0005\r\n1 B\r\n"},
        {"three copies repeat the whole row set", &kDoisRegistros, 3, false,
         "CARCACA BR0005\r\n1 B\r\nCARCACA BR0005\r\n1 B\r\nCARCACA BR0005\r\n1 B\r\n"},
        {"copies 0 print once", &kUmRegistro, 0, false, garrao + "1 B\r\n"},
    };
    for (const Impressao& caso : casos) {
        SCOPED_TRACE(caso.caso);
        layout(910, QString::fromUtf8(kSqlPecasBandas), 1, 0);
        registros(910, *caso.registros);
        parametros(910, caso.copias);
        EntradaSegundaVia e = entrada(porta());
        if (!caso.todasPecas) {
            e.pontaAgulha = e.dianteiro = false;
            e.bandaA = false;
        }
        EXPECT_EQ(presenter().B_ConfirmarClick(e), R::Impresso)
            << feedback_.boxLines().join(QLatin1Char('\n')).toStdString();
        // All cases share one port file, so this also shows that it is emptied: six lines of 21
        // bytes are followed by a case of 21 bytes in total.
        EXPECT_EQ(impresso(), caso.texto);
        EXPECT_FALSE(dataUtilizacao(910).isNull()) << "the layout is marked as used";
        EXPECT_TRUE(etiquetas_.empty()) << "the screen prints a register layout itself";
    }
    EXPECT_TRUE(feedback_.boxes.empty()) << feedback_.boxLines().join(QLatin1Char('\n')).toStdString();
}

TEST_P(Registros, ASecondPrintBuildsItsSelectListAfresh) {
    registros(910, kDoisRegistros);
    EntradaSegundaVia e = entrada(porta());
    ASSERT_EQ(presenter().B_ConfirmarClick(e), R::Impresso);
    // Taken as a copy, because the accessor returns a reference to the member that the second
    // print overwrites.
    const QString primeira = presenter().sqlRegistros();
    const QByteArray texto = impresso();
    EXPECT_TRUE(presenter().TempSQL().isEmpty());
    ASSERT_EQ(presenter().B_ConfirmarClick(e), R::Impresso);
    EXPECT_EQ(presenter().sqlRegistros(), primeira);
    EXPECT_EQ(presenter().sqlRegistros().count(QStringLiteral("SELECT ")),
              primeira.count(QStringLiteral("SELECT ")));
    EXPECT_EQ(impresso(), texto) << "the port is written afresh";
}

TEST_P(Registros, AFieldNamingNoColumnClosesTheOutputAndGoesOnAsAnError) {
    registros(910, {{{"F", nullptr, 8, "CARCACA"}, {"V", nullptr, 6, "SEM_COLUNA"}}});
    EXPECT_THROW(presenter().B_ConfirmarClick(entrada(porta())), ErroCampoLayout);
    // The port is opened before the layout fields are read, so the file exists and is empty
    // instead of giving `(no file)`.
    EXPECT_EQ(impresso(), QByteArray()) << "opened, nothing written, closed";
    EXPECT_TRUE(dataUtilizacao(910).isNull());
    // The failed print leaves nothing behind: the next one, with the field fixed, starts its select
    // list from nothing and writes the port again.
    layout(910, QString::fromUtf8(kSqlPecasBandas), 1, 0);
    registros(910, kDoisRegistros);
    EntradaSegundaVia e = entrada(porta());
    e.pontaAgulha = e.dianteiro = false;
    e.bandaA = false;
    EXPECT_EQ(presenter().B_ConfirmarClick(e), R::Impresso);
    EXPECT_FALSE(presenter().sqlRegistros().contains(QStringLiteral("SEM_COLUNA")));
    EXPECT_TRUE(presenter().TempSQL().isEmpty());
    EXPECT_EQ(impresso(), QByteArray("CARCACA BR0005\r\n1 B\r\n"));
}

TEST_P(Registros, APortThatCannotBeOpenedIsAnError) {
    registros(910, kDoisRegistros);
    // A file in a missing folder; a device that is not there, which is never created as a file (not
    // even for a user allowed to write in /dev).
    const QString portas[] = {
        pasta_.filePath(QStringLiteral("sem-pasta/etiqueta.prn")),
        QStringLiteral("/dev/pesagem-segunda-via-%1").arg(QCoreApplication::applicationPid()),
    };
    for (const QString& porta : portas) {
        SCOPED_TRACE(qPrintable(porta));
        // A plain try block is used because the message is checked too, and it must name the port
        // exactly as it was given.
        try {
            presenter().B_ConfirmarClick(entrada(porta));
            ADD_FAILURE() << "no error";
        } catch (const ErroPortaImpressora& erro) {
            EXPECT_EQ(erro.mensagem(), QStringLiteral("Problemas ao abrir a porta ") + porta +
                                           QStringLiteral(" da impressora !"));
        }
        EXPECT_FALSE(QFileInfo::exists(porta));
        EXPECT_TRUE(dataUtilizacao(910).isNull());
    }
}

// No registers are added here, so the wrapper selects a single NULL column. Hindquarter on sides A
// and B gives two rows, each printed as a bare CR LF.
TEST_P(Registros, ALayoutWithoutFieldsPrintsOneEmptyLinePerRow) {
    EntradaSegundaVia e = entrada(porta());
    e.pontaAgulha = e.dianteiro = false;
    EXPECT_EQ(presenter().B_ConfirmarClick(e), R::Impresso);
    EXPECT_EQ(impresso(), QByteArray("\r\n\r\n"));
    EXPECT_TRUE(presenter().sqlRegistros().startsWith(QStringLiteral("SELECT NULL LINHA FROM (")));
}

TEST_P(Registros, TsprnPrintsTheLinesAsOnePlainTextJobOnTheCurrentPrinter) {
    PESAGEM_EXIGE_CUPS();
    cupsteste::FilaCupsTeste padrao(QStringLiteral("SEGUNDAVIA"));
    padrao.tornarPadraoDoProcesso();
    // The queue must be the current printer before the confirmation, since `TSPRN` names no
    // printer of its own.
    definirImpressoraAtual(padrao.nome());
    registros(910, kDoisRegistros);
    parametros(910, 2);
    EntradaSegundaVia e = entrada(QStringLiteral("TSPRN"));
    e.pontaAgulha = e.dianteiro = false;
    e.bandaA = false;
    EXPECT_EQ(presenter().B_ConfirmarClick(e), R::Impresso);
    // Fatal on purpose: without a job, `at(0)` below would read past the end of the list. Both
    // copies are expected in that first job, because the lines are collected and sent together.
    ASSERT_TRUE(padrao.esperarTrabalhos(1));
    EXPECT_EQ(padrao.trabalhos().at(0), QByteArray("CARCACA BR0005\r\n1 B\r\nCARCACA BR0005\r\n1 B\r\n"));
    EXPECT_FALSE(dataUtilizacao(910).isNull());
}

// Runs each test once on SQLite and once on PostgreSQL, since the wrapper query is built for the
// connection's dialect and the bytes must be the same on both.
INSTANTIATE_TEST_SUITE_P(Backends, Registros, ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         testsupport::backendLabel);

} // namespace
