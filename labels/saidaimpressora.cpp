#include "saidaimpressora.h"

#include <cups/cups.h>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

FalhaPorta escreverNaPorta(const QString& caminho, const QByteArray& dados) {
    const QByteArray nome = caminho.toLocal8Bit();
    int modo = O_WRONLY | O_NOCTTY | O_CLOEXEC;
    if (!caminho.startsWith(QLatin1String("/dev/")))
        modo |= O_CREAT | O_TRUNC;
    int fd = -1;
    do
        fd = ::open(nome.constData(), modo, 0666);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return FalhaPorta::abrir;
    FalhaPorta falha = FalhaPorta::nenhuma;
    const char* p = dados.constData();
    qsizetype faltam = dados.size();
    while (faltam > 0) {
        const ssize_t escritos = ::write(fd, p, static_cast<size_t>(faltam));
        if (escritos < 0 && errno == EINTR)
            continue;
        if (escritos <= 0) {
            falha = FalhaPorta::escrever;
            break;
        }
        p += escritos;
        faltam -= escritos;
    }
    if (::close(fd) != 0 && errno != EINTR && falha == FalhaPorta::nenhuma)
        falha = FalhaPorta::fechar;
    return falha;
}

TrabalhoCups::~TrabalhoCups() {
    cancelar();
}

bool TrabalhoCups::impressoraExiste(const QString& impressora) {
    if (impressora.isEmpty())
        return false;
    cups_dest_t* destino = cupsGetNamedDest(CUPS_HTTP_DEFAULT, impressora.toUtf8().constData(), nullptr);
    if (!destino)
        return false;
    cupsFreeDests(1, destino);
    return true;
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
    job_ = cupsCreateJob(CUPS_HTTP_DEFAULT, impressora_.constData(), titulo_.constData(), 0, nullptr);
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
        registrarFalha();
        cancelar();
        return false;
    }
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
