// Fuzzes how the station reads a label: identification's parsing (leEtiqueta) and the completion of a
// typed label (completaCodigoEtiqueta). Input: a byte that gives the digits of box numbers for the
// length being completed (byte % 20; 0: none), then the label in UTF-8 (any bytes, any length,
// control characters).
//
// Invariants: nothing throws; a label read names a record by a whole number at least zero, finite, and
// a half 1 or 2, and starts with "R"; any other answer is a refusal with its reason (a number that is
// not one says which text it was). Completion keeps the text, or makes a 16-character code of the
// text's prefix, zeros and the rest of the text.
#include "station/leituraetiqueta.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>

namespace {

void falha(const char* motivo, const QString& etiqueta) {
    std::fprintf(stderr, "invariant broken: %s\n[%s]\n", motivo, etiqueta.toUtf8().constData());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const int digitosCaixa = data[0] % 20;
    const QString etiqueta =
        QString::fromUtf8(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    try {
        const LeituraEtiqueta l = leEtiqueta(etiqueta);
        using R = LeituraEtiqueta::Resultado;
        if (l.resultado == R::Lida) {
            if (!etiqueta.startsWith(QLatin1Char('R')) && !etiqueta.startsWith(QLatin1Char('r')))
                falha("a label read without its prefix", etiqueta);
            if (!std::isfinite(l.idRegistroAbate) || std::trunc(l.idRegistroAbate) != l.idRegistroAbate ||
                l.idRegistroAbate < 0)
                falha("a label read with a record id that is not a whole number", etiqueta);
            if (l.banda != 1 && l.banda != 2)
                falha("a label read with a half other than 1 or 2", etiqueta);
            if (etiqueta.trimmed().size() < 15 || etiqueta.trimmed().size() > 16)
                falha("a label read from a text that is not a label's length", etiqueta);
        } else if (l.resultado == R::NumeroInvalido && l.erro.isEmpty()) {
            falha("a number refused without saying which", etiqueta);
        }

        const QString completa = completaCodigoEtiqueta(etiqueta, [&](int) { return digitosCaixa; });
        if (completa != etiqueta) {
            const QString codigo = etiqueta.trimmed();
            if (completa.size() != 16)
                falha("a completed label that is not 16 characters", etiqueta);
            const bool prefixo = codigo.startsWith(QLatin1Char('R')) || codigo.startsWith(QLatin1Char('A'));
            const QString resto = prefixo ? codigo.mid(1) : codigo;
            if (!completa.endsWith(resto) || (prefixo && completa.front() != codigo.front()) ||
                (!prefixo && completa.front() != QLatin1Char('R')))
                falha("a completed label that is not prefix, zeros and the text", etiqueta);
            for (qsizetype i = 1; i < completa.size() - resto.size(); ++i)
                if (completa[i] != QLatin1Char('0'))
                    falha("a completed label filled with something else than zeros", etiqueta);
        }
    } catch (const std::exception& e) {
        falha(e.what(), etiqueta);
    }
    return 0;
}
