/*
 * Checks TF_Mensagem in three ways: shown directly with show, through its two static functions,
 * which block in exec, and with an existing sound file in place. In the blocking tests a
 * ModalDriver set up beforehand closes the form with F5, in most of them after copying its state
 * into locals; the checks follow once the call has returned and the form is gone. The shared
 * fixture supplies the missing sound file and the recorder that counts beeps.
 */
#include "core/testing/recordingfeedback.h"
#include "guitest/modaldriver.h"
#include "messages/captionpanel.h"
#include "messages/modalresult.h"
#include "messages/soundsettings.h"
#include "messages/tests/messageformtest.h"
#include "messages/tf_mensagem.h"
#include "testsupport/scoped_environment.h"

#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using testing_support::keyTarget;
using testing_support::ModalDriver;
using testing_support::RecordingFeedback;
using testsupport::ScopedEnvironment;

// Every test runs with a sound file that does not exist, so each showing beeps once.
using TF_MensagemFixture = testing_support::MessageFormTest;

// caption, linesLabelVisible and lines are set on the form before it is shown; linesPanelShown is
// the expected outcome. That outcome depends on the caption alone, not on the other two.
struct LayoutCase {
    const char* name;
    QString caption;
    bool linesLabelVisible;
    QString lines;
    bool linesPanelShown;
};

class TF_MensagemLayoutTest : public TF_MensagemFixture, public ::testing::WithParamInterface<LayoutCase> {};

// Uses show rather than exec, so the keys can be sent straight from the test and result() read
// after the form hides.
TEST_P(TF_MensagemLayoutTest, ShowsTheRightLayoutIgnoresEscapeAndClosesOnF5) {
    const LayoutCase& c = GetParam();
    ui::TF_Mensagem form;
    form.Panel1->setCaption(c.caption);
    form.lblPnlMsg->setVisible(c.linesLabelVisible);
    form.lblPnlMsg->setText(c.lines);
    form.SpeedButton2->setVisible(false);
    form.SpeedButton3->setVisible(false);
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));

    EXPECT_EQ(form.pnlMsgLinhas->isVisible(), c.linesPanelShown);
    EXPECT_EQ(form.btnOkMsg->isVisible(), c.linesPanelShown);
    EXPECT_EQ(fake.beeps, 1);

    QTest::keyClick(keyTarget(&form), Qt::Key_Escape);
    EXPECT_TRUE(form.isVisible()) << "Escape must not close the message";

    // F5 has to work in both layouts, even where the lines panel covers the button the key is
    // routed to.
    QTest::keyClick(keyTarget(&form), Qt::Key_F5);
    EXPECT_FALSE(form.isVisible());
    EXPECT_EQ(form.result(), ui::mrOk);
}

// blankCaptionCountsAsEmpty has three spaces as caption; trimmed they leave nothing, so the lines
// panel shows. emptyEverything shows that an empty caption selects that panel even without lines
// to display.
INSTANTIATE_TEST_SUITE_P(
    Cases, TF_MensagemLayoutTest,
    ::testing::Values(
        LayoutCase{"oneLine", QStringLiteral("É necessário informar o Código de Barras!"), false, {}, false},
        LayoutCase{"severalLines", QString(), true, QStringLiteral("\rEtiqueta inválida!\rLeia novamente."),
                   true},
        LayoutCase{"blankCaptionCountsAsEmpty", QStringLiteral("   "), true, QStringLiteral("Linha"), true},
        LayoutCase{"emptyEverything", QString(), false, QString(), true}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(TF_MensagemFixture, ButtonsCloseWithTheirResults) {
    // A pointer to member lets a row name its button before the form exists; form.*(c.button)
    // later picks it from the new form.
    struct ButtonCase {
        QToolButton* ui::TF_Mensagem::*button;
        bool oneLine;
        int result;
    };
    for (const ButtonCase& c : {ButtonCase{&ui::TF_Mensagem::SpeedButton1, true, ui::mrOk},
                                ButtonCase{&ui::TF_Mensagem::SpeedButton2, true, ui::mrOk},
                                ButtonCase{&ui::TF_Mensagem::SpeedButton3, true, ui::mrCancel},
                                ButtonCase{&ui::TF_Mensagem::btnOkMsg, false, ui::mrOk}}) {
        ui::TF_Mensagem form;
        // The three SpeedButtons sit in Panel1, which the lines panel covers unless there is a
        // caption. btnOkMsg sits in the lines panel, so its row leaves the caption empty.
        if (c.oneLine)
            form.Panel1->setCaption(QStringLiteral("Confirma?"));
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        QTest::mouseClick(form.*(c.button), Qt::LeftButton);
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(form.result(), c.result);
    }
}

TEST_F(TF_MensagemFixture, OneLineWayShowsTheCaptionWithOnlyOk) {
    QWidget owner;
    QString caption;
    int pointSize = 0;
    // Each starting value is the opposite of the one expected, so a check can't pass merely
    // because the callback never reached it.
    bool linesPanel = true, ok = false, sim = true, nao = true, frameless = false;
    ModalDriver driver([&](QWidget* modal) {
        auto* form = qobject_cast<ui::TF_Mensagem*>(modal);
        ASSERT_NE(form, nullptr);
        caption = form->Panel1->caption();
        pointSize = form->Panel1->font().pointSize();
        linesPanel = form->pnlMsgLinhas->isVisible();
        ok = form->SpeedButton1->isVisible();
        sim = form->SpeedButton2->isVisible();
        nao = form->SpeedButton3->isVisible();
        frameless = form->windowFlags().testFlag(Qt::FramelessWindowHint);
        QTest::keyClick(keyTarget(form), Qt::Key_F5);
    });
    ui::TF_Mensagem::mostraUmaLinha(&owner, QStringLiteral("Operação não permitida! Etiqueta não informada!"),
                                    20);
    ASSERT_TRUE(driver.ran());
    EXPECT_FALSE(driver.leftOpen());
    EXPECT_EQ(caption, QStringLiteral("Operação não permitida! Etiqueta não informada!"));
    EXPECT_EQ(pointSize, 20);
    EXPECT_FALSE(linesPanel);
    EXPECT_TRUE(ok);
    EXPECT_FALSE(sim);
    EXPECT_FALSE(nao);
    EXPECT_TRUE(frameless);
    EXPECT_EQ(fake.beeps, 1);
    // The owner is still alive at this point, so an empty list proves that the form was destroyed
    // by the call itself and not along with its parent.
    EXPECT_TRUE(owner.findChildren<ui::TF_Mensagem*>().isEmpty()) << "the form is released after closing";
}

TEST_F(TF_MensagemFixture, SeveralLinesWayShowsTheLinesAndSoundsAtEveryShowing) {
    QWidget owner;
    QString lines;
    int pointSize = 0;
    bool linesPanel = false, label = false;
    QString caption = QStringLiteral("not read");
    ModalDriver driver([&](QWidget* modal) {
        auto* form = qobject_cast<ui::TF_Mensagem*>(modal);
        ASSERT_NE(form, nullptr);
        lines = form->lblPnlMsg->text();
        pointSize = form->lblPnlMsg->font().pointSize();
        linesPanel = form->pnlMsgLinhas->isVisible();
        label = form->lblPnlMsg->isVisible();
        caption = form->Panel1->caption();
        QTest::keyClick(keyTarget(form), Qt::Key_F5);
    });
    ui::TF_Mensagem::mostraLinhas(&owner, QStringLiteral("\rCarcaça já conferida!\rLado: A"), 10, 22);
    ASSERT_TRUE(driver.ran());
    EXPECT_FALSE(driver.leftOpen());
    EXPECT_EQ(lines, QStringLiteral("\nCarcaça já conferida!\nLado: A"));
    EXPECT_EQ(pointSize, 22);
    EXPECT_TRUE(linesPanel);
    EXPECT_TRUE(label);
    EXPECT_TRUE(caption.isEmpty());

    ModalDriver second([](QWidget* modal) { QTest::keyClick(keyTarget(modal), Qt::Key_F5); });
    ui::TF_Mensagem::mostraLinhas(&owner, QStringLiteral("Outra"), 10, 22);
    ASSERT_TRUE(second.ran());
    EXPECT_FALSE(second.leftOpen());
    EXPECT_EQ(fake.beeps, 2) << "one beep per showing";
}

// Does its own setup because the shared fixture points to a missing file, which gives a beep. With
// the file present the wave is played and no beep follows, even for a text that reports success.
TEST(TF_MensagemSoundTest, PlaysTheSoundFileAlsoForSuccessMessages) {
    QTemporaryDir dir;
    const QString wave = dir.filePath(QStringLiteral("Erro.wav"));
    // An empty file is enough: the recorder notes the path, and the test needs the file just to
    // exist.
    QFile file(wave);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    ScopedEnvironment env(ui::SoundSettings::errorSoundVariable, wave.toUtf8());
    RecordingFeedback fake;
    ui::ScopedFeedback scope(fake);
    ModalDriver driver([](QWidget* modal) { QTest::keyClick(keyTarget(modal), Qt::Key_F5); });
    ui::TF_Mensagem::mostraUmaLinha(nullptr, QStringLiteral("Pesagem gravada."), 12);
    ASSERT_TRUE(driver.ran());
    EXPECT_FALSE(driver.leftOpen());
    EXPECT_EQ(fake.wavesPlayed, QStringList{wave});
    EXPECT_EQ(fake.beeps, 0);
}

} // namespace
