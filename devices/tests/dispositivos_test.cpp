// Devices as a plant meets them: the scale's connection state, a network scale that drops and comes
// back, a serial device that goes away and comes back, the probe's listening window, the port
// search over the machine's serial devices, the ports' design settings and a TCP port above 32767.
// Real pseudo-terminals and real local TCP sockets throughout.
#include "core/errorhandler.h"
#include "core/testing/recordingfeedback.h"
#include "devices/configuracaodispositivos.h"
#include "devices/dispositivobalanca.h"
#include "devices/mapeamentoportas.h"
#include "devices/pacotedados.h"
#include "devices/portas.h"
#include "devices/portaserial.h"
#include "devices/socketbalanca.h"
#include "devices/tests/pastaconfiguracao.h"
#include "devices/tests/ptyteste.h"
#include "testsupport/scoped_environment.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>
#include <termios.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

using devices::DispositivoBalanca;
using devices::PortaSerial;
using devices::SocketBalanca;
using devicestest::Pty;
using Estado = devices::DispositivoBalanca::Estado;

namespace {

QString S(const char* s) {
    return QString::fromUtf8(s);
}

bool aguarda(const std::function<bool()>& condicao) {
    return QTest::qWaitFor(condicao, 5000);
}

// The first `n` states of `estados` (all when fewer): the states up to an event the test waited for,
// whatever timers of the device fired after it while a loaded machine ran the test late.
std::vector<Estado> primeiros(const std::vector<Estado>& estados, std::size_t n) {
    return {estados.begin(), estados.begin() + static_cast<std::ptrdiff_t>(std::min(n, estados.size()))};
}

// Waits until the event loop ran for `ms` milliseconds at least: the time in which a timer of the
// device, had it been started, would have fired.
void deixaPassar(int ms) {
    QElapsedTimer relogio;
    relogio.start();
    (void)QTest::qWaitFor([&] { return relogio.hasExpired(ms); }, 60000);
}

// Counts the failed reconnection attempts the devices log (category pesagem.devices, debug) while it
// lives; the message handler from before and the default logging rules come back afterwards.
class TentativasFalhas {
  public:
    TentativasFalhas() {
        contagem_ = 0;
        QLoggingCategory::setFilterRules(QStringLiteral("pesagem.devices.debug=true"));
        anterior_ = qInstallMessageHandler(
            [](QtMsgType tipo, const QMessageLogContext& contexto, const QString& texto) {
                if (tipo == QtDebugMsg && texto.startsWith(QStringLiteral("Reconexão:")))
                    ++contagem_;
                else if (anterior_)
                    anterior_(tipo, contexto, texto);
            });
    }
    ~TentativasFalhas() {
        qInstallMessageHandler(anterior_);
        QLoggingCategory::setFilterRules(QString());
    }
    TentativasFalhas(const TentativasFalhas&) = delete;
    TentativasFalhas& operator=(const TentativasFalhas&) = delete;
    int contagem() const { return contagem_; }

  private:
    static inline std::atomic<int> contagem_{0};
    static inline QtMessageHandler anterior_ = nullptr;
};

// Listens on 127.0.0.1 at a port from `primeira` up; 0 when none was free.
quint16 escuta(QTcpServer& servidor, int primeira) {
    for (int porta = primeira; porta <= 65535; ++porta)
        if (servidor.listen(QHostAddress(QStringLiteral("127.0.0.1")), static_cast<quint16>(porta)))
            return static_cast<quint16>(porta);
    return 0;
}

int portaDoTeste() {
    return 20000 + static_cast<int>(QCoreApplication::applicationPid() % 10000);
}

// ---------------------------------------------------------------------------------------------
// Settings

TEST(ConfiguracaoDispositivos, TemposDoAmbienteComPadrao) {
    struct Caso {
        const char* valor; // nullptr: unset
        int janela;
        int limite;
    };
    const std::vector<Caso> casos = {
        {nullptr, 600, 2000}, {"250", 250, 250}, {" 900 ", 900, 900},
        {"0", 600, 2000},     {"-5", 600, 2000}, {"abc", 600, 2000},
    };
    const testsupport::ScopedEnvironment semArquivo("PESAGEM_SETTINGS", "/nonexistent/pesagem.ini");
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.valor ? c.valor : "(unset)");
        testsupport::ScopedEnvironment janela("PESAGEM_PROBE_WINDOW_MS");
        testsupport::ScopedEnvironment limite("PESAGEM_SCALE_NO_READING_MS");
        if (c.valor) {
            janela.set(c.valor);
            limite.set(c.valor);
        }
        EXPECT_EQ(devices::janelaSondagemMs(), c.janela);
        EXPECT_EQ(devices::limiteSemLeituraMs(), c.limite);
        EXPECT_EQ(PortaSerial().limiteSemLeitura(), c.limite);
    }
}

// ---------------------------------------------------------------------------------------------
// Probe window: a scale that sends every 200 or 500 ms is heard by one probe, whatever the phase of
// its sending relative to the probe's start.

// Writes a scale string to the pty every `intervalo`, the first time `fase` after comeca(), until
// stopped.
class Remetente {
  public:
    Remetente(const Pty& pty, std::chrono::milliseconds fase, std::chrono::milliseconds intervalo)
        : thread_([this, &pty, fase, intervalo] {
              comecou_.wait(false); // until comeca(), or the destructor
              auto proximo =
                  std::chrono::steady_clock::time_point(std::chrono::steady_clock::duration(inicio_)) + fase;
              while (!parar_) {
                  std::this_thread::sleep_until(proximo);
                  if (parar_)
                      break;
                  pty.escrever("\x02"
                               "E0251350\r");
                  proximo += intervalo;
              }
          }) {}
    ~Remetente() {
        parar_ = true;
        comecou_ = true;
        comecou_.notify_one();
        thread_.join();
    }
    Remetente(const Remetente&) = delete;
    Remetente& operator=(const Remetente&) = delete;

    // The phase counts from now.
    void comeca() {
        inicio_ = std::chrono::steady_clock::now().time_since_epoch().count();
        comecou_ = true;
        comecou_.notify_one();
    }

  private:
    std::atomic<std::chrono::steady_clock::rep> inicio_{0};
    std::atomic<bool> comecou_{false};
    std::atomic<bool> parar_{false};
    std::thread thread_;
};

struct CasoSondagem {
    int intervaloMs;
    int faseMs;
};

class Sondagem : public ::testing::TestWithParam<CasoSondagem> {};

TEST_P(Sondagem, UmaSondagemOuveABalanca) {
    const CasoSondagem c = GetParam();
    const testsupport::ScopedEnvironment janelaPadrao("PESAGEM_PROBE_WINDOW_MS");
    Pty pty;
    PortaSerial porta;
    QString lido;
    {
        // The phase counts from the probe's opening of the port (not from the start of the sending
        // thread, which a loaded machine may start late).
        Remetente remetente(pty, std::chrono::milliseconds(c.faseMs),
                            std::chrono::milliseconds(c.intervaloMs));
        QObject::connect(&porta, &PortaSerial::depoisDeAbrir, [&] { remetente.comeca(); });
        lido = TestaPortaSerial(porta, pty.caminho());
    }
    EXPECT_TRUE(lido.startsWith(QChar(2) + S("E0251350"))) << "read: " << lido.toStdString();
}

INSTANTIATE_TEST_SUITE_P(Remetentes, Sondagem,
                         ::testing::Values(CasoSondagem{200, 0}, CasoSondagem{200, 120},
                                           CasoSondagem{200, 195}, CasoSondagem{500, 0},
                                           CasoSondagem{500, 200}, CasoSondagem{500, 400},
                                           CasoSondagem{500, 490}),
                         [](const ::testing::TestParamInfo<CasoSondagem>& i) {
                             return "A" + std::to_string(i.param.intervaloMs) + "msFase" +
                                    std::to_string(i.param.faseMs);
                         });

// ---------------------------------------------------------------------------------------------
// Port search without a mapping: the machine's serial devices in their documented order.

// A device folder laid out like /dev, its devices being links to pseudo-terminals.
class PastaDispositivos {
  public:
    PastaDispositivos() { QDir(dir_.path()).mkpath(QStringLiteral("serial/by-id")); }
    QString raiz() const { return dir_.path(); }
    QString caminho(const QString& nome) const { return dir_.path() + QLatin1Char('/') + nome; }
    // `nome` becomes a device (a link to a new pty).
    Pty& dispositivo(const QString& nome) {
        ptys_.push_back(std::make_unique<Pty>());
        if (!QFile::link(ptys_.back()->caminho(), caminho(nome)))
            throw std::runtime_error("link failed");
        return *ptys_.back();
    }
    // A by-id name pointing at device `nome`.
    void porId(const QString& id, const QString& nome) {
        if (!QFile::link(QStringLiteral("../../") + nome, caminho(QStringLiteral("serial/by-id/") + id)))
            throw std::runtime_error("link failed");
    }

  private:
    QTemporaryDir dir_;
    std::vector<std::unique_ptr<Pty>> ptys_;
};

TEST(ProcuraPortas, DispositivosDaMaquinaNaOrdemDocumentada) {
    PastaDispositivos dev;
    for (const char* nome :
         {"ttyS10", "ttyS2", "ttyS0", "ttyUSB1", "ttyUSB0", "ttyACM0", "ttyUSB", "ttySX", "ttyS1a"})
        dev.dispositivo(S(nome));
    dev.porId(S("usb-FTDI_B-if00-port0"), S("ttyUSB1"));
    dev.porId(S("usb-Prolific_A-if00-port0"), S("ttyACM0"));
    const QString longo = S("usb-Fabricante_Com_Um_Nome_Muito_Longo_Adaptador_Serial_0123456789-if00-port0");
    dev.porId(longo, S("ttyUSB0"));
    dev.porId(S("usb-quebrado"), S("ttyUSB7")); // dangling

    const qsizetype tamanho = dev.caminho(S("serial/by-id/usb-Prolific_A-if00-port0")).size();
    const QStringList esperado = {
        dev.caminho(S("serial/by-id/usb-FTDI_B-if00-port0")),
        dev.caminho(S("serial/by-id/usb-Prolific_A-if00-port0")),
        dev.caminho(S("ttyUSB0")), // its by-id name is too long to be stored
        dev.caminho(S("ttyS0")),
        dev.caminho(S("ttyS2")),
        dev.caminho(S("ttyS10")),
    };
    EXPECT_EQ(devices::portasSeriaisDaMaquina(dev.raiz(), tamanho), esperado);
}

TEST(ProcuraPortas, SemMapeamentoProcuraOsDispositivosComMapeamentoCom1aCom20) {
    {
        const testsupport::ScopedEnvironment semArquivo("PESAGEM_SETTINGS", "/nonexistent/pesagem.ini");
        const testsupport::ScopedEnvironment semMapa("PESAGEM_PORT_MAP");
        EXPECT_EQ(PortasDaProcura(), devices::portasSeriaisDaMaquina());
    }
    const testsupport::ScopedEnvironment mapa("PESAGEM_PORT_MAP", "COM1=/dev/null");
    const QStringList nomes = PortasDaProcura();
    ASSERT_EQ(nomes.size(), 20);
    EXPECT_EQ(nomes.front(), S("COM1"));
    EXPECT_EQ(nomes.back(), S("COM20"));
}

TEST(ProcuraPortas, BalancaEncontradaNumAdaptadorUsbGravaONomeEstavel) {
    devicestest::PastaConfiguracao pasta;
    testing_support::RecordingFeedback feedback;
    const ui::ScopedFeedback escopo(feedback);
    const testsupport::ScopedEnvironment janela("PESAGEM_PROBE_WINDOW_MS", "60");
    PastaDispositivos dev;
    dev.dispositivo(S("ttyS0"));
    dev.dispositivo(S("ttyUSB0"));
    Pty& acm = dev.dispositivo(S("ttyACM0"));
    dev.porId(S("usb-Balanca-if00"), S("ttyACM0"));
    const QStringList candidatas = devices::portasSeriaisDaMaquina(dev.raiz());
    ASSERT_EQ(candidatas.front(), dev.caminho(S("serial/by-id/usb-Balanca-if00")));

    TParametrizacaoPeriferico p;
    p.Parametrizado = true;
    p.detectar_porta_serial = 1;
    p.PortaComunicacao = dev.caminho(S("ttyS0"));
    PortaSerial porta;
    ASSERT_TRUE(ConfiguraPortaBalanca(&porta, p));
    acm.escrever("\x02"
                 "E0251350\r");
    QStringList gravados;
    DetectaPortaSerialBalanca(
        p, porta, [&](const QString& nome) { gravados << nome; }, candidatas);
    EXPECT_EQ(gravados, QStringList{dev.caminho(S("serial/by-id/usb-Balanca-if00"))});
    EXPECT_TRUE(porta.conectada());
    EXPECT_TRUE(feedback.boxes.empty());
}

// ---------------------------------------------------------------------------------------------
// Design settings of the ports, where the parametrization leaves a value out.

TEST(ConfiguracaoProjeto, TaxasDeProjetoQuandoAParametrizacaoNaoTraz) {
    devicestest::PastaConfiguracao pasta;
    testing_support::RecordingFeedback feedback;
    const ui::ScopedFeedback escopo(feedback);
    Pty pty;
    const testsupport::ScopedEnvironment mapa("PESAGEM_PORT_MAP", ("COM4=" + pty.caminho()).toLocal8Bit());
    struct Caso {
        PortaSerial::Papel papel;
        const char* nome;
        qint32 taxa; // 0: left out
        speed_t esperado;
    };
    const std::vector<Caso> casos = {
        {PortaSerial::Papel::Balanca, "COM1", 0, B2400},
        {PortaSerial::Papel::Balanca, "COM1", 4000, B2400},
        {PortaSerial::Papel::Leitor, "COM2", 0, B9600},
        {PortaSerial::Papel::Leitor, "COM2", 115200, B9600},
        {PortaSerial::Papel::Leitor, "COM2", 4800, B4800},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.nome) + " " + std::to_string(c.taxa));
        PortaSerial porta(c.papel);
        EXPECT_EQ(porta.porta(), S(c.nome));
        EXPECT_EQ(porta.bitsDados(), QSerialPort::Data8);
        EXPECT_EQ(porta.paridade(), QSerialPort::NoParity);
        EXPECT_EQ(porta.bitsParada(), PortaSerial::BitsParada::Um);
        EXPECT_EQ(porta.controleFluxo(), QSerialPort::NoFlowControl);
        TParametrizacaoPeriferico p;
        p.Parametrizado = true;
        p.PortaComunicacao = S("COM4");
        p.PortaComunicacaoLeitor = S("COM4");
        p.BitsSegundos = c.taxa;
        p.BitsSegundosLeitor = c.taxa;
        p.BitsParada = 1;
        p.BitsParadaLeitor = 1;
        devices::PacoteDados pacote;
        ASSERT_TRUE(c.papel == PortaSerial::Papel::Balanca ? ConfiguraPortaBalanca(&porta, p)
                                                           : ConfiguraPortaLeitor(&porta, pacote, p));
        termios t{};
        ASSERT_EQ(tcgetattr(pty.escravo(), &t), 0);
        EXPECT_EQ(cfgetospeed(&t), c.esperado);
        FechaDispositivo(&porta);
    }
    EXPECT_TRUE(feedback.boxes.empty());
}

// ---------------------------------------------------------------------------------------------
// Network scale: state, age of the last reading, dropping and coming back, a port above 32767.

class BalancaRede : public ::testing::Test {
  protected:
    // The server side of the client's current connection.
    QTcpSocket* ladoServidor() {
        if (!aguarda([&] { return servidor_.hasPendingConnections(); }))
            return nullptr;
        lados_.emplace_back(servidor_.nextPendingConnection());
        return lados_.back().get();
    }

    QTcpServer servidor_;
    std::vector<std::unique_ptr<QTcpSocket>> lados_;
};

TEST_F(BalancaRede, EstadoIdadeDaLeituraQuedaEReconexaoSozinha) {
    const quint16 porta = escuta(servidor_, portaDoTeste());
    ASSERT_NE(porta, 0);
    SocketBalanca balanca;
    balanca.setIntervaloReconexao(50);
    balanca.setLimiteSemLeitura(300);
    balanca.setSilencioMaximo(0); // silence alone never drops this connection (tested below)
    balanca.setHost(S("127.0.0.1"));
    balanca.setPorta(porta);
    QStringList recebidos;
    QObject::connect(&balanca, &DispositivoBalanca::textoRecebido, [&](const QString& t) { recebidos << t; });
    std::vector<Estado> estados;
    QObject::connect(&balanca, &DispositivoBalanca::estadoAlterado, [&](Estado e) { estados.push_back(e); });

    EXPECT_EQ(balanca.estado(), Estado::NaoConectado);
    EXPECT_FALSE(balanca.idadeUltimaLeitura().has_value());
    balanca.abrir();
    QTcpSocket* lado = ladoServidor();
    ASSERT_NE(lado, nullptr);
    ASSERT_TRUE(aguarda([&] { return balanca.estado() == Estado::Conectado; }));
    EXPECT_FALSE(balanca.leituraRecente()); // nothing read yet

    // Nothing for longer than the limit: no reading.
    ASSERT_TRUE(aguarda([&] { return balanca.estado() == Estado::SemLeitura; }));
    lado->write("\x02"
                "E0251350\r");
    ASSERT_TRUE(aguarda([&] { return !recebidos.isEmpty(); }));
    EXPECT_EQ(balanca.estado(), Estado::Conectado);
    ASSERT_TRUE(balanca.idadeUltimaLeitura().has_value());
    EXPECT_TRUE(balanca.leituraRecente());
    ASSERT_TRUE(aguarda([&] { return balanca.estado() == Estado::SemLeitura; }));
    ASSERT_TRUE(aguarda([&] { return !balanca.leituraRecente(); }));
    EXPECT_GT(*balanca.idadeUltimaLeitura(), 300);

    // The scale drops off the network and comes back on the same address.
    servidor_.close();
    lado->disconnectFromHost();
    ASSERT_TRUE(aguarda([&] { return balanca.estado() == Estado::NaoConectado; }));
    EXPECT_TRUE(aguarda([&] { return balanca.reconectando(); }));
    ASSERT_TRUE(servidor_.listen(QHostAddress(QStringLiteral("127.0.0.1")), porta));
    QTcpSocket* novo = ladoServidor();
    ASSERT_NE(novo, nullptr);
    ASSERT_TRUE(aguarda([&] { return balanca.estado() == Estado::Conectado; }));
    // Up to the reconnection (after it, a late test may see the no-reading limit pass again).
    EXPECT_EQ(primeiros(estados, 6),
              (std::vector<Estado>{Estado::Conectado, Estado::SemLeitura, Estado::Conectado,
                                   Estado::SemLeitura, Estado::NaoConectado, Estado::Conectado}));
    novo->write("\x02"
                "E0098765\r");
    ASSERT_TRUE(aguarda([&] { return recebidos.size() == 2; }));
    EXPECT_EQ(recebidos.back(), QChar(2) + S("E0098765\r"));
    for (std::size_t i = 6; i < estados.size(); ++i)
        EXPECT_NE(estados[i], Estado::NaoConectado) << "dropped again after the reconnection";

    // Closed by its owner: it stays closed. Once several reconnection intervals have passed, a
    // marker client connects; had the device tried again, its connection would have come first.
    balanca.fechar();
    EXPECT_EQ(balanca.estado(), Estado::NaoConectado);
    EXPECT_FALSE(balanca.reconectando());
    deixaPassar(4 * balanca.intervaloReconexao());
    QTcpSocket marcador;
    marcador.connectToHost(QHostAddress(QStringLiteral("127.0.0.1")), porta);
    ASSERT_TRUE(aguarda([&] { return marcador.state() == QAbstractSocket::ConnectedState; }));
    QTcpSocket* primeiro = ladoServidor();
    ASSERT_NE(primeiro, nullptr);
    EXPECT_EQ(primeiro->peerPort(), marcador.localPort()) << "the closed device connected again";
    EXPECT_FALSE(servidor_.hasPendingConnections());
}

TEST_F(BalancaRede, ConexaoMudaPorTempoDemaisEFeitaDeNovo) {
    const quint16 porta = escuta(servidor_, portaDoTeste() + 400);
    ASSERT_NE(porta, 0);
    SocketBalanca balanca;
    EXPECT_EQ(balanca.silencioMaximo(), 5 * balanca.limiteSemLeitura());
    balanca.setIntervaloReconexao(50);
    balanca.setLimiteSemLeitura(100);
    balanca.setSilencioMaximo(800);
    balanca.setHost(S("127.0.0.1"));
    balanca.setPorta(porta);
    std::vector<Estado> estados;
    QObject::connect(&balanca, &DispositivoBalanca::estadoAlterado, [&](Estado e) { estados.push_back(e); });
    balanca.abrir();
    // A peer that accepts and then says nothing, without ever closing (as one that vanished would).
    QTcpSocket* mudo = ladoServidor();
    ASSERT_NE(mudo, nullptr);
    QTcpSocket* novo = ladoServidor();
    ASSERT_NE(novo, nullptr);
    ASSERT_TRUE(aguarda([&] { return balanca.estado() == Estado::Conectado; }));
    // Up to the new connection (after it, a late test may see the no-reading limit pass again).
    EXPECT_EQ(primeiros(estados, 4), (std::vector<Estado>{Estado::Conectado, Estado::SemLeitura,
                                                          Estado::NaoConectado, Estado::Conectado}));
    novo->write("\x02"
                "E0251350\r");
    ASSERT_TRUE(aguarda([&] { return balanca.leituraRecente(); }));

    // A scale that keeps talking is never dropped: it answers each reading with the next one, for
    // three times the longest silence, and the device stays on that connection.
    int conexoes = 0;
    QObject::connect(&servidor_, &QTcpServer::newConnection, [&] { ++conexoes; });
    int leituras = 0;
    QObject::connect(&balanca, &DispositivoBalanca::textoRecebido, [&] {
        ++leituras;
        novo->write("\x02"
                    "E0251350\r");
    });
    novo->write("\x02"
                "E0251350\r");
    QElapsedTimer falando;
    falando.start();
    (void)QTest::qWaitFor([&] { return falando.hasExpired(3 * balanca.silencioMaximo()) || conexoes > 0; },
                          60000);
    EXPECT_GT(leituras, 1);
    EXPECT_EQ(conexoes, 0);
    EXPECT_EQ(novo->state(), QAbstractSocket::ConnectedState);
    EXPECT_EQ(balanca.estado(), Estado::Conectado);
}

TEST_F(BalancaRede, ServidorQueAindaNaoEscutaEConectadoQuandoSobe) {
    quint16 porta = 0;
    {
        QTcpServer provisorio;
        porta = escuta(provisorio, portaDoTeste() + 100);
        ASSERT_NE(porta, 0);
    }
    SocketBalanca balanca;
    balanca.setIntervaloReconexao(50);
    balanca.setHost(S("127.0.0.1"));
    balanca.setPorta(porta);
    balanca.abrir();
    ASSERT_TRUE(aguarda([&] { return balanca.reconectando(); })); // refused, trying again
    EXPECT_EQ(balanca.estado(), Estado::NaoConectado);
    ASSERT_TRUE(servidor_.listen(QHostAddress(QStringLiteral("127.0.0.1")), porta));
    ASSERT_NE(ladoServidor(), nullptr);
    EXPECT_TRUE(aguarda([&] { return balanca.estado() == Estado::Conectado; }));
}

TEST_F(BalancaRede, NomeDoHostResolvidoSemBloquear) {
    const quint16 porta = escuta(servidor_, portaDoTeste() + 200);
    ASSERT_NE(porta, 0);
    SocketBalanca balanca;
    balanca.setHost(S("localhost"));
    balanca.setPorta(porta);
    balanca.abrir();
    // abrir() returns at once: the name is looked up (or taken from the resolver's cache) and the
    // connection made while the event loop runs.
    EXPECT_NE(balanca.estadoSocket(), QAbstractSocket::ConnectedState);
    EXPECT_NE(balanca.estadoSocket(), QAbstractSocket::UnconnectedState);
    ASSERT_NE(ladoServidor(), nullptr);
    EXPECT_TRUE(aguarda([&] { return balanca.ativo(); }));
}

TEST_F(BalancaRede, PortaAcimaDe32767UsadaEMostradaComoOMesmoNumero) {
    devicestest::PastaConfiguracao pasta;
    testing_support::RecordingFeedback feedback;
    const ui::ScopedFeedback escopo(feedback);
    const quint16 alta =
        escuta(servidor_, 40000 + static_cast<int>(QCoreApplication::applicationPid() % 20000));
    ASSERT_GT(alta, 32767);
    TParametrizacaoPeriferico p;
    p.Parametrizado = true;
    p.balancaComunicacao = S("I");
    p.balancaIP = S("127.0.0.1");
    p.balancaIpPorta = alta;
    SocketBalanca balanca;
    EXPECT_FALSE(ConfiguraPortaBalanca(&balanca, p));
    EXPECT_EQ(balanca.porta(), alta);
    EXPECT_TRUE(VerificaConexaoBalanca(balanca));
    EXPECT_NE(ladoServidor(), nullptr);
    FechaDispositivo(&balanca);
    EXPECT_FALSE(balanca.aberto());

    servidor_.close();
    EXPECT_FALSE(ConfiguraPortaBalanca(&balanca, p));
    EXPECT_FALSE(VerificaConexaoBalanca(balanca));
    FechaDispositivo(&balanca);
    ASSERT_EQ(feedback.boxes.size(), 1u);
    EXPECT_EQ(
        feedback.boxes[0].text,
        S("Porta de Comunicação parametrizada \"127.0.0.1:%1\" não existe ou está indisponível.").arg(alta));

    // Ports that no TCP connection can have are refused at once, with the number as stored.
    for (const qint32 invalida : {0, 65536, -25536}) {
        feedback.boxes.clear();
        p.balancaIpPorta = invalida;
        EXPECT_FALSE(ConfiguraPortaBalanca(&balanca, p));
        EXPECT_FALSE(balanca.aberto());
        ASSERT_EQ(feedback.boxes.size(), 1u);
        EXPECT_TRUE(feedback.boxes[0].text.startsWith(
            S("Não foi possível abrir a porta de comunicação \"127.0.0.1:%1\"\r").arg(invalida)))
            << feedback.boxes[0].text.toStdString();
    }
}

// ---------------------------------------------------------------------------------------------
// Serial scale: the device goes away (pty closed, USB adapter unplugged) and comes back under the
// same name (a stable link, as /dev/serial/by-id gives).

TEST(BalancaSerial, DispositivoQueSomeEReabertoQuandoVolta) {
    QTemporaryDir dir;
    const QString nome = dir.filePath(QStringLiteral("usb-Balanca-if00"));
    auto pty = std::make_unique<Pty>();
    ASSERT_TRUE(QFile::link(pty->caminho(), nome));

    PortaSerial porta;
    porta.setIntervaloReconexao(50);
    // Long enough that a loaded machine still finds the reading recent when it has been handled.
    porta.setLimiteSemLeitura(1500);
    porta.setPorta(nome);
    QStringList recebidos;
    QObject::connect(&porta, &DispositivoBalanca::textoRecebido, [&](const QString& t) { recebidos << t; });
    int aberturas = 0;
    QObject::connect(&porta, &PortaSerial::depoisDeAbrir, [&] { ++aberturas; });
    porta.abrir();
    EXPECT_EQ(porta.estado(), Estado::Conectado);
    pty->escrever("\x02"
                  "E0251350\r");
    ASSERT_TRUE(aguarda([&] { return recebidos.join(QString()).size() == 10; }));
    EXPECT_TRUE(porta.leituraRecente());
    ASSERT_TRUE(aguarda([&] { return porta.estado() == Estado::SemLeitura; }));

    // Unplugged: the device and its name go (a pseudo-terminal's number is soon another test's).
    pty.reset();
    ASSERT_TRUE(QFile::remove(nome));
    ASSERT_TRUE(aguarda([&] { return porta.estado() == Estado::NaoConectado; }));
    EXPECT_FALSE(porta.conectada());
    {
        // A few attempts while the device is missing, each failing and scheduling the next.
        const TentativasFalhas tentativas;
        ASSERT_TRUE(aguarda([&] { return tentativas.contagem() >= 3; }));
        EXPECT_TRUE(porta.reconectando());
    }

    // Plugged in again: the same name leads to the new device.
    pty = std::make_unique<Pty>();
    ASSERT_TRUE(QFile::link(pty->caminho(), nome));
    ASSERT_TRUE(aguarda([&] { return porta.estado() == Estado::Conectado; }));
    EXPECT_TRUE(porta.conectada());
    EXPECT_EQ(aberturas, 2);
    recebidos.clear();
    pty->escrever("\x02"
                  "E0098765\r");
    ASSERT_TRUE(aguarda([&] { return recebidos.join(QString()).size() == 10; }));
    EXPECT_EQ(recebidos.join(QString()), QChar(2) + S("E0098765\r"));

    // Closed by its owner: it stays closed, even when the device goes and comes again.
    FechaDispositivo(&porta);
    EXPECT_FALSE(porta.conectada());
    EXPECT_FALSE(porta.reconectando());
    EXPECT_EQ(porta.estado(), Estado::NaoConectado);
}

TEST(BalancaSerial, FecharDuranteAEsperaPelaVoltaParaDeProcurar) {
    devicestest::PastaConfiguracao pasta;
    auto pty = std::make_unique<Pty>();
    PortaSerial porta;
    porta.setObjectName(S("ComPortBalanca"));
    porta.setIntervaloReconexao(50);
    porta.setPorta(pty->caminho());
    porta.abrir();
    pty.reset();
    ASSERT_TRUE(aguarda([&] { return porta.reconectando(); }));
    FechaDispositivo(&porta);
    EXPECT_FALSE(porta.reconectando());
    // Nothing stored for a port that was not connected when closed.
    EXPECT_FALSE(QFile::exists(pasta.caminho() + S("PORT.INI")));
}

// ---------------------------------------------------------------------------------------------
// Data arrival runs through the guard: a receiver that throws reaches the error handler, and the
// device goes on delivering.

TEST(GuardaDosDispositivos, ExcecaoDeQuemRecebeVaiAoTratadorDeErros) {
    QStringList erros;
    const ui::ScopedErrorHandler tratador([&](const QString& m) { erros << m; });

    Pty pty;
    PortaSerial serial;
    serial.setPorta(pty.caminho());
    QTcpServer servidor;
    ASSERT_NE(escuta(servidor, portaDoTeste() + 300), 0);
    SocketBalanca rede;
    rede.setHost(S("127.0.0.1"));
    rede.setPorta(servidor.serverPort());

    int chamadas = 0;
    for (DispositivoBalanca* d : std::vector<DispositivoBalanca*>{&serial, &rede})
        QObject::connect(d, &DispositivoBalanca::textoRecebido, [&](const QString&) {
            ++chamadas;
            throw std::runtime_error("falha no tratamento da leitura");
        });
    serial.abrir();
    rede.abrir();
    ASSERT_TRUE(aguarda([&] { return servidor.hasPendingConnections(); }));
    std::unique_ptr<QTcpSocket> lado(servidor.nextPendingConnection());

    pty.escrever("a");
    ASSERT_TRUE(aguarda([&] { return chamadas == 1; }));
    lado->write("b");
    ASSERT_TRUE(aguarda([&] { return chamadas == 2; }));
    pty.escrever("c");
    ASSERT_TRUE(aguarda([&] { return chamadas == 3; }));
    EXPECT_EQ(erros, QStringList(3, S("falha no tratamento da leitura")));
    EXPECT_TRUE(serial.conectada());
    EXPECT_TRUE(rede.ativo());
}

} // namespace
