/*
 * Runs the station's weighing cycle on SQLite and on PostgreSQL, checking what the panel shows as
 * well as what is stored. A test opens the station with abre(), names a half with identifica() and
 * feeds scale readings through le(). The order matters, because readings without an identified
 * half are ignored. A weight is confirmed by btnConfirmaClick() or, in automatic mode, by a stable
 * reading itself. After a confirmation the station must see zero or less before it takes another
 * weight. Results are read back from exibicao(), from the messages and sounds kept in avisos_, and
 * from row counts in the database.
 */
#include "station/tests/estacaofixture.h"
#include "testsupport/gtest_wait.h"

#include <QSignalSpy>
#include <QTest>

using db::Backend;

namespace {

class Pesagem : public EstacaoTest {};

// Carcass 10: half 1 hot 133.300, half 2 hot 133.800, slaughter tare 2.500.
const QString kMeia1 = QStringLiteral("R100000000001010");
// The next to last digit of the label is the half. With the tare of 2.500, the gross weight at
// which the net equals the hot weight is 135.800 for half 1 and 136.300 for half 2.
const QString kMeia2 = QStringLiteral("R100000000001020");

// Without the return to zero, a first half still hanging on the scale would be stored again as the
// weight of the second one. Nova_Pesagem() tells whether the station is armed for a new weight.
TEST_P(Pesagem, InterlockExigeVoltaAoZeroEntreMeias) {
    auto& estacao = abre();
    estacao.setPesagemAutomatica(true);
    ASSERT_TRUE(identifica(kMeia1));
    le(130.0); // opened by F1: the first stable weight confirms without a return to zero
    // Net 130 - 2.5 = 127.5 is not above the hot weight of 133.3, so the row is stored as "L".
    EXPECT_EQ(conferencias(kMeia1, QStringLiteral("L")), 1);
    EXPECT_FALSE(estacao.Pesando());
    EXPECT_EQ(avisos_.sonsOK, 1);

    ASSERT_TRUE(identifica(kMeia2));
    le(130.0); // the previous half's weight, still on the scale
    EXPECT_EQ(conferencias(kMeia2), 0);
    EXPECT_FALSE(estacao.exibicao().confirmaHabilitado);
    EXPECT_FALSE(estacao.Nova_Pesagem());
    le(45.0, false); // unstable readings never confirm nor re-arm above zero
    EXPECT_FALSE(estacao.Nova_Pesagem());
    le(0.0); // stable at zero re-arms
    EXPECT_TRUE(estacao.Nova_Pesagem());
    // Zero arms the station but is not itself a weight to confirm.
    EXPECT_FALSE(estacao.exibicao().confirmaHabilitado);
    le(130.0);
    EXPECT_EQ(conferencias(kMeia2, QStringLiteral("L")), 1);
    le(130.0); // idle until the next label
    EXPECT_EQ(conferencias(kMeia2), 1);
    EXPECT_EQ(avisos_.sonsOK, 2);
}

// In manual mode a stable weight only enables the confirmation; nothing is stored until the click.
TEST_P(Pesagem, ManualOfereceOPesoEstavelEF5Confirma) {
    auto& estacao = abre();
    ASSERT_TRUE(identifica(kMeia1));
    le(130.0, false);
    EXPECT_FALSE(estacao.exibicao().confirmaHabilitado);
    le(130.0);
    EXPECT_TRUE(estacao.exibicao().confirmaHabilitado);
    EXPECT_TRUE(estacao.exibicao().indicadorLigado);
    EXPECT_EQ(estacao.exibicao().pesoBruto, "130.000");
    // The tare is shown with a minus sign, as the amount taken off: 130.000 - 2.500 = 127.500.
    EXPECT_EQ(estacao.exibicao().tara, "-2.500");
    EXPECT_EQ(estacao.exibicao().pesoLiquido, "127.500");
    EXPECT_FALSE(estacao.exibicao().liquidoVermelho);
    EXPECT_EQ(conferencias(kMeia1), 0);
    // The spy must exist before the click, since the signal is emitted during it. Its third
    // argument is the situation of the stored row.
    QSignalSpy gravada(&estacao, &ConferenciaCarcacaDetalhePresenter::pesagemGravada);
    estacao.btnConfirmaClick();
    ASSERT_EQ(gravada.size(), 1);
    EXPECT_EQ(gravada.at(0).at(2).toString(), "L");
    EXPECT_EQ(conferencias(kMeia1, QStringLiteral("L")), 1);
    EXPECT_EQ(conta(QStringLiteral(
                  "select count(*) from zelta_pec.carcaca_pesagem_conferencia "
                  "where etiqueta_rastreabilidade = 'R100000000001010' and peso_conferencia = 127.5 "
                  "and nome_terminal = 'TESTE' and usuario_conferencia = 'OPERADOR' and banda = 1 "
                  "and id_carcaca_pesagem = 10")),
              1);
    // A successful confirmation clears the label and the record, so the next half starts from an
    // empty station.
    EXPECT_TRUE(estacao.etiqueta().isEmpty());
    EXPECT_TRUE(estacao.CarcacaPesagemConferencia().id_registro_abate.isNull());
    estacao.btnConfirmaClick(); // disabled after the attempt
    EXPECT_EQ(conferencias(kMeia1), 1);
}

// A stable zero does not withdraw a confirmation already offered. The click therefore goes
// through, and the zero is refused by the confirmation itself, with a message and without a row.
TEST_P(Pesagem, ZeroEstavelDepoisDeConfirmavelDeixaF5QueRecusaPesoZerado) {
    auto& estacao = abre();
    ASSERT_TRUE(identifica(kMeia1));
    le(130.0);
    le(0.0);
    EXPECT_TRUE(estacao.exibicao().confirmaHabilitado);
    estacao.btnConfirmaClick();
    ASSERT_EQ(avisos_.mensagens.size(), 1u);
    EXPECT_EQ(avisos_.mensagens[0],
              (MensagemEstacao{MensagemEstacao::Forma::Padrao,
                               QStringLiteral("Peso Zerado(0)!\rPeso Inválido!!"), 24, 0, true}));
    EXPECT_EQ(conferencias(kMeia1), 0);
    // sonsOK counts attempts carried to their end, not rows stored, so it cannot be used as proof
    // of a stored weighing.
    EXPECT_EQ(avisos_.sonsOK, 1) << "every attempt that reaches the end sounds";
    EXPECT_FALSE(estacao.Pesando());
}

// A negative tare is accepted while typing and refused at the confirmation.
TEST_P(Pesagem, TaraNegativaRecusadaQualquerQueSejaOPeso) {
    auto& estacao = abre();
    ASSERT_TRUE(identifica(QStringLiteral("R100000000000410"))); // writable tare
    estacao.setTara(-1.0);
    le(50.0);
    // Subtracting a tare of -1 adds to the weight: 50 - (-1) = 51.
    EXPECT_EQ(estacao.exibicao().pesoLiquido, "51.000");
    estacao.btnConfirmaClick();
    ASSERT_FALSE(avisos_.mensagens.empty());
    EXPECT_EQ(
        avisos_.mensagens[0],
        (MensagemEstacao{MensagemEstacao::Forma::UmaLinha,
                         QStringLiteral("Valor Tara (-1.00) não pode ser menor que zero!"), 12, 0, false}));
    EXPECT_EQ(conferencias(QStringLiteral("R100000000000410")), 0);
}

// The net weight always uses the tare field's value: a tare typed after the weight was read changes
// the net shown and the net stored, without waiting for another reading.
TEST_P(Pesagem, TaraDigitadaDepoisDaLeituraValeParaOLiquidoGravado) {
    auto& estacao = abre();
    ASSERT_TRUE(identifica(QStringLiteral("R100000000000410"))); // writable tare (species: 2.200)
    le(50.0);
    // 50 - 2.2 = 47.8 with the species group's tare; after setTara(5.0) the same reading gives 50
    // - 5 = 45.
    EXPECT_EQ(estacao.exibicao().pesoLiquido, "47.800");
    ASSERT_TRUE(estacao.exibicao().confirmaHabilitado);
    estacao.setTara(5.0);
    EXPECT_EQ(estacao.exibicao().tara, "-5.000");
    EXPECT_EQ(estacao.exibicao().pesoLiquido, "45.000");
    EXPECT_EQ(estacao.pesoLiquidoAtual(), 45.0);
    estacao.btnConfirmaClick();
    EXPECT_EQ(conta(QStringLiteral(
                  "select count(*) from zelta_pec.carcaca_pesagem_conferencia "
                  "where etiqueta_rastreabilidade = 'R100000000000410' and peso_conferencia = 45")),
              1);
    // Together with the count above, this shows that the row with 45 is the only one: no second
    // row holds the earlier 47.8.
    EXPECT_EQ(conferencias(QStringLiteral("R100000000000410")), 1);
}

// Only a net strictly above the hot weight is held back. Half 1 gives 135.8 - 2.5 = 133.3, equal
// to its hot weight, and is stored as "L". Half 2 gives 136.301 - 2.5 = 133.801, one gram over
// 133.8, and is stored as "P" with the warning.
TEST_P(Pesagem, LiquidoIgualAoQuenteLiberaUmGramaAMaisFicaPendente) {
    struct Caso {
        const char* etiqueta;
        double bruto; // tare 2.500; hot weights 133.300 / 133.800
        const char* situacao;
        bool mensagem;
    };
    const Caso casos[] = {
        {"R100000000001010", 135.8, "L", false},
        {"R100000000001020", 136.301, "P", true},
    };
    auto& estacao = abre();
    estacao.setPesagemAutomatica(true);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.etiqueta);
        avisos_.mensagens.clear();
        ASSERT_TRUE(identifica(QString::fromLatin1(c.etiqueta)));
        // The zero re-arms the station after the previous half; without it the second weight would
        // not confirm.
        le(0.0);
        le(c.bruto);
        EXPECT_EQ(conferencias(QString::fromLatin1(c.etiqueta), QString::fromLatin1(c.situacao)), 1);
        const QString aviso = QStringLiteral(
            "\rAtenção! Carcaça com peso frio maior que o peso de abate! A mesma não será liberada!");
        // Comparing with the expected flag also checks that the released half brings no warning.
        EXPECT_EQ(avisos_.textos().contains(aviso), c.mensagem);
    }
}

TEST_P(Pesagem, NetMaiorQueQuenteFicaVermelho) {
    auto& estacao = abre();
    ASSERT_TRUE(identifica(kMeia1));
    le(135.8);
    EXPECT_FALSE(estacao.exibicao().liquidoVermelho);
    // 135.801 - 2.5 = 133.301 is one gram over the hot weight of 133.3; the reading before it was
    // exactly equal and stayed normal.
    le(135.801);
    EXPECT_TRUE(estacao.exibicao().liquidoVermelho);
}

// Each backend gets a rule that refuses a net weight of 100 or more, so the insert fails inside
// the database and not in the station's own checks. On PostgreSQL "not valid" skips the rows
// already stored but still checks new ones.
TEST_P(Pesagem, InsercaoQueFalhaDesfazMostraOTextoELimpa) {
    // A rule of the plant's database refuses the row.
    if (GetParam() == Backend::PostgreSQL)
        executa(QStringLiteral("alter table zelta_pec.carcaca_pesagem_conferencia "
                               "add constraint ck_peso_teste check (peso_conferencia < 100) not valid"));
    else
        executa(QStringLiteral(
            "create trigger zelta_pec.tg_peso_teste before insert on carcaca_pesagem_conferencia "
            "when new.peso_conferencia >= 100 begin select raise(abort, 'peso acima do limite'); end"));
    auto& estacao = abre();
    estacao.setPesagemAutomatica(true);
    // The table may already hold seeded rows, so the test compares with a count taken before the
    // attempt.
    const qint64 antes = conta(QStringLiteral("select count(*) from zelta_pec.carcaca_pesagem_conferencia"));
    ASSERT_TRUE(identifica(kMeia1));
    le(130.0);
    EXPECT_EQ(conta(QStringLiteral("select count(*) from zelta_pec.carcaca_pesagem_conferencia")), antes);
    ASSERT_EQ(avisos_.mensagens.size(), 1u);
    EXPECT_EQ(avisos_.mensagens[0].forma, MensagemEstacao::Forma::Padrao);
    EXPECT_EQ(avisos_.mensagens[0].tamanhoPainel, 12);
    EXPECT_TRUE(avisos_.mensagens[0].somErro);
    // The message must carry the database's own text: PostgreSQL names the violated constraint,
    // and the SQLite trigger gives its abort text.
    EXPECT_TRUE(avisos_.mensagens[0].texto.contains(
        GetParam() == Backend::PostgreSQL ? "ck_peso_teste" : "peso acima do limite"))
        << avisos_.mensagens[0].texto.toStdString();
    // A transaction left open after the failure would also take in the work of the next half.
    EXPECT_FALSE(database_->connection().inTransaction());
    EXPECT_TRUE(estacao.CarcacaPesagemConferencia().id_registro_abate.isNull());
    EXPECT_FALSE(estacao.Pesando());
    // The station goes on: a lighter half is stored.
    ASSERT_TRUE(identifica(kMeia2));
    // The zero re-arms the station, and 90 - 2.5 = 87.5 stays below the limit of 100.
    le(0.0);
    le(90.0);
    EXPECT_EQ(conferencias(kMeia2, QStringLiteral("L")), 1);
}

TEST_P(Pesagem, PesoAntigoNuncaEConfirmavel) {
    auto& estacao = abre();
    ASSERT_TRUE(identifica(kMeia1));
    le(130.0);
    ASSERT_TRUE(estacao.exibicao().confirmaHabilitado);
    // Only the test's clock moves. No reading and no event comes between, so the enabled state is
    // out of date and the click itself has to check the age of the weight.
    agora_ += 2001; // the scale went silent: the display is frozen
    estacao.btnConfirmaClick();
    EXPECT_EQ(conferencias(kMeia1), 0);
    EXPECT_FALSE(estacao.exibicao().confirmaHabilitado);
    EXPECT_TRUE(avisos_.mensagens.empty());
    // A fresh reading makes it confirmable again.
    le(130.0);
    estacao.btnConfirmaClick();
    EXPECT_EQ(conferencias(kMeia1), 1);
}

TEST_P(Pesagem, SilencioDaBalancaDesligaAConfirmacaoSemLeitura) {
    ContextoEstacao c = contexto();
    // A short limit keeps the test quick. Nothing calls the presenter after the reading, so here
    // the offer has to lapse by itself while WAIT_TRUE waits for it.
    c.limiteLeituraMs = 50;
    auto& estacao = abre(c);
    ASSERT_TRUE(identifica(kMeia1));
    le(130.0);
    ASSERT_TRUE(estacao.exibicao().confirmaHabilitado);
    WAIT_TRUE(!estacao.exibicao().confirmaHabilitado);
    EXPECT_FALSE(estacao.exibicao().indicadorLigado);
}

TEST_P(Pesagem, TempoEsperaNaoBloqueiaEEsperaSoALeituraMaisNova) {
    ContextoEstacao c = contexto();
    // With a waiting time set, a reading is held back before it is processed, so its effects
    // cannot be checked right after le().
    c.tempoEspera = 20;
    auto& estacao = abre(c);
    estacao.setPesagemAutomatica(true);
    ASSERT_TRUE(identifica(kMeia1));
    // Collects the gross weights the panel shows, leaving out repeats in a row. Connecting after
    // identifica() keeps the earlier display out of the list, so its first entry must be the
    // newest reading, 130.000.
    QStringList brutos;
    QObject::connect(&estacao, &ConferenciaCarcacaDetalhePresenter::exibicaoAlterada, &estacao, [&] {
        if (!brutos.isEmpty() && brutos.last() == estacao.exibicao().pesoBruto)
            return;
        brutos << estacao.exibicao().pesoBruto;
    });
    le(40.0, false);
    le(80.0, false);
    le(130.0);
    EXPECT_EQ(estacao.leiturasPendentes(), 1) << "the readings wait without blocking the caller; the newest "
                                                 "replaces the older ones";
    EXPECT_EQ(conferencias(kMeia1), 0);
    WAIT_EQ_FOR(conferencias(kMeia1, QStringLiteral("L")), 1, 5000);
    ASSERT_FALSE(brutos.isEmpty());
    EXPECT_EQ(brutos.front(), QStringLiteral("130.000")) << brutos.join(' ').toStdString();
    EXPECT_FALSE(brutos.contains(QStringLiteral("40.000")) || brutos.contains(QStringLiteral("80.000")));
}

// Showing a message can let readings and key presses in before the confirmation has finished.
// confirmando() marks that time, and both ways of confirming must do nothing during it.
TEST_P(Pesagem, NenhumaSegundaConfirmacaoDuranteUmaMensagem) {
    auto& estacao = abre();
    estacao.setPesagemAutomatica(true);
    ASSERT_TRUE(identifica(kMeia1));
    // While the pending-weight message is up, the scale keeps sending and the operator presses F5.
    avisos_.aoMostrar = [&](const MensagemEstacao&) {
        le(300.0);
        estacao.btnConfirmaClick();
        EXPECT_TRUE(estacao.confirmando());
    };
    // 300 - 2.5 = 297.5 is far above the hot weight, so this confirmation brings up the message,
    // and the callback above runs in the middle of it.
    le(300.0);
    EXPECT_EQ(conferencias(kMeia1), 1);
    EXPECT_EQ(conferencias(kMeia1, QStringLiteral("P")), 1);
    EXPECT_EQ(avisos_.sonsOK, 1);
    // The mark must be released afterwards, or the station could not confirm another half.
    EXPECT_FALSE(estacao.confirmando());
}

TEST_P(Pesagem, SinalNegativoNoPesoReArmaENuncaConfirma) {
    auto& estacao = abre();
    estacao.setPesagemAutomatica(true);
    ASSERT_TRUE(identifica(kMeia1));
    // The parser kept the previous 130 kg for a field with a minus sign: below zero, not 130 kg.
    le(130.0, true, true);
    EXPECT_EQ(conferencias(kMeia1), 0);
    EXPECT_FALSE(estacao.exibicao().confirmaHabilitado);
    EXPECT_EQ(estacao.exibicao().pesoBruto, "-130.000");
    le(130.0);
    EXPECT_EQ(conferencias(kMeia1), 1);
    // After a confirmation a signed reading re-arms like any weight below zero.
    ASSERT_TRUE(identifica(kMeia2));
    // Read as -0.5. It re-arms although it is unstable, whereas an unstable reading above zero
    // does not.
    le(0.5, false, true);
    EXPECT_TRUE(estacao.Nova_Pesagem());
    le(130.0);
    EXPECT_EQ(conferencias(kMeia2), 1);
}

// F1 toggles: the first click opens the weighing and arms the station, the second closes it and
// blocks the label field.
TEST_P(Pesagem, F1FechaDesarmaEApagaOPainel) {
    auto& estacao = abre();
    EXPECT_EQ(estacao.exibicao().captionAbrirPesagem, "F1-&Abrir Pesagem");
    estacao.btnAbrirPesagemClick();
    EXPECT_EQ(estacao.exibicao().captionAbrirPesagem, "F1-E&ncerrar Pesagem");
    EXPECT_TRUE(estacao.Nova_Pesagem());
    EXPECT_TRUE(estacao.etiquetaEditavel());
    estacao.btnAbrirPesagemClick();
    EXPECT_FALSE(estacao.Nova_Pesagem());
    EXPECT_FALSE(estacao.etiquetaEditavel());
    EXPECT_EQ(estacao.exibicao().pesagemDesativada, "Pesagem Desativada");
    // A closed station shows empty fields, not "0.000", which is what an open station without a
    // half shows.
    EXPECT_TRUE(estacao.exibicao().pesoBruto.isEmpty());
    EXPECT_TRUE(estacao.exibicao().captionLiquido.isEmpty());
}

TEST_P(Pesagem, F1ComPesoProntoRetiraAConfirmacao) {
    // F1 leaves the station without a half: a weight offered before is no longer confirmable, and
    // F5 then does nothing (no message, no sound, nothing stored).
    auto& estacao = abre();
    ASSERT_TRUE(identifica(kMeia1));
    le(130.0);
    ASSERT_TRUE(estacao.exibicao().confirmaHabilitado);
    ASSERT_EQ(estacao.estado(), EstadoPesagem::PesoPronto);
    estacao.btnAbrirPesagemClick();
    EXPECT_EQ(estacao.estado(), EstadoPesagem::AguardandoEtiqueta);
    EXPECT_FALSE(estacao.exibicao().confirmaHabilitado);
    EXPECT_FALSE(estacao.exibicao().indicadorLigado);
    EXPECT_FALSE(estacao.Pesando());
    estacao.btnConfirmaClick();
    EXPECT_TRUE(avisos_.mensagens.empty());
    // No sound means the click did not even start an attempt; a refused zero weight, by contrast,
    // does sound.
    EXPECT_EQ(avisos_.sonsOK, 0);
    EXPECT_EQ(conferencias(kMeia1), 0);
}

TEST_P(Pesagem, LeiturasSemMeiaIdentificadaSaoIgnoradas) {
    auto& estacao = abre();
    estacao.btnAbrirPesagemClick();
    le(130.0);
    // The panel stays at zero and does not show the 130, because no half is there to give the
    // weight a tare or a hot weight.
    EXPECT_EQ(estacao.exibicao().pesoBruto, "0.000");
    EXPECT_FALSE(estacao.exibicao().confirmaHabilitado);
}

TEST_P(Pesagem, FatorAplicadoNaLeitura) {
    ContextoEstacao c = contexto();
    c.utilizandoFator = true;
    auto& estacao = abre(c);
    // Kind P, K 0.5; carcass 10 half 1: hot 133.3, tare 2.5, factor 1.4:
    // expected = 135.8 / (1 - 0.5 * 1.4 / 100) = 136.757 (rounded); 0.957 subtracted.
    ASSERT_TRUE(identifica(kMeia1));
    // Unstable, so the half stays open and its corrected weight can be read from the panel.
    le(130.0, false);
    // The amount taken off comes from the hot weight and the tare, not from this reading: 136.757
    // - 135.8 = 0.957, so 130 becomes 129.043, and less the tare of 2.5 the net is 126.543.
    EXPECT_EQ(estacao.exibicao().pesoBruto, "129.043");
    EXPECT_EQ(estacao.exibicao().pesoLiquido, "126.543");
}

// Runs each test of the suite once per backend. GoogleTest reports a TEST_P suite that is never
// instantiated as a failure.
INSTANTIATE_TEST_SUITE_P(Backends, Pesagem, ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         testsupport::backendLabel);

} // namespace
