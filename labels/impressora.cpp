#include "impressora.h"

#include "mapeamentoportas.h"

#include <QFile>
#include <QRegularExpression>

#include <cups/cups.h>

#include <memory>
#include <mutex>

namespace {

// The printer the process prints on: the spooler's default until a raw job chooses another one.
struct ImpressoraAtual {
    std::mutex mutex;
    QString nome;
};

ImpressoraAtual& atual() {
    static ImpressoraAtual instancia;
    return instancia;
}

struct Destinos {
    cups_dest_t* lista = nullptr;
    int quantidade = 0;
    Destinos() { quantidade = cupsGetDests2(CUPS_HTTP_DEFAULT, &lista); }
    ~Destinos() { cupsFreeDests(quantidade, lista); }
    Destinos(const Destinos&) = delete;
    Destinos& operator=(const Destinos&) = delete;
};

QString padraoDoSpooler(const Destinos& destinos) {
    if (const cups_dest_t* d = cupsGetDest(nullptr, nullptr, destinos.quantidade, destinos.lista))
        return QString::fromUtf8(d->name);
    return {};
}

ErroPortaImpressora erroPorta(const QString& porta) {
    return ErroPortaImpressora(QStringLiteral("Problemas ao abrir conexão com a porta ") + porta +
                               QStringLiteral(" da impressora !"));
}

// One job of `dados` in `formato` on `impressora`; false when the spooler refused any step.
bool enviarTrabalho(const QString& impressora, const QByteArray& dados, const char* formato) {
    if (impressora.isEmpty())
        return false;
    const QByteArray nome = impressora.toUtf8();
    const char* titulo = "Spooler Document Name";
    const int job = cupsCreateJob(CUPS_HTTP_DEFAULT, nome.constData(), titulo, 0, nullptr);
    if (job <= 0)
        return false;
    if (cupsStartDocument(CUPS_HTTP_DEFAULT, nome.constData(), job, titulo, formato, 1) !=
        HTTP_STATUS_CONTINUE) {
        cupsCancelJob2(CUPS_HTTP_DEFAULT, nome.constData(), job, 0);
        return false;
    }
    const bool escrito = cupsWriteRequestData(CUPS_HTTP_DEFAULT, dados.constData(),
                                              static_cast<size_t>(dados.size())) == HTTP_STATUS_CONTINUE;
    const bool fechado = cupsFinishDocument(CUPS_HTTP_DEFAULT, nome.constData()) == IPP_STATUS_OK;
    return escrito && fechado;
}

} // namespace

QString caminhoPortaImpressora(const QString& porta) {
    const devices::MapeamentoPortas mapa(qEnvironmentVariable("PESAGEM_PRINTER_PORT_MAP"));
    if (!mapa.vazio()) {
        const QString caminho = mapa.caminho(porta);
        if (caminho != porta)
            return caminho;
    }
    static const QRegularExpression lpt(QStringLiteral("^LPT([1-9][0-9]*)$"),
                                        QRegularExpression::CaseInsensitiveOption);
    if (const auto m = lpt.match(porta); m.hasMatch())
        return QStringLiteral("/dev/lp%1").arg(m.captured(1).toInt() - 1);
    static const QRegularExpression com(QStringLiteral("^COM([1-9][0-9]*)$"),
                                        QRegularExpression::CaseInsensitiveOption);
    if (com.match(porta).hasMatch())
        return devices::caminhoDispositivo(porta);
    return porta;
}

void EnviarTextoPorta(const QString& texto, const QString& porta) {
    if (texto.trimmed().isEmpty())
        return;
    if (porta.toUpper() == QStringLiteral("GENERIC")) {
        ImprimirRaw(QStringLiteral("Generic"), texto.toUtf8());
        return;
    }
    if (porta == QStringLiteral("TSPRN")) {
        imprimirTextoPadrao(texto, porta);
        return;
    }
    QFile saida(caminhoPortaImpressora(porta));
    if (!saida.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw erroPorta(porta);
    const QByteArray dados = texto.toUtf8() + QByteArrayLiteral("\r\n");
    if (saida.write(dados) != dados.size())
        throw erroPorta(porta);
    saida.close();
    if (saida.error() != QFileDevice::NoError)
        throw erroPorta(porta);
}

bool ImprimirRaw(const QString& nomeImpressora, const QByteArray& texto) noexcept {
    try {
        const Destinos destinos;
        QString escolhida;
        const QString procura = nomeImpressora.toUpper();
        for (int i = 0; i < destinos.quantidade; ++i) {
            const QString nome = QString::fromUtf8(destinos.lista[i].name);
            if (nome.toUpper().contains(procura)) {
                escolhida = nome;
                break;
            }
        }
        {
            std::lock_guard trava(atual().mutex);
            if (escolhida.isEmpty())
                escolhida = atual().nome.isEmpty() ? padraoDoSpooler(destinos) : atual().nome;
            atual().nome = escolhida;
        }
        return enviarTrabalho(escolhida, texto, CUPS_FORMAT_RAW);
    } catch (...) {
        return false;
    }
}

QString impressoraAtual() {
    {
        std::lock_guard trava(atual().mutex);
        if (!atual().nome.isEmpty())
            return atual().nome;
    }
    const Destinos destinos;
    return padraoDoSpooler(destinos);
}

void imprimirTextoPadrao(const QString& texto, const QString& porta) {
    if (!enviarTrabalho(impressoraAtual(), texto.toLocal8Bit(), CUPS_FORMAT_TEXT))
        throw erroPorta(porta);
}
