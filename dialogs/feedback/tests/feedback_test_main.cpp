// Test runner of the tests of the real boxes and sounds: one QApplication, on the off-screen platform
// unless QT_QPA_PLATFORM names another, and the system feedback installed as the library's load does.
#include "feedback/systemfeedback.h"

#include <QApplication>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::installSystemFeedback();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
