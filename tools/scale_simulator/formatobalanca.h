#pragma once

#include "devices/parametrizacaoperiferico.h"

#include <QByteArray>
#include <QChar>
#include <QString>

// Layout of the scale string the simulator sends. `nome` is one of the indicator formats of
// devices/formatosindicador.h ("padrao", "continuo", "comando", "cabecalho", "legenda"). The
// positional fields below shape "padrao" only (positions are 1-based and count the start
// character, as the parser sees a packet); `casasDecimais` applies to every format. The defaults
// are the stand-in plant's scale model: "<STX>E0251350<CR>" is 251.350 kg, stable.
struct FormatoBalanca {
    QString nome = QStringLiteral("padrao");
    int caracterInicio = 2; // 0: none
    int caracterFim = 13;   // 0: none
    int posicaoEstabilidade = 2;
    QChar caracterEstavel = QLatin1Char('E');
    QChar caracterInstavel = QLatin1Char('Z');
    int posicaoPeso = 3;
    int tamanhoPeso = 7;
    int casasDecimais = 3;
};

// The format of that name with its usual decimals; false (and `formato` untouched) for an unknown name.
bool formatoPorNome(const QString& nome, FormatoBalanca& formato);

// One reading in the format. "padrao": weight as an integer with implied decimals, zero-padded to
// the field (a minus sign in front for negative weights), the other positions blanks. The other
// formats as devices/README.md lays them out (gross weight, kg, no tare).
QByteArray montarLeitura(const FormatoBalanca& formato, double peso, bool estavel);

// The scale columns of a workstation that reads this format.
TParametrizacaoPeriferico parametrizacaoDoSimulador(const FormatoBalanca& formato);

// Whether the parser, configured like the station from parametrizacaoDoSimulador, reads `peso`
// and `estavel` back from montarLeitura.
bool formatoLegivel(const FormatoBalanca& formato, double peso, bool estavel);
