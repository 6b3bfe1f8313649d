// CarregaParametrizacaoPeriferico and GravaPortaSerialDetectada on a fresh stand-in plant, on SQLite
// and on PostgreSQL.
#include "core/testing/recordingfeedback.h"
#include "db/query.h"
#include "devices/carregaparametrizacao.h"
#include "devices/portas.h"
#include "devices/portaserial.h"
#include "devices/tests/pastaconfiguracao.h"
#include "devices/tests/ptyteste.h"
#include "testsupport/plant_fixture.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <utility>
#include <vector>

namespace {

// Decodes UTF-8 because expected texts such as "MODELO PRÓPRIO" carry accents; read as Latin-1,
// the Ó would become two characters and the comparison would fail.
QString S(const char* s) {
    return QString::fromUtf8(s);
}

using Colunas = std::vector<std::pair<const char*, db::Value>>;

// Inserts a row of test data; column names are this test's constants, values are bound.
void insere(db::Connection& c, const char* tabela, const Colunas& colunas) {
    // Both lists are filled in one pass, so the nth marker belongs to the nth column: SLEEP and
    // PORTA give "(SLEEP, PORTA) VALUES (:SLEEP, :PORTA)".
    QStringList nomes;
    QStringList marcadores;
    for (const auto& [nome, valor] : colunas) {
        nomes << QString::fromLatin1(nome);
        marcadores << QLatin1Char(':') + QString::fromLatin1(nome);
    }
    db::Query q(c, QStringLiteral("INSERT INTO zelta_pcp.%1 (%2) VALUES (%3)")
                       .arg(QString::fromLatin1(tabela), nomes.join(QStringLiteral(", ")),
                            marcadores.join(QStringLiteral(", "))));
    // Binding takes a second pass because the query must already have its SQL. The name is passed
    // here without the colon that its marker carries. An empty db::Value stands for a null column,
    // which the tests keep apart from a column left out of the list.
    for (const auto& [nome, valor] : colunas)
        q.bind(QString::fromLatin1(nome), valor);
    q.exec();
}

// GoogleTest builds a new fixture for each test and backend, and SetUp gives it its own plant.
// Rows inserted or ports stored by one test therefore cannot change what another loads, and fixed
// ids such as 90 and 91 can be used.
class Parametrizacao : public ::testing::TestWithParam<db::Backend> {
  protected:
    void SetUp() override {
        PESAGEM_REQUIRE_BACKEND(GetParam());
        planta_ = std::make_unique<testsupport::Plant>(GetParam());
        conexao_ = planta_->open();
    }

    // Members are destroyed in reverse order, so the connection goes before the plant that opened
    // it. Keep this order.
    std::unique_ptr<testsupport::Plant> planta_;
    std::unique_ptr<db::Connection> conexao_;
};

// A station without a row still yields a record that can be read: both stabilization flags are 1,
// texts are empty and parity is none. Callers tell the case by Parametrizado, not by a failure.
TEST_P(Parametrizacao, SemParametrizacaoFicaComOsPadroes) {
    // The last argument is the item id. Zero names no item and leaves the choice to the loader, as
    // the DEMO station shows below: 0 gives item 2, 3 gives item 3.
    const TParametrizacaoPeriferico p = CarregaParametrizacaoPeriferico(*conexao_, 1, S("SEM PARAMETROS"), 0);
    EXPECT_FALSE(p.Parametrizado);
    EXPECT_EQ(p.UtilizaEstabilizacaoBalanca, 1);
    EXPECT_EQ(p.UtilizaEstabilizacaoBalancao, 1);
    EXPECT_TRUE(p.PortaComunicacao.isEmpty());
    EXPECT_TRUE(p.balancaComunicacao.isEmpty());
    EXPECT_TRUE(p.TipoLeitor.isEmpty());
    EXPECT_EQ(p.Paridade, TParidadePeriferico::ppNenhum);
    EXPECT_EQ(p.id_parametro_balanca_item.toLongLong(), 0);
    // Another company's workstation of the same name is not this one.
    EXPECT_FALSE(CarregaParametrizacaoPeriferico(*conexao_, 9, S("BALANCA01"), 0).Parametrizado);
}

// The expected values come from the plant's own rows, not from this test, so a change to that data
// for BALANCA01 must be matched here.
TEST_P(Parametrizacao, ItemPadraoHerdaPortaDaParametrizacao) {
    const TParametrizacaoPeriferico p = CarregaParametrizacaoPeriferico(*conexao_, 1, S("BALANCA01"), 0);
    ASSERT_TRUE(p.Parametrizado);
    EXPECT_EQ(p.PortaComunicacao, S("COM1"));
    EXPECT_EQ(p.balancaComunicacao, S("S"));
    EXPECT_EQ(p.Balanca, S("INDICADOR POSICIONAL STX"));
    EXPECT_EQ(p.TipoRotinaBalanca, S("G"));
    EXPECT_EQ(p.TempoEspera, 50);
    EXPECT_EQ(p.CaracterEstab, S("E"));
    EXPECT_EQ(p.CaracterOsc, S("Z"));
    // The delimiters are character codes, not text: 2 is the STX control character and 13 is the
    // carriage return, the same two that frame the scale message in the last test of this fixture.
    EXPECT_EQ(p.CaracterInicio, 2);
    EXPECT_EQ(p.CaracterFim, 13);
    // Positions count from 1 with the start character included. In "\x02E0251350\r" the status E
    // is at 2 and the weight starts at 3; its seven digits 0251350 with three decimals read as
    // 251.350.
    EXPECT_EQ(p.PosicoesInicioPeso, 3);
    EXPECT_EQ(p.PosicoesInicioEstab, 2);
    EXPECT_EQ(p.TamanhoString, 7);
    EXPECT_EQ(p.NumeroDecimais, 3);
    EXPECT_EQ(p.QuantidadeVerificacaoPeso, 3);
    EXPECT_EQ(p.UtilizaEstabilizacaoBalanca, 1);
    EXPECT_EQ(p.BitsSegundos, 9600);
    EXPECT_DOUBLE_EQ(p.BitsParada, 1.0);
    EXPECT_EQ(p.Paridade, TParidadePeriferico::ppNenhum);
    EXPECT_EQ(p.ControleFluxo, TControleFluxo::cfNenhum);
    EXPECT_EQ(p.PortaComunicacaoLeitor, S("COM2"));
    EXPECT_EQ(p.TipoLeitor, S("S"));
    EXPECT_EQ(p.TamanhoBuffer, 0);
    EXPECT_EQ(p.portaImpressora1, S("LPT1"));
    EXPECT_EQ(p.id_parametro_balanca_item.toLongLong(), 1);
    EXPECT_EQ(p.id_parametro_balanca.toLongLong(), 1);
}

// One station can own several items. The same parametrization is loaded twice, first with the item
// left open and then with item 3, to show which fields follow the item.
TEST_P(Parametrizacao, ItemEscolhidoSobrepoeAParametrizacao) {
    const TParametrizacaoPeriferico padrao = CarregaParametrizacaoPeriferico(*conexao_, 1, S("DEMO"), 0);
    ASSERT_TRUE(padrao.Parametrizado);
    EXPECT_EQ(padrao.id_parametro_balanca_item.toLongLong(), 2);
    EXPECT_EQ(padrao.balancaComunicacao, S("I"));
    EXPECT_EQ(padrao.balancaIP, S("127.0.0.1"));
    EXPECT_EQ(padrao.balancaIpPorta, 4001);
    EXPECT_EQ(padrao.PortaComunicacao, S("COM1"));
    EXPECT_EQ(padrao.BitsSegundos, 9600);
    // A null reader parity is no known word: space parity; a null flow control stays "none".
    EXPECT_EQ(padrao.ParidadeLeitor, TParidadePeriferico::ppEspaco);
    EXPECT_EQ(padrao.ControleFluxoLeitor, TControleFluxo::cfNenhum);
    EXPECT_EQ(padrao.TipoLeitor, S("L"));

    const TParametrizacaoPeriferico item = CarregaParametrizacaoPeriferico(*conexao_, 1, S("DEMO"), 3);
    ASSERT_TRUE(item.Parametrizado);
    EXPECT_EQ(item.id_parametro_balanca_item.toLongLong(), 3);
    EXPECT_EQ(item.PortaComunicacao, S("COM3"));
    EXPECT_EQ(item.BitsSegundos, 19200);
    EXPECT_EQ(item.balancaComunicacao, S("S"));
    EXPECT_EQ(item.detectar_porta_serial, 1);
    EXPECT_EQ(item.CaracterEstab, S("E"));

    // An item must belong to the station asked for. A mismatch gives an unparametrized record; the
    // loader does not fall back to the station's default item 2.
    EXPECT_FALSE(
        CarregaParametrizacaoPeriferico(*conexao_, 1, S("DEMO"), 4).Parametrizado); // another station's item
}

TEST_P(Parametrizacao, MapeamentosDeTextoEPadroesDeColunasNulas) {
    // The texts mix case, accents and excess length on purpose, so that each conversion shows in
    // the result. No item row is added, which leaves the parametrization as the only source.
    insere(*conexao_, "PARAMETRO_BALANCA",
           {{"ID_PARAMETRO_BALANCA", 90},
            {"CODIGO_EMPRESA", 1},
            {"ESTACAO", "TESTE"},
            {"BALANCA", "modelo próprio"},
            {"ARMAZENA_BUFFER", 1},
            {"PORTA", "com5"},
            {"CARACTER_ESTAB", "EST"},
            {"CARACTER_ZERADA", "ZZ"},
            {"UTILIZA_ESTABILIZACAO_BALANCA", db::Value()},
            {"BITS_PARADA", 1.5},
            {"VARIACAO_VERIFICACAO_PESO", 2.0},
            {"PARIDADE", "ímpar"},
            {"CONTROLE_FLUXO", "hardware"},
            {"PORTA_LEITOR", "/dev/ttyusb0"},
            {"PARIDADE_LEITOR", "IMPAR"},
            {"CONTROLE_FLUXO_LEITOR", "xon/xoff"},
            {"BITS_PARADA_LEITOR", 2.0},
            {"PARIDADE_LEITOR_2", "par"},
            {"CONTROLE_FLUXO_LEITOR_2", "Software"},
            {"PARIDADE_LEITOR_PH", "Marca"},
            {"EQUIP_CLAS_PARIDADE", "nenhum"},
            {"EQUIP_CLAS_INICIO_LOMBO", 12},
            {"USA_SPOOL_IMPRESSAO_ETIQUETA", 1},
            {"TERMINAL_SEM_PORTA_SERIAL", 1}});
    const TParametrizacaoPeriferico p = CarregaParametrizacaoPeriferico(*conexao_, 1, S("TESTE"), 0);
    ASSERT_TRUE(p.Parametrizado);
    EXPECT_TRUE(p.ArmazenaBuffer);
    // Text is upper-cased, accented letters included.
    EXPECT_EQ(p.Balanca, S("MODELO PRÓPRIO"));
    EXPECT_EQ(p.TipoRotinaBalanca, S("G"));
    EXPECT_EQ(p.PortaComunicacao, S("COM5"));
    // Single-character fields keep the first character only: "EST" becomes E and "ZZ" becomes Z.
    EXPECT_EQ(p.CaracterEstab, S("E"));
    EXPECT_EQ(p.CaracterOsc, S("Z"));
    // A null flag in an existing row loads as 0, whereas a station with no row at all keeps the
    // default 1 checked in the first test.
    EXPECT_EQ(p.UtilizaEstabilizacaoBalanca, 0);
    EXPECT_DOUBLE_EQ(p.BitsParada, 1.5);
    EXPECT_DOUBLE_EQ(p.VariacaoVerificacaoPeso, 2.0);
    // Case does not matter for the parity word but the accent does: "ímpar" is odd parity, while
    // "IMPAR" in the reader's column is unknown and falls to space parity.
    EXPECT_EQ(p.Paridade, TParidadePeriferico::ppImpar);
    EXPECT_EQ(p.ControleFluxo, TControleFluxo::cfHardware);
    EXPECT_EQ(p.PortaComunicacaoLeitor, S("/DEV/TTYUSB0"));
    EXPECT_EQ(p.ParidadeLeitor, TParidadePeriferico::ppEspaco);
    // "xon/xoff" is not a known word, and unknown flow control falls to none; "Software" in the
    // second reader's column is recognized.
    EXPECT_EQ(p.ControleFluxoLeitor, TControleFluxo::cfNenhum);
    EXPECT_DOUBLE_EQ(p.BitsParadaLeitor, 2.0);
    EXPECT_EQ(p.ParidadeLeitor2, TParidadePeriferico::ppPar);
    EXPECT_EQ(p.ControleFluxoLeitor2, TControleFluxo::cfSoftware);
    EXPECT_EQ(p.ParidadeLeitorPH, TParidadePeriferico::ppMarca);
    EXPECT_EQ(p.EquipClasParidade, TParidadePeriferico::ppNenhum);
    EXPECT_EQ(p.PosicaoInicialLombo, 12);
    EXPECT_TRUE(p.UsaSpoolImpressaoEtiqueta);
    EXPECT_EQ(p.TerminalSemPortaSerial, 1);
    // No items: the item-only fields stay empty, so no scale connection is asked for.
    EXPECT_TRUE(p.balancaComunicacao.isEmpty());
    EXPECT_EQ(p.detectar_porta_serial, 0);
    EXPECT_EQ(p.id_parametro_balanca_item.toLongLong(), 0);
    EXPECT_EQ(p.id_parametro_balanca.toLongLong(), 90);
}

// Values come from three layers: the item first, then the scale model it points to, then the
// parametrization. The numbers differ between layers so that a wrong source would show.
TEST_P(Parametrizacao, ItemSobrepoeModeloEParametrizacao) {
    insere(*conexao_, "PARAMETRO_BALANCA",
           {{"ID_PARAMETRO_BALANCA", 91},
            {"CODIGO_EMPRESA", 1},
            {"ESTACAO", "TESTE2"},
            {"PORTA", "COM1"},
            {"UTILIZA_ESTABILIZACAO_BALANCA", 1},
            {"SLEEP", 10},
            {"BITS_PARADA", 1.0}});
    // The parametrization is inserted first because this row refers to its id 91. PADRAO is null,
    // yet the item is still chosen when no id is given. IP_PORTA is 40000 because a signed 16-bit
    // read would turn it into -25536.
    insere(*conexao_, "PARAMETRO_BALANCA_ITEM",
           {{"ID_PARAMETRO_BALANCA_ITEM", 95},
            {"ID_PARAMETRO_BALANCA", 91},
            {"ID_BALANCA", 2},
            {"PADRAO", db::Value()},
            {"UTILIZA_ESTABILIZACAO_BALANCA", 0},
            {"BITS_PARADA", 1.5},
            {"POSICAO_INICIO_SEQ_PESAGEM", 5},
            {"TAMANHO_BUFFER", 30},
            {"COMUNICACAO", "I"},
            {"IP", "10.0.0.7"},
            {"IP_PORTA", 40000}});
    const TParametrizacaoPeriferico p = CarregaParametrizacaoPeriferico(*conexao_, 1, S("TESTE2"), 0);
    ASSERT_TRUE(p.Parametrizado);
    EXPECT_EQ(p.id_parametro_balanca_item.toLongLong(), 95);
    // The item's 0 replaces the parametrization's 1: zero counts as a value, not as "not filled
    // in".
    EXPECT_EQ(p.UtilizaEstabilizacaoBalanca, 0);
    EXPECT_DOUBLE_EQ(p.BitsParada, 1.5);
    // The item has no wait time, so the 10 from the parametrization's SLEEP column remains.
    EXPECT_EQ(p.TempoEspera, 10);
    EXPECT_EQ(p.PortaComunicacao, S("COM1"));
    EXPECT_EQ(p.Balanca, S("INDICADOR COM SEQUENCIA"));
    EXPECT_EQ(p.TipoRotinaBalanca, S("F"));
    EXPECT_EQ(p.FormaEnvioPeso, 1);                // from the model
    EXPECT_EQ(p.PosicaoInicioIndicadorPesagem, 5); // the item's
    EXPECT_EQ(p.TamanhoIndicadorPesagem, 6);       // from the model
    EXPECT_EQ(p.TamanhoBuffer, 30);
    EXPECT_EQ(p.balancaIP, S("10.0.0.7"));
    // A port above 32767 keeps its number.
    EXPECT_EQ(p.balancaIpPorta, 40000);
}

TEST_P(Parametrizacao, PortaDetectadaGravadaParaOItem) {
    TParametrizacaoPeriferico p = CarregaParametrizacaoPeriferico(*conexao_, 1, S("DEMO"), 3);
    ASSERT_EQ(p.PortaComunicacao, S("COM3"));
    // A name of blanks only is ignored, so a search without a result cannot wipe the stored port.
    // Each check loads the record again, since p alone would not prove what the database holds.
    GravaPortaSerialDetectada(*conexao_, p, S("   "));
    EXPECT_EQ(CarregaParametrizacaoPeriferico(*conexao_, 1, S("DEMO"), 3).PortaComunicacao, S("COM3"));
    GravaPortaSerialDetectada(*conexao_, p, S("COM7"));
    EXPECT_EQ(CarregaParametrizacaoPeriferico(*conexao_, 1, S("DEMO"), 3).PortaComunicacao, S("COM7"));
    // The other items keep theirs.
    EXPECT_EQ(CarregaParametrizacaoPeriferico(*conexao_, 1, S("DEMO"), 0).PortaComunicacao, S("COM1"));
}

TEST_P(Parametrizacao, DeteccaoGravaAPortaEncontradaParaOItem) {
    const devicestest::PortasCom portas;
    const devicestest::PastaConfiguracao pasta;
    testing_support::RecordingFeedback feedback;
    // Declared after the recorder it refers to, so it is destroyed first.
    const ui::ScopedFeedback escopoFeedback(feedback);

    const TParametrizacaoPeriferico p = CarregaParametrizacaoPeriferico(*conexao_, 1, S("DEMO"), 3);
    // With the flag off the search would do nothing, and the checks below would fail for a reason
    // unrelated to storing.
    ASSERT_EQ(p.detectar_porta_serial, 1);
    devices::PortaSerial porta;
    ASSERT_TRUE(ConfiguraPortaBalanca(&porta, p));
    // Nothing is sent on COM3, the stored port, so the search has to move on. The message is
    // written beforehand and waits in the pseudo-terminal until COM7 is opened. The literal is
    // split because a hex escape would otherwise swallow the E and the digits after it.
    portas.com(7).escrever("\x02"
                           "E0251350\r");
    // This overload takes the connection and stores the found port for the item in p, which the
    // reload below confirms.
    DetectaPortaSerialBalanca(p, porta, *conexao_);
    EXPECT_EQ(porta.porta(), S("COM7"));
    EXPECT_TRUE(feedback.boxes.empty());
    EXPECT_EQ(CarregaParametrizacaoPeriferico(*conexao_, 1, S("DEMO"), 3).PortaComunicacao, S("COM7"));
}

INSTANTIATE_TEST_SUITE_P(Backends, Parametrizacao,
                         ::testing::Values(db::Backend::SQLite, db::Backend::PostgreSQL),
                         testsupport::backendLabel);

} // namespace
