// The scale simulator: its string format, and the running program over TCP, a pty it creates and a
// serial device it holds, read back with the library's parser and port routines.
#include "devices/balanca.h"
#include "devices/detectorformato.h"
#include "devices/enquadradorpacotes.h"
#include "devices/formatosindicador.h"
#include "devices/pacotedados.h"
#include "devices/portas.h"
#include "devices/portaserial.h"
#include "devices/socketbalanca.h"
#include "scale_simulator/formatobalanca.h"
#include "scale_simulator/simulador.h"

#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <memory>

namespace {

QByteArray B(const char* s) {
    return QByteArray(s);
}

// A frame that starts with STX (code 2).
QByteArray S(const char* s) {
    // Joined at run time because a hex escape takes every hex digit that follows: in one literal,
    // "\x02E0251350" would be read as a single number.
    return QByteArray(1, '\x02') + s;
}

// Each frame is compared with bytes written out by hand before it is read back, so a mistake
// shared by the writer and the parser's settings still shows.
TEST(FormatoBalanca, MontaLeituras) {
    struct Caso {
        FormatoBalanca formato;
        double peso;
        bool estavel;
        QByteArray esperado;
    };
    // No delimiters, the marker at 1, a blank at 2 and six digits from 3: 12.34 at 2 decimals is
    // 1234 units, padded to 001234.
    FormatoBalanca semDelimitadores;
    semDelimitadores.caracterInicio = 0;
    semDelimitadores.caracterFim = 0;
    semDelimitadores.posicaoEstabilidade = 1;
    semDelimitadores.posicaoPeso = 3;
    semDelimitadores.tamanhoPeso = 6;
    semDelimitadores.casasDecimais = 2;
    const std::vector<Caso> casos = {
        {FormatoBalanca{}, 251.35, true, S("E0251350\r")}, {FormatoBalanca{}, 251.35, false, S("Z0251350\r")},
        {FormatoBalanca{}, 0.0, true, S("E0000000\r")},    {FormatoBalanca{}, -1.5, true, S("E-001500\r")},
        {semDelimitadores, 12.34, true, B("E 001234")},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(montarLeitura(c.formato, c.peso, c.estavel), c.esperado) << c.peso;
        // What the simulator sends, the parser reads back (a sign is never read: the parser refuses it).
        if (c.peso >= 0) {
            EXPECT_TRUE(formatoLegivel(c.formato, c.peso, c.estavel)) << c.peso;
        }
    }
    FormatoBalanca sobreposto;
    sobreposto.posicaoEstabilidade = 4; // inside the weight field
    // 123.456 is written as 0123456 from position 3, so position 4 holds a 1 where the parser
    // looks for the marker.
    EXPECT_FALSE(formatoLegivel(sobreposto, 123.456, true));
}

// Each named format writes the frames recorded for it in devices/tests/formatos_test.cpp, and the
// parser set from the format's parametrization reads the weights back.
TEST(FormatoBalanca, CadaFormatoEscreveOsQuadrosGravados) {
    struct Caso {
        const char* formato;
        double peso;
        bool estavel;
        QByteArray esperado;
    };
    // In the "continuo" frames '#' is 0x23, the code of one decimal (1 + 2). The next character
    // starts as '0' (0x30); the negative bit makes it '2', out of range '4' and motion '8'. The
    // six digits count tenths, so 113.2 is 001132.
    const std::vector<Caso> casos = {
        {"padrao", 113.25, true, S("E0113250\r")},
        {"padrao", 10000.0, true, S("Z9999999\r")}, // out of range
        {"continuo", 113.2, true, S("#0 001132000000\r")},
        {"continuo", 113.5, false, S("#8 001135000000\r")},
        {"continuo", -2.5, true, S("#2 000025000000\r")},
        {"continuo", 0.0, true, S("#0 000000000000\r")},
        {"continuo", 100000.0, true, S("#4 999999000000\r")},
        {"comando", 113.25, true, B("S S    113.250 kg\r\n")},
        {"comando", 113.31, false, B("S D    113.310 kg\r\n")},
        {"comando", -2.5, true, B("S S     -2.500 kg\r\n")},
        {"comando", 0.0, true, B("S S      0.000 kg\r\n")},
        {"comando", 1e7, true, B("S +\r\n")},
        {"comando", -1e7, true, B("S -\r\n")},
        {"cabecalho", 113.5, true, B("ST,GS  113.50kg\r\n")},
        {"cabecalho", 113.55, false, B("US,GS  113.55kg\r\n")},
        {"cabecalho", -2.5, true, B("ST,GS   -2.50kg\r\n")},
        {"cabecalho", 0.0, true, B("ST,GS    0.00kg\r\n")},
        {"cabecalho", 1e6, true, B("OL,GS 9999.99kg\r\n")},
        {"cabecalho", -1e6, true, B("OL,GS-9999.99kg\r\n")},
        {"legenda", 113.5, true, B("   113.5 kg    G\r\n")},
        {"legenda", 113.6, false, B("   113.6 kg  ? G\r\n")},
        {"legenda", -2.5, true, B("    -2.5 kg    G\r\n")},
        {"legenda", 0.0, true, B("     0.0 kg    G\r\n")},
        {"legenda", 1e8, false, B("      OL kg  ? G\r\n")},
        {"legenda", -1e8, false, B("      UL kg  ? G\r\n")},
    };
    for (const Caso& c : casos) {
        // A fresh object for each case, as formatoPorNome changes the name and the decimals and
        // leaves the other fields alone.
        FormatoBalanca f;
        ASSERT_TRUE(formatoPorNome(QString::fromLatin1(c.formato), f)) << c.formato;
        EXPECT_EQ(montarLeitura(f, c.peso, c.estavel), c.esperado) << c.formato << ' ' << c.peso;
        // The listed weights from 10000 up are all out of range for their format: their frames
        // hold nines or an overload text, with no weight to read back.
        if (c.peso >= 0 && c.peso < 1e4) {
            EXPECT_TRUE(formatoLegivel(f, c.peso, c.estavel)) << c.formato << ' ' << c.peso;
        }
    }
    FormatoBalanca f;
    EXPECT_FALSE(formatoPorNome(QStringLiteral("nenhum"), f));
    EXPECT_EQ(f.nome, QStringLiteral("padrao"));
}

// The simulator as a child process; the first line it prints says where it can be reached.
class Processo {
  public:
    // start() does not wait for the program. One that cannot start shows up later as an empty
    // anuncio().
    explicit Processo(const QStringList& argumentos) {
        processo_.setProgram(QStringLiteral(SCALE_SIMULATOR_PATH));
        processo_.setArguments(argumentos);
        processo_.start();
    }
    // Asks the simulator to quit before killing it. Returning only after a wait matters to tests
    // that check the device once this object is gone.
    ~Processo() {
        if (processo_.state() != QProcess::NotRunning) {
            processo_.write("q\n");
            // write() just queues the text; waiting is what sends it to the child. The second
            // wait, after kill(), lets QProcess collect the ended process before it is destroyed.
            if (!processo_.waitForFinished(3000))
                processo_.kill();
            processo_.waitForFinished(3000);
        }
    }
    Processo(const Processo&) = delete;
    Processo& operator=(const Processo&) = delete;

    // "SERIAL /dev/pts/3" or "TCP 127.0.0.1:4001"; empty when the program failed.
    QString anuncio() {
        // Loops because a chunk may arrive without the end of its line. The wait also fails when
        // the program ends, so a failed start does not cost the full 5 seconds.
        while (!processo_.canReadLine())
            if (!processo_.waitForReadyRead(5000))
                return {};
        return QString::fromLocal8Bit(processo_.readLine()).trimmed();
    }
    // `linha` must end in a newline, as the simulator runs whole lines; several commands can go in
    // one call. The bytes leave once the event loop runs, so callers follow it with a wait.
    void comando(const char* linha) { processo_.write(linha); }
    QProcess& processo() { return processo_; }

  private:
    QProcess processo_;
};

// The station's parser configured like the seeded workstation.
void configuraComoEstacao(TBalanca& b) {
    // Positions count the start character as 1, which puts the marker at 2 and the weight at 3 to
    // 9. These match the defaults of FormatoBalanca.
    b.setPosicaoCaracterEstabilizacao(2);
    b.setCaracterPesoEstavel(QStringLiteral("E"));
    b.setPosicaoInicioPeso(3);
    b.setTamanhoPeso(7);
    b.setCasasDecimaisPeso(3);
    b.setUtilizaEstabilizacaoBalanca(1);
    b.setQuantidadeVerificacoesPeso(3);
}

// The demo's weighing cycle, command by command (its pauses left out: every command sends a reading
// at once): read as the station reads them, the stable readings are at 0 kg and at the weight only,
// never at a weight on its way up or down, over two rounds of the cycle.
TEST(SimuladorCiclo, SoLeiturasEstaveisVazioENoPeso) {
    // iniciar() is not called, so no timer sends anything: each reading comes from one command and
    // the result does not depend on timing.
    Simulador simulador(FormatoBalanca{}, 200);
    TBalanca balanca;
    configuraComoEstacao(balanca);
    QList<double> estaveis;
    int instaveis = 0;
    simulador.adicionarSaida([&](const QByteArray& leitura) {
        balanca.processarString(QString::fromLatin1(leitura));
        if (balanca.PesoEstavel()) {
            // Repeats of the same stable weight count once. In the first round both "w 0" and "s"
            // send a stable 0.
            if (estaveis.isEmpty() || estaveis.last() != balanca.Peso())
                estaveis << balanca.Peso();
        } else {
            ++instaveis;
        }
    });
    const QStringList roteiro = roteiroCiclo(113.0);
    // The loop below leaves "repeat" out, so its place at the end is checked here.
    ASSERT_EQ(roteiro.last(), QStringLiteral("repeat"));
    // The second round starts from what the first one leaves, an unstable scale at 30 % of the
    // weight. That is where a false stable reading on the way down to 0 would show.
    for (int volta = 0; volta < 2; ++volta) {
        for (const QString& linha : roteiro) {
            if (!linha.startsWith(QLatin1String("sleep")) && linha != QLatin1String("repeat")) {
                EXPECT_TRUE(simulador.executar(linha)) << linha.toStdString();
            }
        }
    }
    EXPECT_EQ(estaveis, (QList<double>{0.0, 113.0, 0.0, 113.0}));
    // The commands send 15 of them: 7 in the first round and 8 in the second, where "w 0" still
    // finds the scale moving. The bound of 8 leaves room to change the script.
    EXPECT_GE(instaveis, 8) << "a few unstable readings while hanging and removing";
}

TEST(SimuladorProcesso, TcpComandosDoTeclado) {
    // Port 0 takes any free port, so runs side by side do not collide. The short interval keeps
    // the waits below short.
    Processo simulador(
        {QStringLiteral("--tcp"), QStringLiteral("0"), QStringLiteral("--interval"), QStringLiteral("20")});
    const QString anuncio = simulador.anuncio();
    ASSERT_TRUE(anuncio.startsWith(QLatin1String("TCP 127.0.0.1:"))) << anuncio.toStdString();
    const quint16 porta = static_cast<quint16>(anuncio.section(QLatin1Char(':'), 1).toUInt());

    QTcpSocket cliente;
    cliente.connectToHost(QStringLiteral("127.0.0.1"), porta);
    ASSERT_TRUE(cliente.waitForConnected(5000));

    // Raw TCP chunks framed by the parser's own assembler (start code 2, 9 characters after it).
    TBalanca montador;
    // The 9 characters are the marker, seven digits and the end character: 1 + 7 + 1.
    montador.setCaracterInicioString(2);
    montador.setTamanhoBuffer(9);
    TBalanca balanca;
    configuraComoEstacao(balanca);
    const auto le = [&] {
        const QString bruto = QString::fromLatin1(cliente.readAll());
        // TCP keeps no frame boundaries, so one read can hold several frames or part of one. The
        // first call hands over the new text, the next ones pass nothing and take what is still
        // buffered, until an empty answer. The start character is put back because the parser's
        // positions count it.
        for (QString frame = montador.geraStringLeitura(bruto); !frame.isEmpty();
             frame = montador.geraStringLeitura({}))
            balanca.processarString(QChar(2) + frame);
    };
    QObject::connect(&cliente, &QTcpSocket::readyRead, le);

    // qWaitFor runs the event loop, which both sends the command to the child and delivers
    // readyRead to `le`.
    simulador.comando("w 251.350\ns\n");
    EXPECT_TRUE(QTest::qWaitFor([&] { return balanca.Peso() == 251.35 && balanca.PesoEstavel(); }, 5000))
        << balanca.Peso();
    simulador.comando("u\n");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !balanca.PesoEstavel(); }, 5000));
    // The scale is still unstable when the weight changes, so wobbling readings come first.
    // Waiting for weight and stability together passes over them.
    simulador.comando("w 98.765\ns\n");
    EXPECT_TRUE(QTest::qWaitFor([&] { return balanca.Peso() == 98.765 && balanca.PesoEstavel(); }, 5000))
        << balanca.Peso();
}

TEST(SimuladorProcesso, PtyComRoteiroLidoPelaPortaDaEstacao) {
    QTemporaryDir pasta;
    const QString roteiro = pasta.filePath(QStringLiteral("roteiro.txt"));
    {
        // The inner scope closes the file, so its text is on disk before the simulator reads it.
        QFile f(roteiro);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The script ends at 131.25 and stable, and the interval timer goes on repeating that
        // state. The port can therefore be opened after the script has finished and still see it.
        f.write("# carcass half arriving\nu\nw 120.5\nsleep 50\nw 131.250\ns\n");
    }
    Processo simulador(
        {QStringLiteral("--script"), roteiro, QStringLiteral("--interval"), QStringLiteral("20")});
    const QString anuncio = simulador.anuncio();
    ASSERT_TRUE(anuncio.startsWith(QLatin1String("SERIAL /dev/"))) << anuncio.toStdString();

    devices::PortaSerial porta;
    porta.setPorta(anuncio.section(QLatin1Char(' '), 1));
    devices::PacoteDados pacote;
    pacote.setPorta(&porta);
    // A packet runs from STX to CR. The delimiters are kept in it because the parser counts
    // positions from the start character.
    pacote.setStringInicio(QString(QChar(2)));
    pacote.setStringFim(QString(QChar(13)));
    pacote.setIncluirDelimitadores(true);
    TBalanca balanca;
    configuraComoEstacao(balanca);
    QObject::connect(&pacote, &devices::PacoteDados::pacote,
                     [&](const QString& p) { balanca.processarString(p); });
    // Opened after the signal is connected, so no packet goes by unseen.
    porta.abrir();
    EXPECT_TRUE(QTest::qWaitFor([&] { return balanca.Peso() == 131.25 && balanca.PesoEstavel(); }, 5000))
        << balanca.Peso();
}

TEST(SimuladorProcesso, DispositivoSeguradoPeloSimuladorFicaIndisponivel) {
    int mestre = -1;
    int escravo = -1;
    std::array<char, 256> nome{};
    termios raw{};
    // The pseudo-terminal pair plays the serial device, and the simulator opens its slave side by
    // path. Raw mode keeps the terminal from echoing or translating bytes.
    cfmakeraw(&raw);
    ASSERT_EQ(openpty(&mestre, &escravo, nome.data(), &raw, nullptr), 0);
    const QString caminho = QString::fromLocal8Bit(nome.data());
    {
        Processo simulador({QStringLiteral("--device"), caminho});
        // The address is printed after the device is open, so reading it first makes sure the
        // simulator holds the device when the next check runs.
        ASSERT_EQ(simulador.anuncio(), QStringLiteral("SERIAL ") + caminho);
        EXPECT_FALSE(PortaSerialDisponivel(caminho));
    }
    // The simulator ended with the block above, in the destructor of Processo, so the device must
    // be free again.
    EXPECT_TRUE(PortaSerialDisponivel(caminho));
    // Both ends stay open up to here, so the device path exists during the checks.
    close(mestre);
    close(escravo);
}

// The station's scale path for one format: the framer and the parser set from the format's
// parametrization, fed with what a device delivers.
class CaminhoBalanca {
  public:
    explicit CaminhoBalanca(const FormatoBalanca& formato) {
        // The framer and the parser get the same settings, so the packets are cut the way the
        // parser expects them.
        const TParametrizacaoPeriferico p = parametrizacaoDoSimulador(formato);
        devices::configuraEnquadrador(enquadrador_, p);
        devices::configuraBalanca(balanca_, p);
    }
    void receber(const QString& texto) {
        // Kept as it arrived, before framing, because detectaFormato works on the raw text.
        bruto_ += texto;
        // A chunk may complete no packet or several. What is kept afterwards describes the last
        // one; a chunk without a packet changes nothing.
        for (const QString& pacote : enquadrador_.receber(texto)) {
            balanca_.processarString(pacote);
            lida_ = balanca_.PesoLido();
            // Taken from the packet itself, because PesoLido alone cannot tell a weight below zero
            // from an unreadable one.
            negativa_ = devices::campoPesoNegativo(balanca_, pacote);
        }
    }
    bool le(double peso, bool estavel) const {
        // The two flags belong to the latest packet, so a weight is not accepted when that packet
        // was unreadable or negative.
        return lida_ && !negativa_ && balanca_.Peso() == peso && balanca_.PesoEstavel() == estavel;
    }
    bool negativa() const { return negativa_; }
    double peso() const { return balanca_.Peso(); }
    const QString& bruto() const { return bruto_; }
    void limparBruto() { bruto_.clear(); }

  private:
    devices::EnquadradorPacotes enquadrador_;
    TBalanca balanca_;
    bool lida_ = false;
    bool negativa_ = false;
    QString bruto_;
};

// The readings of one session with the simulator: a weight stable, the same moving, below zero, zero.
void percorreLeituras(Processo& simulador, CaminhoBalanca& caminho, const char* formato) {
    // 113.5 and 2.5 need one decimal, so even the formats with a single decimal carry them without
    // rounding.
    simulador.comando("w 113.5\ns\n");
    EXPECT_TRUE(QTest::qWaitFor([&] { return caminho.le(113.5, true); }, 5000))
        << formato << ' ' << caminho.peso();
    simulador.comando("u\n");
    // The wobble passes through a step of 0, so the weight may still read 113.5 while moving; le()
    // then fails on the stability alone.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !caminho.le(113.5, true) && !caminho.negativa(); }, 5000))
        << formato;
    simulador.comando("w -2.5\ns\n");
    // Two outcomes pass: the sign is seen, or 2.5 is read without it but as unstable. A stable 2.5
    // would turn a weight below zero into a real one, and does not pass.
    EXPECT_TRUE(QTest::qWaitFor([&] { return caminho.negativa() || caminho.le(2.5, false); }, 5000))
        << formato;
    simulador.comando("w 0\ns\n");
    // Also shows that the path recovers: the negative state left by the step before must clear.
    EXPECT_TRUE(QTest::qWaitFor([&] { return caminho.le(0.0, true); }, 5000))
        << formato << ' ' << caminho.peso();
}

// Each name goes to the simulator as --format and to formatoPorNome, so both sides of a test use
// the same format.
const char* const kFormatos[] = {"padrao", "continuo", "comando", "cabecalho", "legenda"};

TEST(SimuladorProcesso, CadaFormatoPorTcpPeloCaminhoDaBalanca) {
    for (const char* nome : kFormatos) {
        FormatoBalanca formato;
        ASSERT_TRUE(formatoPorNome(QString::fromLatin1(nome), formato));
        // A new process, connection and path for each format, so no bytes of one format reach the
        // parser of another.
        Processo simulador({QStringLiteral("--tcp"), QStringLiteral("0"), QStringLiteral("--interval"),
                            QStringLiteral("20"), QStringLiteral("--format"), QString::fromLatin1(nome)});
        const QString anuncio = simulador.anuncio();
        ASSERT_TRUE(anuncio.startsWith(QLatin1String("TCP 127.0.0.1:"))) << anuncio.toStdString();
        devices::SocketBalanca socket;
        socket.setHost(QStringLiteral("127.0.0.1"));
        socket.setPorta(anuncio.section(QLatin1Char(':'), 1).toInt());
        CaminhoBalanca caminho(formato);
        QObject::connect(&socket, &devices::SocketBalanca::textoRecebido,
                         [&](const QString& t) { caminho.receber(t); });
        socket.abrir();
        percorreLeituras(simulador, caminho, nome);

        // A few hundred bytes of the running simulator name its format.
        caminho.limparBruto();
        // Collects moving readings first and stable ones after, so the detector sees both states
        // in one text. 200 characters are 20 frames of "padrao", at 10 characters each.
        simulador.comando("w 131.5\nu\n");
        ASSERT_TRUE(QTest::qWaitFor([&] { return caminho.bruto().size() >= 200; }, 5000)) << nome;
        simulador.comando("s\n");
        ASSERT_TRUE(QTest::qWaitFor([&] { return caminho.bruto().size() >= 700; }, 10000)) << nome;
        const devices::PropostaFormato proposta = devices::detectaFormato(caminho.bruto());
        // Stops here when nothing was found, as the next line follows the pointer in `formato`.
        ASSERT_TRUE(proposta.encontrado()) << nome << '\n' << proposta.relatorio().toStdString();
        EXPECT_EQ(proposta.formato->nome.toStdString(), nome);
        EXPECT_EQ(proposta.parametrizacao.NumeroDecimais, formato.casasDecimais) << nome;
        // Closed by hand because `caminho` is destroyed before the socket, whose callback holds it
        // by reference.
        socket.fechar();
    }
}

TEST(SimuladorProcesso, CadaFormatoPorPtyPelaPortaDaEstacao) {
    for (const char* nome : kFormatos) {
        FormatoBalanca formato;
        ASSERT_TRUE(formatoPorNome(QString::fromLatin1(nome), formato));
        // Without --tcp or --device the simulator makes a pseudo-terminal and announces its path.
        Processo simulador({QStringLiteral("--interval"), QStringLiteral("20"), QStringLiteral("--format"),
                            QString::fromLatin1(nome)});
        const QString anuncio = simulador.anuncio();
        ASSERT_TRUE(anuncio.startsWith(QLatin1String("SERIAL /dev/"))) << anuncio.toStdString();
        // The station's serial path: the port, its packet framer with the format's delimiters, the parser.
        const TParametrizacaoPeriferico p = parametrizacaoDoSimulador(formato);
        devices::PortaSerial porta;
        porta.setPorta(anuncio.section(QLatin1Char(' '), 1));
        devices::PacoteDados pacote;
        pacote.setPorta(&porta);
        // Code 0 means no delimiter, so it becomes an empty string and not a string holding the
        // character 0.
        const auto caracter = [](qint32 c) {
            return c == 0 ? QString() : QString(QChar(static_cast<char16_t>(c)));
        };
        pacote.setStringInicio(caracter(p.CaracterInicio));
        pacote.setStringFim(caracter(p.CaracterFim));
        pacote.setIncluirDelimitadores(true);
        CaminhoBalanca caminho(formato);
        // Packets are already framed here: the path's own framer sees each one whole.
        QObject::connect(&pacote, &devices::PacoteDados::pacote,
                         [&](const QString& t) { caminho.receber(t); });
        porta.abrir();
        percorreLeituras(simulador, caminho, nome);
        // As with the socket, the port must stop delivering before `caminho` goes away at the end
        // of the round.
        porta.fechar();
    }
}

} // namespace
