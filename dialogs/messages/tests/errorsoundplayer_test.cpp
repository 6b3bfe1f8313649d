/*
 * Checks which sound the error player gives and where its path comes from. The player tests
 * install a fake feedback through ScopedFeedback before calling play(), then read what the fake
 * recorded, so no real sound device is needed. The settings test runs a table of environment and
 * file combinations against both SoundSettings and a player without a file name of its own.
 */
#include "core/testing/recordingfeedback.h"
#include "messages/errorsoundplayer.h"
#include "messages/soundsettings.h"
#include "testsupport/scoped_environment.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <vector>

namespace {

using testing_support::RecordingFeedback;
using testsupport::ScopedEnvironment;

// Four bytes are enough, because the player itself checks only that the file exists and the fake
// does the playing. The QFile closes on return, so the file is complete for the caller.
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
    // The flag follows the file's existence alone, not whether a sound came out.
    EXPECT_FALSE(player.isEnabled());
}

TEST(ErrorSoundPlayerTest, UnplayableFileBeepsInstead) {
    QTemporaryDir dir;
    const QString path = writeWave(dir);
    RecordingFeedback fake;
    // The file exists here, so the beep can come only from the failed playback.
    fake.playerWorks = false;
    ui::ScopedFeedback scope(fake);
    ui::ErrorSoundPlayer player(nullptr, path);
    player.play();
    EXPECT_EQ(fake.beeps, 1);
}

// Throws from both sound calls, so that neither the wave nor the fallback beep can succeed.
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
    // The two players cover both branches: an existing file leads to playWave, a missing one to
    // beep. Since play() is noexcept, an exception that got past its catch would terminate the
    // test program rather than fail the expectation.
    EXPECT_NO_THROW(existing.play());
    EXPECT_NO_THROW(missing.play());
}

// Each row names its sources and the path that must win. The "blank in the file" row has the key
// present but empty, which must give the default just like an absent key.
TEST(SoundSettingsTest, ThePathComesFromTheEnvironmentElseTheSettingsFileElseTheDefault) {
    struct Case {
        const char* name;
        const char* environment; // nullptr: unset
        const char* fileLine;    // line under [sounds]; nullptr: no such line
        QString expected;
    };
    const QString defaultPath = QString::fromLatin1(ui::SoundSettings::defaultErrorSound);
    const std::vector<Case> cases = {
        {"nothing set", nullptr, nullptr, defaultPath},
        {"settings file", nullptr, "erro=/srv/sons/Erro.wav", QStringLiteral("/srv/sons/Erro.wav")},
        {"blank in the file", nullptr, "erro=", defaultPath},
        {"environment", "/tmp/sons/Erro.wav", nullptr, QStringLiteral("/tmp/sons/Erro.wav")},
        {"environment wins", "/tmp/sons/Erro.wav", "erro=/srv/sons/Erro.wav",
         QStringLiteral("/tmp/sons/Erro.wav")},
    };
    // The directory, settings file and environment overrides are created anew inside the loop, so
    // every row starts from its own settings.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        const QString ini = dir.filePath(QStringLiteral("pesagem.ini"));
        QFile file(ini);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Rows without a file line still get a valid settings file, with an unrelated section, so
        // the lookup meets a missing key rather than a missing file.
        file.write(c.fileLine ? QByteArray("[sounds]\n") + c.fileLine + '\n'
                              : QByteArray("[database]\ndriver=SQLITE\n"));
        // Closing writes out the buffered text before errorSound() reads the file.
        file.close();
        ScopedEnvironment settings("PESAGEM_SETTINGS", ini.toUtf8());
        ScopedEnvironment environment(ui::SoundSettings::errorSoundVariable,
                                      c.environment ? QByteArray(c.environment) : QByteArray());
        EXPECT_EQ(ui::SoundSettings::errorSound(), c.expected);
        // Built without a file name, so fileName() has to go through SoundSettings and must agree
        // with it.
        ui::ErrorSoundPlayer player;
        EXPECT_EQ(player.fileName(), c.expected);
    }
}

} // namespace
