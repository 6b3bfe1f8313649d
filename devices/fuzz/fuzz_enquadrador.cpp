// Fuzzes the packet framer of the reader and of the network scale (EnquadradorPacotes, behind
// PacoteDados). Input: a flags byte (bit 0: packets keep their delimiters), then the start string, the
// stop string, the stream and the chunk lengths, separated by 0x1E; every byte is one character, as
// the serial line and the socket deliver them. The same stream is fed whole, one character at a time
// and cut at the chunk lengths: the packets delivered and what stays gathered must not depend on the
// cut. Every packet must be one start string, a content in which the stop string does not end
// earlier, and one stop string, no longer than the buffer's limit.
#include "devices/enquadradorpacotes.h"

#include <QByteArray>
#include <QList>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void falha(const char* motivo) {
    std::fprintf(stderr, "invariant broken: %s\n", motivo);
    std::abort();
}

struct Resultado {
    QStringList pacotes;
    QString buffer;
};

devices::EnquadradorPacotes novo(const QString& inicio, const QString& fim, bool incluir) {
    devices::EnquadradorPacotes e;
    e.setStringInicio(inicio);
    e.setStringFim(fim);
    e.setIncluirDelimitadores(incluir);
    return e;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const bool incluir = (data[0] & 1) != 0;
    const QList<QByteArray> partes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1))
            .split('\x1e');
    const QString inicio = QString::fromLatin1(partes.value(0));
    const QString fim = QString::fromLatin1(partes.value(1));
    const QString fluxo = QString::fromLatin1(partes.value(2));
    const QByteArray cortes = partes.value(3);

    Resultado inteiro;
    {
        auto e = novo(inicio, fim, incluir);
        inteiro.pacotes = e.receber(fluxo);
        inteiro.buffer = e.buffer();
    }
    Resultado umAUm;
    {
        auto e = novo(inicio, fim, incluir);
        umAUm.pacotes.reserve(inteiro.pacotes.size());
        for (qsizetype i = 0; i < fluxo.size(); ++i)
            umAUm.pacotes += e.receber(QString::fromRawData(fluxo.constData() + i, 1));
        umAUm.buffer = e.buffer();
    }
    Resultado cortado;
    {
        auto e = novo(inicio, fim, incluir);
        cortado.pacotes.reserve(inteiro.pacotes.size());
        qsizetype pos = 0;
        qsizetype k = 0;
        while (pos < fluxo.size()) {
            const qsizetype n =
                cortes.isEmpty() ? 7 : static_cast<uint8_t>(cortes[k++ % cortes.size()]) * 5 + 1;
            cortado.pacotes += e.receber(fluxo.mid(pos, n));
            pos += n;
        }
        cortado.buffer = e.buffer();
    }
    if (inteiro.pacotes != umAUm.pacotes || inteiro.pacotes != cortado.pacotes)
        falha("the packets depend on how the stream was cut");
    if (inteiro.buffer != umAUm.buffer || inteiro.buffer != cortado.buffer)
        falha("what stays gathered depends on how the stream was cut");
    if (inteiro.buffer.size() >= devices::EnquadradorPacotes::kLimiteBuffer)
        falha("the buffer reached its limit and was kept");
    if (fim.isEmpty() && !inteiro.pacotes.isEmpty())
        falha("a packet without a stop string");
    for (const QString& p : inteiro.pacotes) {
        const QString completo = incluir ? p : inicio + p + fim;
        if (completo.size() > devices::EnquadradorPacotes::kLimiteBuffer)
            falha("a packet longer than the buffer's limit");
        if (!completo.startsWith(inicio) || !completo.endsWith(fim))
            falha("a packet without its delimiters");
        if (completo.indexOf(fim, inicio.size()) != completo.size() - fim.size())
            falha("a packet that holds an earlier stop string");
    }
    return 0;
}
