// The port routines on real pseudo-terminals (COM1 to COM20 mapped to ptys) and a real local TCP
// server.
#include "core/testing/recordingfeedback.h"
#include "devices/balanca.h"
#include "devices/pacotedados.h"
#include "devices/portas.h"
#include "devices/portaserial.h"
#include "devices/socketbalanca.h"
#include "devices/tests/pastaconfiguracao.h"
#include "devices/tests/ptyteste.h"

#include <QCoreApplication>
#include <QFile>
#include <QSerialPort>
#include <QSettings>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <gtest/gtest.h>
#include <termios.h>

#include <memory>
#include <vector>

using devices::PacoteDados;
using devices::PortaSerial;
using devices::SocketBalanca;
using devicestest::Pty;

namespace {

QString S(const char* s) {
    return QString::fromUtf8(s);
}
const QString kTitulo = S(".:: Advertência ::.");

// Gives each test its own port mapping, PORT.INI folder and message recorder. The ports themselves
// are locals of the tests, so they are gone before these members are torn down.
class PortasTest : public ::testing::Test {
  protected:
    Pty& com(int n) { return portas_.com(n); }

    // Parametrizado must be true, or the configuration routines turn to PORT.INI instead of these
    // fields. Detection stays off; tests that need it, or other line settings, change the returned
    // copy.
    static TParametrizacaoPeriferico balancaSerial(const char* porta) {
        TParametrizacaoPeriferico p;
        p.Parametrizado = true;
        p.PortaComunicacao = S(porta);
        p.BitsSegundos = 9600;
        p.BitsDados = 8;
        p.BitsParada = 1;
        p.balancaComunicacao = S("S");
        return p;
    }

    // Runs the event loop while waiting, since port and socket signals are delivered from it; a
    // plain sleep would hold them back. Returns false after 5000 ms, which the callers turn into a
    // test failure.
    static bool aguarda(const std::function<bool()>& condicao) { return QTest::qWaitFor(condicao, 5000); }

    // COM99 is a mapped name whose device does not exist, which lets tests tell a known name that
    // fails to open from a name that is refused.
    devicestest::PortasCom portas_{{S("COM99=/nonexistent/ttyX")}};
    // The search's logic does not depend on the window's length (its tests play buffered data): a
    // short window keeps a search of 21 silent ports short. The window itself is tested apart.
    testsupport::ScopedEnvironment janela_{"PESAGEM_PROBE_WINDOW_MS", "60"};
    devicestest::PastaConfiguracao pasta_;
    testing_support::RecordingFeedback feedback_;
    // Must follow feedback_, to which it refers, so that it is destroyed before the recorder.
    ui::ScopedFeedback escopoFeedback_{feedback_};
};

// Follows a reading from the raw port through packet framing to the weight, including noise before
// a packet and a packet that arrives in two pieces.
TEST_F(PortasTest, PacotesDaBalancaComCodigos2e13) {
    PortaSerial porta;
    porta.setObjectName(S("ComPortBalanca"));
    PacoteDados pacote;
    pacote.setPorta(&porta);
    pacote.setStringInicio(QString(QChar(2)));
    pacote.setStringFim(QString(QChar(13)));
    // Delimiters stay in the packet, so the positions given to TBalanca below count the start
    // character as 1.
    pacote.setIncluirDelimitadores(true);
    ASSERT_TRUE(ConfiguraPortaBalanca(&porta, balancaSerial("COM3")));
    EXPECT_TRUE(feedback_.boxes.empty());

    QStringList recebidos;
    QObject::connect(&pacote, &PacoteDados::pacote, [&](const QString& p) { recebidos << p; });
    // "lixo" comes before any start character and is dropped. The second message stops at "MP 12"
    // and has to wait in the buffer for its end character.
    com(3).escrever(QByteArray("lixo\x02"
                               "EP 12.345\r\x02"
                               "MP 12"));
    // Waiting for the first packet before sending the rest makes sure the second one really is
    // joined from two separate reads.
    ASSERT_TRUE(aguarda([&] { return recebidos.size() == 1; }));
    com(3).escrever(QByteArray(".350\r"));
    ASSERT_TRUE(aguarda([&] { return recebidos.size() == 2; }));
    EXPECT_EQ(recebidos[0], QChar(2) + S("EP 12.345\r"));
    EXPECT_EQ(recebidos[1], QChar(2) + S("MP 12.350\r"));

    TBalanca balanca;
    // In "\x02EP 12.345\r" the fourth character is the blank after P, and seven characters from
    // there are " 12.345".
    balanca.setPosicaoInicioPeso(4);
    balanca.setTamanhoPeso(7);
    balanca.setCasasDecimaisPeso(3);
    balanca.setUtilizaEstabilizacaoBalanca(1);
    balanca.setPosicaoCaracterEstabilizacao(2);
    // Position 2 holds E in the first packet and M in the second; only the configured E counts as
    // stable. An unstable packet still updates the weight, here to 12.35.
    balanca.setCaracterPesoEstavel(S("E"));
    balanca.processarString(recebidos[0]);
    EXPECT_DOUBLE_EQ(balanca.Peso(), 12.345);
    EXPECT_TRUE(balanca.PesoEstavel());
    balanca.processarString(recebidos[1]);
    EXPECT_DOUBLE_EQ(balanca.Peso(), 12.35);
    EXPECT_FALSE(balanca.PesoEstavel());
}

TEST_F(PortasTest, SemStringDeFimNenhumPacoteEBufferDescartadoEm1024) {
    PortaSerial porta;
    PacoteDados pacote;
    pacote.setPorta(&porta);
    pacote.setStringInicio(QString(QChar(2)));
    pacote.setIncluirDelimitadores(true);
    ASSERT_TRUE(ConfiguraPortaBalanca(&porta, balancaSerial("COM3")));
    QSignalSpy pacotes(&pacote, &PacoteDados::pacote);
    // No packet will ever arrive to wait for, so the raw text is counted to know when all of it
    // has been read.
    qsizetype recebidos = 0;
    QObject::connect(&porta, &PortaSerial::textoRecebido, [&](const QString& d) { recebidos += d.size(); });

    // 1210 characters: the packet opened by the first start character is dropped when 1024 have
    // gathered; the next start character (at 1034) opens the packet left in the buffer.
    QByteArray dados;
    for (int i = 0; i < 110; ++i)
        dados += "\x02"
                 "EP 12.345\r";
    com(3).escrever(dados);
    ASSERT_TRUE(aguarda([&] { return recebidos == dados.size(); }));
    EXPECT_EQ(pacotes.count(), 0);
    // Messages are 11 characters long, so the first start character from 1024 on is at 94 * 11 =
    // 1034. That leaves 1210 - 1034 = 176 characters, the last 16 messages, in the buffer.
    const qsizetype proximoInicio = dados.indexOf('\x02', devices::EnquadradorPacotes::kLimiteBuffer);
    EXPECT_EQ(pacote.tamanhoBuffer(), dados.size() - proximoInicio);
}

TEST_F(PortasTest, PortaOcupadaOuInexistenteIndisponivel) {
    // QSerialPort opens a device for exclusive use, so COM3 counts as taken for as long as this
    // object holds it.
    QSerialPort ocupante(com(3).caminho());
    ASSERT_TRUE(ocupante.open(QIODevice::ReadWrite)) << ocupante.errorString().toStdString();

    struct Caso {
        QString nome;
        bool disponivel;
    };
    // Names are matched without regard to case, and a device path works as well as a COM name.
    // COM99 is mapped but missing; /dev/null exists but is not a serial device.
    const std::vector<Caso> casos = {
        {S("COM3"), false},  {S("COM4"), true},        {S("com4"), true},
        {S("COM99"), false}, {com(5).caminho(), true}, {S("/dev/null"), false},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(PortaSerialDisponivel(c.nome), c.disponivel) << c.nome.toStdString();

    PortaSerial porta;
    EXPECT_FALSE(ConfiguraPortaBalanca(&porta, balancaSerial("COM3")));
    EXPECT_FALSE(porta.conectada());
    // Exactly one box: the availability checks above report only through their result, and just
    // the failed configuration warns the operator.
    ASSERT_EQ(feedback_.boxes.size(), 1u);
    EXPECT_EQ(feedback_.boxes[0].kind, S("warning"));
    EXPECT_EQ(feedback_.boxes[0].title, kTitulo);
    EXPECT_EQ(feedback_.boxes[0].text,
              S("Porta de Comunicação parametrizada \"COM3\" não existe ou está indisponível."));

    // Once released, the same port opens.
    ocupante.close();
    // The same object is used again, so a failed attempt must leave it able to open later.
    EXPECT_TRUE(ConfiguraPortaBalanca(&porta, balancaSerial("COM3")));
    EXPECT_TRUE(porta.conectada());
}

TEST_F(PortasTest, LeitorComDelimitadoresRemovidosEAvisos) {
    TParametrizacaoPeriferico p;
    p.Parametrizado = true;
    p.TipoLeitor = S("S");
    p.PortaComunicacaoLeitor = S("COM5");
    p.StringInicioLeitor = S("[");
    p.StringFimLeitor = S("]");
    p.BitsSegundosLeitor = 19200;

    PortaSerial leitor;
    leitor.setObjectName(S("ComPortLeitor"));
    PacoteDados pacote;
    int aberturas = 0;
    // Connected before the configuration call because the signal is emitted while that call runs.
    QObject::connect(&leitor, &PortaSerial::depoisDeAbrir, [&] { ++aberturas; });
    // This routine also ties the packet object to the port and hands it the start and end strings;
    // unlike the scale test, nothing is set on pacote here.
    ASSERT_TRUE(ConfiguraPortaLeitor(&leitor, pacote, p));
    EXPECT_EQ(aberturas, 1);
    EXPECT_EQ(leitor.taxa(), 19200);
    QStringList codigos;
    QObject::connect(&pacote, &PacoteDados::pacote, [&](const QString& c) { codigos << c; });
    com(5).escrever("ruido[R00000000123451X]");
    ASSERT_TRUE(aguarda([&] { return codigos.size() == 1; }));
    // The noise before the bracket is dropped, and both brackets are removed because delimiters
    // are not included for the reader.
    EXPECT_EQ(codigos[0], S("R00000000123451X"));

    p.PortaComunicacaoLeitor = S("COM99");
    EXPECT_FALSE(ConfiguraPortaLeitor(&leitor, pacote, p));
    // A plain QObject is neither a serial port nor a socket. Both routines answer with a warning
    // and false, whichever fields of p are filled.
    QObject outro;
    EXPECT_FALSE(ConfiguraPortaLeitor(&outro, pacote, p));
    EXPECT_FALSE(ConfiguraPortaBalanca(&outro, p));
    // Listed in the order of the three failing calls above. The \r is part of the message text.
    const std::vector<QString> textos = {
        S("Leitor Serial parametrizado \"COM99\" não existe ou está indisponível."),
        S("Dispositivo desconhecido.\rEntre em contato com o suporte técnico!"),
        S("Dispositivo desconhecido.\rEntre em contato com o suporte técnico!"),
    };
    ASSERT_EQ(feedback_.boxes.size(), textos.size());
    for (size_t i = 0; i < textos.size(); ++i) {
        EXPECT_EQ(feedback_.boxes[i].title, kTitulo);
        EXPECT_EQ(feedback_.boxes[i].text, textos[i]);
    }
}

// One run of the port search: which port answers, what must be stored, where the port object ends
// up and whether the operator is warned.
struct CasoDeteccao {
    const char* nome;
    int portaQueResponde; // 0: none
    // Null means that the storing callback must not be called at all.
    const char* gravadoEsperado;
    const char* portaFinal;
    bool aviso;
};

// Adds the parameter to the fixture here, so that the plain TEST_F tests can keep using PortasTest
// without one.
class Deteccao : public PortasTest, public ::testing::WithParamInterface<CasoDeteccao> {};

TEST_P(Deteccao, ProcuraABalanca) {
    const CasoDeteccao& c = GetParam();
    TParametrizacaoPeriferico p = balancaSerial("COM3");
    p.detectar_porta_serial = 1;
    PortaSerial porta;
    // The search starts from a port that is already open, so COM3 is opened first, as the station
    // would do.
    ASSERT_TRUE(ConfiguraPortaBalanca(&porta, p));
    // The message is sent before the search begins and stays buffered until its port is listened
    // to, so no second thread has to play the scale.
    if (c.portaQueResponde != 0)
        com(c.portaQueResponde)
            .escrever("\x02"
                      "EP 12.345\r");

    QStringList gravados;
    DetectaPortaSerialBalanca(p, porta, [&](const QString& nome) { gravados << nome; });

    // Comparing whole lists also catches a port stored twice or a stop at some other port on the
    // way.
    EXPECT_EQ(gravados, c.gravadoEsperado ? QStringList{S(c.gravadoEsperado)} : QStringList{});
    EXPECT_EQ(porta.porta(), S(c.portaFinal));
    EXPECT_TRUE(porta.conectada());
    if (c.aviso) {
        ASSERT_EQ(feedback_.boxes.size(), 1u);
        EXPECT_EQ(feedback_.boxes[0].kind, S("warning"));
        EXPECT_EQ(feedback_.boxes[0].title, kTitulo);
        EXPECT_EQ(
            feedback_.boxes[0].text,
            S("Atenção! Balança não localizada! Verifique se a Balança está ligada e conectada na Estação de "
              "Trabalho!!"));
    } else {
        EXPECT_TRUE(feedback_.boxes.empty());
    }
}

// An answer on the parametrized port stores nothing, as nothing changed. COM1 shows that ports
// below COM3 are tried too. With no answer the object stays open on COM20, the last one tried, and
// the operator is warned; 21 silent ports at 60 ms each take about 1.3 s.
INSTANTIATE_TEST_SUITE_P(Portas, Deteccao,
                         ::testing::Values(CasoDeteccao{"NaPortaParametrizada", 3, nullptr, "COM3", false},
                                           CasoDeteccao{"NaSetimaPorta", 7, "COM7", "COM7", false},
                                           CasoDeteccao{"NaPrimeiraPorta", 1, "COM1", "COM1", false},
                                           CasoDeteccao{"EmNenhumaPorta", 0, nullptr, "COM20", true}),
                         [](const ::testing::TestParamInfo<CasoDeteccao>& i) {
                             // GoogleTest appends this to the test name, so each nome must be
                             // unique and made of letters, digits or underscores.
                             return std::string(i.param.nome);
                         });

TEST_F(PortasTest, DeteccaoDesligadaNaoProcura) {
    TParametrizacaoPeriferico p = balancaSerial("COM3");
    PortaSerial porta;
    ASSERT_TRUE(ConfiguraPortaBalanca(&porta, p));
    // COM7 offers the same message that a search would find, so staying on COM3 can only come from
    // the flag being off.
    com(7).escrever("\x02"
                    "EP 12.345\r");
    bool gravou = false;
    DetectaPortaSerialBalanca(p, porta, [&](const QString&) { gravou = true; });
    EXPECT_FALSE(gravou);
    EXPECT_EQ(porta.porta(), S("COM3"));
    EXPECT_TRUE(feedback_.boxes.empty());
}

TEST_F(PortasTest, PortIniGravadoAoFecharPortaConectada) {
    // The values differ from the usual 9600, 8, 1 and no parity, so a setting that was not carried
    // through the file would show up as a default.
    TParametrizacaoPeriferico p = balancaSerial("COM3");
    p.BitsSegundos = 19200;
    p.BitsDados = 7;
    p.BitsParada = 2;
    p.Paridade = TParidadePeriferico::ppPar;
    p.ControleFluxo = TControleFluxo::cfSoftware;
    PortaSerial balanca;
    balanca.setObjectName(S("ComPortBalanca"));
    PortaSerial leitor;
    leitor.setObjectName(S("ComPortLeitor"));
    ASSERT_TRUE(ConfiguraPortaBalanca(&balanca, p));

    const QString arquivo = pasta_.caminho() + S("PORT.INI");
    // Storing depends on the port being connected, so closing an unused device cannot overwrite
    // good settings with defaults.
    FechaDispositivo(&leitor); // never opened: nothing stored
    EXPECT_FALSE(QFile::exists(arquivo));
    FechaDispositivo(&balanca);
    EXPECT_FALSE(balanca.conectada());
    ASSERT_TRUE(QFile::exists(arquivo));
    {
        const QSettings ini(arquivo, QSettings::IniFormat);
        // Each device has its own group, named after its object name. A port without the right
        // name would not find its settings again, which is why outra below is also called
        // ComPortBalanca.
        EXPECT_EQ(ini.childGroups(), QStringList{S("ComPortBalanca")});
        EXPECT_EQ(ini.value(S("ComPortBalanca/Port")).toString(), S("COM3"));
        EXPECT_EQ(ini.value(S("ComPortBalanca/BaudRate")).toString(), S("19200"));
        EXPECT_EQ(ini.value(S("ComPortBalanca/DataBits")).toString(), S("7"));
        EXPECT_EQ(ini.value(S("ComPortBalanca/StopBits")).toString(), S("2"));
        EXPECT_EQ(ini.value(S("ComPortBalanca/Parity")).toString(), S("Even"));
        EXPECT_EQ(ini.value(S("ComPortBalanca/FlowControl")).toString(), S("Software"));
    }

    // Without parametrization the stored settings come back, and no port is opened.
    PortaSerial outra;
    outra.setObjectName(S("ComPortBalanca"));
    // For the scale, stored settings are loaded into the object but the result is false and
    // nothing is opened. The reader behaves differently, as the next test shows.
    EXPECT_FALSE(ConfiguraPortaBalanca(&outra, TParametrizacaoPeriferico{}));
    EXPECT_FALSE(outra.conectada());
    EXPECT_EQ(outra.porta(), S("COM3"));
    EXPECT_EQ(outra.taxa(), 19200);
    EXPECT_EQ(outra.paridade(), QSerialPort::EvenParity);
    EXPECT_EQ(outra.controleFluxo(), QSerialPort::SoftwareControl);
    EXPECT_TRUE(feedback_.boxes.empty());
}

TEST_F(PortasTest, LeitorSemParametrizacaoUsaPortaGravada) {
    {
        // The inner scope matters: QSettings writes pending changes when it is destroyed, so the
        // file is on disk before the reader looks for it.
        QSettings ini(pasta_.caminho() + S("PORT.INI"), QSettings::IniFormat);
        ini.setValue(S("ComPortLeitor/Port"), S("COM6"));
        ini.setValue(S("ComPortLeitor/BaudRate"), S("4800"));
    }
    PortaSerial leitor;
    leitor.setObjectName(S("ComPortLeitor"));
    PacoteDados pacote;
    // Unlike the scale, the reader without parametrization opens the port it finds in PORT.INI and
    // returns true.
    ASSERT_TRUE(ConfiguraPortaLeitor(&leitor, pacote, TParametrizacaoPeriferico{}));
    EXPECT_EQ(leitor.porta(), S("COM6"));
    EXPECT_EQ(leitor.taxa(), 4800);
}

// PORT.INI lies in a folder whose files choose the devices the station listens to: a Port that is
// neither COMn, a name or path of the port mapping, nor a serial device of the machine (another
// user's pseudo-terminal feeding labels and weights, a file) is not taken from it.
TEST_F(PortasTest, PortaGravadaForaDoMapaEDasPortasDaMaquinaEhRecusada) {
    // A working pseudo-terminal that no COM name maps to. It could be opened, so only the check of
    // the name can keep it out.
    Pty intruso;
    const QString mapeado = com(6).caminho();
    // What PORT.INI holds, and the port then used (a refused value leaves the port's own, COM1).
    const std::pair<QString, QString> casos[] = {
        {intruso.caminho(), S("COM1")}, {pasta_.caminho() + S("arquivo"), S("COM1")},
        {S("COM6"), S("COM6")},         {mapeado, mapeado},
        {S("com99"), S("com99")},
    };
    for (const auto& [gravada, esperada] : casos) {
        SCOPED_TRACE(gravada.toStdString());
        {
            QSettings ini(pasta_.caminho() + S("PORT.INI"), QSettings::IniFormat);
            ini.setValue(S("ComPortLeitor/Port"), gravada);
        }
        PortaSerial leitor;
        leitor.setObjectName(S("ComPortLeitor"));
        PacoteDados pacote;
        // The refused values still give true because COM1 is mapped and opens. Only com99 gives
        // false: its form is accepted and kept as the port name, but its device does not exist.
        EXPECT_EQ(ConfiguraPortaLeitor(&leitor, pacote, TParametrizacaoPeriferico{}), esperada != S("com99"));
        EXPECT_EQ(leitor.porta(), esperada);
        // Frees the port before the next round, since the two refused values both end on COM1.
        // Closing also stores settings, which does no harm because each round writes Port again.
        FechaDispositivo(&leitor);
    }
    // Trying the path of a plain file must not have created that file.
    EXPECT_FALSE(QFile::exists(pasta_.caminho() + S("arquivo")));
}

TEST_F(PortasTest, TaxaForaDaListaMantemATaxaAtualNoDispositivo) {
    struct Caso {
        bool leitor;
        qint32 atual;
        qint32 parametro;
        speed_t esperado;
    };
    // A rate outside the list leaves the port at its current one: 4000 keeps the scale at 2400,
    // and 115200 keeps the reader at 9600. The other two rows show that a listed rate replaces it.
    const std::vector<Caso> casos = {
        {false, 2400, 4000, B2400},
        {false, 2400, 19200, B19200},
        {true, 9600, 115200, B9600},
        {true, 9600, 4800, B4800},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.parametro);
        PortaSerial porta;
        porta.setTaxa(c.atual);
        TParametrizacaoPeriferico p = balancaSerial("COM4");
        p.BitsSegundos = c.parametro;
        p.BitsParada = 0; // a null column: two stop bits
        p.Paridade = TParidadePeriferico::ppImpar;
        // The scale and reader fields both point to COM4, so one record serves whichever routine
        // the case selects.
        p.PortaComunicacaoLeitor = S("COM4");
        p.BitsSegundosLeitor = c.parametro;
        PacoteDados pacote;
        ASSERT_TRUE(c.leitor ? ConfiguraPortaLeitor(&porta, pacote, p) : ConfiguraPortaBalanca(&porta, p));
        // The settings are read from the terminal itself, which shows what reached the device and
        // not just what the port object remembers.
        termios t{};
        ASSERT_EQ(tcgetattr(com(4).escravo(), &t), 0);
        EXPECT_EQ(cfgetospeed(&t), c.esperado);
        if (!c.leitor) {
            EXPECT_NE(t.c_cflag & CSTOPB, 0u);
            // The pty driver forces 8 data bits and clears PARENB; PARODD still shows the odd parity.
            EXPECT_NE(t.c_cflag & PARODD, 0u);
        }
        // COM4 must be released here because the next case opens it again.
        FechaDispositivo(&porta);
    }
}

// A local TCP server on a port that fits the parametrization's 16-bit signed field.
quint16 escutaEmPortaBaixa(QTcpServer& servidor) {
    // Starting from the process id keeps test processes that run side by side apart: id 12345
    // gives 20000 + 5345 = 25345. Ports in use are skipped, up to 32766.
    for (quint16 porta = static_cast<quint16>(20000 + QCoreApplication::applicationPid() % 7000);
         porta < 32767; ++porta)
        if (servidor.listen(QHostAddress(QStringLiteral("127.0.0.1")), porta))
            return porta;
    // Zero means that no port was free; callers must check for it before going on.
    return 0;
}

TEST_F(PortasTest, BalancaTcpConectaERecebeTexto) {
    QTcpServer servidor;
    const quint16 porta = escutaEmPortaBaixa(servidor);
    ASSERT_NE(porta, 0);
    TParametrizacaoPeriferico p;
    p.Parametrizado = true;
    p.balancaComunicacao = S("I");
    p.balancaIP = S("127.0.0.1");
    p.balancaIpPorta = porta;

    SocketBalanca socket;
    socket.setObjectName(S("ssClientBalanca"));
    // False is the normal result for a socket, even when the address is good. Whether the scale is
    // connected is asked separately, through VerificaConexaoBalanca.
    EXPECT_FALSE(ConfiguraPortaBalanca(&socket, p));
    EXPECT_TRUE(VerificaConexaoBalanca(socket));
    EXPECT_TRUE(feedback_.boxes.empty());

    ASSERT_TRUE(aguarda([&] { return servidor.hasPendingConnections(); }));
    // Declared after servidor, its parent object, so it is deleted first and the server does not
    // delete it a second time.
    std::unique_ptr<QTcpSocket> lado(servidor.nextPendingConnection());
    QString recebido;
    // TCP may deliver the message in pieces, so the text is gathered until all 11 characters, nine
    // plus the two delimiters, are there.
    QObject::connect(&socket, &SocketBalanca::textoRecebido, [&](const QString& t) { recebido += t; });
    lado->write("\x02"
                "EP 12.345\r");
    ASSERT_TRUE(aguarda([&] { return recebido.size() == 11; }));
    EXPECT_EQ(recebido, QChar(2) + S("EP 12.345\r"));

    FechaDispositivo(&socket);
    EXPECT_EQ(socket.estadoSocket(), QAbstractSocket::UnconnectedState);
}

TEST_F(PortasTest, AvisosDaBalancaTcp) {
    // The port is taken from a real server that closes at the end of the scope, so nothing listens
    // there and the connection is refused.
    quint16 fechada = 0;
    {
        QTcpServer servidor;
        fechada = escutaEmPortaBaixa(servidor);
        ASSERT_NE(fechada, 0);
    }
    TParametrizacaoPeriferico p;
    p.Parametrizado = true;
    p.balancaIP = S("127.0.0.1");
    p.balancaIpPorta = fechada;
    SocketBalanca socket;
    EXPECT_FALSE(ConfiguraPortaBalanca(&socket, p));
    EXPECT_FALSE(VerificaConexaoBalanca(socket));

    // With no address the configuration call warns by itself; no connection check follows it, yet
    // a second box is expected.
    p.balancaIP = QString();
    EXPECT_FALSE(ConfiguraPortaBalanca(&socket, p));

    ASSERT_EQ(feedback_.boxes.size(), 2u);
    EXPECT_EQ(feedback_.boxes[0].title, kTitulo);
    EXPECT_EQ(feedback_.boxes[0].text,
              S("Porta de Comunicação parametrizada \"127.0.0.1:%1\" não existe ou está indisponível.")
                  .arg(fechada));
    EXPECT_EQ(feedback_.boxes[1].title, kTitulo);
    // The address before the colon is empty. Only the part up to \r is compared exactly; the text
    // after it may vary and just has to be present.
    const QString prefixo = S("Não foi possível abrir a porta de comunicação \":%1\"\r").arg(fechada);
    EXPECT_TRUE(feedback_.boxes[1].text.startsWith(prefixo)) << feedback_.boxes[1].text.toStdString();
    EXPECT_GT(feedback_.boxes[1].text.size(), prefixo.size());
}

} // namespace
