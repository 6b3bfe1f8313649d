#include "devices/formatosindicador.h"

#include "devices/balanca.h"
#include "devices/conversaonumero.h"
#include "devices/enquadradorpacotes.h"

namespace devices {

namespace {

constexpr qint32 kStx = 2;
constexpr qint32 kLf = 10;
constexpr qint32 kCr = 13;

FormatoIndicador formato(const char* nome, const char* descricao, const char* forma) {
    FormatoIndicador f;
    f.nome = QString::fromLatin1(nome);
    f.descricao = QString::fromLatin1(descricao);
    f.forma = QRegularExpression(QString::fromLatin1(forma));
    return f;
}

std::vector<FormatoIndicador> criaFormatos() {
    std::vector<FormatoIndicador> v;

    // <STX> E|Z ddddddd <CR>: the stand-in plant's scale model and the simulator's default.
    FormatoIndicador padrao =
        formato("padrao", "STX, marker E (stable) or Z, 7 digits with implied decimals, CR",
                R"(^\x02[EZ][-0-9]{7}\r$)");
    padrao.caracterInicio = kStx;
    padrao.caracterFim = kCr;
    padrao.posicaoPeso = 3;
    padrao.tamanhoPeso = 7;
    padrao.casasDecimais = 3;
    padrao.posicaoEstab = 2;
    padrao.caracterEstab = QStringLiteral("E");
    padrao.quantidadeVerificacao = 3;
    v.push_back(padrao);

    // <STX> A B C wwwwww tttttt <CR> [checksum]: continuous output, three status words (bit 5
    // always set), displayed weight and tare as six digits without sign or point.
    FormatoIndicador continuo =
        formato("continuo", "continuous output: STX, status words A B C, 6-digit weight, 6-digit tare, CR",
                R"(^\x02[\x20-\x7F]{3}[0-9 ]{6}[0-9 ]{6}\r$)");
    continuo.caracterInicio = kStx;
    continuo.caracterFim = kCr;
    continuo.posicaoPeso = 5;
    continuo.tamanhoPeso = 6;
    continuo.casasDecimais = 1;
    continuo.posicaoEstab = 3;
    // Status word B with only bit 5 (always set) and bit 4 (kg) set: gross, positive, in range, no
    // motion. Any other bit (net, negative, out of range, motion, lb, not zeroed) is another
    // character and reads as not stable.
    continuo.caracterEstab = QStringLiteral("0");
    continuo.bitsDados = 7;
    continuo.paridade = TParidadePeriferico::ppPar;
    v.push_back(continuo);

    // "S S     12.345 kg<CR><LF>" / "S D ..." (dynamic) / "S +", "S -", "S I" (no weight).
    FormatoIndicador comando = formato(
        "comando",
        "command-set weight answer: \"S S\" stable or \"S D\" dynamic, 10-character weight, unit, CR LF",
        R"(^S (?:[SD] [ 0-9.-]{10} \S{1,3}|[I+-])\r\n$)");
    comando.caracterFim = kLf;
    comando.posicaoPeso = 5;
    comando.tamanhoPeso = 10;
    comando.casasDecimais = 3;
    comando.posicaoEstab = 3;
    comando.caracterEstab = QStringLiteral("S");
    v.push_back(comando);

    // "ST,GS  113.50kg<CR><LF>": header ST (stable), US (unstable) or OL (overload), GS or NT.
    FormatoIndicador cabecalho =
        formato("cabecalho", "header ST/US/OL, GS/NT, 8-character weight, unit, CR LF",
                R"(^(?:ST|US|OL),(?:GS|NT)[ 0-9.-]{8}(?:kg|lb| g)\r\n$)");
    cabecalho.caracterFim = kLf;
    cabecalho.posicaoPeso = 6;
    cabecalho.tamanhoPeso = 8;
    cabecalho.casasDecimais = 2;
    cabecalho.posicaoEstab = 1;
    cabecalho.caracterEstab = QStringLiteral("S");
    cabecalho.baud = 2400;
    cabecalho.bitsDados = 7;
    cabecalho.paridade = TParidadePeriferico::ppPar;
    v.push_back(cabecalho);

    // "   113.5 kg    G<CR><LF>": weight, unit, "?" while in motion, G (gross) or N (net).
    FormatoIndicador legenda =
        formato("legenda", "8-character weight, unit, \"?\" in motion, legend G/N, CR LF",
                R"(^[ 0-9.OUL-]{8} (?:kg|lb| g)  [ ?] [GN]\r\n$)");
    legenda.caracterFim = kLf;
    legenda.posicaoPeso = 1;
    legenda.tamanhoPeso = 8;
    legenda.casasDecimais = 1;
    legenda.posicaoEstab = 14;
    legenda.caracterEstab = QStringLiteral(" ");
    // "Stable" is the absence of "?": a line that lost characters before it (the tail of a line
    // when the port opens) shows a blank there while moving. Three full lines must agree.
    legenda.quantidadeVerificacao = 2;
    legenda.contagemComMarcador = true;
    v.push_back(legenda);
    return v;
}

} // namespace

const std::vector<FormatoIndicador>& formatosIndicador() {
    static const std::vector<FormatoIndicador> formatos = criaFormatos();
    return formatos;
}

const FormatoIndicador* formatoIndicador(const QString& nome) {
    for (const FormatoIndicador& f : formatosIndicador())
        if (f.nome.compare(nome, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

TParametrizacaoPeriferico parametrizacaoDoFormato(const FormatoIndicador& f, TParametrizacaoPeriferico p) {
    p.CaracterInicio = f.caracterInicio;
    p.CaracterFim = f.caracterFim;
    p.PosicoesInicioPeso = f.posicaoPeso;
    p.TamanhoString = f.tamanhoPeso;
    p.NumeroDecimais = f.casasDecimais;
    p.PosicoesInicioEstab = f.posicaoEstab;
    p.CaracterEstab = f.caracterEstab;
    p.UtilizaEstabilizacaoBalanca = f.utilizaEstabilizacao;
    p.QuantidadeVerificacaoPeso = f.quantidadeVerificacao;
    p.BitsSegundos = f.baud;
    p.BitsDados = f.bitsDados;
    p.BitsParada = f.bitsParada;
    p.Paridade = f.paridade;
    p.ControleFluxo = TControleFluxo::cfNenhum;
    return p;
}

void configuraBalanca(TBalanca& b, const TParametrizacaoPeriferico& p) {
    b.setPosicaoCaracterEstabilizacao(static_cast<qint16>(p.PosicoesInicioEstab));
    b.setCaracterPesoEstavel(p.CaracterEstab);
    b.setPosicaoInicioPeso(static_cast<qint16>(p.PosicoesInicioPeso));
    b.setTamanhoPeso(static_cast<qint16>(p.TamanhoString));
    b.setCasasDecimaisPeso(static_cast<qint16>(p.NumeroDecimais));
    b.setUtilizaEstabilizacaoBalanca(static_cast<qint16>(p.UtilizaEstabilizacaoBalanca));
    b.setQuantidadeVerificacoesPeso(static_cast<qint16>(p.QuantidadeVerificacaoPeso));
}

void configuraEnquadrador(EnquadradorPacotes& e, const TParametrizacaoPeriferico& p) {
    const auto caracter = [](qint32 codigo) {
        return codigo == 0 ? QString() : QString(QChar(static_cast<char16_t>(codigo)));
    };
    e.setStringInicio(caracter(p.CaracterInicio));
    e.setStringFim(caracter(p.CaracterFim));
    e.setIncluirDelimitadores(true);
}

bool campoPesoNegativo(const TBalanca& b, const QString& pacote) {
    return copia(semQuebrasDeLinha(pacote), b.PosicaoInicioPeso(), b.TamanhoPeso())
        .trimmed()
        .startsWith(QLatin1Char('-'));
}

} // namespace devices
