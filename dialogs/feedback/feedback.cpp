/*
 * Gives access to message boxes and sounds through one replaceable Feedback object. Callers ask
 * feedback() each time and get the replacement set by the innermost ScopedFeedback, or the Qt
 * implementation when there is none.
 */
#include "feedback.h"

#include <QApplication>
#include <QFileInfo>
#include <QMessageBox>
#include <QSoundEffect>
#include <QUrl>

#include <memory>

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
            if (!QFileInfo::exists(path))
                return false;
            // Created at the first sound and kept as a member, because play() returns at once and
            // the effect must outlive the call.
            if (!effect_)
                effect_ = std::make_unique<QSoundEffect>();
            effect_->setSource(QUrl::fromLocalFile(path));
            effect_->play();
            return true;
        } catch (...) {
            return false;
        }
    }
    void beep() override { QApplication::beep(); }

private:
    std::unique_ptr<QSoundEffect> effect_;
};

SystemFeedback& systemFeedback() {
    static SystemFeedback instance;
    return instance;
}

Feedback* current = nullptr;

} // namespace

Feedback& feedback() { return current ? *current : systemFeedback(); }

// The replacement is not owned and must outlive the scope. Scopes nest, each restoring what it
// found, so they must end in reverse order.
ScopedFeedback::ScopedFeedback(Feedback& replacement) : previous_(current) { current = &replacement; }
ScopedFeedback::~ScopedFeedback() { current = previous_; }

// A wave that cannot be started becomes a beep, and exceptions stop here, so reporting an error
// cannot raise another.
void playErrorSound(const QString& path) {
    try {
        if (!feedback().playWave(path))
            feedback().beep();
    } catch (...) {
    }
}

} // namespace ui
