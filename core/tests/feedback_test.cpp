// The feedback interface alone (no Widgets implementation linked in): boxes go to the standard error
// stream, nothing sounds, and the error sound falls back to the beep of the feedback in force.
#include "core/feedback.h"
#include "core/testing/recordingfeedback.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(FeedbackCore, WithoutTheWidgetsImplementationBoxesGoToStandardError) {
    ::testing::internal::CaptureStderr();
    ui::feedback().warningBox(QStringLiteral(".:: Advertência ::."), QStringLiteral("Porta indisponível."));
    ui::feedback().errorBox(QStringLiteral("Erro"), QStringLiteral("falhou"));
    const std::string printed = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(QString::fromLocal8Bit(printed.c_str()),
              QStringLiteral(".:: Advertência ::.: Porta indisponível.\nErro: falhou\n"));
    EXPECT_FALSE(ui::feedback().playWave(QStringLiteral("/nonexistent/ok.wav")));
}

TEST(FeedbackCore, ErrorSoundPlaysAnExistingFileElseBeeps) {
    QTemporaryDir dir;
    const QString existing = dir.filePath(QStringLiteral("erro.wav"));
    QFile(existing).open(QIODevice::WriteOnly);
    struct Case {
        QString path;
        bool playerWorks;
        int beeps;
        int played;
    };
    const Case cases[] = {{existing, true, 0, 1},
                          {existing, false, 1, 0},
                          {dir.filePath(QStringLiteral("missing.wav")), true, 1, 0}};
    for (const Case& c : cases) {
        testing_support::RecordingFeedback fake;
        fake.playerWorks = c.playerWorks;
        const ui::ScopedFeedback scope(fake);
        ui::playErrorSound(c.path);
        EXPECT_EQ(fake.beeps, c.beeps) << c.path.toStdString();
        EXPECT_EQ(fake.wavesPlayed.size(), c.played) << c.path.toStdString();
    }
}

} // namespace
