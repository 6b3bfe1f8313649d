#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTcpServer>

#include <memory>
#include <optional>

#include "testsupport/scoped_environment.h"

// Printing tests against a real CUPS daemon.
//
// The daemon is the one of the test run (scripts/cups_server.sh, which exports CUPS_SERVER and
// PESAGEM_CUPS_DIR); without one, the test program starts its own through that script in a folder of
// its own, and the script's watcher stops it and removes the folder when the program ends (aborted or
// killed included). When no daemon can be had, the tests that need it are skipped with
// the reason, or fail when PESAGEM_REQUIRE_CUPS=1 (set by the project's test command).
namespace cupsteste {

// Use at the start of a test (or its SetUp) that needs the daemon.
#define PESAGEM_EXIGE_CUPS()                                                                                 \
    do {                                                                                                     \
        const QString motivo_ = ::cupsteste::motivoSemServidor();                                            \
        if (!motivo_.isEmpty()) {                                                                            \
            if (::cupsteste::servidorExigido())                                                              \
                FAIL() << "PESAGEM_REQUIRE_CUPS is set but " << motivo_.toStdString();                       \
            GTEST_SKIP() << motivo_.toStdString();                                                           \
        }                                                                                                    \
    } while (false)

// Empty when the daemon answers; otherwise why there is none.
QString motivoSemServidor();
bool servidorExigido();

// A raw queue of the daemon (no driver: the bytes of a job reach the device unchanged) whose device is
// a TCP listener of the test on the loopback: socket://127.0.0.1:<port>. Each job the spooler prints
// arrives as one connection; trabalhos() holds what each one carried, in order.
//
// Its name is "PESAGEM_" + `parteDoNome` + "_" + pid + "_" + n. A queue whose name contains GENERIC
// holds a lock shared by every test process of the daemon for its lifetime, so that the "first
// printer whose name contains GENERIC" is its own. The queue is deleted at the end.
class FilaCupsTeste {
  public:
    explicit FilaCupsTeste(const QString& parteDoNome = QStringLiteral("GENERIC"));
    ~FilaCupsTeste();
    FilaCupsTeste(const FilaCupsTeste&) = delete;
    FilaCupsTeste& operator=(const FilaCupsTeste&) = delete;

    const QString& nome() const { return nome_; }
    quint16 porta() const { return servidor_.serverPort(); }

    // Jobs received whole, in order.
    const QList<QByteArray>& trabalhos() const { return trabalhos_; }
    // Runs the event loop until `quantidade` jobs have arrived or `ms` have passed.
    bool esperarTrabalhos(qsizetype quantidade, int ms = 30000);
    // Jobs the spooler still holds (not completed, not cancelled).
    int trabalhosPendentes() const;

    // The queue's states, as an administrator sets them.
    void rejeitar(); // refuses new jobs
    void aceitar();
    void parar(); // holds jobs without printing them
    void retomar();

    // This queue becomes the default printer of this process (LPDEST), until the object ends.
    void tornarPadraoDoProcesso();

  private:
    QString nome_;
    QTcpServer servidor_;
    QList<QByteArray> trabalhos_;
    int trava_ = -1;
    std::optional<testsupport::ScopedEnvironment> padrao_;
};

// A CUPS daemon of one test alone, for what would disturb the other tests of the run's daemon (a
// restart): started through scripts/cups_server.sh in a folder of its own, with a watcher that stops it
// when the program ends. While the object lives, the process (its environment: this thread's libcups,
// threads started later and the CUPS commands) goes to it: over its Unix socket, or with `tcp` over
// TCP on the loopback (as to a spooler on another machine). With `autenticacao` it creates jobs only
// for an authenticated user (cups_server.sh --auth; over the socket, the client's own identity).
// Check iniciado() (or motivo()) first.
class ServidorCupsProprio {
  public:
    explicit ServidorCupsProprio(bool tcp = false, bool autenticacao = false);
    ~ServidorCupsProprio();
    ServidorCupsProprio(const ServidorCupsProprio&) = delete;
    ServidorCupsProprio& operator=(const ServidorCupsProprio&) = delete;

    bool iniciado() const { return motivo_.isEmpty(); }
    const QString& motivo() const { return motivo_; }
    // Stops the daemon and starts it again on the same state (its queues stay); its clients'
    // connections end.
    bool reiniciar();

  private:
    QString pasta_;
    QString motivo_;
    std::optional<testsupport::ScopedEnvironment> servidor_;
    std::optional<testsupport::ScopedEnvironment> raizCliente_;
    std::optional<testsupport::ScopedEnvironment> pastaServidor_;
};

// Runs a CUPS command (lpadmin, cupsreject, ...) against the daemon; fails the test when it fails.
void comando(const QString& programa, const QStringList& argumentos);

} // namespace cupsteste
