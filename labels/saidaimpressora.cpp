#include "labels/saidaimpressora.h"
#include "session/logging_rules.h"

#include "labels/registroetiquetas.h"

#include "session/installation_settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cups/cups.h>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

int esperaEscritaPortaMs() {
    bool ok = false;
    const int ms = InstallationSettings::value(QStringLiteral("printers/write_timeout_ms"),
                                               "PESAGEM_PRINTER_WRITE_TIMEOUT_MS")
                       .toInt(&ok);
    return ok && ms > 0 ? ms : 30000;
}

namespace {

// Where a port's path lies: its folder resolved (links and ".." included).
struct LugarPorta {
    bool dispositivos = false;   // in /dev or below it: nothing is created there
    bool pastaDoSistema = false; // a folder of root's that nobody else may write to
};

LugarPorta lugarPorta(const QString& caminho) {
    const QFileInfo arquivo(caminho);
    QString pasta = QFileInfo(arquivo.absolutePath()).canonicalFilePath();
    if (pasta.isEmpty())
        pasta = QDir::cleanPath(arquivo.absolutePath());
    LugarPorta lugar;
    lugar.dispositivos = pasta == QLatin1String("/dev") || pasta.startsWith(QLatin1String("/dev/"));
    struct stat info {};
    lugar.pastaDoSistema = ::stat(QFile::encodeName(pasta).constData(), &info) == 0 && info.st_uid == 0 &&
                           (info.st_mode & (S_IWGRP | S_IWOTH)) == 0;
    return lugar;
}

} // namespace

FalhaPorta escreverNaPorta(const QString& caminho, const QByteArray& dados) {
    const QByteArray nome = QFile::encodeName(caminho);
    // Non-blocking: neither the open of a serial line nor a printer that stops taking data may hold
    // the calling thread for ever.
    // A symbolic link as the last component is followed only in a device folder that only root can
    // change (the stable names /dev/serial/by-id/...); anywhere else a link planted where a port is
    // expected would make the label empty or overwrite whatever file it points to.
    const LugarPorta lugar = lugarPorta(caminho);
    int modo = O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK;
    if (!(lugar.dispositivos && lugar.pastaDoSistema))
        modo |= O_NOFOLLOW;
    if (!lugar.dispositivos)
        modo |= O_CREAT | O_TRUNC;
    int fd = -1;
    do
        fd = ::open(nome.constData(), modo, 0666);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return FalhaPorta::abrir;
    const int espera = esperaEscritaPortaMs();
    FalhaPorta falha = FalhaPorta::nenhuma;
    const char* p = dados.constData();
    qsizetype faltam = dados.size();
    while (faltam > 0) {
        const ssize_t escritos = ::write(fd, p, static_cast<size_t>(faltam));
        if (escritos < 0 && errno == EINTR)
            continue;
        if (escritos < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd pronto{fd, POLLOUT, 0};
            int r = 0;
            do
                r = ::poll(&pronto, 1, espera);
            while (r < 0 && errno == EINTR);
            if (r > 0 && (pronto.revents & POLLOUT))
                continue;
            falha = FalhaPorta::escrever;
            break;
        }
        if (escritos <= 0) {
            falha = FalhaPorta::escrever;
            break;
        }
        p += escritos;
        faltam -= escritos;
    }
    // What a stalled terminal still holds is dropped, so that closing does not wait for it.
    if (falha != FalhaPorta::nenhuma && ::isatty(fd))
        ::tcflush(fd, TCOFLUSH);
    if (::close(fd) != 0 && errno != EINTR && falha == FalhaPorta::nenhuma)
        falha = FalhaPorta::fechar;
    return falha;
}

TrabalhoCups::~TrabalhoCups() {
    cancelar();
}

namespace {

// Resource and URI of a queue of the spooler.
QByteArray recursoFila(const QByteArray& impressora) {
    return "/printers/" + impressora;
}

QByteArray uriFila(const QByteArray& impressora) {
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0, "/printers/%s",
                     impressora.constData());
    return QByteArray(uri);
}

// One request on the thread's default connection; the response, or nullptr when it failed.
struct Resposta {
    ipp_t* ipp = nullptr;
    explicit Resposta(ipp_t* r) : ipp(r) {}
    ~Resposta() { ippDelete(ipp); }
    Resposta(const Resposta&) = delete;
    Resposta& operator=(const Resposta&) = delete;
    bool ok() const { return ipp && cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE; }
};

} // namespace

QStringList nomesImpressoras() {
    ipp_t* pedido = ippNewRequest(IPP_OP_CUPS_GET_PRINTERS);
    ippAddString(pedido, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr, "printer-name");
    const Resposta resposta(cupsDoRequest(CUPS_HTTP_DEFAULT, pedido, "/"));
    QStringList nomes;
    if (!resposta.ok())
        return nomes;
    for (ipp_attribute_t* a = ippFindAttribute(resposta.ipp, "printer-name", IPP_TAG_NAME); a;
         a = ippFindNextAttribute(resposta.ipp, "printer-name", IPP_TAG_NAME))
        nomes << QString::fromUtf8(ippGetString(a, 0, nullptr));
    return nomes;
}

bool imprimirTrabalho(const QString& impressora, const QByteArray& dados, const char* formato,
                      const QString& titulo) {
    if (impressora.isEmpty())
        return false;
    const QByteArray nome = impressora.toUtf8();
    const QByteArray recurso = recursoFila(nome);
    const QByteArray nomeTrabalho = titulo.toUtf8();
    ipp_t* pedido = ippNewRequest(IPP_OP_PRINT_JOB);
    ippAddString(pedido, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uriFila(nome).constData());
    ippAddString(pedido, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddString(pedido, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, nomeTrabalho.constData());
    ippAddString(pedido, IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr, formato);
    // The length of the whole body: the request's attributes, then the document.
    http_status_t status = cupsSendRequest(CUPS_HTTP_DEFAULT, pedido, recurso.constData(),
                                           ippLength(pedido) + static_cast<size_t>(dados.size()));
    ippDelete(pedido);
    if (status == HTTP_STATUS_CONTINUE && !dados.isEmpty())
        status =
            cupsWriteRequestData(CUPS_HTTP_DEFAULT, dados.constData(), static_cast<size_t>(dados.size()));
    // The response is read also after a failed write, so that the connection can take the next request.
    const Resposta resposta(cupsGetResponse(CUPS_HTTP_DEFAULT, recurso.constData()));
    return status == HTTP_STATUS_CONTINUE && resposta.ok();
}

EstadoFila TrabalhoCups::estadoFila(const QString& impressora) {
    if (impressora.isEmpty())
        return EstadoFila::inexistente;
    const QByteArray nome = impressora.toUtf8();
    ipp_t* pedido = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(pedido, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uriFila(nome).constData());
    static const char* const atributos[] = {"printer-state", "printer-is-accepting-jobs"};
    ippAddStrings(pedido, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr, atributos);
    const Resposta resposta(cupsDoRequest(CUPS_HTTP_DEFAULT, pedido, recursoFila(nome).constData()));
    if (!resposta.ok())
        return EstadoFila::inexistente;
    ipp_attribute_t* estado = ippFindAttribute(resposta.ipp, "printer-state", IPP_TAG_ENUM);
    ipp_attribute_t* aceita = ippFindAttribute(resposta.ipp, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
    if ((estado && ippGetInteger(estado, 0) == IPP_PSTATE_STOPPED) || (aceita && !ippGetBoolean(aceita, 0)))
        return EstadoFila::parada;
    return EstadoFila::pronta;
}

void TrabalhoCups::registrarFalha() {
    const ipp_status_t status = cupsLastError();
    codigo_ = status <= IPP_STATUS_OK_EVENTS_COMPLETE ? static_cast<int>(IPP_STATUS_ERROR_INTERNAL)
                                                      : static_cast<int>(status);
}

bool TrabalhoCups::criar(const QString& impressora, const QString& titulo) {
    cancelar();
    impressora_ = impressora.toUtf8();
    titulo_ = titulo.toUtf8();
    // Create-Job by hand: one request, where the library's helper first reads all of the queue's
    // attributes.
    ipp_t* pedido = ippNewRequest(IPP_OP_CREATE_JOB);
    ippAddString(pedido, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr,
                 uriFila(impressora_).constData());
    ippAddString(pedido, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
    ippAddString(pedido, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, titulo_.constData());
    const Resposta resposta(cupsDoRequest(CUPS_HTTP_DEFAULT, pedido, recursoFila(impressora_).constData()));
    ipp_attribute_t* id = resposta.ok() ? ippFindAttribute(resposta.ipp, "job-id", IPP_TAG_INTEGER) : nullptr;
    job_ = id ? ippGetInteger(id, 0) : 0;
    if (job_ <= 0) {
        job_ = 0;
        registrarFalha();
        return false;
    }
    return true;
}

bool TrabalhoCups::enviar(const QByteArray& dados, const char* formato) {
    if (job_ <= 0 || documentoAberto_)
        return false;
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, impressora_.constData(), job_, titulo_.constData(), formato,
                          1) != HTTP_STATUS_CONTINUE) {
        registrarFalha();
        cancelar();
        return false;
    }
    documentoAberto_ = true;
    if (!dados.isEmpty() && cupsWriteRequestData(CUPS_HTTP_DEFAULT, dados.constData(),
                                                 static_cast<size_t>(dados.size())) != HTTP_STATUS_CONTINUE) {
        registrarFalha();
        cancelar();
        return false;
    }
    return true;
}

bool TrabalhoCups::concluir() {
    if (!documentoAberto_)
        return false;
    documentoAberto_ = false;
    if (cupsFinishDocument(CUPS_HTTP_DEFAULT, impressora_.constData()) > IPP_STATUS_OK_EVENTS_COMPLETE) {
        qCWarning(lcEtiquetas).noquote() << terminalParaRegistro()
                                         << QStringLiteral("Fila %1: trabalho %2 recusado (%3)")
                                                .arg(QString::fromUtf8(impressora_))
                                                .arg(job_)
                                                .arg(QString::fromUtf8(cupsLastErrorString()));
        registrarFalha();
        cancelar();
        return false;
    }
    qCInfo(lcEtiquetas).noquote()
        << terminalParaRegistro()
        << QStringLiteral("Fila %1: trabalho %2 concluído").arg(QString::fromUtf8(impressora_)).arg(job_);
    job_ = 0;
    return true;
}

void TrabalhoCups::cancelar() {
    if (documentoAberto_) {
        // The request under way must be ended before the connection takes another one.
        documentoAberto_ = false;
        cupsFinishDocument(CUPS_HTTP_DEFAULT, impressora_.constData());
    }
    if (job_ > 0)
        cupsCancelJob2(CUPS_HTTP_DEFAULT, impressora_.constData(), job_, 0);
    job_ = 0;
}
