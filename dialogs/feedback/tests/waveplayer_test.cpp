#include "feedback/waveplayer.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Shape of a test wave file: 8 kHz, 16-bit mono.
struct WaveShape {
    quint16 formatCode = 1; // 1: PCM
    bool withFormat = true;
    bool withData = true;
    quint32 declaredDataBytes = 1600;
    quint32 writtenDataBytes = 1600;
};

void writeWave(const QString& path, const WaveShape& shape) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QDataStream out(&file);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    out << quint32(36 + shape.declaredDataBytes);
    out.writeRawData("WAVE", 4);
    if (shape.withFormat) {
        out.writeRawData("fmt ", 4);
        out << quint32(16) << shape.formatCode << quint16(1) << quint32(8000) << quint32(16000) << quint16(2)
            << quint16(16);
    }
    if (shape.withData) {
        out.writeRawData("data", 4);
        out << shape.declaredDataBytes;
        const QByteArray silence(static_cast<qsizetype>(shape.writtenDataBytes), '\0');
        out.writeRawData(silence.constData(), static_cast<int>(silence.size()));
    }
}

void writeText(const QString& path, const QByteArray& content) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// Plays like the error sound does: a false result beeps at once, a late failure beeps through the
// player's fallback.
struct ErrorSound {
    int beeps = 0;
    ui::WavePlayer player{[this] { ++beeps; }};
    void play(const QString& path) {
        if (!player.play(path))
            ++beeps;
    }
    // Lets the player finish loading and report.
    void settle() {
        EXPECT_TRUE(QTest::qWaitFor([&] { return !player.isLoading(); }));
        QCoreApplication::processEvents();
    }
};

TEST(WavePlayer, EachPlayThatSoundsNothingBeepsOnce) {
    QTemporaryDir dir;
    struct Case {
        const char* name;
        std::function<void(const QString&)> write; // empty: no file
    };
    const std::vector<Case> cases = {
        {"missing", {}},
        {"text", [](const QString& p) { writeText(p, "no wave file, just text that fills a few bytes"); }},
        {"header only", [](const QString& p) { writeText(p, "RIFF"); }},
        {"no data chunk", [](const QString& p) { writeWave(p, {.withData = false}); }},
        {"data before format", [](const QString& p) { writeWave(p, {.withFormat = false}); }},
        {"cut off",
         [](const QString& p) { writeWave(p, {.declaredDataBytes = 1600, .writtenDataBytes = 100}); }},
        // A whole file that only the decoder finds unplayable: the beep comes after play() returned.
        {"unknown encoding", [](const QString& p) { writeWave(p, {.formatCode = 0x55}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".wav"));
        if (c.write)
            c.write(path);
        ErrorSound sound;
        sound.play(path);
        sound.settle();
        EXPECT_EQ(sound.beeps, 1);
        sound.play(path); // the same file again: one more beep, not a silent play
        sound.settle();
        EXPECT_EQ(sound.beeps, 2);
    }
}

TEST(WavePlayer, AWholeWaveDoesNotBeepAndReleaseLetsItPlayAgain) {
    QTemporaryDir dir;
    const QString wave = dir.filePath(QStringLiteral("ok.wav"));
    writeWave(wave, {});
    ErrorSound sound;
    sound.play(wave);
    sound.settle();
    EXPECT_EQ(sound.beeps, 0);
    sound.player.release();
    sound.player.release();
    sound.play(wave);
    sound.settle();
    EXPECT_EQ(sound.beeps, 0);
}

} // namespace
