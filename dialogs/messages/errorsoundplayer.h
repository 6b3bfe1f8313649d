#pragma once

#include <QObject>
#include <QString>

namespace ui {

// The invisible sound player of a message form ("PlayerErro"): plays its wave file without waiting
// for the end when the file exists, else gives the default beep. Sounds go through ui::feedback(),
// so tests observe them. Player errors are swallowed: a sound never stops a message.
class ErrorSoundPlayer : public QObject {
    Q_OBJECT
  public:
    // `fileName` empty: the installation's error sound (SoundSettings::errorSound()).
    explicit ErrorSoundPlayer(QObject* parent = nullptr, const QString& fileName = {});

    QString fileName() const;
    void setFileName(const QString& fileName) { fileName_ = fileName; }
    // Whether the last play() found its file (the player is enabled only then).
    bool isEnabled() const { return enabled_; }

    // SomErro: play the file, or beep when it is missing or cannot be played. Never throws.
    void play() noexcept;

  private:
    QString fileName_;
    bool enabled_ = false;
};

} // namespace ui
