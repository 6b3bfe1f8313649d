#pragma once

#include "devices/formatosindicador.h"
#include "devices/parametrizacaoperiferico.h"

#include <QString>

namespace devices {

// What the detector made of a few seconds of raw bytes from a scale's port.
struct PropostaFormato {
    const FormatoIndicador* formato = nullptr; // nullptr: no known format explains the bytes
    TParametrizacaoPeriferico parametrizacao;  // the scale columns proposed (formato's, decimals as seen)
    qsizetype bytes = 0;                       // characters examined
    qsizetype coberto = 0;                     // characters in the packets of the format's shape
    int pacotes = 0;   // packets the format's framer cut (a first packet without a start character left out)
    int conformes = 0; // of them, of the format's shape
    int pesos = 0;     // of those, read by the parser as a weight
    int estaveis = 0;  // of those, read as stable
    // Decimals: true when the bytes show them (a decimal point in the field, or the continuous
    // output's status word A) and agree; false: the format's usual setting, to check on the indicator.
    bool casasDosBytes = false;
    QString amostra; // when none was found: the first bytes, control characters as <hex>

    bool encontrado() const { return formato != nullptr; }
    // Several lines of text for a person: the format and the columns to set, or why none was found.
    QString relatorio() const;
};

// Names the format that explains `bruto` (received characters, one per byte, as a port delivers
// them) and proposes its parametrization. A format explains the bytes when its framer cuts at least
// three packets, nine in ten of them have the format's shape, they cover three quarters of the bytes
// and the parser reads a weight from at least one; of several, the one covering the most bytes wins.
PropostaFormato detectaFormato(const QString& bruto);

} // namespace devices
