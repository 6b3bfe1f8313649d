#include "labels/saidaimpressora.h"
#include "session/logging_rules.h"

#include "labels/registroetiquetas.h"

#include "session/installation_settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cups/cups.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <strings.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <mutex>
#include <optional>
#include <utility>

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

struct FecharHttp {
    void operator()(http_t* http) const { httpClose(http); }
};

// The process's one connection to the spooler.
//
// Labels are printed from a thread of their run (the generation thread ends with its run), and
// libcups' default connection is one per thread, so each run would make its own connection. Nothing
// that prints lives longer than a run, so the connection belongs to the process: a function-local
// object, behind a mutex because an http_t takes one request at a time (a job holds it from
// Create-Job to the end of its document). It is made on first use, closed when the process ends.
class ConexaoSpooler {
  public:
    static ConexaoSpooler& doProcesso() {
        static ConexaoSpooler conexao;
        return conexao;
    }

    std::mutex mutex;

    // Under the mutex. The connection for the next request: the kept one while the spooler holds it
    // open, else a fresh one; nullptr when the spooler cannot be reached. `reusada`: whether it was
    // kept from an earlier request (a failure on it may be the spooler having closed it meanwhile).
    http_t* abrir(bool& reusada) {
        const char* servidor = cupsServer();
        const int porta = ippPort();
        const http_encryption_t cifra = cupsEncryption();
        // Another server (CUPS_SERVER, cupsSetServer() on this thread): the kept connection is not its.
        if (http_ && (servidor_ != servidor || porta_ != porta || cifra_ != cifra))
            http_.reset();
        reusada = false;
        if (http_ && !fechadaPeloServidor()) {
            reusada = true;
            return http_.get();
        }
        // A new connection: the spooler may have restarted or be another one; its queues are listed
        // anew.
        listagem_.reset();
        if (http_ && httpReconnect2(http_.get(), kEsperaConexaoMs, nullptr) != 0)
            http_.reset();
        if (!http_) {
            http_.reset(
                httpConnect2(servidor, porta, nullptr, AF_UNSPEC, cifra, 1, kEsperaConexaoMs, nullptr));
            servidor_ = servidor;
            porta_ = porta;
            cifra_ = cifra;
        }
        return http_.get();
    }

    // Under the mutex: the connection may be out of step (a request cut off, no response read); the
    // next request makes a fresh one.
    void descartar() { http_.reset(); }

    // Under the mutex, after abrir: the last listing of the spooler's queues taken on the connection
    // abrir gave, when it is younger than `idadeMaxima`.
    std::optional<QStringList> listagem(std::chrono::milliseconds idadeMaxima) const {
        if (!http_ || !listagem_ || std::chrono::steady_clock::now() - listagem_->quando >= idadeMaxima)
            return std::nullopt;
        return listagem_->nomes;
    }
    void guardarListagem(const QStringList& nomes) {
        listagem_ = Listagem{nomes, std::chrono::steady_clock::now()};
    }

  private:
    static constexpr int kEsperaConexaoMs = 30000;

    ConexaoSpooler() = default;

    // Between requests nothing is due from the spooler: anything to read (the end of the stream
    // above all), a hang-up or an error means it has closed the connection, on a restart or on its
    // idle timeout; an answer that ended with "Connection: close" means it is closing it.
    bool fechadaPeloServidor() const {
        if (httpGetReady(http_.get()) > 0)
            return true;
        const char* conexao = httpGetField(http_.get(), HTTP_FIELD_CONNECTION);
        if (conexao && ::strcasecmp(conexao, "close") == 0)
            return true;
        pollfd pronto{httpGetFd(http_.get()), POLLIN, 0};
        int r = 0;
        do
            r = ::poll(&pronto, 1, 0);
        while (r < 0 && errno == EINTR);
        return r != 0;
    }

    struct Listagem {
        QStringList nomes;
        std::chrono::steady_clock::time_point quando;
    };

    std::unique_ptr<http_t, FecharHttp> http_;
    std::optional<Listagem> listagem_;
    QByteArray servidor_;
    int porta_ = 0;
    http_encryption_t cifra_ = HTTP_ENCRYPTION_IF_REQUESTED;
};

// The process's connection to the spooler to oneself while the object lives.
class UsoSpooler {
  public:
    UsoSpooler() : conexao_(ConexaoSpooler::doProcesso()), trava_(conexao_.mutex) {}

    // The connection for the next request (see ConexaoSpooler::abrir); nullptr when the spooler
    // cannot be reached.
    http_t* http() {
        http_t* http = conexao_.abrir(reusada_);
        if (!http)
            falhaConexao_ = true;
        return http;
    }
    // Whether the connection http() gave last was kept from an earlier request.
    bool reusada() const { return reusada_; }
    // Whether http() found no spooler.
    bool semConexao() const { return falhaConexao_; }
    void descartar() { conexao_.descartar(); }
    ConexaoSpooler& conexao() { return conexao_; }

  private:
    ConexaoSpooler& conexao_;
    std::lock_guard<std::mutex> trava_;
    bool reusada_ = false;
    bool falhaConexao_ = false;
};

// One response, or nullptr when the request failed, with the spooler's status: the response's, or
// what the library set when it made the request; IPP_STATUS_ERROR_INTERNAL when no response came.
struct Resposta {
    ipp_t* ipp = nullptr;
    ipp_status_t status = IPP_STATUS_ERROR_INTERNAL;
    explicit Resposta(ipp_t* r) : ipp(r) {
        if (ipp)
            status = ippGetStatusCode(ipp);
    }
    Resposta(ipp_t* r, ipp_status_t s) : ipp(r), status(s) {}
    ~Resposta() { ippDelete(ipp); }
    Resposta(const Resposta&) = delete;
    Resposta& operator=(const Resposta&) = delete;
    Resposta(Resposta&& outra) noexcept : ipp(std::exchange(outra.ipp, nullptr)), status(outra.status) {}
    Resposta& operator=(Resposta&&) = delete;
    bool ok() const { return ipp && status <= IPP_STATUS_OK_EVENTS_COMPLETE; }
};

// Sends the HTTP header and the IPP message of `pedido` as a POST of `comprimento` bytes (the IPP
// message and the document that follows it; CUPS_LENGTH_VARIABLE: in chunks), as cupsSendRequest
// does but without "Expect: 100-continue": the library waits there for the spooler's "100 Continue"
// between the header and the body, one more round trip per request to a spooler that may be busy.
// The document follows with cupsWriteRequestData, the response is read with cupsGetResponse. A
// refusal at the HTTP level (authentication, encryption) then comes as the response, after the whole
// body; see pedirComDocumento. HTTP_STATUS_CONTINUE when the IPP message went out, HTTP_STATUS_ERROR
// when the connection failed or is out of step (nothing whole reached the spooler).
http_status_t enviarPedido(http_t* http, ipp_t* pedido, const char* recurso, size_t comprimento) {
    const http_state_t estado = httpGetState(http);
    if (estado == HTTP_STATE_GET_SEND || estado == HTTP_STATE_POST_SEND)
        httpFlush(http);
    else if (estado != HTTP_STATE_WAITING)
        return HTTP_STATUS_ERROR;
    // A "Local" authorization is one of the spooler's certificates, which may be stale (the library
    // drops it before each request too); Digest and Negotiate change their authorization for every
    // request, which only the library's own sending does.
    const char* autorizacao = httpGetAuthString(http);
    if (autorizacao && std::strncmp(autorizacao, "Local ", 6) == 0) {
        httpSetAuthString(http, nullptr, nullptr);
        autorizacao = nullptr;
    }
    if (autorizacao &&
        (std::strncmp(autorizacao, "Digest ", 7) == 0 || std::strncmp(autorizacao, "Negotiate", 9) == 0))
        return cupsSendRequest(http, pedido, recurso, comprimento);
    char data[256];
    httpClearFields(http); // also no Expect
    httpSetField(http, HTTP_FIELD_CONTENT_TYPE, "application/ipp");
    httpSetField(http, HTTP_FIELD_DATE, httpGetDateString2(std::time(nullptr), data, sizeof data));
    httpSetLength(http, comprimento);
    if (autorizacao)
        httpSetField(http, HTTP_FIELD_AUTHORIZATION, autorizacao);
    if (httpPost(http, recurso) != 0)
        return HTTP_STATUS_ERROR;
    ippSetState(pedido, IPP_STATE_IDLE);
    ipp_state_t ipp = IPP_STATE_IDLE;
    do
        ipp = ippWrite(http, pedido);
    while (ipp != IPP_STATE_DATA && ipp != IPP_STATE_ERROR);
    return ipp == IPP_STATE_DATA ? HTTP_STATUS_CONTINUE : HTTP_STATUS_ERROR;
}

// The response to the request sent last on `http`; nullptr when none came, or when the spooler refused
// the request at the HTTP level (httpGetStatus tells).
ipp_t* lerResposta(http_t* http, const char* recurso) {
    ipp_t* resposta = cupsGetResponse(http, recurso);
    if (resposta && httpGetState(http) != HTTP_STATE_WAITING)
        httpFlush(http);
    return resposta;
}

// Whether the spooler refused the request sent last at the HTTP level, before acting on it (it wants
// authentication or encryption, or refuses the resource): then nothing was done, and the request is
// made once more through the library's own sending, which authenticates, encrypts and sets the status
// that the callers read.
bool recusadoNoHttp(http_t* http) {
    return httpGetStatus(http) >= HTTP_STATUS_MULTIPLE_CHOICES;
}

// One request and its response on `http`: the IPP message of `pedido`, then `documento` in the same
// body (a Print-Job). `inteiro`: whether the whole request went out (without a response, the job may
// then exist).
Resposta pedirComDocumento(http_t* http, ipp_t* pedido, const char* recurso, const QByteArray& documento,
                           bool& inteiro) {
    const size_t comprimento = ippLength(pedido) + static_cast<size_t>(documento.size());
    const auto escreverDocumento = [&](http_status_t status) {
        if (status == HTTP_STATUS_CONTINUE && !documento.isEmpty())
            status = cupsWriteRequestData(http, documento.constData(), static_cast<size_t>(documento.size()));
        return status;
    };
    http_status_t status = escreverDocumento(enviarPedido(http, pedido, recurso, comprimento));
    inteiro = status == HTTP_STATUS_CONTINUE;
    // The response is read also after a failed write, so that the connection can take the next
    // request.
    ipp_t* resposta = lerResposta(http, recurso);
    if (resposta || !recusadoNoHttp(http))
        return Resposta(resposta);
    status = escreverDocumento(cupsSendRequest(http, pedido, recurso, comprimento));
    inteiro = status == HTTP_STATUS_CONTINUE;
    resposta = lerResposta(http, recurso);
    return Resposta(resposta, resposta ? ippGetStatusCode(resposta) : cupsLastError());
}

// One request without a document: the request `pedido()` makes, and its response.
template <typename FazPedido>
Resposta pedirSemDocumento(http_t* http, const FazPedido& pedido, const char* recurso) {
    ipp_t* primeiro = pedido();
    ipp_t* resposta = enviarPedido(http, primeiro, recurso, ippLength(primeiro)) == HTTP_STATUS_CONTINUE
                          ? lerResposta(http, recurso)
                          : nullptr;
    ippDelete(primeiro);
    if (resposta || !recusadoNoHttp(http))
        return Resposta(resposta);
    resposta = cupsDoRequest(http, pedido(), recurso);
    return Resposta(resposta, resposta ? ippGetStatusCode(resposta) : cupsLastError());
}

// One request whose repetition cannot print anything twice: a query, a cancellation, a Create-Job (a
// job whose creation's answer was lost gets no document, so it never prints).
// `pedido` makes the request. When no response came on a kept connection (the spooler closed it or
// restarted as the request went), the request is made once more on a fresh connection.
template <typename FazPedido>
Resposta pedirRepetivel(UsoSpooler& uso, const FazPedido& pedido, const char* recurso) {
    for (int vez = 0;; ++vez) {
        http_t* http = uso.http();
        if (!http)
            return Resposta(nullptr, IPP_STATUS_ERROR_SERVICE_UNAVAILABLE);
        const bool reusada = uso.reusada();
        Resposta resposta = pedirSemDocumento(http, pedido, recurso);
        if (resposta.ipp)
            return resposta;
        uso.descartar();
        if (!reusada || vez > 0)
            return resposta;
    }
}

} // namespace

namespace {

// Under `uso`: the spooler's queues, listed anew (and kept for nomesImpressorasRecentes); empty when
// the listing failed.
QStringList listarImpressoras(UsoSpooler& uso) {
    const Resposta resposta = pedirRepetivel(
        uso,
        [] {
            ipp_t* pedido = ippNewRequest(IPP_OP_CUPS_GET_PRINTERS);
            ippAddString(pedido, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                         "printer-name");
            return pedido;
        },
        "/");
    QStringList nomes;
    if (!resposta.ok())
        return nomes;
    for (ipp_attribute_t* a = ippFindAttribute(resposta.ipp, "printer-name", IPP_TAG_NAME); a;
         a = ippFindNextAttribute(resposta.ipp, "printer-name", IPP_TAG_NAME))
        nomes << QString::fromUtf8(ippGetString(a, 0, nullptr));
    uso.conexao().guardarListagem(nomes);
    return nomes;
}

} // namespace

QStringList nomesImpressoras() {
    UsoSpooler uso;
    return listarImpressoras(uso);
}

QStringList nomesImpressorasRecentes(std::chrono::milliseconds idadeMaxima, bool* guardada) {
    UsoSpooler uso;
    // The connection first: a listing of another spooler, or of one that has since closed the
    // connection (a restart), is not used.
    if (uso.http()) {
        if (std::optional<QStringList> nomes = uso.conexao().listagem(idadeMaxima)) {
            if (guardada)
                *guardada = true;
            return *nomes;
        }
    }
    if (guardada)
        *guardada = false;
    return listarImpressoras(uso);
}

QString impressoraPadraoDoSpooler() {
    UsoSpooler uso;
    for (int vez = 0;; ++vez) {
        http_t* http = uso.http();
        if (!http)
            return {};
        const bool reusada = uso.reusada();
        cups_dest_t* padrao = cupsGetNamedDest(http, nullptr, nullptr);
        if (padrao) {
            const QString nome = QString::fromUtf8(padrao->name);
            cupsFreeDests(1, padrao);
            return nome;
        }
        // No default is an answer; anything else may be the connection.
        if (cupsLastError() == IPP_STATUS_ERROR_NOT_FOUND || cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE)
            return {};
        uso.descartar();
        if (!reusada || vez > 0)
            return {};
    }
}

bool imprimirTrabalho(const QString& impressora, const QByteArray& dados, const char* formato,
                      const QString& titulo, int* codigo) {
    const auto recusado = [codigo](ipp_status_t status) {
        if (codigo)
            *codigo = static_cast<int>(status);
        return false;
    };
    if (impressora.isEmpty())
        return recusado(IPP_STATUS_ERROR_NOT_FOUND);
    const QByteArray nome = impressora.toUtf8();
    const QByteArray uri = uriFila(nome);
    const QByteArray recurso = recursoFila(nome);
    const QByteArray nomeTrabalho = titulo.toUtf8();
    UsoSpooler uso;
    for (int vez = 0;; ++vez) {
        http_t* http = uso.http();
        if (!http)
            return recusado(IPP_STATUS_ERROR_SERVICE_UNAVAILABLE);
        const bool reusada = uso.reusada();
        ipp_t* pedido = ippNewRequest(IPP_OP_PRINT_JOB);
        ippAddString(pedido, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.constData());
        ippAddString(pedido, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr, cupsUser());
        ippAddString(pedido, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, nomeTrabalho.constData());
        ippAddString(pedido, IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr, formato);
        bool inteiro = false;
        const Resposta resposta = pedirComDocumento(http, pedido, recurso.constData(), dados, inteiro);
        ippDelete(pedido);
        if (resposta.ipp) {
            if (inteiro && resposta.ok())
                return true;
            return recusado(resposta.ok() ? IPP_STATUS_ERROR_INTERNAL : resposta.status);
        }
        uso.descartar();
        // Without a response the job may exist only when the whole request went out: then it is not
        // sent again. A request cut off before its end creates nothing.
        if (inteiro || !reusada || vez > 0)
            return recusado(resposta.status);
    }
}

EstadoFila TrabalhoCups::estadoFila(const QString& impressora, int* codigo) {
    const auto desconhecida = [codigo](ipp_status_t status) {
        if (codigo)
            *codigo = static_cast<int>(status);
        return EstadoFila::inexistente;
    };
    if (impressora.isEmpty())
        return desconhecida(IPP_STATUS_ERROR_NOT_FOUND);
    const QByteArray nome = impressora.toUtf8();
    const QByteArray uri = uriFila(nome);
    UsoSpooler uso;
    const Resposta resposta = pedirRepetivel(
        uso,
        [&] {
            ipp_t* pedido = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
            ippAddString(pedido, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.constData());
            static const char* const atributos[] = {"printer-state", "printer-is-accepting-jobs"};
            ippAddStrings(pedido, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", 2, nullptr,
                          atributos);
            return pedido;
        },
        recursoFila(nome).constData());
    if (uso.semConexao())
        return desconhecida(IPP_STATUS_ERROR_SERVICE_UNAVAILABLE);
    if (!resposta.ok())
        return desconhecida(resposta.status > IPP_STATUS_OK_EVENTS_COMPLETE ? resposta.status
                                                                            : IPP_STATUS_ERROR_NOT_FOUND);
    ipp_attribute_t* estado = ippFindAttribute(resposta.ipp, "printer-state", IPP_TAG_ENUM);
    ipp_attribute_t* aceita = ippFindAttribute(resposta.ipp, "printer-is-accepting-jobs", IPP_TAG_BOOLEAN);
    if ((estado && ippGetInteger(estado, 0) == IPP_PSTATE_STOPPED) || (aceita && !ippGetBoolean(aceita, 0)))
        return EstadoFila::parada;
    return EstadoFila::pronta;
}

struct TrabalhoCups::Uso {
    UsoSpooler uso;
    http_t* documento = nullptr; // the connection the job's document goes on
};

TrabalhoCups::TrabalhoCups() = default;

TrabalhoCups::~TrabalhoCups() {
    cancelar();
}

void TrabalhoCups::registrarFalha(int statusSpooler) {
    const ipp_status_t status = uso_ && uso_->uso.semConexao() ? IPP_STATUS_ERROR_SERVICE_UNAVAILABLE
                                                               : static_cast<ipp_status_t>(statusSpooler);
    codigo_ = status <= IPP_STATUS_OK_EVENTS_COMPLETE ? static_cast<int>(IPP_STATUS_ERROR_INTERNAL)
                                                      : static_cast<int>(status);
}

void TrabalhoCups::liberar() {
    uso_.reset();
}

bool TrabalhoCups::criar(const QString& impressora, const QString& titulo) {
    cancelar();
    impressora_ = impressora.toUtf8();
    titulo_ = titulo.toUtf8();
    const QByteArray uri = uriFila(impressora_);
    uso_ = std::make_unique<Uso>();
    // Create-Job by hand: one request, where the library's helper first reads all of the queue's
    // attributes.
    const Resposta resposta = pedirRepetivel(
        uso_->uso,
        [&] {
            ipp_t* pedido = ippNewRequest(IPP_OP_CREATE_JOB);
            ippAddString(pedido, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.constData());
            ippAddString(pedido, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                         cupsUser());
            ippAddString(pedido, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, titulo_.constData());
            return pedido;
        },
        recursoFila(impressora_).constData());
    ipp_attribute_t* id = resposta.ok() ? ippFindAttribute(resposta.ipp, "job-id", IPP_TAG_INTEGER) : nullptr;
    job_ = id ? ippGetInteger(id, 0) : 0;
    if (job_ <= 0) {
        job_ = 0;
        registrarFalha(resposta.ok() ? IPP_STATUS_ERROR_INTERNAL : resposta.status);
        liberar();
        return false;
    }
    return true;
}

bool TrabalhoCups::enviar(const QByteArray& dados, const char* formato) {
    if (job_ <= 0 || documentoAberto_ || !uso_)
        return false;
    // The connection that created the job, or a fresh one when the spooler has closed it since.
    http_t* http = uso_->uso.http();
    uso_->documento = http;
    if (!http || cupsStartDocument(http, impressora_.constData(), job_, titulo_.constData(), formato, 1) !=
                     HTTP_STATUS_CONTINUE) {
        registrarFalha(cupsLastError());
        cancelar();
        return false;
    }
    documentoAberto_ = true;
    if (!dados.isEmpty() && cupsWriteRequestData(http, dados.constData(),
                                                 static_cast<size_t>(dados.size())) != HTTP_STATUS_CONTINUE) {
        registrarFalha(cupsLastError());
        cancelar();
        return false;
    }
    return true;
}
bool TrabalhoCups::concluir() {
    if (!documentoAberto_ || !uso_)
        return false;
    documentoAberto_ = false;
    if (cupsFinishDocument(uso_->documento, impressora_.constData()) > IPP_STATUS_OK_EVENTS_COMPLETE) {
        qCWarning(lcEtiquetas).noquote() << terminalParaRegistro()
                                         << QStringLiteral("Fila %1: trabalho %2 recusado (%3)")
                                                .arg(QString::fromUtf8(impressora_))
                                                .arg(job_)
                                                .arg(QString::fromUtf8(cupsLastErrorString()));
        registrarFalha(cupsLastError());
        uso_->uso.descartar();
        cancelar();
        return false;
    }
    qCInfo(lcEtiquetas).noquote()
        << terminalParaRegistro()
        << QStringLiteral("Fila %1: trabalho %2 concluído").arg(QString::fromUtf8(impressora_)).arg(job_);
    job_ = 0;
    liberar();
    return true;
}

void TrabalhoCups::cancelar() {
    if (!uso_) {
        job_ = 0;
        documentoAberto_ = false;
        return;
    }
    if (documentoAberto_) {
        // The request under way is ended (its response read) before the connection is let go.
        documentoAberto_ = false;
        cupsFinishDocument(uso_->documento, impressora_.constData());
    }
    if (job_ > 0) {
        // After a failed step the connection may be out of step: the cancellation goes on a fresh one.
        uso_->uso.descartar();
        const QByteArray uri = uriFila(impressora_);
        const int job = job_;
        pedirRepetivel(
            uso_->uso,
            [&] {
                ipp_t* pedido = ippNewRequest(IPP_OP_CANCEL_JOB);
                ippAddString(pedido, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.constData());
                ippAddInteger(pedido, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", job);
                ippAddString(pedido, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                             cupsUser());
                return pedido;
            },
            "/jobs/");
    }
    job_ = 0;
    liberar();
}
