/*
 * Checks the standard message both through the blocking MostraMensagemPadrao call and on the bare
 * form. For the call, each case prepares the sound file or leaves it out, a ModalDriver reads the
 * open form, tries Escape and closes with Return, and the checks run after the call has returned.
 * The bare form is shown directly to check its look, the results of its three buttons and that it
 * is silent by default.
 */
#include "core/testing/recordingfeedback.h"
#include "guitest/modaldriver.h"
#include "messages/modalresult.h"
#include "messages/mostramensagempadrao.h"
#include "messages/soundsettings.h"
#include "messages/tests/messageformtest.h"
#include "messages/tf_mensagempadrao.h"
#include "testsupport/scoped_environment.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using testing_support::keyTarget;
using testing_support::ModalDriver;
using testing_support::RecordingFeedback;
using testsupport::ScopedEnvironment;

// sound and soundFileExists together decide the outcome: with sound, a present file gives one wave
// and a missing one gives one beep; without sound both counts are 0, whether the file exists or
// not.
struct StandardCase {
    const char* name;
    QString text;
    int fontSize;
    bool sound;
    bool soundFileExists;
    QString shown;
    int expectedBeeps;
    int expectedWaves;
};

class MostraMensagemPadraoTest : public ::testing::TestWithParam<StandardCase> {};

TEST_P(MostraMensagemPadraoTest, ShowsTrimmedTextWithOnlyOkAndTheRightSound) {
    const StandardCase& c = GetParam();
    QTemporaryDir dir;
    const QString wave = dir.filePath(QStringLiteral("Erro.wav"));
    if (c.soundFileExists) {
        QFile file(wave);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // Declared after dir, so the variable is restored before the folder it points into is removed.
    ScopedEnvironment env(ui::SoundSettings::errorSoundVariable, wave.toUtf8());
    RecordingFeedback fake;
    ui::ScopedFeedback scope(fake);

    QString shownText;
    int pointSize = 0;
    // Start values are the opposite of those expected, so a callback that stops early makes the
    // checks fail.
    bool okVisible = false, simVisible = true, naoVisible = true, openAfterEscape = false;
    QString title;
    ModalDriver driver([&](QWidget* modal) {
        auto* form = qobject_cast<ui::TF_MensagemPadrao*>(modal);
        ASSERT_NE(form, nullptr);
        title = form->windowTitle();
        shownText = form->lblMsg->text();
        pointSize = form->lblMsg->font().pointSize();
        okVisible = form->btnOk->isVisible();
        simVisible = form->btnSim->isVisible();
        naoVisible = form->btnNao->isVisible();
        // The order matters: Escape goes first and the visibility is read before Return, because
        // Return closes the form and would hide whether Escape had.
        QTest::keyClick(keyTarget(form), Qt::Key_Escape);
        openAfterEscape = form->isVisible();
        QTest::keyClick(keyTarget(form), Qt::Key_Return);
    });
    ui::MostraMensagemPadrao(c.text, c.fontSize, c.sound);

    ASSERT_TRUE(driver.ran());
    EXPECT_FALSE(driver.leftOpen());
    EXPECT_EQ(title, QStringLiteral("Mensagem"));
    EXPECT_EQ(shownText, c.shown);
    EXPECT_EQ(pointSize, c.fontSize);
    EXPECT_TRUE(okVisible);
    EXPECT_FALSE(simVisible);
    EXPECT_FALSE(naoVisible);
    EXPECT_TRUE(openAfterEscape) << "Escape must not close the standard message";
    EXPECT_EQ(fake.beeps, c.expectedBeeps);
    EXPECT_EQ(fake.wavesPlayed.size(), c.expectedWaves);
    if (c.expectedWaves > 0) {
        EXPECT_EQ(fake.wavesPlayed.front(), wave);
    }
    EXPECT_EQ(QApplication::topLevelWidgets().count(), 0) << "the form is released after closing";
}

// In trimmedWithSoundFile both ends lose their blanks and line breaks, leaving just the ORA text.
// In the first case the \r is inside the text, so trimming keeps it and it is shown as \n.
INSTANTIATE_TEST_SUITE_P(
    Cases, MostraMensagemPadraoTest,
    ::testing::Values(StandardCase{"zeroWeightWithMissingSoundBeeps",
                                   QStringLiteral("Peso Zerado(0)!\rPeso Inválido!!"), 24, true, false,
                                   QStringLiteral("Peso Zerado(0)!\nPeso Inválido!!"), 1, 0},
                      StandardCase{"trimmedWithSoundFile",
                                   QStringLiteral("  \r\n ORA-00001: restrição exclusiva violada \r\n\t"), 12,
                                   true, true, QStringLiteral("ORA-00001: restrição exclusiva violada"), 0,
                                   1},
                      StandardCase{"silentWhenNotAsked", QStringLiteral(" Etiqueta impressa. "), 27, false,
                                   true, QStringLiteral("Etiqueta impressa."), 0, 0},
                      StandardCase{"silentWithoutFileEither", QStringLiteral("x"), 10, false, false,
                                   QStringLiteral("x"), 0, 0}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(TF_MensagemPadraoTest, FormKeepsItsLookAndButtonsCloseWithTheirResults) {
    RecordingFeedback fake;
    ui::ScopedFeedback scope(fake);
    // Sim gives mrYes and Não gives mrNo here, unlike TF_Mensagem, where Sim closes with mrOk and
    // Não with mrCancel.
    struct ButtonCase {
        QPushButton* ui::TF_MensagemPadrao::*button;
        int result;
    };
    for (const ButtonCase& c : {ButtonCase{&ui::TF_MensagemPadrao::btnOk, ui::mrOk},
                                ButtonCase{&ui::TF_MensagemPadrao::btnSim, ui::mrYes},
                                ButtonCase{&ui::TF_MensagemPadrao::btnNao, ui::mrNo}}) {
        ui::TF_MensagemPadrao form;
        EXPECT_EQ(form.size(), QSize(710, 295));
        EXPECT_TRUE(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        // The bare form sizes its font in pixels, whereas the parameterised test reads a point
        // size, because the call has set one.
        EXPECT_EQ(form.lblMsg->font().pixelSize(), 19);
        EXPECT_TRUE(form.lblMsg->font().bold());
        EXPECT_EQ(form.lblMsg->palette().color(QPalette::WindowText), QColor(255, 0, 0));
        EXPECT_TRUE(form.btnOk->isDefault());
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        QTest::mouseClick(form.*(c.button), Qt::LeftButton);
        EXPECT_FALSE(form.isVisible());
        EXPECT_EQ(form.result(), c.result);
    }
    EXPECT_EQ(fake.beeps, 0) << "DisparaSomErro is false by default";
}

} // namespace
