#pragma once

#include <QChar>
#include <QObject>

#include <functional>

class QKeyEvent;
class QWidget;

namespace ui {

// Lets a form see the key presses of its controls before they do (the classic KeyPreview):
// every key press aimed at a widget of `window` is offered to `handler` first, once; when the
// handler returns true the key is consumed.
class KeyPreview : public QObject {
    Q_OBJECT
  public:
    using Handler = std::function<bool(QWidget* receiver, QKeyEvent* event)>;
    KeyPreview(QWidget& window, Handler handler);

    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }

    // Delivers `event` to `receiver` without offering it to the handler (a replaced key).
    void deliverUnpreviewed(QWidget* receiver, QKeyEvent* event);

    // The character step of a form's handler (FormKeyPress): `keyPress` sees the key's character
    // (keyCharacter) and may change it. A null character consumes the key; another character is
    // delivered to `receiver` in place of the key. Returns true when the key was consumed or
    // replaced; keys without a character pass unchanged.
    bool previewCharacter(QWidget* receiver, QKeyEvent* event, const std::function<void(QChar&)>& keyPress);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget& window_;
    Handler handler_;
    bool enabled_ = true;
    bool delivering_ = false;
};

// Character of a key press as the key handlers see it: 13 for Return and Enter, the typed
// character otherwise, a null character for keys without one.
QChar keyCharacter(const QKeyEvent& event);

// The control of `window` that has the keyboard focus, or nullptr.
QWidget* focusedControl(const QWidget& window);
// Takes the focus from the focused control of `window` (when it has one), so that its exit handling
// (editingFinished and the like) runs: the forms' "clear the active control".
void clearActiveControl(const QWidget& window);

// Whether `widget` is a memo (a multi-line text editor) or its viewport.
bool isMemo(const QWidget* widget);

} // namespace ui
