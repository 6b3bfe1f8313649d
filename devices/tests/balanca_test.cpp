/*
 * Checks TBalanca with tables of cases: a case configures a new object and feeds it strings in
 * order, since the result of a string depends on those before it (kept weight, repetitions,
 * sequence number). Three parameterized tests walk the tables: casos() checks weight, stability
 * and whether the string was processed, casosLido() whether the weight was read or merely kept,
 * and casosFrame() how received fragments become complete strings. Two single tests cover the
 * field positions derived from a sequence number and the decimal separator.
 */
#include "devices/balanca.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Scale packet as the station receives it: start character (code 2), body, carriage return.
QString pacote(const char* corpo) {
    // The start character counts as position 1, so the body begins at position 2 in the settings
    // below.
    return QChar(2) + QString::fromLatin1(corpo) + QLatin1Char('\r');
}

// One string and the state expected right after it, not at the end of the case.
struct Leitura {
    QString texto;
    double peso;
    bool estavel;
    bool processada;
};

// The order of the readings is part of the case: moving or removing one changes what the later
// ones must give.
struct Caso {
    std::string nome;
    std::function<void(TBalanca&)> configura;
    std::vector<Leitura> leituras;
};

// The configuration of the worked example: weight field at 4, 7 characters, 3 decimals, marker "E"
// at position 2.
void exemplo(TBalanca& b) {
    // In pacote("EP 12.345") the marker "E" stands at position 2 and positions 4 to 10 hold "
    // 12.345", seven characters with the leading blank.
    b.setPosicaoInicioPeso(4);
    b.setTamanhoPeso(7);
    b.setCasasDecimaisPeso(3);
    b.setUtilizaEstabilizacaoBalanca(1);
    b.setPosicaoCaracterEstabilizacao(2);
    b.setCaracterPesoEstavel(QStringLiteral("E"));
    // No repetitions are asked for: the marker alone decides, and with the marker switched off no
    // reading becomes stable.
    b.setQuantidadeVerificacoesPeso(0);
}

std::function<void(TBalanca&)> exemploCom(std::function<void(TBalanca&)> ajuste) {
    // The adjustment runs after the example so that its values win. It is captured by value
    // because the returned function outlives the argument.
    return [ajuste](TBalanca& b) {
        exemplo(b);
        ajuste(b);
    };
}

void porRepeticao(TBalanca& b) {
    exemplo(b);
    b.setUtilizaEstabilizacaoBalanca(0);
    // The first reading of a weight is not a repetition, so a count of 2 needs three equal
    // readings in a row.
    b.setQuantidadeVerificacoesPeso(2);
}

void comSequencia(TBalanca& b) {
    exemplo(b);
    b.setFormaEnvioPeso(1);
    b.setPosicaoInicioIndicadorPesagem(1);
    b.setPosicaoInicioPeso(99); // overwritten from every string
    // In "001 12.345" the weight starts right after the blank, at position 5, so the field has six
    // characters and no leading blank.
    b.setTamanhoPeso(6);
}

void colchetes(TBalanca& b) {
    // The weight stands between square brackets here, so no field position, length or decimals are
    // set: "[12.345]" means 12.345 as written.
    b.setProtocoloCapturaPeso(2);
    b.setUtilizaEstabilizacaoBalanca(1);
}

// Unlike pacote, adds neither start character nor carriage return, so the first character of the
// text is position 1.
QString S(const char* s) {
    return QString::fromLatin1(s);
}

std::vector<Caso> casos() {
    // With three decimals, " 12.345" and " 12345" both give 12345 / 1000 = 12.345, so the
    // separator may be absent. "1.2.345" gives 12.345 / 1000 = 0.012345. A field with a sign, a
    // letter, a blank between digits or two commas keeps the previous weight, while the marker of
    // the new string still sets the stability: "MP12,3,45" keeps 11.111 but is unstable. Carriage
    // returns and line feeds do not count as positions, even inside the field.
    return {
        {"ExemploTrabalhado",
         exemplo,
         {{pacote("EP 12.345"), 12.345, true, true},
          {pacote("MP 12.350"), 12.35, false, true},
          {pacote("EP-12.345"), 12.35, true, true}}},
        {"SeparadoresNoCampo",
         exemplo,
         {{pacote("EP12,345"), 12.345, true, true},
          {pacote("MP 12345"), 12.345, false, true},
          {pacote("EP12345 "), 12.345, true, true},
          {pacote("EP1.2.345"), 0.012345, true, true}}},
        {"SinaisLetrasEVirgulasMantemAnterior",
         exemplo,
         {{pacote("MP 11.111"), 11.111, false, true},
          {pacote("EP+12.345"), 11.111, true, true},
          {pacote("EP-12.345"), 11.111, true, true},
          {pacote("EP 12A345"), 11.111, true, true},
          {pacote("EP12,3,45"), 11.111, true, true},
          {pacote("MP12,3,45"), 11.111, false, true}}},
        {"BrancoEntreDigitosMantemAnterior",
         exemplo,
         {{pacote("EP 11.111"), 11.111, true, true}, {pacote("EP 12 345"), 11.111, true, true}}},
        {"QuebrasDeLinhaIgnoradas",
         exemplo,
         {{QChar(2) + S("E\rP 12\n.345\r\n"), 12.345, true, true},
          {QChar(2) + S("\n\nM") + S("P 12.350"), 12.35, false, true}}},
        {"CampoDeOitoCaracteres",
         exemploCom([](TBalanca& b) { b.setTamanhoPeso(8); }),
         {{pacote("EP0012.340"), 12.34, true, true}}},
        {"DuasCasasComVirgula",
         exemploCom([](TBalanca& b) {
             // The field is "12,34" at positions 4 to 8; with two decimals, 1234 / 100 = 12.34.
             b.setTamanhoPeso(5);
             b.setCasasDecimaisPeso(2);
         }),
         {{pacote("EP12,34"), 12.34, true, true}}},
        {"VazioEForaDaStringContamComoRepeticao",
         exemploCom([](TBalanca& b) {
             b.setUtilizaEstabilizacaoBalanca(0);
             // The empty string and the one that ends before the weight field both keep 12.345 and
             // count as repetitions one and two, so the third reading is stable.
             b.setQuantidadeVerificacoesPeso(2);
         }),
         {{pacote("MP 12.345"), 12.345, false, true},
          {S(""), 12.345, false, true},
          {QChar(2) + S("EP"), 12.345, true, true}}},
        // Marker "E" first in the string: a position of 0 or less reads no marker, not the first character.
        {"PosicaoDoMarcadorZeroOuNegativaSemMarcador",
         exemploCom([](TBalanca& b) {
             // These strings have no start character: "E" is at position 1 and the field " 12.345"
             // begins at position 3.
             b.setPosicaoInicioPeso(3);
             b.setPosicaoCaracterEstabilizacao(0);
         }),
         {{S("EP 12.345"), 12.345, false, true}, {S("E\rP 12.345"), 12.345, false, true}}},
        {"PosicaoDoMarcadorNegativaSemMarcador",
         exemploCom([](TBalanca& b) {
             b.setPosicaoInicioPeso(3);
             // A negative position must act like 0: no marker is found, and the weight is still
             // read.
             b.setPosicaoCaracterEstabilizacao(-1);
         }),
         {{S("EP 12.345"), 12.345, false, true}}},
        {"PosicaoDoMarcadorUmLePrimeiroCaractere",
         exemploCom([](TBalanca& b) {
             b.setPosicaoInicioPeso(3);
             // The counterpart of the two cases above: the same string becomes stable as soon as
             // the position is 1.
             b.setPosicaoCaracterEstabilizacao(1);
         }),
         {{S("EP 12.345"), 12.345, true, true}}},
        {"EstabilidadePorRepeticao",
         porRepeticao,
         {{pacote("MP 10.000"), 10.0, false, true},
          {pacote("MP 12.345"), 12.345, false, true},
          {pacote("MP 12.345"), 12.345, false, true},
          {pacote("MP 12.345"), 12.345, true, true},
          {pacote("EP 12.350"), 12.35, false, true},
          {pacote("EP 12.345"), 12.345, false, true}}},
        // The marker decides, and the weight must also persist: with a count of 2, three
        // consecutive readings with the marker and one weight; a reading without the marker, or
        // another weight, starts again.
        {"MarcadorComContagem",
         exemploCom([](TBalanca& b) {
             // After "MP 12.345" the first "EP 12.345" starts the count although the weight is the
             // same, so stability comes at the fourth string. Later the "MP 12.350" interrupts two
             // marked readings, and three more are needed.
             b.setQuantidadeVerificacoesPeso(2);
             b.setContaLeiturasComMarcador(true);
         }),
         {{pacote("MP 12.345"), 12.345, false, true},
          {pacote("EP 12.345"), 12.345, false, true},
          {pacote("EP 12.345"), 12.345, false, true},
          {pacote("EP 12.345"), 12.345, true, true},
          {pacote("EP 12.345"), 12.345, true, true},
          {pacote("EP 12.350"), 12.35, false, true},
          {pacote("EP 12.350"), 12.35, false, true},
          {pacote("MP 12.350"), 12.35, false, true},
          {pacote("EP 12.350"), 12.35, false, true},
          {pacote("EP 12.350"), 12.35, false, true},
          {pacote("EP 12.350"), 12.35, true, true}}},
        // Off (the default), the same count is left to the readings without a marker.
        {"MarcadorSemContagem",
         exemploCom([](TBalanca& b) { b.setQuantidadeVerificacoesPeso(2); }),
         {{pacote("MP 12.345"), 12.345, false, true}, {pacote("EP 12.345"), 12.345, true, true}}},
        {"ContagemComMarcadorNaoValeSemMarcador",
         [](TBalanca& b) {
             // With the marker switched off the flag changes nothing: the third equal reading is
             // stable, as in plain repetition, although all of them carry "M".
             porRepeticao(b);
             b.setContaLeiturasComMarcador(true);
         },
         {{pacote("MP 12.345"), 12.345, false, true},
          {pacote("MP 12.345"), 12.345, false, true},
          {pacote("MP 12.345"), 12.345, true, true}}},
        {"ZeroVerificacoesSemMarcadorNuncaEstavel",
         exemploCom([](TBalanca& b) { b.setUtilizaEstabilizacaoBalanca(0); }),
         {{pacote("EP 12.345"), 12.345, false, true}, {pacote("EP 12.345"), 12.345, false, true}}},
        {"EstabilizacaoDoisNuncaEstavel",
         exemploCom([](TBalanca& b) { b.setUtilizaEstabilizacaoBalanca(2); }),
         {{pacote("EP 12.345"), 12.345, false, true}, {pacote("EP 12.345"), 12.345, false, true}}},
        {"ProtocoloPrt1SempreEstavel",
         exemploCom([](TBalanca& b) {
             // The value 2 alone never gives a stable reading, as the case before shows, so the
             // stability expected here comes from the Prt1 setting, even for strings with "M".
             b.setUtilizaEstabilizacaoBalanca(2);
             b.setUtilizaProtocoloPrt1(true);
         }),
         {{pacote("MP 12.345"), 12.345, true, true}, {pacote("MP 12.350"), 12.35, true, true}}},
        {"NumeroDeSequencia",
         comSequencia,
         {{S("001 12.345\r"), 0.0, true, true},
          {S("001 12.345\r"), 12.345, true, true},
          {S("001 12.350"), 12.35, true, true},
          {S("002 12.400"), 0.0, true, true},
          {S("002 12.400"), 12.4, true, true}}},
        {"NumeroDeSequenciaSemEstabilizacao",
         [](TBalanca& b) {
             comSequencia(b);
             // The first string of a new sequence number still gives a stable 0. The second is
             // read as 5.000 but stays unstable, since neither a marker nor repetitions are in
             // use.
             b.setUtilizaEstabilizacaoBalanca(0);
         },
         {{S("7 5.000"), 0.0, true, true}, {S("7 5.000"), 5.0, false, true}}},
        {"TamanhoDoBuffer",
         [](TBalanca& b) {
             // Strings are measured against 20 characters. The first has 1 + 16 + 2 = 19 and is
             // not processed. The second has 30 and only its first 20 count, so the field at 18
             // holds "123" and gives 123 / 1000 = 0.123. The third, again 19 long, leaves weight
             // and stability as they were.
             b.setTamanhoBuffer(20);
             b.setPosicaoInicioPeso(18);
             b.setTamanhoPeso(7);
             b.setCasasDecimaisPeso(3);
             b.setUtilizaEstabilizacaoBalanca(1);
             b.setPosicaoCaracterEstabilizacao(1);
             b.setCaracterPesoEstavel(QStringLiteral("E"));
         },
         {{S("E") + QString(16, QLatin1Char(' ')) + S("12"), 0.0, false, false},
          {S("E") + QString(16, QLatin1Char(' ')) + S("1234567890123"), 0.123, true, true},
          {S("E") + QString(16, QLatin1Char(' ')) + S("45"), 0.123, true, false}}},
        {"ColchetesConfirmaNaTerceira",
         colchetes,
         {{S("[12.345]"), 0.0, true, false},
          {S("[12.345]\r\n"), 0.0, true, false},
          {S("[12.345]"), 12.345, true, true},
          {S("[12.345]"), 12.345, true, true},
          {S("[[12]"), 12.345, true, false},
          {S("[1.2.3]"), 12.345, true, false},
          {S("[12U]"), 12.345, true, false},
          {S("[U1U]"), 12.345, true, false}}},
        {"ColchetesInstavel",
         colchetes,
         {{S("[U12.345]"), 0.0, false, false},
          {S("[U12.345]"), 0.0, false, false},
          {S("[U12.345]"), 12.345, false, true},
          {S("[-1.5]"), 12.345, true, false}}},
        {"ColchetesTextoInvalidoMantemPeso",
         colchetes,
         {{S("[5]"), 0.0, true, false},
          {S("[5]"), 0.0, true, false},
          {S("[5]"), 5.0, true, true},
          // An unreadable value falls back to the weight held before the confirmed one.
          {S("[abc]"), 0.0, false, false}}},
    };
}

class ProcessarString : public ::testing::TestWithParam<Caso> {};

TEST_P(ProcessarString, LeiturasEmSequencia) {
    const Caso& caso = GetParam();
    // One object takes the whole list; a new one for each string would have no earlier weight,
    // count or sequence number.
    TBalanca balanca;
    caso.configura(balanca);
    for (size_t i = 0; i < caso.leituras.size(); ++i) {
        const Leitura& l = caso.leituras[i];
        balanca.processarString(QVariant(l.texto));
        // Numbers the strings from 1, so that a failure tells which entry of the case it belongs
        // to.
        SCOPED_TRACE("leitura " + std::to_string(i + 1) + ": " + l.texto.toStdString());
        EXPECT_DOUBLE_EQ(balanca.Peso(), l.peso);
        EXPECT_EQ(balanca.PesoEstavel(), l.estavel);
        EXPECT_EQ(balanca.StringProcessada(), l.processada);
    }
}

// The case name becomes part of the test name, so it must be unique within its table and hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Protocolos, ProcessarString, ::testing::ValuesIn(casos()),
                         [](const ::testing::TestParamInfo<Caso>& p) { return p.param.nome; });

// PesoLido tells a string whose weight was read from one whose weight was kept from before; Peso
// and PesoEstavel stay as the parser's rules give them.
struct LeituraLida {
    QString texto;
    double peso;
    bool estavel;
    bool lido;
};

struct CasoLido {
    std::string nome;
    std::function<void(TBalanca&)> configura;
    std::vector<LeituraLida> leituras;
};

// Stability and reading are independent here. In the repetition case 12.345 is followed by two
// strings with "12A345": both keep the weight and count as repetitions, so the second is stable
// yet not read. With brackets, the first two "[7]" are not read either, because only the third
// confirms the value.
std::vector<CasoLido> casosLido() {
    // Decimals of 400 are the opposite extreme to -400: 10^400 exceeds the range of a double and
    // becomes infinity, and 12345 divided by infinity is a finite 0, which counts as read. The
    // number is captured by value because the parameter is gone when the case runs.
    const auto casas = [](qint16 n) { return exemploCom([n](TBalanca& b) { b.setCasasDecimaisPeso(n); }); };
    return {
        {"PosicionalIlegivelComMarcadorMantemOPesoSemLer",
         exemplo,
         {{pacote("EP 12.345"), 12.345, true, true},
          {pacote("EP 12A345"), 12.345, true, false},
          {pacote("EP-12.345"), 12.345, true, false},
          {pacote("EP 12 345"), 12.345, true, false},
          {S(""), 12.345, false, false}, // no marker either
          {pacote("EP 12.350"), 12.35, true, true}}},
        {"RepeticaoContaStringsIlegiveisMasNaoAsLe",
         porRepeticao,
         {{pacote("MP 12.345"), 12.345, false, true},
          {pacote("MP 12A345"), 12.345, false, false},
          {pacote("MP 12A345"), 12.345, true, false},
          {pacote("MP 12.345"), 12.345, true, true}}},
        // 0/0 and x/0: a decimals setting far below zero divides by 10^-400, which is 0.
        {"CasasDecimaisMuitoNegativasNaoDaoNumero",
         casas(-400),
         {{pacote("EP 00.000"), 0.0, true, false}, {pacote("EP 12.345"), 0.0, true, false}}},
        {"CasasDecimaisMuitoGrandesDaoZeroFinito", casas(400), {{pacote("EP 12.345"), 0.0, true, true}}},
        {"TamanhoCurto",
         [](TBalanca& b) {
             exemplo(b);
             // The first string has 11 characters from pacote plus "XX", 13 in all, and reaches
             // the 12 required. The second has only 6, so it keeps weight and stability without
             // being read.
             b.setTamanhoBuffer(12);
         },
         {{pacote("EP 12.345") + S("XX"), 12.345, true, true}, {pacote("EP 1"), 12.345, true, false}}},
        {"SequenciaNovaLeOZero",
         comSequencia,
         {{S("001 12.345"), 0.0, true, true},
          {S("001 12.345"), 12.345, true, true},
          {S("001 12A345"), 12.345, true, false}}},
        {"ColchetesSoLeOValorConfirmado",
         colchetes,
         {{S("[7]"), 0.0, true, false},
          {S("[7]"), 0.0, true, false},
          {S("[7]"), 7.0, true, true},
          // An unreadable value falls back to the weight held before the confirmed one.
          {S("[abc]"), 0.0, false, false},
          {S("[[7]"), 0.0, false, false}}},
    };
}

class PesoLido : public ::testing::TestWithParam<CasoLido> {};

TEST_P(PesoLido, LeiturasEmSequencia) {
    const CasoLido& caso = GetParam();
    TBalanca balanca;
    caso.configura(balanca);
    for (size_t i = 0; i < caso.leituras.size(); ++i) {
        const LeituraLida& l = caso.leituras[i];
        // Weight and stability are checked along with PesoLido, so a kept weight must still show
        // the old value and not 0.
        balanca.processarString(l.texto);
        SCOPED_TRACE("leitura " + std::to_string(i + 1) + ": " + l.texto.toStdString());
        EXPECT_DOUBLE_EQ(balanca.Peso(), l.peso);
        EXPECT_EQ(balanca.PesoEstavel(), l.estavel);
        EXPECT_EQ(balanca.PesoLido(), l.lido);
    }
}

INSTANTIATE_TEST_SUITE_P(Protocolos, PesoLido, ::testing::ValuesIn(casosLido()),
                         [](const ::testing::TestParamInfo<CasoLido>& p) { return p.param.nome; });

// Two strings show how the first blank fixes the fields: one with a sequence number before it, one
// with no blank at all.
TEST(TBalancaTest, SequenciaRecalculaTamanhoEInicioDoPeso) {
    TBalanca b;
    comSequencia(b);
    // A deliberately different length, to show that the string replaces it: "0042" and its blank
    // make 5 characters, so the weight starts at 1 + 5 = 6.
    b.setTamanhoIndicadorPesagem(9);
    b.processarString(S("0042 1.000"));
    EXPECT_EQ(b.TamanhoIndicadorPesagem(), 5);
    EXPECT_EQ(b.PosicaoInicioPeso(), 6);
    // No blank after the start: empty sequence field, the previous number (0) stays, so the string
    // is read as a weight of the same weighing.
    TBalanca sem;
    comSequencia(sem);
    // Without a sequence field the weight starts at position 1, and all five digits belong to it:
    // 12345 / 1000 = 12.345.
    sem.setTamanhoPeso(5);
    sem.processarString(S("12345"));
    EXPECT_EQ(sem.TamanhoIndicadorPesagem(), 0);
    EXPECT_DOUBLE_EQ(sem.Peso(), 12.345);
}

TEST(TBalancaTest, SeparadorDecimalDoProcesso) {
    TBalanca b;
    exemplo(b);
    b.setSeparadorDecimal(QLatin1Char(','));
    // With "," as the process-wide separator the second full stop is no longer a separator.
    b.processarString(pacote("EP1.2.345"));
    // The field cannot be read, so the weight of the new object, 0, stays. Without this setting
    // the same packet gives 0.012345 in SeparadoresNoCampo.
    EXPECT_DOUBLE_EQ(b.Peso(), 0.0);
    b.processarString(pacote("EP 12.345"));
    EXPECT_DOUBLE_EQ(b.Peso(), 12.345);
}

// A piece of received data and the string it must complete; an empty saida means that no string is
// complete yet.
struct Fragmento {
    QString entrada;
    QString saida;
};

// The fragments go to one object in order, since characters left over from one call take part in
// the next.
struct CasoFrame {
    std::string nome;
    qint16 tamanhoBuffer;
    std::vector<Fragmento> fragmentos;
};

// The strings returned lack the start character, and the configured length does not count it: with
// a size of 5, the "12345678" after the start character gives "12345".
std::vector<CasoFrame> casosFrame() {
    const QString stx(QChar(2));
    // Ten characters up to the second blank plus fifteen letters make 25, the string length that
    // applies when the configured size is 0.
    const QString vinteCinco = S("EP 12.345 ABCDEFGHIJKLMNO");
    // What follows a complete string is kept: ten digits after the second start character wait for
    // fifteen more characters. Data without a start character never forms a string, however long.
    // A size of 300 is never reached because the buffer is cut at 200 characters, whereas for a
    // size of 199 the start character and 198 letters stay below that, and one more character
    // completes the string. A negative size gives no string.
    return {
        {"VinteQuatroCaracteresNaoFormamFrame",
         0,
         {{stx + S("EP 12.345 "), {}}, {S("ABCDEFGHIJKLM"), {}}, {S("NO"), vinteCinco}}},
        {"LixoAntesDoInicioDescartado", 0, {{S("xx") + stx + vinteCinco + S("rest"), vinteCinco}}},
        {"RestoFormaOProximoFrame",
         0,
         {{stx + vinteCinco + stx + S("0123456789"), vinteCinco},
          {S("0123456789ABCDE"), S("0123456789") + S("0123456789ABCDE")}}},
        {"PoucosCaracteresAposInicio",
         0,
         {{S("0123456789012345678901234") + stx + S("abc"), {}},
          {S("defghijklmnopqrstuvwxy"), S("abcdefghijklmnopqrstuvwxy")}}},
        {"SemCaracterDeInicio", 0, {{QString(300, QLatin1Char('x')), {}}, {stx + vinteCinco, vinteCinco}}},
        {"TamanhoConfigurado", 5, {{S("a") + stx + S("12345678"), S("12345")}}},
        {"BufferCortadoEmDuzentos", 300, {{stx + QString(299, QLatin1Char('a')), {}}, {S("b"), {}}}},
        {"AbaixoDeDuzentosNaoCorta",
         199,
         {{stx + QString(198, QLatin1Char('a')), {}}, {S("b"), QString(198, QLatin1Char('a')) + S("b")}}},
        {"TamanhoNegativoNaoQuebra", -3, {{stx + S("abc"), {}}, {S("d"), {}}}},
    };
}

class GeraStringLeitura : public ::testing::TestWithParam<CasoFrame> {};

TEST_P(GeraStringLeitura, Fragmentos) {
    const CasoFrame& caso = GetParam();
    TBalanca b;
    // Must match the code of stx in casosFrame(), or no fragment would contain a start.
    b.setCaracterInicioString(2);
    b.setTamanhoBuffer(caso.tamanhoBuffer);
    for (size_t i = 0; i < caso.fragmentos.size(); ++i) {
        SCOPED_TRACE("fragmento " + std::to_string(i + 1));
        // An empty result is compared like any other, so a string delivered too early fails at the
        // fragment that caused it.
        EXPECT_EQ(b.geraStringLeitura(caso.fragmentos[i].entrada).toStdString(),
                  caso.fragmentos[i].saida.toStdString());
    }
}

INSTANTIATE_TEST_SUITE_P(Frames, GeraStringLeitura, ::testing::ValuesIn(casosFrame()),
                         [](const ::testing::TestParamInfo<CasoFrame>& p) { return p.param.nome; });

} // namespace
