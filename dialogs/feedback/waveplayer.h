#pragma once

#include <QString>

#include <functional>
#include <memory>

class QSoundEffect;

namespace ui {

// Plays wave files without waiting for their end, through one sound effect made at the first play.
//
// play() returns false when the file cannot be played as far as is known at once (missing file, no
// whole RIFF wave, a file already found unplayable). A file whose decoding fails after play()
// returned true runs `unplayable` once for that play, later, from the event loop; so a play() that
// sounds nothing is answered by one false result or one `unplayable` call, never both. A play() made while
// the previous file is still loading supersedes it.
class WavePlayer {
  public:
    explicit WavePlayer(std::function<void()> unplayable);
    ~WavePlayer();
    WavePlayer(const WavePlayer&) = delete;
    WavePlayer& operator=(const WavePlayer&) = delete;

    bool play(const QString& path);
    // True while the last file played is still being loaded.
    bool isLoading() const;
    // Frees the sound effect; a later play() makes a new one. Call it while the application object
    // still exists: the effect must not outlive it.
    void release();

  private:
    void statusChanged();

    std::function<void()> unplayable_;
    std::unique_ptr<QSoundEffect> effect_;
    bool playRequested_ = false;
};

} // namespace ui
