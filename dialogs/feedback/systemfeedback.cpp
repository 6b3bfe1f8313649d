#include "feedback.h"

#include "waveplayer.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>

namespace ui {
namespace {

class SystemFeedback final : public Feedback {
public:
    void warningBox(const QString& title, const QString& text, QWidget* parent) override {
        QMessageBox::warning(parent, title, text, QMessageBox::Ok);
    }
    void errorBox(const QString& title, const QString& text, QWidget* parent) override {
        QMessageBox::critical(parent, title, text, QMessageBox::Ok);
    }
    void informationBox(const QString& title, const QString& text, QWidget* parent) override {
        QMessageBox::information(parent, title, text, QMessageBox::Ok);
    }
    bool playWave(const QString& path) override {
        try {
            return player_.play(path);
        } catch (...) {
            return false;
        }
    }
    void beep() override { QApplication::beep(); }

    void releaseResources() { player_.release(); }

private:
    // A file that turns out unplayable after the start beeps instead, as a missing one does.
    WavePlayer player_{[] { QApplication::beep(); }};
};

SystemFeedback& systemFeedback() {
    static SystemFeedback instance;
    return instance;
}

Feedback* current = nullptr;

} // namespace

Feedback& feedback() { return current ? *current : systemFeedback(); }

void releaseFeedbackResources() noexcept {
    try {
        systemFeedback().releaseResources();
    } catch (...) {
    }
}

ScopedFeedback::ScopedFeedback(Feedback& replacement) : previous_(current) { current = &replacement; }
ScopedFeedback::~ScopedFeedback() { current = previous_; }

void playErrorSound(const QString& path) {
    try {
        if (!QFileInfo::exists(path) || !feedback().playWave(path))
            feedback().beep();
    } catch (...) {
    }
}

} // namespace ui
