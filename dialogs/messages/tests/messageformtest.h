#pragma once

#include "core/testing/recordingfeedback.h"
#include "messages/soundsettings.h"
#include "testsupport/scoped_environment.h"

#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

namespace testing_support {

// The widget that receives a key typed into `window`: its focused child, else the window itself.
inline QWidget* keyTarget(QWidget* window) {
    QWidget* focused = window->focusWidget();
    return focused ? focused : window;
}

// A message form test whose error sound file does not exist (so each showing beeps once) and whose
// system boxes and sounds are recorded in `fake`.
class MessageFormTest : public ::testing::Test {
  protected:
    QTemporaryDir dir;
    testsupport::ScopedEnvironment env{ui::SoundSettings::errorSoundVariable,
                                       dir.filePath(QStringLiteral("Erro.wav")).toUtf8()};
    RecordingFeedback fake;
    ui::ScopedFeedback scope{fake};
};

} // namespace testing_support
