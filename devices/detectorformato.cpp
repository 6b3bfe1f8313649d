/*
 * Tries every known format on the same raw text and proposes the one whose packets cover the most
 * of it. For each format the text goes through a new framer and the format's pattern, and the
 * matching packets then go through a new scale parser, so nothing carries over from one format to
 * the next. The decimals are settled between these two passes, because the parser is configured
 * with them. The result carries the counts and the parametrization, which the report turns into
 * text.
 */
#include "devices/detectorformato.h"

#include "devices/balanca.h"
#include "devices/conversaonumero.h"
#include "devices/enquadradorpacotes.h"

#include <optional>
#include <set>

namespace devices {

namespace {

// With 3 to 9 packets the 0.9 share means that all must match (0.9 * 9 = 8.1, so 8 are too few);
// from 10 packets on, one may fail.
constexpr int kPacotesMinimos = 3;
constexpr double kConformesMinimo = 0.9;
constexpr double kCoberturaMinima = 0.75;

// Decimals a packet shows: the digits after a point in the weight field (none: 0), or, for the
// continuous output, the decimal point code of status word A (bits 0 to 2; 2 is no decimals, 3 one,
// ... 7 five; 0 and 1 are multiples of ten and a hundred, which no decimals setting gives).
std::optional<int> casasDoPacote(const FormatoIndicador& f, const QString& pacote) {
    // Only CR and LF are removed. The STX of the continuous output stays at s[0], so status word A
    // is s[1], and the 1-based field positions still count from the packet's first character.
    const QString s = semQuebrasDeLinha(pacote);
    if (f.nome == QLatin1String("continuo")) {
        if (s.size() < 2)
            return std::nullopt;
        // For example "+" is 0x2B, whose low three bits are 3: one decimal.
        const int codigo = s[1].unicode() & 0x07;
        if (codigo < 2)
            return std::nullopt;
        return codigo - 2;
    }
    if (f.nome == QLatin1String("padrao"))
        return std::nullopt; // implied decimals: nothing in the bytes tells
    const QString campo = copia(s, f.posicaoPeso, f.tamanhoPeso).trimmed();
    if (campo.isEmpty() || !campo.back().isDigit())
        return std::nullopt; // no weight in this packet (an overload or status answer)
    const qsizetype ponto = campo.indexOf(QLatin1Char('.'));
    // "ST,GS  113.50kg" has the field "113.50": size 6, point at index 3, so 6 - 3 - 1 = 2
    // decimals.
    return ponto < 0 ? 0 : static_cast<int>(campo.size() - ponto - 1);
}

PropostaFormato avalia(const FormatoIndicador& f, const QString& bruto) {
    PropostaFormato r;
    r.bytes = bruto.size();
    r.parametrizacao = parametrizacaoDoFormato(f);
    EnquadradorPacotes enquadrador;
    configuraEnquadrador(enquadrador, r.parametrizacao);
    // Characters that complete no packet stay behind in the framer: they count in bytes but not in
    // coberto. So does the first packet dropped below, which means that a format without a start
    // character needs at least four packets to be accepted.
    QStringList pacotes = enquadrador.receber(bruto);
    // Without a start character the first packet begins wherever the reading began.
    if (f.caracterInicio == 0 && !pacotes.isEmpty())
        pacotes.removeFirst();

    // Distinct decimals seen. One entry means that the packets which show decimals agree; an empty
    // set (the "padrao" format gives none) or several entries keep the format's usual setting.
    std::set<int> casas;
    QStringList conformes;
    for (const QString& p : pacotes) {
        ++r.pacotes;
        if (!f.forma.match(p).hasMatch())
            continue;
        ++r.conformes;
        // The framer keeps the delimiters, which the patterns require, so they count as covered
        // too.
        r.coberto += p.size();
        conformes << p;
        if (const std::optional<int> c = casasDoPacote(f, p))
            casas.insert(*c);
    }
    if (casas.size() == 1) {
        r.parametrizacao.NumeroDecimais = *casas.begin();
        r.casasDosBytes = true;
    }
    // One parser reads all matching packets in their order, because stability may depend on a
    // count of identical readings and not on a single packet.
    TBalanca balanca;
    configuraBalanca(balanca, r.parametrizacao);
    for (const QString& p : conformes) {
        balanca.processarString(p);
        if (balanca.PesoLido()) {
            ++r.pesos;
            if (balanca.PesoEstavel())
                ++r.estaveis;
        }
    }
    const bool explica = r.conformes >= kPacotesMinimos && r.conformes >= kConformesMinimo * r.pacotes &&
                         static_cast<double>(r.coberto) >= kCoberturaMinima * static_cast<double>(r.bytes) &&
                         r.pesos > 0;
    // The pointer outlives this call because f refers to an element of the static list behind
    // formatosIndicador(). The caller must therefore loop by reference: a copy of the format would
    // leave it dangling.
    if (explica)
        r.formato = &f;
    return r;
}

QString paridade(TParidadePeriferico p) {
    switch (p) {
    case TParidadePeriferico::ppNenhum:
        return QStringLiteral("Nenhum");
    case TParidadePeriferico::ppPar:
        return QStringLiteral("Par");
    case TParidadePeriferico::ppImpar:
        return QStringLiteral("Ímpar");
    case TParidadePeriferico::ppMarca:
        return QStringLiteral("Marca");
    // Leaves the switch for the return below, which also answers for a value outside the
    // enumeration.
    case TParidadePeriferico::ppEspaco:
        break;
    }
    return QStringLiteral("Espaço");
}

QString amostraLegivel(const QString& bruto) {
    QString s;
    // At most 48 characters are shown. Those outside printable ASCII become two hex digits, so CR
    // reads as <0d>.
    for (const QChar c : bruto.left(48)) {
        const char16_t u = c.unicode();
        if (u >= 0x20 && u < 0x7F)
            s += c;
        else
            s += QStringLiteral("<%1>").arg(static_cast<int>(u), 2, 16, QLatin1Char('0'));
    }
    return s;
}

} // namespace

PropostaFormato detectaFormato(const QString& bruto) {
    PropostaFormato melhor;
    melhor.bytes = bruto.size();
    // On equal coverage the format earlier in the list stays, since a later one has to cover
    // strictly more.
    for (const FormatoIndicador& f : formatosIndicador()) {
        PropostaFormato r = avalia(f, bruto);
        // The format covering the most bytes with its packets explains them best.
        if (r.encontrado() && (!melhor.encontrado() || r.coberto > melhor.coberto))
            melhor = r;
    }
    // The counts of refused formats are dropped with them, so on failure only bytes and amostra
    // are filled in.
    if (!melhor.encontrado())
        melhor.amostra = amostraLegivel(bruto);
    return melhor;
}

QString PropostaFormato::relatorio() const {
    QString t;
    if (!formato) {
        t += QStringLiteral("No known scale format explains the %1 bytes read.\n").arg(bytes);
        if (bytes == 0)
            t += QStringLiteral("Nothing arrived: is the scale on, connected and sending continuously?\n");
        else
            t += QStringLiteral("First bytes: %1\n").arg(amostra);
        t += QStringLiteral("Known formats:");
        for (const FormatoIndicador& f : formatosIndicador())
            t += QLatin1Char(' ') + f.nome;
        t += QStringLiteral("\nSee devices/README.md, \"Indicator formats\", for their layouts.\n");
        return t;
    }
    const TParametrizacaoPeriferico& p = parametrizacao;
    t += QStringLiteral("Format: %1 (%2)\n").arg(formato->nome, formato->descricao);
    t += QStringLiteral("Packets: %1 of %2 in the format's shape, %3 with a weight, %4 of them stable\n")
             .arg(conformes)
             .arg(pacotes)
             .arg(pesos)
             .arg(estaveis);
    t += QStringLiteral("Proposed parametrization (scale columns):\n");
    // Pads the column name to 30 characters on the right so that the values line up; the longest
    // name used below has 29.
    const auto linha = [&t](const char* coluna, const QString& valor) {
        t += QStringLiteral("  %1 %2\n").arg(QString::fromLatin1(coluna), -30).arg(valor);
    };
    linha("INICIO_STRING", QString::number(p.CaracterInicio));
    linha("FIM_STRING", QString::number(p.CaracterFim));
    linha("POSICOES_PESO", QString::number(p.PosicoesInicioPeso));
    linha("TAMANHO_STRING", QString::number(p.TamanhoString));
    linha("NUMERO_DECIMAIS", QString::number(p.NumeroDecimais) +
                                 (casasDosBytes ? QStringLiteral(" (seen in the bytes)")
                                                : QStringLiteral(" (usual setting: check the indicator)")));
    linha("POSICOES_ESTAB", QString::number(p.PosicoesInicioEstab));
    // The quotes make a blank marker visible, as the "legenda" format has.
    linha("CARACTER_ESTAB", QLatin1Char('\'') + p.CaracterEstab + QLatin1Char('\''));
    linha("UTILIZA_ESTABILIZACAO_BALANCA", QString::number(p.UtilizaEstabilizacaoBalanca));
    linha("QUANTIDADE_VERIFICACAO_PESO", QString::number(p.QuantidadeVerificacaoPeso));
    linha("BITS_SEGUNDOS", QString::number(p.BitsSegundos) + QStringLiteral(" (the indicator's usual rate)"));
    linha("BITS_DADOS", QString::number(p.BitsDados));
    linha("BITS_PARADA", QString::number(p.BitsParada));
    linha("PARIDADE", paridade(p.Paridade));
    // A fixed text is enough: parametrizacaoDoFormato() sets cfNenhum for every format.
    linha("CONTROLE_FLUXO", QStringLiteral("Nenhum"));
    if (formato->contagemComMarcador)
        t += QStringLiteral(
            "The marker alone is not sound for this format: set PESAGEM_SCALE_COUNT_WITH_MARKER=1 "
            "(devices/scale_count_with_marker) on the workstation.\n");
    t +=
        QStringLiteral("See devices/README.md, \"Indicator formats\", for what this format's parametrization "
                       "cannot express.\n");
    return t;
}

} // namespace devices
