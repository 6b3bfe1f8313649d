/*
 * Builds the bytes a weighing indicator sends for a weight and its stability, and the parser
 * settings that go with them. montarLeitura picks the layout from the format's name; a name it
 * does not know gets the positional layout. formatoLegivel closes the loop: it encodes a weight,
 * sets up a parser from the same format and compares what comes back. No state is kept between
 * calls.
 */
#include "scale_simulator/formatobalanca.h"

#include "devices/balanca.h"
#include "devices/formatosindicador.h"

#include <QString>

#include <algorithm>
#include <cmath>

namespace {

// Whole units of the last decimal, sign dropped: 251.35 with 3 decimals is 251350. It rounds
// because such weights have no exact binary form.
long long emUnidades(double peso, int casas) {
    return static_cast<long long>(std::llround(std::abs(peso) * std::pow(10.0, casas)));
}

// The weight with its decimal point and a minus sign for negatives, right-justified in `largura`.
QByteArray campoComPonto(double peso, int casas, int largura) {
    QByteArray n = QByteArray::number(std::abs(peso), 'f', std::max(casas, 0));
    // No sign on a weight that rounds to zero: -0.0004 with 3 decimals is 0.000.
    if (peso < 0 && emUnidades(peso, casas) != 0)
        n.prepend('-');
    // rightJustified leaves a longer text whole, and montarLeitura relies on it: a size above the
    // width means out of range.
    return n.rightJustified(largura, ' ');
}

QByteArray posicional(const FormatoBalanca& f, double peso, bool estavel) {
    const int inicioCampo = std::max(f.posicaoPeso, 1) - 1;
    const int tamanho = std::max(f.tamanhoPeso, 0);
    // Long enough for the marker, the weight field and the start character: the defaults give
    // max(2, 2 + 7, 1) = 9.
    const int total = std::max({f.posicaoEstabilidade, inicioCampo + tamanho, f.caracterInicio != 0 ? 1 : 0});
    QByteArray s(total, ' ');
    if (f.caracterInicio != 0)
        s[0] = static_cast<char>(f.caracterInicio);
    if (f.posicaoEstabilidade >= 1)
        s[f.posicaoEstabilidade - 1] = estavel ? f.caracterEstavel.toLatin1() : f.caracterInstavel.toLatin1();

    QByteArray campo = QByteArray::number(emUnidades(peso, f.casasDecimais));
    // The minus sign takes one place of the field: -1.5 in 7 places is -001500.
    const qsizetype digitos = std::max<qsizetype>(peso < 0 ? tamanho - 1 : tamanho, 0);
    if (campo.size() > digitos) {
        // Out of range: all nines, in motion.
        campo = QByteArray(digitos, '9');
        // 10000 kg at 3 decimals needs 8 digits for 7 places, so the marker set above is replaced,
        // whatever `estavel` says.
        if (f.posicaoEstabilidade >= 1)
            s[f.posicaoEstabilidade - 1] = f.caracterInstavel.toLatin1();
    }
    campo = campo.rightJustified(digitos, '0', true);
    if (peso < 0)
        campo.prepend('-');
    // Written after the marker, so a marker position inside the field ends up holding part of the
    // weight.
    s.replace(inicioCampo, campo.size(), campo);
    if (f.caracterFim != 0)
        s.append(static_cast<char>(f.caracterFim));
    return s;
}

// STX, status words A B C, six weight digits, six tare digits, CR. A: bit 5 and the decimal point
// code (decimals + 2); B: bit 5, bit 4 (kg), bit 1 negative, bit 2 out of range, bit 3 motion; C: bit 5.
QByteArray continuo(const FormatoBalanca& f, double peso, bool estavel) {
    long long unidades = emUnidades(peso, f.casasDecimais);
    int b = 0x30;
    if (peso < 0 && unidades != 0)
        b |= 0x02;
    if (unidades > 999999) {
        b |= 0x04;
        // The cap keeps six digits, and with them the fixed length of the frame.
        unidades = 999999;
    }
    if (!estavel)
        b |= 0x08;
    QByteArray s;
    s += '\x02';
    // One decimal gives 0x20 | 3 = 0x23, '#'. The clamp keeps the code within its three bits.
    s += static_cast<char>(0x20 | ((std::clamp(f.casasDecimais, 0, 5) + 2) & 0x07));
    s += static_cast<char>(b);
    s += ' ';
    s += QByteArray::number(unidades).rightJustified(6, '0');
    s += "000000\r";
    return s;
}

} // namespace

bool formatoPorNome(const QString& nome, FormatoBalanca& formato) {
    const devices::FormatoIndicador* f = devices::formatoIndicador(nome);
    if (!f)
        return false;
    formato.nome = f->nome;
    formato.casasDecimais = f->casasDecimais;
    return true;
}

QByteArray montarLeitura(const FormatoBalanca& f, double peso, bool estavel) {
    if (f.nome == QLatin1String("continuo"))
        return continuo(f, peso, estavel);
    // A weight too wide for its field is out of range: the format's overload (or underload) answer.
    if (f.nome == QLatin1String("comando")) {
        const QByteArray campo = campoComPonto(peso, f.casasDecimais, 10);
        if (campo.size() > 10)
            return peso < 0 ? "S -\r\n" : "S +\r\n";
        return QByteArray("S ") + (estavel ? 'S' : 'D') + ' ' + campo + " kg\r\n";
    }
    if (f.nome == QLatin1String("cabecalho")) {
        QByteArray campo = campoComPonto(peso, f.casasDecimais, 8);
        const bool fora = campo.size() > 8;
        // Two decimals whatever the format has: -9999.99 fills the 8 places exactly.
        if (fora)
            campo = campoComPonto(peso < 0 ? -9999.99 : 9999.99, 2, 8);
        return QByteArray(fora ? "OL" : estavel ? "ST" : "US") + ",GS" + campo + "kg\r\n";
    }
    if (f.nome == QLatin1String("legenda")) {
        const QByteArray campo = campoComPonto(peso, f.casasDecimais, 8);
        if (campo.size() > 8)
            return peso < 0 ? "      UL kg  ? G\r\n" : "      OL kg  ? G\r\n";
        return campo + " kg  " + (estavel ? ' ' : '?') + " G\r\n";
    }
    return posicional(f, peso, estavel);
}

TParametrizacaoPeriferico parametrizacaoDoSimulador(const FormatoBalanca& f) {
    TParametrizacaoPeriferico p;
    if (const devices::FormatoIndicador* catalogo = devices::formatoIndicador(f.nome);
        catalogo && f.nome != QLatin1String("padrao")) {
        p = devices::parametrizacaoDoFormato(*catalogo);
    } else {
        p.CaracterInicio = f.caracterInicio;
        p.CaracterFim = f.caracterFim;
        p.PosicoesInicioEstab = f.posicaoEstabilidade;
        p.CaracterEstab = QString(f.caracterEstavel);
        p.PosicoesInicioPeso = f.posicaoPeso;
        p.TamanhoString = f.tamanhoPeso;
        p.UtilizaEstabilizacaoBalanca = 1;
    }
    // Set after both branches, so decimals changed by the caller win over the catalogue's.
    p.NumeroDecimais = f.casasDecimais;
    return p;
}

bool formatoLegivel(const FormatoBalanca& f, double peso, bool estavel) {
    TBalanca b;
    devices::configuraBalanca(b, parametrizacaoDoSimulador(f));
    b.processarString(QString::fromLatin1(montarLeitura(f, peso, estavel)));
    // Half a unit of the last decimal forgives rounding and no more: 0.0005 at 3 decimals.
    return b.PesoLido() && std::abs(b.Peso() - peso) < std::pow(10.0, -f.casasDecimais) / 2 &&
           b.PesoEstavel() == estavel;
}
