#pragma once

#include "devices/parametrizacaoperiferico.h"

#include <QRegularExpression>
#include <QString>

#include <vector>

class TBalanca;

namespace devices {

class EnquadradorPacotes;

// One output format of a weighing indicator, as the workstation's parametrization reads it: the
// values of the scale columns (devices/README.md, "Indicator formats", has the table and what the
// parser cannot express for each). Positions are 1-based and count the start character, as the
// parser sees a packet that still holds its delimiters.
struct FormatoIndicador {
    QString nome;                     // "padrao", "continuo", "comando", "cabecalho", "legenda"
    QString descricao;                // one line, for the detector's report
    qint32 caracterInicio = 0;        // INICIO_STRING (0: none)
    qint32 caracterFim = 0;           // FIM_STRING
    qint32 posicaoPeso = 0;           // POSICOES_PESO
    qint32 tamanhoPeso = 0;           // TAMANHO_STRING
    qint32 casasDecimais = 0;         // NUMERO_DECIMAIS (the usual setting; the indicator's own decides)
    qint32 posicaoEstab = 0;          // POSICOES_ESTAB
    QString caracterEstab;            // CARACTER_ESTAB
    qint32 utilizaEstabilizacao = 1;  // UTILIZA_ESTABILIZACAO_BALANCA
    qint32 quantidadeVerificacao = 0; // QUANTIDADE_VERIFICACAO_PESO
    qint32 baud = 9600;               // BITS_SEGUNDOS (the indicator's factory rate; it may be changed)
    qint32 bitsDados = 8;             // BITS_DADOS
    double bitsParada = 1;            // BITS_PARADA
    TParidadePeriferico paridade = TParidadePeriferico::ppNenhum; // PARIDADE
    // The marker alone is not sound for this format: the installation must also ask the weight to
    // persist with it (PESAGEM_SCALE_COUNT_WITH_MARKER, TBalanca::setContaLeiturasComMarcador) for
    // QUANTIDADE_VERIFICACAO_PESO + 1 readings.
    bool contagemComMarcador = false;
    // The whole packet as the framer delivers it (delimiters included); every packet this format
    // can send matches, weight or not (an overload answer, a status-only answer).
    QRegularExpression forma;
};

// The known formats, the stand-in plant's own ("padrao") first.
const std::vector<FormatoIndicador>& formatosIndicador();
// The format of that name (case ignored), or nullptr.
const FormatoIndicador* formatoIndicador(const QString& nome);

// `base` with the scale columns of `formato`: delimiters, weight field, decimals, stability marker,
// stability mode and count, serial line (rate, data bits, stop bits, parity, no flow control).
TParametrizacaoPeriferico parametrizacaoDoFormato(const FormatoIndicador& formato,
                                                  TParametrizacaoPeriferico base = {});

// The parser set from the record as the weighing station sets it (the seven properties).
void configuraBalanca(TBalanca& balanca, const TParametrizacaoPeriferico& p);
// The framer set from the record as the station's scale framer: the start character and the end
// character (none for code 0), delimiters kept in each packet.
void configuraEnquadrador(EnquadradorPacotes& enquadrador, const TParametrizacaoPeriferico& p);

// Whether the weight field of `pacote` (as the parser configured by `balanca` cuts it) starts with
// a minus sign: the station reads such a packet as a weight below zero, which the parser does not.
bool campoPesoNegativo(const TBalanca& balanca, const QString& pacote);

} // namespace devices
