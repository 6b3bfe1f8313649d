#include "formatobalanca.h"

#include "balanca.h"

#include <QString>

#include <algorithm>
#include <cmath>

QByteArray montarLeitura(const FormatoBalanca& f, double peso, bool estavel) {
    const int inicioCampo = std::max(f.posicaoPeso, 1) - 1;
    const int tamanho = std::max(f.tamanhoPeso, 0);
    const int total = std::max({f.posicaoEstabilidade, inicioCampo + tamanho, f.caracterInicio != 0 ? 1 : 0});
    QByteArray s(total, ' ');
    if (f.caracterInicio != 0)
        s[0] = static_cast<char>(f.caracterInicio);
    if (f.posicaoEstabilidade >= 1)
        s[f.posicaoEstabilidade - 1] = estavel ? f.caracterEstavel.toLatin1() : f.caracterInstavel.toLatin1();

    const auto inteiro =
        static_cast<long long>(std::llround(std::abs(peso) * std::pow(10.0, f.casasDecimais)));
    QByteArray campo = QByteArray::number(inteiro);
    const qsizetype digitos = peso < 0 ? tamanho - 1 : tamanho;
    campo = campo.rightJustified(std::max<qsizetype>(digitos, 0), '0', true);
    if (peso < 0)
        campo.prepend('-');
    s.replace(inicioCampo, campo.size(), campo);
    if (f.caracterFim != 0)
        s.append(static_cast<char>(f.caracterFim));
    return s;
}

bool formatoLegivel(const FormatoBalanca& f, double peso, bool estavel) {
    TBalanca b;
    b.setPosicaoCaracterEstabilizacao(static_cast<qint16>(f.posicaoEstabilidade));
    b.setCaracterPesoEstavel(QString(f.caracterEstavel));
    b.setPosicaoInicioPeso(static_cast<qint16>(f.posicaoPeso));
    b.setTamanhoPeso(static_cast<qint16>(f.tamanhoPeso));
    b.setCasasDecimaisPeso(static_cast<qint16>(f.casasDecimais));
    b.setUtilizaEstabilizacaoBalanca(1);
    b.processarString(QString::fromLatin1(montarLeitura(f, peso, estavel)));
    return std::abs(b.Peso() - peso) < std::pow(10.0, -f.casasDecimais) / 2 && b.PesoEstavel() == estavel;
}
