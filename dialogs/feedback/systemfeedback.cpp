// The system boxes and sounds: Qt Widgets message boxes and a wave player, the feedback in force
// once installSystemFeedback() ran.
#include "feedback/systemfeedback.h"

#include "core/feedback.h"
#include "feedback/waveplayer.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>

namespace ui {
namespace {

class SystemFeedback final : public Feedback {
  public:
    void warningBox(const QString& title, const QString& text, QWidget* parent) override {
        if (hasWidgets())
            QMessageBox::warning(parent, title, text, QMessageBox::Ok);
        else
            print(title, text);
    }
    void errorBox(const QString& title, const QString& text, QWidget* parent) override {
        if (hasWidgets())
            QMessageBox::critical(parent, title, text, QMessageBox::Ok);
        else
            print(title, text);
    }
    void informationBox(const QString& title, const QString& text, QWidget* parent) override {
        if (hasWidgets())
            QMessageBox::information(parent, title, text, QMessageBox::Ok);
        else
            print(title, text);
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
    // A box needs a widget application object; without one (a console host) the text goes to the
    // standard error stream.
    static bool hasWidgets() { return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr; }
    static void print(const QString& title, const QString& text) {
        std::fprintf(stderr, "%s: %s\n", title.toLocal8Bit().constData(), text.toLocal8Bit().constData());
    }

    // A file that turns out unplayable after the start beeps instead, as a missing one does.
    WavePlayer player_{[] { QApplication::beep(); }};
};

SystemFeedback& systemFeedback() {
    static SystemFeedback instance;
    return instance;
}

Feedback& provideSystemFeedback() {
    return systemFeedback();
}

} // namespace

void installSystemFeedback() noexcept {
    setSystemFeedbackProvider(&provideSystemFeedback);
}

void releaseFeedbackResources() noexcept {
    try {
        systemFeedback().releaseResources();
    } catch (...) {
    }
}

} // namespace ui
