#include "core/feedback.h"

#include <QFileInfo>

#include <cstdio>

namespace ui {
namespace {

// Where boxes go when no system feedback is installed (headless tools, device code run alone): the
// standard error stream. There is no sound.
class ConsoleFeedback final : public Feedback {
  public:
    void warningBox(const QString& title, const QString& text, QWidget*) override { print(title, text); }
    void errorBox(const QString& title, const QString& text, QWidget*) override { print(title, text); }
    void informationBox(const QString& title, const QString& text, QWidget*) override { print(title, text); }
    bool playWave(const QString&) override { return false; }
    void beep() override {}

  private:
    static void print(const QString& title, const QString& text) {
        std::fprintf(stderr, "%s: %s\n", title.toLocal8Bit().constData(), text.toLocal8Bit().constData());
    }
};

ConsoleFeedback& consoleFeedback() {
    static ConsoleFeedback instance;
    return instance;
}

// The system feedback installed (installSystemFeedback), and the replacement in force.
SystemFeedbackProvider systemProvider = nullptr;
Feedback* current = nullptr;

} // namespace

Feedback& feedback() {
    if (current)
        return *current;
    if (systemProvider)
        return systemProvider();
    return consoleFeedback();
}

void setSystemFeedbackProvider(SystemFeedbackProvider provider) noexcept {
    systemProvider = provider;
}

ScopedFeedback::ScopedFeedback(Feedback& replacement) : previous_(current) {
    current = &replacement;
}
ScopedFeedback::~ScopedFeedback() {
    current = previous_;
}

void playErrorSound(const QString& path) {
    try {
        if (!QFileInfo::exists(path) || !feedback().playWave(path))
            feedback().beep();
    } catch (...) {
    }
}

} // namespace ui
