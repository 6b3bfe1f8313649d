// The station's events in the audit trail, on a real plant of each backend: a stored weighing, a
// refused label, a refused confirmation, a reversal and a tare typed by hand each leave exactly their
// line, written before the station reports it; a trail that cannot be written never stops a weighing.
#include "station/estornopresenter.h"
#include "station/tests/estacaofixture.h"
#include "trilha/trilhaauditoria.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <vector>

namespace {

// Carcass 10: half 1 hot 133.300, slaughter tare 2.500.
const QString kMeia1 = QStringLiteral("R100000000001010");

// Adds a trail kept in a temporary directory to the station fixture. The trail is not attached on
// its own: a test calls abreComTrilha() or setTrilha(). The trail's own warnings collect in
// avisosTrilha_, apart from the operator's messages in avisos_.
class Trilha : public EstacaoTest {
  protected:
    void SetUp() override {
        EstacaoTest::SetUp();
        // A skip in the base SetUp only returns from that function, so this one has to stop by
        // itself before it touches database_.
        if (IsSkipped())
            return;
        // The name the tests later expect in the usuario field of the lines.
        database_->setParam(QStringLiteral("USER NAME"), QStringLiteral("OPERADOR"));
        trilha_ = std::make_unique<ArquivoTrilha>(ConfiguracaoTrilha{pasta_.path(), 1 << 20, 3},
                                                  [this](const QString& t) { avisosTrilha_.push_back(t); });
    }
    ConferenciaCarcacaDetalhePresenter& abreComTrilha() {
        auto& estacao = abre();
        estacao.setTrilha(trilha_.get());
        return estacao;
    }
    // Reads the file afresh on each call, one JSON object per line, so a call made inside a
    // callback shows what was written by that moment. A file that cannot be opened gives an empty
    // list. A line that is not valid JSON still counts, as an empty object, and then fails the
    // checks on its fields.
    std::vector<QJsonObject> linhas() const {
        std::vector<QJsonObject> r;
        QFile f(trilha_->arquivo());
        if (!f.open(QIODevice::ReadOnly))
            return r;
        for (const QByteArray& l : f.readAll().split('\n'))
            if (!l.isEmpty())
                r.push_back(QJsonDocument::fromJson(l).object());
        return r;
    }

    // Declared before trilha_, so the directory is removed only after the trail object is gone.
    QTemporaryDir pasta_;
    std::unique_ptr<ArquivoTrilha> trilha_;
    std::vector<QString> avisosTrilha_;
};

TEST_P(Trilha, UmaPesagemGravadaDeixaSuaLinhaAntesDeSeDarPorGravada) {
    auto& estacao = abreComTrilha();
    ASSERT_TRUE(identifica(kMeia1));
    le(130.0);
    agora_ += 700; // the reading's age at the confirmation
    std::vector<QJsonObject> aoGravar;
    // The slot runs inside the signal and keeps a copy of the lines at that instant; reading the
    // file after the click could not tell which came first.
    QObject::connect(&estacao, &ConferenciaCarcacaDetalhePresenter::pesagemGravada, &estacao,
                     [&] { aoGravar = linhas(); });
    estacao.btnConfirmaClick();
    ASSERT_EQ(conferencias(kMeia1, QStringLiteral("L")), 1);
    ASSERT_EQ(aoGravar.size(), 1u) << "the line is in the file when the station reports the weighing";
    const auto todas = linhas();
    ASSERT_EQ(todas.size(), 1u);
    const QJsonObject& e = todas[0];
    EXPECT_EQ(e.value(u"evento").toString(), "confirmacao");
    EXPECT_EQ(e.value(u"etiqueta").toString(), kMeia1);
    // The reading of 130.0 is the gross weight; less the tare of 2.5 it gives 127.5 net. The hot
    // weight, 133.3, comes from the slaughter record and not from this reading.
    EXPECT_DOUBLE_EQ(e.value(u"peso_bruto").toDouble(), 130.0);
    EXPECT_DOUBLE_EQ(e.value(u"tara").toDouble(), 2.5);
    EXPECT_DOUBLE_EQ(e.value(u"peso_liquido").toDouble(), 127.5);
    EXPECT_DOUBLE_EQ(e.value(u"peso_quente").toDouble(), 133.3);
    EXPECT_EQ(e.value(u"situacao").toString(), "L");
    EXPECT_EQ(e.value(u"terminal").toString(), "TESTE");
    EXPECT_EQ(e.value(u"usuario").toString(), "OPERADOR");
    EXPECT_EQ(e.value(u"idade_leitura_ms").toInteger(), 700);
    EXPECT_EQ(e.value(u"banda").toInteger(), 1);
    EXPECT_EQ(e.value(u"data_conferencia").toString(), contexto().dataConferencia.toString(Qt::ISODate));
    // Ties the line to the database: the id it carries must be that of a stored row.
    EXPECT_EQ(conta(QStringLiteral("select count(*) from zelta_pec.carcaca_pesagem_conferencia where "
                                   "id_carcaca_pesagem_conferencia = %1")
                        .arg(e.value(u"id_carcaca_pesagem_conferencia").toInteger())),
              1);
    EXPECT_FALSE(e.value(u"ts").toString().isEmpty());
    EXPECT_TRUE(avisosTrilha_.empty());
}

TEST_P(Trilha, UmaEtiquetaRecusadaDeixaUmaLinhaComOMotivoQueOOperadorViu) {
    abreComTrilha();
    EXPECT_FALSE(identifica(QStringLiteral("X100000000000210")));
    ASSERT_EQ(avisos_.mensagens.size(), 1u);
    const auto todas = linhas();
    ASSERT_EQ(todas.size(), 1u);
    EXPECT_EQ(todas[0].value(u"evento").toString(), "recusa");
    EXPECT_EQ(todas[0].value(u"etiqueta").toString(), "X100000000000210");
    // The trail holds the reason with its whitespace collapsed, while the operator's text may
    // contain line breaks, so the expected text is simplified before comparing.
    EXPECT_EQ(todas[0].value(u"motivo").toString(), avisos_.mensagens[0].texto.simplified());
    EXPECT_EQ(todas[0].value(u"terminal").toString(), "TESTE");
}

TEST_P(Trilha, UmaConfirmacaoRecusadaPorTaraNegativaDeixaSuaRecusaESoEla) {
    auto& estacao = abreComTrilha();
    ASSERT_TRUE(identifica(kMeia1));
    le(130.0);
    estacao.setTara(-1.0); // typed by hand: never below zero
    estacao.btnConfirmaClick();
    EXPECT_EQ(conferencias(kMeia1), 0);
    const auto todas = linhas();
    // Two lines, in this order: the typed tare, which no call to registraTaraManual() had recorded
    // before the click, and then the refusal.
    ASSERT_EQ(todas.size(), 2u);
    EXPECT_EQ(todas[0].value(u"evento").toString(), "tara_manual");
    EXPECT_EQ(todas[1].value(u"evento").toString(), "recusa");
    EXPECT_TRUE(todas[1].value(u"motivo").toString().contains(QStringLiteral("menor que zero")));
    EXPECT_EQ(todas[1].value(u"etiqueta").toString(), kMeia1);
}

TEST_P(Trilha, ATaraMudadaAMaoDeixaUmaLinhaPorMudancaComAAnteriorEANova) {
    auto& estacao = abreComTrilha();
    ASSERT_TRUE(identifica(kMeia1));
    // setTara() alone writes no line. The first registraTaraManual() compares 3.25 with the 2.5 in
    // force before the typing and writes one line, from 2.5 to 3.25, so the 3.0 in between leaves
    // no trace. The later calls find 3.25 already recorded.
    estacao.setTara(3.0);
    estacao.setTara(3.25); // typed on: one change
    estacao.registraTaraManual();
    estacao.registraTaraManual(); // nothing new
    estacao.setTara(3.25);
    estacao.registraTaraManual(); // the same value again: no change
    const auto todas = linhas();
    ASSERT_EQ(todas.size(), 1u);
    EXPECT_EQ(todas[0].value(u"evento").toString(), "tara_manual");
    EXPECT_DOUBLE_EQ(todas[0].value(u"tara_anterior").toDouble(), 2.5);
    EXPECT_DOUBLE_EQ(todas[0].value(u"tara").toDouble(), 3.25);
    EXPECT_EQ(todas[0].value(u"usuario").toString(), "OPERADOR");
}

TEST_P(Trilha, UmEstornoDeixaSuaLinhaAntesDaMensagemDeSucesso) {
    ContextoEstacao c = contexto();
    c.nomeTerminal = QStringLiteral("DEMO");
    auto& estacao = abre(c);
    estacao.setTrilha(trilha_.get());
    EstornoPresenter estorno(*database_, estacao, avisos_);
    estorno.abre();
    // Opening the reversal already offers a weighing of terminal DEMO without a typed label, which
    // is why ultima_pesagem is expected to be true below.
    ASSERT_EQ(estorno.etiqueta(), "R100000000000620");
    std::vector<QJsonObject> naMensagem;
    // Copies the lines while the message is being shown, which proves that the line was written
    // before it.
    avisos_.aoMostrar = [&](const MensagemEstacao&) { naMensagem = linhas(); };
    estorno.SpeedButton2Click();
    ASSERT_EQ(naMensagem.size(), 1u);
    const auto todas = linhas();
    ASSERT_EQ(todas.size(), 1u);
    EXPECT_EQ(todas[0].value(u"evento").toString(), "estorno");
    EXPECT_EQ(todas[0].value(u"etiqueta").toString(), "R100000000000620");
    EXPECT_EQ(todas[0].value(u"id_carcaca_pesagem_conferencia").toInteger(), 7);
    EXPECT_EQ(todas[0].value(u"terminal").toString(), "DEMO");
    EXPECT_TRUE(todas[0].value(u"ultima_pesagem").toBool());
}

TEST_P(Trilha, UmaTrilhaQueNaoGravaAvisaUmaVezEAsPesagensSaoGravadas) {
    // A plain file takes the place of the trail's directory, so no trail file can be created under
    // that path.
    QFile planta(pasta_.filePath(QStringLiteral("plantada")));
    ASSERT_TRUE(planta.open(QIODevice::WriteOnly));
    planta.close();
    ArquivoTrilha ruim({planta.fileName(), 1 << 20, 3},
                       [this](const QString& t) { avisosTrilha_.push_back(t); });
    auto& estacao = abre();
    estacao.setTrilha(&ruim);
    estacao.setPesagemAutomatica(true);
    ASSERT_TRUE(identifica(kMeia1));
    le(130.0);
    ASSERT_TRUE(identifica(QStringLiteral("R100000000001020")));
    // The second half needs the empty scale before its weight counts; the first one after opening
    // does not.
    le(0.0);
    le(131.0);
    EXPECT_EQ(conferencias(kMeia1, QStringLiteral("L")), 1);
    EXPECT_EQ(conferencias(QStringLiteral("R100000000001020"), QStringLiteral("L")), 1);
    // Two weighings meet the failing trail, yet only one warning is given.
    EXPECT_EQ(avisosTrilha_.size(), 1u);
    EXPECT_EQ(avisos_.sonsOK, 2);
}

INSTANTIATE_TEST_SUITE_P(Backends, Trilha, ::testing::Values(db::Backend::SQLite, db::Backend::PostgreSQL),
                         testsupport::backendLabel);

} // namespace
