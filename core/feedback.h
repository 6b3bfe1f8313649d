#pragma once

#include <QString>

class QWidget;

namespace ui {

// The system boxes and sounds of the library, behind one small interface so that tests can observe
// what was shown and what sounded. The library's own message forms (red text) are not boxes of
// this kind; they only use the sounds.
//
// This interface needs Qt Core only (target pesagem_feedback_core), so that code without widgets
// (devices, the guard) can warn through it. The real boxes and sounds are the Widgets
// implementation (target pesagem_feedback), installed explicitly by ui::installSystemFeedback()
// (dialogs/feedback/systemfeedback.h); until a program installs it, boxes go to the standard error
// stream and nothing sounds.
class Feedback {
  public:
    virtual ~Feedback() = default;

    // Modal system boxes with a single OK button.
    virtual void warningBox(const QString& title, const QString& text, QWidget* parent = nullptr) = 0;
    virtual void errorBox(const QString& title, const QString& text, QWidget* parent = nullptr) = 0;
    virtual void informationBox(const QString& title, const QString& text, QWidget* parent = nullptr) = 0;

    // Starts playing a wave file without waiting for its end. Returns false when it could not start
    // (missing file, no player); player errors never escape. The system feedback also beeps, once
    // and later, for a file that started but turns out unplayable.
    virtual bool playWave(const QString& path) = 0;
    // The system's default beep.
    virtual void beep() = 0;
};

// The feedback in force: a ScopedFeedback's replacement, else the system feedback installed, else
// the standard error stream.
Feedback& feedback();

// The system feedback: set by the Widgets implementation's installSystemFeedback().
using SystemFeedbackProvider = Feedback& (*)();
void setSystemFeedbackProvider(SystemFeedbackProvider provider) noexcept;

// Defined by the Widgets implementation (pesagem_feedback): frees what the system feedback holds for
// its sounds (the sound effect, which must not outlive the application object). The library calls
// it at its exit (LibExit), before it destroys the application object it made; a later sound makes
// a new effect. Never throws.
void releaseFeedbackResources() noexcept;

// Replaces the feedback for its lifetime (tests, headless tools).
class ScopedFeedback {
  public:
    explicit ScopedFeedback(Feedback& replacement);
    ~ScopedFeedback();
    ScopedFeedback(const ScopedFeedback&) = delete;
    ScopedFeedback& operator=(const ScopedFeedback&) = delete;

  private:
    Feedback* previous_;
};

// Error sound of the message forms: plays `path` when the file exists, else beeps. Never throws.
void playErrorSound(const QString& path);

} // namespace ui
