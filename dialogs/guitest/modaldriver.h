#pragma once

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace testing_support {

// Runs `action` on the application's modal widget as soon as one is shown (polled from the event
// loop that the modal showing runs), once the widget is the active window. Create it before
// starting the modal call.
class ModalDriver {
  public:
    explicit ModalDriver(std::function<void(QWidget*)> action) : action_(std::move(action)) {
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible())
                return;
            timer_.stop();
            ran_ = true;
            modal->activateWindow();
            active_ = QTest::qWaitForWindowActive(modal);
            action_(modal);
            // A modal left open by the action (a failing test) is closed, so the test ends.
            if (modal->isVisible()) {
                leftOpen_ = true;
                if (auto* dialog = qobject_cast<QDialog*>(modal))
                    dialog->done(-1);
                else
                    modal->close();
            }
        });
        timer_.start();
    }
    bool ran() const { return ran_; }
    // The modal widget became the active window before the action (keyboard shortcuts need it).
    bool wasActive() const { return active_; }
    // The action did not close the modal widget.
    bool leftOpen() const { return leftOpen_; }

  private:
    std::function<void(QWidget*)> action_;
    QTimer timer_;
    bool ran_ = false;
    bool leftOpen_ = false;
    bool active_ = false;
};

} // namespace testing_support
