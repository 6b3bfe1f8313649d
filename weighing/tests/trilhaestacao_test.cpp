// The station's audit trail as the operator makes it, with real widgets and key events: a weighing,
// a refused label, a reversal each leave exactly their line in the installation's trail folder; a
// folder that cannot take the trail gives one warning and the weighings are still stored.
#include "weighing/tests/estacaoformfixture.h"

#include "forms/languagedispatcher.h"
#include "guitest/modaldriver.h"
#include "messages/tf_mensagempadrao.h"
#include "testsupport/gtest_wait.h"
#include "weighing/tf_pesagemconferenciacarcacadetalheestorno.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QFile>
#include <QJsonObject>
#include <QLineEdit>
#include <QToolButton>
#include <QtTest/QTest>

namespace {

const QString kLiberada = QStringLiteral("R100000000000710"); // hot weight 112.300, slaughter tare 2.500
// A second half, for the test that goes on weighing after the trail has failed.
const QString kOutra = QStringLiteral("R100000000000720");

// A key goes to the focused control of the given window, or to the window itself when the focus is
// elsewhere or nowhere.
void tecla(QWidget& janela, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    QWidget* foco = QApplication::focusWidget();
    QTest::keyClick(foco && foco->window() == &janela ? foco : &janela, key, mods);
}

// Closes every message window that opens while it lives, recording its text.
class FechaMensagens {
  public:
    // With an interval of 0 the timer fires on each pass of the event loop, including the nested
    // loop of a modal window. That is how a message gets closed while the call that opened it is
    // still waiting. The object must therefore exist before the step that brings up the message.
    FechaMensagens() {
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            // A modal window that yields no message text is left open, so dialogs the test drives
            // itself are not closed under it.
            if (!modal || !modal->isVisible() || textoDaMensagem(modal).isEmpty())
                return;
            // Read before the window is closed, as it may not exist afterwards.
            textos << textoDaMensagem(modal);
            padrao << (qobject_cast<ui::TF_MensagemPadrao*>(modal) != nullptr);
            fechaMensagem(modal);
        });
        timer_.start();
    }
    QStringList textos;
    // Runs parallel to textos: entry i tells whether message i was a ui::TF_MensagemPadrao.
    QList<bool> padrao;

  private:
    // Dies with the object, which ends the closing, so the lambda never runs on a destroyed this.
    QTimer timer_;
};

// Adds the complete weighing cycle to the station fixture. The tests run it through the scale and
// the keyboard, then compare the stored conferences with the events read back from the trail.
class TrilhaEstacaoTest : public EstacaoFormTest {
  protected:
    // F1, the label typed, Enter, a stable weight from the scale and F5.
    void pesa(TF_PesagemConferenciaCarcacaDetalhe& e, const QString& etiqueta, double peso) {
        identifica(etiqueta);
        WAIT_TRUE(balanca_.conectada());
        balanca_.envia(0.0); // the scale back at zero before the half
        // The weight is sent only after the station has taken the zero as the start of a new
        // weighing; sent together, the two readings could not be told apart by this test.
        WAIT_TRUE(e.presenter()->Nova_Pesagem());
        balanca_.envia(peso);
        // F5 is pressed only when the button has become enabled, which is the sign that the weight
        // was accepted.
        WAIT_TRUE(e.btnConfirma()->isEnabled());
        tecla(e, Qt::Key_F5);
    }
};

TEST_P(TrilhaEstacaoTest, UmaPesagemPorF5DeixaSuaLinhaComOsPesosOTerminalEOUsuario) {
    TF_PesagemConferenciaCarcacaDetalhe& e = abreEstacao();
    WAIT_TRUE(balanca_.conectada());
    // Gross 113.0 less the slaughter tare of 2.5 gives the net 110.5 checked below, while the hot
    // weight of 112.3 belongs to the carcass and does not come from the scale.
    pesa(e, kLiberada, 113.0);
    ASSERT_EQ(conferencias(kLiberada, QStringLiteral("L")), 1);
    const auto eventos = eventosTrilha();
    // Fatal, since the line is then read by index; the exact count also rules out a second line
    // for the same weighing.
    ASSERT_EQ(eventos.size(), 1u);
    const QJsonObject& c = eventos[0];
    EXPECT_EQ(c.value(u"evento").toString(), "confirmacao");
    EXPECT_EQ(c.value(u"etiqueta").toString(), kLiberada);
    EXPECT_DOUBLE_EQ(c.value(u"peso_bruto").toDouble(), 113.0);
    EXPECT_DOUBLE_EQ(c.value(u"tara").toDouble(), 2.5);
    EXPECT_DOUBLE_EQ(c.value(u"peso_liquido").toDouble(), 110.5);
    EXPECT_DOUBLE_EQ(c.value(u"peso_quente").toDouble(), 112.3);
    EXPECT_EQ(c.value(u"situacao").toString(), "L");
    EXPECT_EQ(c.value(u"terminal").toString(), "DEMO");
    EXPECT_EQ(c.value(u"usuario").toString(), QLatin1String(testsupport::Plant::kOperator));
    EXPECT_GE(c.value(u"idade_leitura_ms").toInteger(), 0);
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
}

TEST_P(TrilhaEstacaoTest, UmaEtiquetaRecusadaDeixaSuaRecusaComOTextoMostrado) {
    TF_PesagemConferenciaCarcacaDetalhe& e = abreEstacao();
    // In place before the label is entered, because the refusal opens its message during that
    // step.
    FechaMensagens mensagens;
    identifica(QStringLiteral("R100000000001210")); // quartered
    WAIT_EQ(mensagens.textos.size(), 1);
    EXPECT_FALSE(e.presenter()->Pesando());
    const auto eventos = eventosTrilha();
    ASSERT_EQ(eventos.size(), 1u);
    EXPECT_EQ(eventos[0].value(u"evento").toString(), "recusa");
    EXPECT_EQ(eventos[0].value(u"etiqueta").toString(), "R100000000001210");
    // The trail keeps the message with its line breaks and runs of blanks reduced to single
    // blanks, so the shown text is brought to the same form.
    EXPECT_EQ(eventos[0].value(u"motivo").toString(), mensagens.textos[0].simplified());
}

TEST_P(TrilhaEstacaoTest, UmEstornoPorCtrlF2DeixaSuaLinhaDepoisDaDaPesagem) {
    TF_PesagemConferenciaCarcacaDetalhe& e = abreEstacao();
    WAIT_TRUE(balanca_.conectada());
    pesa(e, kLiberada, 113.0);
    ASSERT_EQ(conferencias(kLiberada), 1);
    FechaMensagens mensagens;
    // Set up before Ctrl+F2, as the key press opens the modal dialog and does not return until it
    // is closed. F5 in the label field confirms the reversal without a label being typed.
    testing_support::ModalDriver estorno([&](QWidget* modal) {
        auto* dialogo = qobject_cast<TF_PesagemConferenciaCarcacaDetalheEstorno*>(modal);
        ASSERT_NE(dialogo, nullptr);
        QTest::keyClick(dialogo->edtEtiqueta(), Qt::Key_F5);
    });
    tecla(e, Qt::Key_F2, Qt::ControlModifier);
    ASSERT_TRUE(estorno.ran());
    EXPECT_EQ(mensagens.textos, QStringList{QStringLiteral("Estorno realizado com sucesso!")});
    EXPECT_EQ(conferencias(kLiberada), 0);
    const auto eventos = eventosTrilha();
    ASSERT_EQ(eventos.size(), 2u);
    EXPECT_EQ(eventos[0].value(u"evento").toString(), "confirmacao");
    EXPECT_EQ(eventos[1].value(u"evento").toString(), "estorno");
    EXPECT_EQ(eventos[1].value(u"etiqueta").toString(), kLiberada);
    // Both lines carry the same conference id, which ties the reversal to the weighing it undoes.
    EXPECT_EQ(eventos[1].value(u"id_carcaca_pesagem_conferencia"),
              eventos[0].value(u"id_carcaca_pesagem_conferencia"));
    EXPECT_EQ(eventos[1].value(u"terminal").toString(), "DEMO");
}

TEST_P(TrilhaEstacaoTest, ATaraDigitadaEDeixadaDeixaUmaLinha) {
    TF_PesagemConferenciaCarcacaDetalhe& e = abreEstacao();
    WAIT_TRUE(balanca_.conectada());
    identifica(QStringLiteral("R100000000000410")); // its species tare (2.200) may be typed over
    ASSERT_TRUE(e.presenter()->Pesando());
    ASSERT_FALSE(e.edtTara()->isReadOnly());
    ASSERT_TRUE(e.edtTara()->isEnabled());
    e.edtTara()->setFocus();
    // Selects the 2.200 already there, so that the typed keys replace it instead of being added to
    // it.
    e.edtTara()->selectAll();
    QTest::keyClicks(e.edtTara(), QStringLiteral("3.5"));
    QTest::keyClick(e.edtTara(), Qt::Key_Return);
    EXPECT_DOUBLE_EQ(e.presenter()->tara(), 3.5) << "the tare typed key by key";
    const auto eventos = eventosTrilha();
    // One line for the finished change from 2.2 to 3.5, not one for each key typed, and no
    // weighing has been confirmed that could add another.
    ASSERT_EQ(eventos.size(), 1u);
    EXPECT_EQ(eventos[0].value(u"evento").toString(), "tara_manual");
    EXPECT_DOUBLE_EQ(eventos[0].value(u"tara_anterior").toDouble(), 2.2);
    EXPECT_DOUBLE_EQ(eventos[0].value(u"tara").toDouble(), 3.5);
}

TEST_P(TrilhaEstacaoTest, UmaPastaQueNaoRecebeATrilhaDaUmAvisoSoEAsPesagensSaoGravadas) {
    // Planted before the station opens. A plain file bearing the folder's name blocks the folder
    // on any system, without depending on access rights.
    QFile plantado(pastaTrilha());
    ASSERT_TRUE(plantado.open(QIODevice::WriteOnly)); // a file where the folder should be
    plantado.close();
    TF_PesagemConferenciaCarcacaDetalhe& e = abreEstacao();
    WAIT_TRUE(balanca_.conectada());
    FechaMensagens mensagens;
    pesa(e, kLiberada, 113.0);
    WAIT_EQ(mensagens.textos.size(), 1);
    // value(0) gives false on an empty list, so a missing message fails the test instead of
    // reading out of range.
    EXPECT_TRUE(mensagens.padrao.value(0)) << "the standard message form";
    EXPECT_TRUE(mensagens.textos[0].contains(pastaTrilha())) << mensagens.textos[0].toStdString();
    EXPECT_EQ(conferencias(kLiberada, QStringLiteral("L")), 1);
    // The operator's next half, once the station is the active window again.
    e.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&e));
    pesa(e, kOutra, 113.0);
    EXPECT_EQ(conferencias(kOutra, QStringLiteral("L")), 1);
    // Still the single warning from the first weighing: the second one meets the same blocked
    // folder and says nothing.
    EXPECT_EQ(mensagens.textos.size(), 1) << mensagens.textos.join('\n').toStdString();
    EXPECT_EQ(feedback_.wavesPlayed.size(), 2) << "both weighings ended with the OK sound";
    EXPECT_TRUE(errors_.isEmpty()) << errors_.join('\n').toStdString();
}

TEST_P(TrilhaEstacaoTest, OAvisoDaTrilhaVemNoIdiomaDaTela) {
    QFile plantado(pastaTrilha());
    ASSERT_TRUE(plantado.open(QIODevice::WriteOnly));
    plantado.close();
    ui::LanguageDispatcher idioma;
    const std::pair<int, const char*> casos[] = {{2, "No fue posible grabar la pista de auditoría en"},
                                                 {3, "The audit trail could not be written to"}};
    for (const auto& [lingua, inicio] : casos) {
        SCOPED_TRACE(lingua);
        idioma.setLanguage(lingua);
        abreEstacao();
        WAIT_TRUE(balanca_.conectada());
        FechaMensagens mensagens;
        identifica(QStringLiteral("R100000000001210")); // a refusal: its line cannot be written either
        // Two messages are expected, the refusal itself and the trail warning; the filter then
        // finds exactly one with the opening words of the language.
        WAIT_EQ(mensagens.textos.size(), 2);
        EXPECT_TRUE(mensagens.textos.filter(QString::fromUtf8(inicio)).size() == 1)
            << mensagens.textos.join('\n').toStdString();
        // Each language needs a new station, because one that has already warned stays silent.
        estacao_.reset();
    }
    // Back to Portuguese, so that tests run later do not start in English.
    idioma.setLanguage(1);
}

INSTANTIATE_TEST_SUITE_P(Backends, TrilhaEstacaoTest,
                         ::testing::Values(db::Backend::SQLite, db::Backend::PostgreSQL),
                         testsupport::backendLabel);

} // namespace
