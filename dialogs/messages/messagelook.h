#pragma once

#include <QFont>
#include <QSize>
#include <QStyle>

class QBoxLayout;
class QString;
class QToolButton;
class QWidget;

namespace ui {

// The look shared by the borderless message forms: red bold Times New Roman text on the menu
// background, and flat tool buttons that show their glyph beside a black caption.

// Bold Times New Roman of `pixels`, the font of the message text.
QFont messageFont(int pixels);

// Gives `widget` the message font of `fontPixels`, the red text colour and the menu background.
void setMessageLook(QWidget* widget, int fontPixels);

// The size of the caption and the minimum size of a form's buttons.
struct MessageButtonLook {
    int fontPixels;
    QSize minimumSize;
};

// A flat tool button named `name` that never takes the focus.
QToolButton* makeMessageButton(const QString& name, QStyle::StandardPixmap glyph,
                               const MessageButtonLook& look, QWidget* parent);

// The answer buttons at the foot of a message form, centred in one row in this order.
struct AnswerButtons {
    QToolButton* sim; // SpeedButton2
    QToolButton* ok;  // SpeedButton1
    QToolButton* nao; // SpeedButton3
};

// Creates the answer buttons on `parent` and adds their row to `layout`.
AnswerButtons addAnswerButtons(QBoxLayout* layout, QWidget* parent, const MessageButtonLook& look);

} // namespace ui
