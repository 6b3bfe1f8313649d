/*
 * Gives printing tests a CUPS daemon and queues whose device is a socket inside the test process.
 * The first call of motivoSemServidor() finds or starts the daemon and puts its address in the
 * environment, where libcups and the CUPS commands look, so it has to come before a queue is made.
 * A job then travels from the spooler to the queue's listener and is recorded when its connection
 * closes, which needs a running event loop. ServidorCupsProprio points the same environment
 * variables at a private daemon for as long as it lives.
 */
#include "labels/tests/cupsteste.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <cups/cups.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#ifndef PESAGEM_FONTES
#error "PESAGEM_FONTES: the source folder, where scripts/cups_server.sh is"
#endif

namespace cupsteste {
namespace {

// The daemon of this test program: the test run's, or one started here.
class Servidor {
  public:
    // Built on first use and kept until the program ends, so a failed start is remembered, not
    // tried again for each test.
    static Servidor& instancia() {
        static Servidor s;
        return s;
    }
    const QString& motivo() const { return motivo_; }

  private:
    static QString script() { return QStringLiteral(PESAGEM_FONTES "/scripts/cups_server.sh"); }

    Servidor() {
        if (!qEnvironmentVariableIsEmpty("PESAGEM_CUPS_DIR")) {
            if (!responde())
                motivo_ = QStringLiteral("the CUPS daemon of PESAGEM_CUPS_DIR does not answer at ") +
                          qEnvironmentVariable("CUPS_SERVER");
            return;
        }
        // Only these two folders are searched, not PATH, which often lacks them for an ordinary
        // user.
        if (QStandardPaths::findExecutable(QStringLiteral("cupsd"),
                                           {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")})
                .isEmpty()) {
            motivo_ = QStringLiteral("no CUPS daemon: cupsd is not installed (Debian package cups-daemon)");
            return;
        }
        // The script's watcher stops the daemon and removes its folder when this program ends, even
        // when it aborts: nothing here has to run at the end.
        QTemporaryDir pasta(QDir::tempPath() + QStringLiteral("/pesagem-cups-XXXXXX"));
        // The daemon goes on using the folder after this local object is destroyed.
        pasta.setAutoRemove(false);
        QProcess processo;
        processo.start(QStringLiteral("bash"),
                       {script(), QStringLiteral("start"), pasta.path(), QStringLiteral("--stop-with"),
                        QString::number(QCoreApplication::applicationPid())});
        processo.waitForFinished(60000);
        const QString saida = QString::fromLocal8Bit(processo.readAllStandardOutput());
        // Multiline mode lets ^ and $ match at each line of the output: export
        // CUPS_SERVER='/tmp/x/sock' gives the name CUPS_SERVER and the value /tmp/x/sock. Other
        // lines are passed over.
        static const QRegularExpression exportacao(QStringLiteral("^export ([A-Z_]+)='([^']*)'$"),
                                                   QRegularExpression::MultilineOption);
        for (auto it = exportacao.globalMatch(saida); it.hasNext();) {
            const auto m = it.next();
            // Has to happen before responde() below, which takes the address from cupsServer();
            // commands started later inherit it too.
            qputenv(m.captured(1).toLocal8Bit().constData(), m.captured(2).toLocal8Bit());
        }
        if (processo.exitCode() != 0 || qEnvironmentVariableIsEmpty("PESAGEM_CUPS_DIR") || !responde())
            motivo_ = QStringLiteral("the CUPS daemon did not start: ") +
                      QString::fromLocal8Bit(processo.readAllStandardError());
    }

    static bool responde() {
        // A connection made within 10 seconds counts as an answer; no IPP request is sent.
        http_t* http = httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, HTTP_ENCRYPTION_IF_REQUESTED,
                                    1, 10000, nullptr);
        if (!http)
            return false;
        httpClose(http);
        return true;
    }

    QString motivo_;
};

// Read anew at each call, so while a ServidorCupsProprio has replaced the variable, this is the
// private daemon's folder.
QString pastaServidor() {
    return qEnvironmentVariable("PESAGEM_CUPS_DIR");
}

} // namespace

QString motivoSemServidor() {
    return Servidor::instancia().motivo();
}

bool servidorExigido() {
    return qEnvironmentVariableIntValue("PESAGEM_REQUIRE_CUPS") == 1;
}

// A failed assertion leaves only this function: the test is marked as failed, but the caller
// carries on with its next statement.
void comando(const QString& programa, const QStringList& argumentos) {
    QProcess processo;
    processo.start(programa, argumentos);
    const bool terminou = processo.waitForFinished(30000);
    ASSERT_TRUE(terminou && processo.exitStatus() == QProcess::NormalExit && processo.exitCode() == 0)
        << programa.toStdString() << " " << argumentos.join(QLatin1Char(' ')).toStdString() << ": "
        << processo.readAllStandardError().toStdString();
}

FilaCupsTeste::FilaCupsTeste(const QString& parteDoNome) {
    static int contador = 0;
    nome_ = QStringLiteral("PESAGEM_%1_%2_%3")
                .arg(parteDoNome)
                .arg(QCoreApplication::applicationPid())
                .arg(++contador);
    // The lock file is in the daemon's folder, so processes using different daemons don't wait for
    // each other. The lock belongs to this one opening of the file: a second GENERIC queue on the
    // same daemon waits here until the first is destroyed, even within one process. O_CLOEXEC
    // keeps the lock from passing to the commands started below.
    if (parteDoNome.toUpper().contains(QLatin1String("GENERIC"))) {
        const QByteArray arquivo = QFile::encodeName(pastaServidor() + QStringLiteral("/generic.lock"));
        trava_ = ::open(arquivo.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (trava_ >= 0)
            ::flock(trava_, LOCK_EX);
    }
    QObject::connect(&servidor_, &QTcpServer::newConnection, &servidor_, [this] {
        while (QTcpSocket* conexao = servidor_.nextPendingConnection()) {
            auto dados = std::make_shared<QByteArray>();
            QObject::connect(conexao, &QTcpSocket::readyRead, conexao,
                             [conexao, dados] { *dados += conexao->readAll(); });
            // The socket closing marks the end of a job, so jobs are listed in the order their
            // connections end, and one that carried nothing adds an empty entry. The last read
            // takes bytes still buffered.
            QObject::connect(conexao, &QTcpSocket::disconnected, conexao, [this, conexao, dados] {
                *dados += conexao->readAll();
                trabalhos_ << *dados;
                // Deletion is deferred because the socket is still emitting this signal.
                conexao->deleteLater();
            });
        }
    });
    // The system picks a free port here, and porta() needs it for the device address below.
    servidor_.listen(QHostAddress::LocalHost);
    // After -p, the -E option enables the queue and makes it accept jobs.
    comando(QStringLiteral("lpadmin"),
            {QStringLiteral("-p"), nome_, QStringLiteral("-E"), QStringLiteral("-v"),
             QStringLiteral("socket://127.0.0.1:%1").arg(porta())});
}

FilaCupsTeste::~FilaCupsTeste() {
    // A job's connection still open (a device connection the spooler has not closed yet) is closed
    // with the listener, after the jobs list has ended: its handlers must not run then.
    for (QTcpSocket* conexao : servidor_.findChildren<QTcpSocket*>())
        QObject::disconnect(conexao, nullptr, nullptr, nullptr);
    servidor_.close();
    padrao_.reset();
    QProcess::execute(QStringLiteral("lpadmin"), {QStringLiteral("-x"), nome_});
    if (trava_ >= 0)
        ::close(trava_);
}

// Counts from the queue's creation, not from the last call: after one job has arrived, wait for 2
// to see the next.
bool FilaCupsTeste::esperarTrabalhos(qsizetype quantidade, int ms) {
    return QTest::qWaitFor([&] { return trabalhos_.size() >= quantidade; }, ms);
}

// Counts jobs of all users, held ones included; -1 when the request fails.
int FilaCupsTeste::trabalhosPendentes() const {
    cups_job_t* lista = nullptr;
    const int quantidade =
        cupsGetJobs2(CUPS_HTTP_DEFAULT, &lista, nome_.toUtf8().constData(), 0, CUPS_WHICHJOBS_ACTIVE);
    cupsFreeJobs(quantidade, lista);
    return quantidade;
}

namespace {

// Runs the daemon script with `argumentos`; its exports, or the reason it failed.
bool executarScript(const QStringList& argumentos, QList<std::pair<QByteArray, QByteArray>>& exportado,
                    QString& motivo) {
    QProcess processo;
    processo.start(QStringLiteral("bash"),
                   QStringList{QStringLiteral(PESAGEM_FONTES "/scripts/cups_server.sh")} + argumentos);
    const bool terminou = processo.waitForFinished(60000);
    const QString saida = QString::fromLocal8Bit(processo.readAllStandardOutput());
    static const QRegularExpression exportacao(QStringLiteral("^export ([A-Z_]+)='([^']*)'$"),
                                               QRegularExpression::MultilineOption);
    // The exports are handed back instead of set, so the caller can limit them to its own
    // lifetime.
    for (auto it = exportacao.globalMatch(saida); it.hasNext();) {
        const auto m = it.next();
        exportado.append({m.captured(1).toLocal8Bit(), m.captured(2).toLocal8Bit()});
    }
    if (terminou && processo.exitStatus() == QProcess::NormalExit && processo.exitCode() == 0)
        return true;
    motivo = QStringLiteral("cups_server.sh %1: ").arg(argumentos.join(QLatin1Char(' '))) +
             QString::fromLocal8Bit(processo.readAllStandardError());
    return false;
}

} // namespace

ServidorCupsProprio::ServidorCupsProprio(bool tcp, bool autenticacao) {
    QTemporaryDir pasta(QDir::tempPath() + QStringLiteral("/pesagem-cups-proprio-XXXXXX"));
    // The destructor removes the folder, once the daemon has been stopped.
    pasta.setAutoRemove(false);
    pasta_ = pasta.path();
    QStringList argumentos{QStringLiteral("start"), pasta_};
    quint16 porta = 0;
    if (tcp) {
        // A port free a moment ago.
        QTcpServer livre;
        // The listener is destroyed at the end of this block, which frees the port for the daemon.
        livre.listen(QHostAddress::LocalHost);
        porta = livre.serverPort();
        argumentos << QString::number(porta);
    }
    if (autenticacao)
        argumentos << QStringLiteral("--auth");
    argumentos << QStringLiteral("--stop-with") << QString::number(QCoreApplication::applicationPid());
    QList<std::pair<QByteArray, QByteArray>> exportado;
    if (!executarScript(argumentos, exportado, motivo_))
        return;
    for (const auto& [nome, valor] : exportado) {
        if (nome == "CUPS_SERVER")
            servidor_.emplace("CUPS_SERVER", tcp ? "127.0.0.1:" + QByteArray::number(porta) : valor);
        else if (nome == "CUPS_SERVERROOT")
            raizCliente_.emplace("CUPS_SERVERROOT", valor);
        else if (nome == "PESAGEM_CUPS_DIR")
            pastaServidor_.emplace("PESAGEM_CUPS_DIR", valor);
    }
    if (!servidor_ || !pastaServidor_)
        motivo_ = QStringLiteral("cups_server.sh start printed no CUPS_SERVER");
    // This thread's libcups read the server once; it reads it again from the environment.
    cupsSetServer(nullptr);
}

// The daemon is stopped first; libcups is told to forget its server only after the variables are
// restored, or it could pick up the private address again.
ServidorCupsProprio::~ServidorCupsProprio() {
    QList<std::pair<QByteArray, QByteArray>> exportado;
    QString motivo;
    executarScript({QStringLiteral("stop"), pasta_}, exportado, motivo);
    servidor_.reset();
    raizCliente_.reset();
    pastaServidor_.reset();
    cupsSetServer(nullptr);
    QDir(pasta_).removeRecursively();
}

// A failed restart fills motivo_, so iniciado() turns false from then on.
bool ServidorCupsProprio::reiniciar() {
    QList<std::pair<QByteArray, QByteArray>> exportado;
    return executarScript({QStringLiteral("restart"), pasta_}, exportado, motivo_);
}

void FilaCupsTeste::rejeitar() {
    comando(QStringLiteral("cupsreject"), {nome_});
}
void FilaCupsTeste::aceitar() {
    comando(QStringLiteral("cupsaccept"), {nome_});
}
// Jobs are still accepted meanwhile and show up in trabalhosPendentes().
void FilaCupsTeste::parar() {
    comando(QStringLiteral("cupsdisable"), {nome_});
}
void FilaCupsTeste::retomar() {
    comando(QStringLiteral("cupsenable"), {nome_});
}

// LPDEST takes precedence over the spooler's default, so the daemon's own setting stays as it is
// for other processes.
void FilaCupsTeste::tornarPadraoDoProcesso() {
    padrao_.reset();
    padrao_.emplace("LPDEST", nome_.toUtf8());
}

} // namespace cupsteste
