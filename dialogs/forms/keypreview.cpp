/*
 * Shows a window's key presses to one handler before the focused control gets them, by filtering
 * the events of the whole application. previewCharacter() lets a callback swallow or change the
 * typed character, and a changed one goes out through deliverUnpreviewed(), which suspends the
 * filter so that the handler is not asked twice.
 */
#include "forms/keypreview.h"

#include "core/guard.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace ui {

KeyPreview::KeyPreview(QWidget& window, Handler handler)
    : QObject(&window), window_(window), handler_(std::move(handler)) {
    if (QCoreApplication::instance())
        QCoreApplication::instance()->installEventFilter(this);
}

void KeyPreview::deliverUnpreviewed(QWidget* receiver, QKeyEvent* event) {
    // Restores the earlier value instead of false, so a nested delivery does not resume previewing
    // for the outer one.
    const bool previous = delivering_;
    delivering_ = true;
    QCoreApplication::sendEvent(receiver, event);
    delivering_ = previous;
}

bool KeyPreview::eventFilter(QObject* watched, QEvent* event) {
    if (!enabled_ || delivering_ || event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    auto* receiver = static_cast<QWidget*>(watched);
    if (receiver->window() != &window_)
        return false;
    // A key press travels from the focus widget up to its parents; the form sees it once, at the
    // first receiver.
    QWidget* focus = focusedControl(window_);
    // With no focused control in the window, the window itself counts as the first receiver.
    if (receiver != (focus ? focus : &window_))
        return false;
    return runGuardedOr(true, [&] { return handler_(receiver, static_cast<QKeyEvent*>(event)); });
}

bool KeyPreview::previewCharacter(QWidget* receiver, QKeyEvent* event,
                                  const std::function<void(QChar&)>& keyPress) {
    const QChar original = keyCharacter(*event);
    if (original.isNull())
        return false;
    QChar character = original;
    keyPress(character);
    if (character.isNull())
        return true;
    if (character != original) {
        // Key code 0 leaves the text as the only content: an "a" changed to "A" arrives as the
        // text "A".
        QKeyEvent replaced(QEvent::KeyPress, 0, event->modifiers(), QString(character));
        deliverUnpreviewed(receiver, &replaced);
        return true;
    }
    return false;
}

QChar keyCharacter(const QKeyEvent& event) {
    if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter)
        return QChar(13);
    const QString text = event.text();
    // Just one UTF-16 unit counts, so a character stored as a surrogate pair yields null.
    return text.size() == 1 ? text.front() : QChar();
}

QWidget* focusedControl(const QWidget& window) {
    QWidget* focus = QApplication::focusWidget();
    return (focus && focus->window() == &window) ? focus : nullptr;
}

void clearActiveControl(const QWidget& window) {
    if (QWidget* focus = focusedControl(window))
        focus->clearFocus();
}

bool isMemo(const QWidget* widget) {
    if (!widget)
        return false;
    const auto isEditor = [](const QObject* o) {
        return qobject_cast<const QTextEdit*>(o) != nullptr ||
               qobject_cast<const QPlainTextEdit*>(o) != nullptr;
    };
    if (isEditor(widget))
        return true;
    const auto* area = qobject_cast<const QAbstractScrollArea*>(widget->parentWidget());
    // Focus or events may concern the viewport, a child of the editor, so it is recognised through
    // its parent; the editor's other children do not count.
    return area && area->viewport() == widget && isEditor(area);
}

} // namespace ui
