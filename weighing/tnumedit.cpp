/*
 * Implements a number field whose only stored value is its text. value() parses that text, and
 * showFormatted() rewrites it with separators when the focus leaves. Focus entry strips the
 * separators again, and keyPressEvent filters what can be typed in between.
 */
#include "weighing/tnumedit.h"

#include "core/displayformat.h"
#include "core/feedback.h"

#include <QFocusEvent>
#include <QKeyEvent>

TNumEdit::TNumEdit(QWidget* parent) : QLineEdit(parent) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void TNumEdit::setDecimals(int decimals) {
    decimals_ = decimals < 0 ? 0 : decimals;
    // Text being edited is left alone, and focusOutEvent applies the new format later.
    if (!hasFocus())
        showFormatted();
}

void TNumEdit::setThousands(bool on) {
    thousands_ = on;
    if (!hasFocus())
        showFormatted();
}

double TNumEdit::value() const {
    const QString t = text().trimmed();
    QString numero;
    // Skips grouping commas and the sign. With two decimals "-1,234.50" collects "1234.50", and
    // the leading "-" then makes it -1234.5.
    for (const QChar c : t)
        if (c.isDigit() || (decimals_ > 0 && c == QLatin1Char('.')))
            numero += c;
    if (numero.isEmpty())
        return 0;
    const double v = numero.toDouble();
    return t.startsWith(QLatin1Char('-')) ? -v : v;
}

void TNumEdit::setValue(double value) {
    setText(QString::number(value, 'f', decimals_));
    if (!hasFocus())
        showFormatted();
}

bool TNumEdit::accepts(QChar c) const {
    if (c.isDigit())
        return true;
    const QString t = text();
    // Typing replaces the selection, so the rules apply to what would remain. With "-12" fully
    // selected, a new "-" is accepted.
    const QString semSelecao =
        hasSelectedText() ? t.left(selectionStart()) + t.mid(selectionStart() + selectedText().size()) : t;
    const int posicao = hasSelectedText() ? selectionStart() : cursorPosition();
    if (c == QLatin1Char('-'))
        return posicao == 0 && !semSelecao.contains(QLatin1Char('-'));
    if (c == QLatin1Char('.') || c == QLatin1Char(','))
        return decimals_ > 0 && !semSelecao.contains(QLatin1Char('.'));
    return false;
}

void TNumEdit::keyPressEvent(QKeyEvent* event) {
    const QString t = event->text();
    // Ctrl shortcuts, arrows and Backspace fail this test and reach QLineEdit unfiltered.
    const bool caractere = t.size() == 1 && t.at(0).isPrint() && !(event->modifiers() & Qt::ControlModifier);
    if (caractere && !accepts(t.at(0))) {
        event->accept();
        ui::feedback().beep();
        return;
    }
    if (caractere && t.at(0) == QLatin1Char(',')) {
        // The decimal separator of the library is ".", whatever key gives it.
        insert(QStringLiteral("."));
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TNumEdit::focusInEvent(QFocusEvent* event) {
    const QString t = plain();
    // Done before the base handler, whose select-all on Tab would be lost to a later setText.
    if (t != text())
        setText(t);
    QLineEdit::focusInEvent(event);
}

void TNumEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    showFormatted();
}

QString TNumEdit::plain() const {
    QString t = text();
    t.remove(QLatin1Char(','));
    return t.trimmed();
}

void TNumEdit::showFormatted() {
    // An empty field stays empty instead of turning into 0.
    if (text().trimmed().isEmpty())
        return;
    QString picture = thousands_ ? QStringLiteral("#,##0") : QStringLiteral("0");
    if (decimals_ > 0)
        picture += QLatin1Char('.') + QString(decimals_, QLatin1Char('0'));
    setText(ui::formatFloat(value(), picture));
}
