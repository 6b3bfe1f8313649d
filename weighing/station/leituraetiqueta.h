#pragma once

#include <QString>

#include <functional>

// How the station reads a traceability label, without the database: the identification's parsing and
// the completion of a typed label. Any text, of any length and with any characters, gives an answer;
// nothing here throws.

// What identification reads from a label: "R" (in any case), the slaughter record's id in the 13
// characters after it (blanks around it allowed), then the half ("1" or "A", "2" or "B") in the
// 15th character of the label without its leading and trailing blanks. A text longer than a label
// (16 characters, trimmed) is no traceability label; one shorter than 15 cannot be read. Each `erro`
// names the label (etiquetaLegivel) and what is wrong with it.
struct LeituraEtiqueta {
    enum class Resultado {
        Lida,               // idRegistroAbate and banda are set
        NaoRastreabilidade, // no "R" prefix
        NumeroInvalido, // too short, or the record's id is not a whole number of at most 13 digits (erro says
                        // so)
        BandaInvalida,  // the half is not 1 or 2 (banda holds what was read; erro when not a number)
    };
    Resultado resultado = Resultado::NaoRastreabilidade;
    double idRegistroAbate = 0;
    int banda = 0;
    QString erro;
};
LeituraEtiqueta leEtiqueta(const QString& etiqueta);

// A label as a message shows it: control characters as their codes ("<07>"), and a text far longer
// than a label cut short, with its length.
QString etiquetaLegivel(const QString& etiqueta);

// The completion rule of a typed label: a text (trimmed) of 16 characters or more, or "PA", is kept;
// so is one whose length is a box number's (`qtdDigitosCaixa(length)` gives the digits of the box
// numbers of that length, 0 when none). Otherwise zeros fill it up to 16 characters after its first
// character, when that is "R" or "A", or after an "R" put in front.
QString completaCodigoEtiqueta(const QString& digitada,
                               const std::function<int(int tamanho)>& qtdDigitosCaixa);
