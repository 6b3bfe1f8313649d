#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>

// The ways out of label printing, used by impressora.cpp and arquivoimpressao.cpp.

// Where writing to a printer port failed.
enum class FalhaPorta { nenhuma, abrir, escrever, fechar };

// Writes `dados` to the device or file `caminho`: opened for writing (a file is created or emptied;
// nothing is created in /dev or below it, where a missing device is a failure to open; a symbolic
// link as the last component fails to open, except in a folder of /dev that only root may change),
// written whole, closed.
// A device that takes no data for esperaEscritaPortaMs() is a write failure.
FalhaPorta escreverNaPorta(const QString& caminho, const QByteArray& dados);

// How long a printer port may refuse data: key "printers/write_timeout_ms" of the installation
// settings, environment PESAGEM_PRINTER_WRITE_TIMEOUT_MS; 30000 when unset.
int esperaEscritaPortaMs();

// Names of the spooler's queues, in its order (by name), as the spooler lists them now.
QStringList nomesImpressoras();

// The same names as this process's last listing of them (nomesImpressoras, or this function when it
// listed them) showed, when that listing was taken from the spooler of now on the connection of now
// less than `idadeMaxima` ago; otherwise listed anew. `guardada` (if given) tells which. A listing
// that failed is not kept.
QStringList nomesImpressorasRecentes(std::chrono::milliseconds idadeMaxima, bool* guardada = nullptr);

// The default destination (LPDEST, PRINTER, lpoptions, the spooler's default); empty when none.
QString impressoraPadraoDoSpooler();

// A queue of the spooler: unknown; stopped or refusing jobs (a job would not print, or not be taken);
// ready.
enum class EstadoFila { inexistente, parada, pronta };

// Every request to the spooler goes over one connection of the process (to cupsServer(), ippPort(),
// with cupsEncryption(): what libcups' default connection would use), one request or job at a time,
// kept across jobs and threads and made anew when the spooler closed it or was restarted. A request
// that failed on a kept connection before a job could have been created is made once more on a fresh
// one; nothing that may have created a job is repeated.

// One job of one document in one request (Print-Job): `dados` of MIME type `formato` on the queue
// `impressora`, named `titulo`. False when the spooler refused it or the request failed; then
// `codigo` (if given) takes the spooler's status (IPP_STATUS_ERROR_NOT_FOUND: no such queue;
// IPP_STATUS_ERROR_SERVICE_UNAVAILABLE: the spooler could not be reached).
bool imprimirTrabalho(const QString& impressora, const QByteArray& dados, const char* formato,
                      const QString& titulo, int* codigo = nullptr);

// One spooler job of one document through libcups, step by step, so that callers can tell which step
// failed. The job has the process's connection to itself from its creation to its end (finished,
// failed or cancelled): make no other spooler request on the same thread in between.
// A job created and not finished is cancelled when the object ends.
class TrabalhoCups {
  public:
    TrabalhoCups();
    ~TrabalhoCups();
    TrabalhoCups(const TrabalhoCups&) = delete;
    TrabalhoCups& operator=(const TrabalhoCups&) = delete;

    // What the spooler says of the queue `impressora`. When it is not known, `codigo` (if given) takes
    // the spooler's status (IPP_STATUS_ERROR_SERVICE_UNAVAILABLE when it could not be reached).
    static EstadoFila estadoFila(const QString& impressora, int* codigo = nullptr);

    // Creates the job on `impressora`.
    bool criar(const QString& impressora, const QString& titulo);
    // Sends the job's only document, `dados` of MIME type `formato` ("application/vnd.cups-raw",
    // "text/plain").
    bool enviar(const QByteArray& dados, const char* formato);
    // Ends the document: the job is then scheduled.
    bool concluir();
    // Cancels the job, when one was created and not finished.
    void cancelar();

    // The spooler's status of the last failed step (an IPP status, never 0 after a failure).
    int codigo() const { return codigo_; }

  private:
    struct Uso; // the process's connection, held from Create-Job to the job's end

    // Keeps the spooler's status of a failed step (`status`, or no connection at all).
    void registrarFalha(int status);
    void liberar();

    QByteArray impressora_;
    QByteArray titulo_;
    int job_ = 0;
    bool documentoAberto_ = false;
    int codigo_ = 0;
    std::unique_ptr<Uso> uso_;
};
