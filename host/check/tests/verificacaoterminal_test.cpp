// The terminal check on a healthy demo plant (the scale simulator as the network scale, the reader on
// a pseudo-terminal, a queue of the test run's CUPS daemon), then one fault at a time.
#include "check/verificacaoterminal.h"

#include "db/error.h"
#include "db/query.h"
#include "devices/pseudoterminal.h"
#include "labels/tests/cupsteste.h"
#include "testsupport/plant_fixture.h"
#include "testsupport/scoped_environment.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cups/cups.h>

#include <set>
#include <unistd.h>

namespace {

using verificacao::Resultado;
using verificacao::Situacao;

QString S(const char* texto) {
    return QString::fromUtf8(texto);
}

// Gathers subjects in a set, so the order of the report does not matter and a subject that fails
// twice counts once. Warnings are left out, so a case may raise them and still match its expected
// set.
std::set<QString> falhas(const std::vector<Resultado>& resultados) {
    std::set<QString> assuntos;
    for (const Resultado& r : resultados)
        if (r.situacao == Situacao::falha)
            assuntos.insert(r.assunto);
    return assuntos;
}

// The whole report in its printed form. It gives a failed expectation its context through
// SCOPED_TRACE, and it is also the text searched for the settings file's password.
std::string relatorio(const std::vector<Resultado>& resultados) {
    std::string texto;
    for (const Resultado& r : resultados)
        texto += verificacao::linha(r).toStdString() + "\n";
    return texto;
}

// First result whose subject matches exactly. The pointer leads into the caller's vector, so it
// holds only while that vector lives unchanged. Null means no such line, so the tests assert
// before reading the text.
const Resultado* achar(const std::vector<Resultado>& resultados, const QString& assunto) {
    for (const Resultado& r : resultados)
        if (r.assunto == assunto)
            return &r;
    return nullptr;
}

// The scale simulator with a half of 113.5 kg hung, stable: on a free loopback port, or on a
// pseudo-terminal of its own.
class Simulador {
  public:
    // Returns once the simulator has printed its first line, which tells where it can be reached.
    // If the program does not start or prints nothing, the address stays empty and porta() gives
    // 0, which the callers check.
    explicit Simulador(bool rede) {
        processo_.setProgram(S(PESAGEM_SCALE_SIMULATOR));
        QStringList argumentos{S("--weight"), S("113.500")};
        // Port 0 leaves the choice to the system, so parallel runs do not collide. The number
        // chosen comes back in the first output line.
        if (rede)
            argumentos << S("--tcp") << S("0");
        processo_.setArguments(argumentos);
        processo_.start();
        processo_.waitForStarted(30000);
        // The read loop ends at the first newline, at this deadline, or after one second without
        // new output.
        const QDeadlineTimer prazo(30000);
        QByteArray saida;
        while (!prazo.hasExpired() && !saida.contains('\n') && processo_.waitForReadyRead(1000))
            saida += processo_.readAllStandardOutput();
        // "TCP 127.0.0.1:<port>" or "SERIAL <device>"
        endereco_ = QString::fromLocal8Bit(saida.left(saida.indexOf('\n'))).section(QLatin1Char(' '), 1);
    }
    // kill() only sends the signal. Waiting for the end reaps the process before the QProcess
    // member is destroyed, so no simulator holds its port into the next case.
    ~Simulador() {
        processo_.kill();
        processo_.waitForFinished(30000);
    }
    quint16 porta() const { return endereco_.section(QLatin1Char(':'), -1).toUShort(); }
    const QString& endereco() const { return endereco_; }

  private:
    QProcess processo_;
    QString endereco_;
};

// nenhuma and balancaSerial are both healthy; the second only changes how the scale is reached.
// SetUp already acts on balancaSerial and balancaMuda, since they decide the scale's address; the
// test body brings about the other faults.
enum class Falha {
    nenhuma,
    balancaSerial,
    semBanco,
    semRotina,
    semPorta,
    balancaMuda,
    filaParada,
    pastaPlantada,
    trilhaPlantada
};

// One row of the parameter table. A subject may hold %1 for a value known only at run time, the
// silent server's port or the queue's name, which the test fills in before comparing.
struct Caso {
    const char* nome;
    Falha falha;
    db::Backend backend;
    std::set<QString> esperadas; // subjects of the lines that must fail, and no other
};

// SetUp builds a plant where the check should find no failure, and the test body then breaks one
// thing before it runs verificaTerminal. The reader, the simulator and the environment guards are
// members because the check needs them alive while it runs.
class VerificacaoTerminal : public ::testing::TestWithParam<Caso> {
  protected:
    void SetUp() override {
        PESAGEM_EXIGE_CUPS();
        // Without a cluster the PostgreSQL cases are skipped. When the run demands one, its
        // absence is a failure instead, so those cases cannot drop out unnoticed.
        if (GetParam().backend == db::Backend::PostgreSQL && !testsupport::postgresAvailable()) {
            if (testsupport::postgresRequired())
                FAIL() << "PESAGEM_REQUIRE_PG is set but there is no cluster";
            GTEST_SKIP() << "no PostgreSQL cluster (PESAGEM_PG_ADMIN)";
        }
        if ((GetParam().falha == Falha::pastaPlantada || GetParam().falha == Falha::trilhaPlantada) &&
            ::geteuid() != 0)
            GTEST_SKIP() << "giving a folder to another user needs root";
        ASSERT_TRUE(pasta_.isValid());
        planta_ = std::make_unique<testsupport::Plant>(GetParam().backend);
        fila_ = std::make_unique<cupsteste::FilaCupsTeste>(S("CHECK"));
        // The demo terminal's reader on a pseudo-terminal; its network scale on the simulator.
        ambiente_.emplace_back(std::make_unique<testsupport::ScopedEnvironment>(
            "PESAGEM_PORT_MAP", QByteArray("COM5=") + QFile::encodeName(leitor_.caminho())));
        // This folder, the audit trail and the settings file all lie in the temporary folder, so
        // the machine's own configuration neither affects the results nor gets changed.
        ambiente_.emplace_back(std::make_unique<testsupport::ScopedEnvironment>(
            "PESAGEM_CONFIG_DIR", QFile::encodeName(pasta_.filePath(S("config")))));
        ambiente_.emplace_back(std::make_unique<testsupport::ScopedEnvironment>(
            "PESAGEM_AUDIT_DIR", QFile::encodeName(pasta_.filePath(S("trilha")))));
        ambiente_.emplace_back(std::make_unique<testsupport::ScopedEnvironment>(
            "PESAGEM_SETTINGS", QFile::encodeName(pasta_.filePath(S("pesagem.ini")))));
        ambiente_.emplace_back(
            std::make_unique<testsupport::ScopedEnvironment>("PESAGEM_PROBE_WINDOW_MS", "5000"));
        QFile configuracao(pasta_.filePath(S("pesagem.ini")));
        ASSERT_TRUE(configuracao.open(QIODevice::WriteOnly));
        // QSettings reads these as the keys sounds/ok and database/password. One shows that a
        // value's source is named as the file, the other that a secret is reported without its
        // value.
        configuracao.write("[sounds]\nok=/var/lib/pesagem/work/ok.wav\n[database]\npassword=segredo\n");
        configuracao.close();
        // Owner-only permissions avoid the warning that verificaConfiguracao gives for a settings
        // file that the group or others can read.
        ASSERT_TRUE(configuracao.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        if (GetParam().falha == Falha::balancaSerial) {
            // The terminal's serial scale item on COM3, the simulator's pseudo-terminal.
            simulador_ = std::make_unique<Simulador>(false);
            ASSERT_TRUE(simulador_->endereco().startsWith(S("/dev/")));
            // A second guard on the same variable. It replaces the whole value, so COM5 must be
            // repeated beside COM3, or the reader would lose its device.
            ambiente_.emplace_back(std::make_unique<testsupport::ScopedEnvironment>(
                "PESAGEM_PORT_MAP", QByteArray("COM5=") + QFile::encodeName(leitor_.caminho()) +
                                        ";COM3=" + QFile::encodeName(simulador_->endereco())));
            contexto_.itemBalanca = 3;
        }
        // The parameters are changed over this connection, while the check itself connects as the
        // operator through abreConexao.
        const auto admin = planta_->open();
        db::Query(*admin,
                  S("update zelta_pcp.parametro_balanca set porta_leitor = 'COM5' where estacao = 'DEMO'"))
            .exec();
        // The address of the network item can be written only now, because portaBalanca() starts
        // the server that owns the port.
        db::Query escala(*admin, S("update zelta_pcp.parametro_balanca_item set ip_porta = :porta "
                                   "where id_parametro_balanca_item = 2"));
        escala.bind(u"porta", static_cast<int>(portaBalanca())).exec();
        contexto_.estacao = S("DEMO");
        contexto_.empresa = 1;
        // Together with filasPadrao false this limits the check to the test's own queue. Default
        // or Generic queues that the machine happens to have cannot change the result.
        contexto_.filas = {fila_->nome()};
        contexto_.filasPadrao = false;
        // Captures the fixture, which also owns contexto_, so the pointer is valid for as long as
        // the function can be called. The semBanco case replaces it.
        contexto_.abreConexao = [this] { return planta_->openAsOperator(); };
    }

    // Emptied by hand because a vector does not promise the order in which it destroys its
    // elements, and PESAGEM_PORT_MAP can have two or more guards stacked.
    void TearDown() override {
        while (!ambiente_.empty()) // the latest guard first, so each name gets its first value back
            ambiente_.pop_back();
    }

    // More than a getter: it starts the simulator or the silent server, and the fixture keeps that
    // alive for the test. Call it once per case.
    quint16 portaBalanca() {
        if (GetParam().falha == Falha::balancaMuda) {
            // Takes the connection and never sends a byte.
            EXPECT_TRUE(muda_.listen(QHostAddress::LocalHost, 0));
            return muda_.serverPort();
        }
        if (GetParam().falha == Falha::balancaSerial)
            return 4001; // the network item is not the one checked
        simulador_ = std::make_unique<Simulador>(true);
        // EXPECT rather than ASSERT, since a fatal assertion needs a function that returns void.
        EXPECT_NE(simulador_->porta(), 0);
        return simulador_->porta();
    }

    QTemporaryDir pasta_;
    devices::PseudoTerminal leitor_;
    std::unique_ptr<testsupport::Plant> planta_;
    std::unique_ptr<cupsteste::FilaCupsTeste> fila_;
    std::unique_ptr<Simulador> simulador_;
    // Listens without calling accept. The system completes the connection from the listen queue,
    // so the check connects although this thread is busy inside verificaTerminal.
    QTcpServer muda_;
    std::vector<std::unique_ptr<testsupport::ScopedEnvironment>> ambiente_;
    verificacao::Contexto contexto_;
};

// Runs a program without a shell; the first element is the program, so the list must not be empty.
// A failed start, a crash, a nonzero exit or more than 60 seconds gives false.
bool roda(const QStringList& argumentos) {
    QProcess p;
    p.start(argumentos.first(), argumentos.mid(1));
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Brings about the case's fault, runs the whole check once and compares the failing subjects. The
// healthy and the serial cases then look closer at single lines.
TEST_P(VerificacaoTerminal, CadaFalhaDizOQueFazer) {
    const Caso& caso = GetParam();
    switch (caso.falha) {
    case Falha::nenhuma:
    case Falha::balancaSerial:
    case Falha::balancaMuda:
        break;
    case Falha::semBanco:
        // SQLite does not create parent folders, so the open fails. Without a connection the ERP
        // objects and the parametrization are reported as not checked, which is why this case
        // expects three failures.
        contexto_.abreConexao = [this]() -> std::unique_ptr<db::Connection> {
            return db::Connection::open(db::Backend::SQLite,
                                        {{S("SERVER NAME"), pasta_.filePath(S("nao-existe/plant.db"))}});
        };
        break;
    case Falha::semRotina:
        // The temporary connection lives to the end of the full statement, so it is still open
        // when exec() runs.
        db::Query(*planta_->open(), S("drop function zelta_pec.pkg_lote_abate__nome_pecuarista")).exec();
        break;
    case Falha::semPorta: {
        // Maps COM5 to a path that does not exist. The port line fails and the reader is then not
        // opened, so one failure is expected and not two.
        ambiente_.emplace_back(std::make_unique<testsupport::ScopedEnvironment>(
            "PESAGEM_PORT_MAP", QFile::encodeName(S("COM5=") + pasta_.filePath(S("ttyUSB9")))));
        break;
    }
    case Falha::filaParada:
        ASSERT_TRUE(roda({S("cupsdisable"), fila_->nome()}));
        break;
    case Falha::pastaPlantada:
    case Falha::trilhaPlantada: {
        // Makes the folder before the check does and gives it to uid 65534. The check must refuse
        // it and leave its owner alone, which the last block of this test confirms.
        const QString planted =
            pasta_.filePath(caso.falha == Falha::pastaPlantada ? S("config") : S("trilha"));
        ASSERT_TRUE(QDir().mkpath(planted));
        ASSERT_EQ(::chmod(QFile::encodeName(planted).constData(), 0777), 0);
        ASSERT_EQ(::chown(QFile::encodeName(planted).constData(), 65534, 65534), 0); // nobody
        break;
    }
    }
    const std::vector<Resultado> resultados = verificacao::verificaTerminal(contexto_);
    SCOPED_TRACE(relatorio(resultados));
    std::set<QString> esperadas;
    for (QString assunto : caso.esperadas) // the scale's port and the queue's name are the run's own
        esperadas.insert(assunto.contains(S("%1")) ? assunto.arg(caso.falha == Falha::balancaMuda
                                                                     ? QString::number(muda_.serverPort())
                                                                     : fila_->nome())
                                                   : assunto);
    // Equality of sets, so an additional failure breaks the test just as a missing one does.
    EXPECT_EQ(falhas(resultados), esperadas);
    EXPECT_EQ(verificacao::algumaFalha(resultados), !caso.esperadas.empty());
    for (const Resultado& r : resultados) {
        EXPECT_FALSE(r.texto.isEmpty()) << r.assunto.toStdString();
    }
    if (caso.falha == Falha::nenhuma) {
        // The weight the simulator sends, and the settings' sources.
        const Resultado* balanca = achar(resultados, S("scale 127.0.0.1:%1").arg(simulador_->porta()));
        ASSERT_NE(balanca, nullptr);
        // Read as the station reads the demo terminal's strings (start character, marker, positions).
        EXPECT_TRUE(balanca->texto.startsWith(S("answers: 113.500 kg, stable (<02>E0113500<0d>")))
            << balanca->texto.toStdString();
        const Resultado* mapa = achar(resultados, S("setting devices/port_map"));
        ASSERT_NE(mapa, nullptr);
        // The environment is named as the source because a nonempty variable wins over the
        // settings file.
        EXPECT_TRUE(mapa->texto.endsWith(S("(from environment PESAGEM_PORT_MAP)")))
            << mapa->texto.toStdString();
        EXPECT_NE(achar(resultados, S("reader COM5")), nullptr);
        const Resultado* som = achar(resultados, S("setting sounds/ok"));
        ASSERT_NE(som, nullptr);
        EXPECT_EQ(som->texto, S("/var/lib/pesagem/work/ok.wav (from file)"));
        const Resultado* senha = achar(resultados, S("setting database/password"));
        ASSERT_NE(senha, nullptr);
        EXPECT_EQ(senha->texto, S("(set) (from file)")); // never the password itself
        EXPECT_EQ(relatorio(resultados).find("segredo"), std::string::npos);
    }
    if (caso.falha == Falha::balancaSerial) {
        // A serial scale gives two lines: one for the port's device, and one for the weight read
        // through it.
        EXPECT_NE(achar(resultados, S("port COM3 (scale)")), nullptr);
        const Resultado* balanca = achar(resultados, S("scale COM3"));
        ASSERT_NE(balanca, nullptr);
        EXPECT_TRUE(balanca->texto.startsWith(S("answers: 113.500 kg, stable (")))
            << balanca->texto.toStdString();
    }
    if (caso.falha == Falha::pastaPlantada || caso.falha == Falha::trilhaPlantada) { // left as it was
        EXPECT_EQ(QFileInfo(pasta_.filePath(caso.falha == Falha::pastaPlantada ? S("config") : S("trilha")))
                      .ownerId(),
                  65534u);
    }
}

// The name becomes part of the test's name, so it must be unique in the table and made of letters,
// digits or underscores.
std::string nomeDoCaso(const ::testing::TestParamInfo<Caso>& caso) {
    return caso.param.nome;
}

// semRotina runs on PostgreSQL because there the routine is a catalogue object that can be
// dropped; on SQLite the check looks among the functions registered on the connection.
const Caso kCasos[] = {
    {"SaudavelSQLite", Falha::nenhuma, db::Backend::SQLite, {}},
    {"SaudavelPostgreSQL", Falha::nenhuma, db::Backend::PostgreSQL, {}},
    {"SaudavelBalancaSerial", Falha::balancaSerial, db::Backend::SQLite, {}},
    {"SemBanco",
     Falha::semBanco,
     db::Backend::SQLite,
     {S("database"), S("ERP objects"), S("peripheral parametrization")}},
    {"SemRotina",
     Falha::semRotina,
     db::Backend::PostgreSQL,
     {S("ERP routine ZELTA_PEC.PKG_LOTE_ABATE.NOME_PECUARISTA")}},
    {"SemPorta", Falha::semPorta, db::Backend::SQLite, {S("port COM5 (reader)")}},
    {"BalancaMuda", Falha::balancaMuda, db::Backend::SQLite, {S("scale 127.0.0.1:%1")}},
    {"FilaParada", Falha::filaParada, db::Backend::SQLite, {S("spooler queue %1")}},
    {"PastaPlantada", Falha::pastaPlantada, db::Backend::SQLite, {S("configuration folder")}},
    {"TrilhaPlantada", Falha::trilhaPlantada, db::Backend::SQLite, {S("audit trail folder")}},
};

INSTANTIATE_TEST_SUITE_P(Casos, VerificacaoTerminal, ::testing::ValuesIn(kCasos), nomeDoCaso);

// Without any queue on the spooler: a failure for a terminal whose printers print through it, a
// warning for one that prints to ports only.
TEST(VerificacaoFilas, SemFilaFalhaSoQuandoOSpoolerEhUsado) {
    const testsupport::ScopedEnvironment semServidor("CUPS_SERVER", "/nonexistent/cups.sock");
    cupsSetServer(nullptr); // the server is read again from the environment
    // Left with its default values: the single "spooler" line expected below comes only from the
    // search for default queues when no queue is named.
    verificacao::Contexto contexto;
    const auto necessario = verificacao::verificaFilas(contexto, true);
    const auto dispensavel = verificacao::verificaFilas(contexto, false);
    // Forgets the nonexistent server, so CUPS calls in later tests read the environment again.
    cupsSetServer(nullptr);
    ASSERT_EQ(necessario.size(), 1u);
    EXPECT_EQ(necessario[0].situacao, Situacao::falha);
    EXPECT_EQ(necessario[0].assunto, S("spooler"));
    EXPECT_TRUE(necessario[0].texto.contains(S("/nonexistent/cups.sock")))
        << necessario[0].texto.toStdString();
    ASSERT_EQ(dispensavel.size(), 1u);
    EXPECT_EQ(dispensavel[0].situacao, Situacao::aviso);
    EXPECT_FALSE(verificacao::algumaFalha(dispensavel));
}

// The host program's --check: its lines on standard output and its exit status; a missing plant is
// reported, never created.
TEST(PesagemHostCheck, UmaPlantaQueFaltaEhInformadaENaoCriada) {
    QTemporaryDir pasta;
    ASSERT_TRUE(pasta.isValid());
    QProcess host;
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    // The terminal's name reaches the program through this variable and comes back in the report's
    // last line.
    ambiente.insert(S("ClientName"), S("DEMO"));
    ambiente.insert(S("PESAGEM_CONFIG_DIR"), pasta.filePath(S("config")));
    ambiente.insert(S("PESAGEM_SETTINGS"), pasta.filePath(S("pesagem.ini")));
    host.setProcessEnvironment(ambiente);
    host.start(S(PESAGEM_HOST_PROGRAM), {S("--plant"), pasta.filePath(S("plant")), S("--check")});
    ASSERT_TRUE(host.waitForFinished(120000));
    const QString saida = QString::fromUtf8(host.readAllStandardOutput());
    EXPECT_EQ(host.exitCode(), 1) << saida.toStdString();
    EXPECT_TRUE(saida.contains(S("FAIL database: no plant at %1").arg(pasta.filePath(S("plant/plant.db")))))
        << saida.toStdString();
    // A check that comes after the database still ran, so the failure did not end the report
    // early.
    EXPECT_TRUE(saida.contains(S("OK   configuration folder: "))) << saida.toStdString();
    EXPECT_TRUE(saida.endsWith(S("Terminal DEMO: NOT READY (fix the FAIL lines)\n"))) << saida.toStdString();
    EXPECT_FALSE(QFileInfo::exists(pasta.filePath(S("plant"))));
}

} // namespace

int main(int argc, char** argv) {
    // QProcess and the sockets expect an application object, so it is made before any test runs
    // and outlives them.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
