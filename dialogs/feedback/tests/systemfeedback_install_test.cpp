// A program that links the real boxes and installs them, and names nothing else of their
// implementation (no releaseFeedbackResources(): being linked in once decided whether the boxes were
// there, and a program that did not call it got the standard error stream instead).
#include "core/feedback.h"
#include "feedback/systemfeedback.h"
#include "guitest/modaldriver.h"

#include <QMessageBox>

#include <gtest/gtest.h>

namespace {

TEST(SystemFeedbackInstall, InstalledBoxesAreRealWithoutTheReleaseFunction) {
    // Installing again (a second load) changes nothing.
    ui::installSystemFeedback();
    QString text;
    testing_support::ModalDriver driver([&](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        text = box->text();
        box->accept();
    });
    ui::feedback().warningBox(QStringLiteral(".:: Advertência ::."), QStringLiteral("Porta indisponível."));
    EXPECT_TRUE(driver.ran());
    EXPECT_EQ(text, QStringLiteral("Porta indisponível."));
}

} // namespace
