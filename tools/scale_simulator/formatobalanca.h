#pragma once

#include <QByteArray>
#include <QChar>

// Layout of the positional scale string the simulator sends. Positions are 1-based and count the
// start character, as the parser sees a packet. The defaults are the stand-in plant's scale model:
// "<STX>E0251350<CR>" is 251.350 kg, stable.
struct FormatoBalanca {
    int caracterInicio = 2; // 0: none
    int caracterFim = 13;   // 0: none
    int posicaoEstabilidade = 2;
    QChar caracterEstavel = QLatin1Char('E');
    QChar caracterInstavel = QLatin1Char('Z');
    int posicaoPeso = 3;
    int tamanhoPeso = 7;
    int casasDecimais = 3;
};

// One reading in the format: weight as an integer with implied decimals, zero-padded to the field
// (a minus sign in front for negative weights); the other positions are blanks.
QByteArray montarLeitura(const FormatoBalanca& formato, double peso, bool estavel);

// Whether the parser, configured like the station from this format, reads `peso` and `estavel`
// back from montarLeitura.
bool formatoLegivel(const FormatoBalanca& formato, double peso, bool estavel);
