/*
 * Drives the Sim/Não/OK message form through modal showings and checks what an answer leaves
 * behind. A ModalDriver is created before exec, because exec blocks until the form closes; its
 * callback gives the answer, after which the test compares the stored resultado, the value exec
 * returned and the recorded beeps. The parameterised test uses a new form per answer, while the
 * last test shows one form twice.
 */
#include "guitest/modaldriver.h"
#include "messages/captionpanel.h"
#include "messages/modalresult.h"
#include "messages/tests/messageformtest.h"
#include "messages/tf_impressaoetiquetasmensagem.h"

#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

namespace {

using Form = ui::TF_ImpressaoEtiquetasMensagem;
using testing_support::keyTarget;
using testing_support::ModalDriver;

using ImpressaoFixture = testing_support::MessageFormTest;

// resultado and modalResult are separate because they don't map one to one: Sim and OK both close
// with mrOk and differ only in resultado, 6 against 1.
struct AnswerCase {
    const char* name;
    std::function<void(Form&)> answer;
    int resultado;
    int modalResult;
};

class ImpressaoAnswerTest : public ImpressaoFixture, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(ImpressaoAnswerTest, AnswerSetsResultadoAndCloses) {
    Form form;
    form.Panel1->setCaption(QStringLiteral("Etiqueta não encontrada! Deseja continuar?"));
    int result = -1;
    ModalDriver driver([&](QWidget* modal) {
        ASSERT_EQ(modal, &form);
        GetParam().answer(form);
    });
    result = form.exec();
    ASSERT_TRUE(driver.ran());
    EXPECT_FALSE(driver.leftOpen());
    EXPECT_EQ(form.resultado, GetParam().resultado);
    EXPECT_EQ(result, GetParam().modalResult);
    EXPECT_EQ(fake.beeps, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ImpressaoAnswerTest,
    ::testing::Values(
        AnswerCase{"escapeAnswersNao", [](Form& f) { QTest::keyClick(keyTarget(&f), Qt::Key_Escape); }, 7,
                   ui::mrCancel},
        AnswerCase{"sim", [](Form& f) { QTest::mouseClick(f.SpeedButton2, Qt::LeftButton); }, 6, ui::mrOk},
        AnswerCase{"nao", [](Form& f) { QTest::mouseClick(f.SpeedButton3, Qt::LeftButton); }, 7,
                   ui::mrCancel},
        AnswerCase{"ok", [](Form& f) { QTest::mouseClick(f.SpeedButton1, Qt::LeftButton); }, 1, ui::mrOk},
        // A mnemonic animates the click, which then lands from the event loop.
        AnswerCase{"altN",
                   [](Form& f) {
                       QTest::keyClick(keyTarget(&f), Qt::Key_N, Qt::AltModifier);
                       // Waits for the form to hide before the callback returns, so that the
                       // driver doesn't find it still open.
                       EXPECT_TRUE(QTest::qWaitFor([&f] { return !f.isVisible(); }));
                   },
                   7, ui::mrCancel}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST_F(ImpressaoFixture, LivesAcrossShowingsAndKeepsTheLastAnswer) {
    Form form;
    EXPECT_EQ(form.size(), QSize(896, 130));
    EXPECT_FALSE(form.windowFlags().testFlag(Qt::WindowStaysOnTopHint));

    form.SpeedButton1->setVisible(false);
    ModalDriver first([&](QWidget*) { QTest::mouseClick(form.SpeedButton2, Qt::LeftButton); });
    form.exec();
    ASSERT_TRUE(first.ran());
    EXPECT_FALSE(first.leftOpen());
    EXPECT_EQ(form.resultado, 6);

    // Read while the second showing is open and before Escape: 6 shows that reopening doesn't
    // reset the earlier answer, and 7 afterwards that the new one replaces it.
    int resultadoWhileOpen = 0;
    ModalDriver second([&](QWidget*) {
        resultadoWhileOpen = form.resultado;
        QTest::keyClick(keyTarget(&form), Qt::Key_Escape);
    });
    form.exec();
    ASSERT_TRUE(second.ran());
    EXPECT_FALSE(second.leftOpen());
    EXPECT_EQ(resultadoWhileOpen, 6);
    EXPECT_EQ(form.resultado, 7);
    EXPECT_EQ(fake.beeps, 2) << "the error sound plays at every showing";
}

} // namespace
