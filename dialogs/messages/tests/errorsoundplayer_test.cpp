#include "errorsoundplayer.h"
#include "recordingfeedback.h"
#include "soundsettings.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using testing_support::RecordingFeedback;

QString writeWave(const QTemporaryDir& dir) {
    const QString path = dir.filePath(QStringLiteral("Erro.wav"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("RIFF");
    return path;
}

TEST(ErrorSoundPlayerTest, PlaysAnExistingFileWithoutBeeping) {
    QTemporaryDir dir;
    const QString path = writeWave(dir);
    RecordingFeedback fake;
    ui::ScopedFeedback scope(fake);
    ui::ErrorSoundPlayer player(nullptr, path);
    player.play();
    EXPECT_EQ(fake.wavesPlayed, QStringList{path});
    EXPECT_EQ(fake.beeps, 0);
    EXPECT_TRUE(player.isEnabled());
    EXPECT_EQ(player.objectName(), QStringLiteral("PlayerErro"));
}

TEST(ErrorSoundPlayerTest, MissingFileDisablesThePlayerAndBeepsOnce) {
    QTemporaryDir dir;
    RecordingFeedback fake;
    ui::ScopedFeedback scope(fake);
    ui::ErrorSoundPlayer player(nullptr, dir.filePath(QStringLiteral("nao-existe.wav")));
    player.play();
    EXPECT_TRUE(fake.wavesPlayed.isEmpty());
    EXPECT_EQ(fake.beeps, 1);
    EXPECT_FALSE(player.isEnabled());
}

TEST(ErrorSoundPlayerTest, UnplayableFileBeepsInstead) {
    QTemporaryDir dir;
    const QString path = writeWave(dir);
    RecordingFeedback fake;
    fake.playerWorks = false;
    ui::ScopedFeedback scope(fake);
    ui::ErrorSoundPlayer player(nullptr, path);
    player.play();
    EXPECT_EQ(fake.beeps, 1);
}

class ThrowingFeedback final : public ui::Feedback {
public:
    void warningBox(const QString&, const QString&, QWidget*) override {}
    void errorBox(const QString&, const QString&, QWidget*) override {}
    void informationBox(const QString&, const QString&, QWidget*) override {}
    bool playWave(const QString&) override { throw std::runtime_error("player failure"); }
    void beep() override { throw std::runtime_error("no sound device"); }
};

TEST(ErrorSoundPlayerTest, PlayerErrorsNeverEscape) {
    QTemporaryDir dir;
    ThrowingFeedback fake;
    ui::ScopedFeedback scope(fake);
    ui::ErrorSoundPlayer existing(nullptr, writeWave(dir));
    ui::ErrorSoundPlayer missing(nullptr, dir.filePath(QStringLiteral("x.wav")));
    EXPECT_NO_THROW(existing.play());
    EXPECT_NO_THROW(missing.play());
}

TEST(SoundSettingsTest, EnvironmentOverridesTheDefaultPath) {
    const QByteArray saved = qgetenv(ui::SoundSettings::errorSoundVariable);
    qunsetenv(ui::SoundSettings::errorSoundVariable);
    EXPECT_EQ(ui::SoundSettings::errorSound(), QString::fromLatin1(ui::SoundSettings::defaultErrorSound));
    qputenv(ui::SoundSettings::errorSoundVariable, "/tmp/sons/Erro.wav");
    EXPECT_EQ(ui::SoundSettings::errorSound(), QStringLiteral("/tmp/sons/Erro.wav"));
    ui::ErrorSoundPlayer player;
    EXPECT_EQ(player.fileName(), QStringLiteral("/tmp/sons/Erro.wav"));
    if (saved.isNull())
        qunsetenv(ui::SoundSettings::errorSoundVariable);
    else
        qputenv(ui::SoundSettings::errorSoundVariable, saved);
}

} // namespace
