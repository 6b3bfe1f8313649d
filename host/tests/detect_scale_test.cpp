// pesagem_host --detect-scale end to end: the host program reads the scale simulator (network and
// pseudo-terminal) and a port that sends noise, and prints what it found.
#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <random>

namespace {

// A child process run to its end; its output kept.
struct Resultado {
    // Stays -1 when the host times out or crashes, so such a run matches neither the 0 nor the 1
    // the tests expect.
    int codigo = -1;
    QString saida;
};

Resultado executaHost(const QStringList& argumentos) {
    QProcess host;
    host.setProgram(QStringLiteral(PESAGEM_HOST_PATH));
    host.setArguments(argumentos);
    // Standard error is folded into standard output, so the tests find the report and the error
    // messages in the same text.
    host.setProcessChannelMode(QProcess::MergedChannels);
    host.start();
    Resultado r;
    // Waits by running this process's event loop: the noise test's server and timer live here and
    // could not accept or send while a blocking waitForFinished held the thread.
    if (!QTest::qWaitFor([&] { return host.state() == QProcess::NotRunning; }, 60000)) {
        host.kill();
        host.waitForFinished(5000);
        return r;
    }
    // The exit code means something only after a normal exit; a crash is reported as -1.
    r.codigo = host.exitStatus() == QProcess::NormalExit ? host.exitCode() : -1;
    r.saida = QString::fromLocal8Bit(host.readAll());
    return r;
}

// The simulator in one format; the first line it prints says where it can be reached.
class Simulador {
  public:
    explicit Simulador(QStringList argumentos) {
        argumentos << QStringLiteral("--interval") << QStringLiteral("50") << QStringLiteral("--weight")
                   << QStringLiteral("113.5");
        processo_.setProgram(QStringLiteral(SCALE_SIMULATOR_PATH));
        processo_.setArguments(argumentos);
        processo_.start();
    }
    ~Simulador() {
        // The simulator gets "q" on its standard input and up to three seconds to end before it is
        // killed. The last wait collects a killed process, so that the QProcess is not destroyed
        // while its child still runs.
        processo_.write("q\n");
        if (!processo_.waitForFinished(3000))
            processo_.kill();
        processo_.waitForFinished(3000);
    }
    Simulador(const Simulador&) = delete;
    Simulador& operator=(const Simulador&) = delete;
    QString endereco() {
        if (!QTest::qWaitFor([&] { return processo_.canReadLine(); }, 10000))
            return {};
        return QString::fromLocal8Bit(processo_.readLine()).trimmed().section(QLatin1Char(' '), 1);
    }

  private:
    QProcess processo_;
};

TEST(DetectaBalanca, SimuladorDeRedeComando) {
    // Port 0 lets the system choose a free port, so the address has to be read from the
    // simulator's announcement.
    Simulador simulador({QStringLiteral("--tcp"), QStringLiteral("0"), QStringLiteral("--format"),
                         QStringLiteral("comando")});
    const QString endereco = simulador.endereco();
    ASSERT_TRUE(endereco.startsWith(QLatin1String("127.0.0.1:"))) << endereco.toStdString();
    const Resultado r = executaHost({QStringLiteral("--detect-scale"), endereco,
                                     QStringLiteral("--detect-seconds"), QStringLiteral("2")});
    EXPECT_EQ(r.codigo, 0) << r.saida.toStdString();
    EXPECT_TRUE(r.saida.contains(QStringLiteral("Format: comando"))) << r.saida.toStdString();
    // The line break in the pattern ends the value: 5 matches, 50 does not.
    EXPECT_TRUE(r.saida.contains(QRegularExpression(QStringLiteral(R"(POSICOES_PESO\s+5\n)"))))
        << r.saida.toStdString();
    EXPECT_TRUE(r.saida.contains(QRegularExpression(QStringLiteral(R"(CARACTER_ESTAB\s+'S'\n)"))))
        << r.saida.toStdString();
}

TEST(DetectaBalanca, SimuladorSerialLegenda) {
    // Without --tcp the announced address is a device path instead of host and port.
    Simulador simulador({QStringLiteral("--format"), QStringLiteral("legenda")});
    const QString caminho = simulador.endereco();
    ASSERT_TRUE(caminho.startsWith(QLatin1String("/dev/"))) << caminho.toStdString();
    const Resultado r = executaHost(
        {QStringLiteral("--detect-scale"), caminho, QStringLiteral("--detect-seconds"), QStringLiteral("2")});
    EXPECT_EQ(r.codigo, 0) << r.saida.toStdString();
    EXPECT_TRUE(r.saida.contains(QStringLiteral("Format: legenda"))) << r.saida.toStdString();
    EXPECT_TRUE(r.saida.contains(QRegularExpression(QStringLiteral(R"(POSICOES_ESTAB\s+14\n)"))))
        << r.saida.toStdString();
}

TEST(DetectaBalanca, RuidoNaoEFormato) {
    // A network peer that sends random bytes every 20 ms.
    QTcpServer servidor;
    ASSERT_TRUE(servidor.listen(QHostAddress::LocalHost));
    // A fixed seed makes the generator repeat its sequence, so a failure can be reproduced.
    std::mt19937 gerador(7);
    // Drawn as int because the standard does not allow char types for this distribution; each
    // value is narrowed to a byte when appended.
    std::uniform_int_distribution<int> byte(0, 255);
    QList<QTcpSocket*> clientes;
    QObject::connect(&servidor, &QTcpServer::newConnection, [&] {
        // One signal may stand for several waiting connections, so the queue is emptied until it
        // returns null.
        while (QTcpSocket* c = servidor.nextPendingConnection())
            clientes << c;
    });
    QTimer envio;
    QObject::connect(&envio, &QTimer::timeout, [&] {
        QByteArray dados;
        for (int i = 0; i < 16; ++i)
            dados += static_cast<char>(byte(gerador));
        for (QTcpSocket* c : clientes)
            c->write(dados);
    });
    envio.start(20);
    const Resultado r = executaHost({QStringLiteral("--detect-scale"),
                                     QStringLiteral("127.0.0.1:%1").arg(servidor.serverPort()),
                                     QStringLiteral("--detect-seconds"), QStringLiteral("2")});
    EXPECT_EQ(r.codigo, 1) << r.saida.toStdString();
    EXPECT_TRUE(r.saida.contains(QStringLiteral("No known scale format explains the")))
        << r.saida.toStdString();
    // Exit code 1 also comes from a port that cannot be opened; this shows that the host did reach
    // the noise.
    EXPECT_FALSE(clientes.isEmpty()) << "the host connected";
    // Deleting a socket also removes it from its parent, the server, so it is not freed twice. The
    // timer still holds the list, but no event loop runs after this point to fire it.
    qDeleteAll(clientes);
}

TEST(DetectaBalanca, PortaInexistente) {
    const Resultado r =
        executaHost({QStringLiteral("--detect-scale"), QStringLiteral("/dev/nao-existe-balanca"),
                     QStringLiteral("--detect-seconds"), QStringLiteral("1")});
    // The code is the same as for noise, so the path in the output tells the two failures apart.
    EXPECT_EQ(r.codigo, 1) << r.saida.toStdString();
    EXPECT_TRUE(r.saida.contains(QStringLiteral("/dev/nao-existe-balanca"))) << r.saida.toStdString();
}

} // namespace

int main(int argc, char** argv) {
    // Must exist before the tests run: the event loop behind qWaitFor, the timers and the sockets
    // depends on it.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
