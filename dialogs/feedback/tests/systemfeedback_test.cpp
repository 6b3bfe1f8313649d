// The Widgets implementation is the feedback in force once linked in, and a ScopedFeedback replaces
// it for its lifetime only.
#include "core/feedback.h"
#include "core/testing/recordingfeedback.h"
#include "guitest/modaldriver.h"

#include <QMessageBox>

#include <gtest/gtest.h>

namespace {

// Runs each kind of box through the real implementation, then checks that a replacement takes over
// only within its scope.
TEST(SystemFeedback, BoxesAreModalMessageBoxesUnlessReplaced) {
    struct Case {
        // A pointer to member lets one loop body call all three functions; the call still
        // dispatches virtually to the feedback in force.
        void (ui::Feedback::*box)(const QString&, const QString&, QWidget*);
        QMessageBox::Icon icon;
    };
    const Case cases[] = {{&ui::Feedback::warningBox, QMessageBox::Warning},
                          {&ui::Feedback::errorBox, QMessageBox::Critical},
                          {&ui::Feedback::informationBox, QMessageBox::Information}};
    for (const Case& c : cases) {
        // Names the icon value in a failure message, since the three cases share the same checks.
        SCOPED_TRACE(static_cast<int>(c.icon));
        QString title;
        QString text;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        // The driver must exist before the box opens, because the call below blocks until the
        // handler accepts the box. The values are copied out here, while the box still exists.
        testing_support::ModalDriver driver([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            ASSERT_NE(box, nullptr);
            title = box->windowTitle();
            text = box->text();
            icon = box->icon();
            box->accept();
        });
        (ui::feedback().*c.box)(QStringLiteral(".:: Advertência ::."), QStringLiteral("Porta indisponível."),
                                nullptr);
        // Without this check, a handler that never ran would show up only as empty texts.
        EXPECT_TRUE(driver.ran());
        EXPECT_EQ(title, QStringLiteral(".:: Advertência ::."));
        EXPECT_EQ(text, QStringLiteral("Porta indisponível."));
        EXPECT_EQ(icon, c.icon);
    }

    testing_support::RecordingFeedback fake;
    {
        const ui::ScopedFeedback scope(fake);
        ui::feedback().warningBox(QStringLiteral("t"), QStringLiteral("x"));
    }
    // Exactly one line shows that the fake got the call made inside the scope and none of the
    // earlier boxes.
    EXPECT_EQ(fake.boxLines(), QStringList{QStringLiteral("warning|t|x")});
    EXPECT_NE(&ui::feedback(), static_cast<ui::Feedback*>(&fake));
    // Releasing the sound resources (the library's exit) leaves the feedback usable.
    ui::releaseFeedbackResources();
    // A missing file must give false, not an exception, even after the release.
    EXPECT_FALSE(ui::feedback().playWave(QStringLiteral("/nonexistent/ok.wav")));
}

} // namespace
