/*
 * Supplies the fonts, colours and buttons that message forms share. A form applies setMessageLook
 * to its surface, then adds its buttons through addAnswerButtons, which builds each one with
 * makeMessageButton. The buttons come without captions, so the form has to set their texts.
 */
#include "messages/messagelook.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFont>
#include <QPalette>
#include <QString>
#include <QToolButton>

namespace ui {
namespace {

const QColor messageColour(191, 0, 0);

} // namespace

QFont messageFont(int pixels) {
    QFont font(QStringLiteral("Times New Roman"));
    font.setBold(true);
    font.setPixelSize(pixels);
    return font;
}

void setMessageLook(QWidget* widget, int fontPixels) {
    widget->setFont(messageFont(fontPixels));
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, messageColour);
    // Starts from the widget's own palette and replaces two roles; the background is read from the
    // application's menu palette at the time of the call.
    palette.setColor(QPalette::Window, QApplication::palette("QMenu").color(QPalette::Window));
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

QToolButton* makeMessageButton(const QString& name, QStyle::StandardPixmap glyph,
                               const MessageButtonLook& look, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    // The icon comes from the parent's style, so `parent` must not be null.
    button->setIcon(parent->style()->standardIcon(glyph));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    QFont font(QStringLiteral("Times New Roman"));
    font.setPixelSize(look.fontPixels);
    button->setFont(font);
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, Qt::black);
    // Child widgets inherit palette roles from their parent, so the red WindowText set by
    // setMessageLook would reach the button unless it is overridden here.
    palette.setColor(QPalette::WindowText, Qt::black);
    button->setPalette(palette);
    button->setMinimumSize(look.minimumSize);
    return button;
}

AnswerButtons addAnswerButtons(QBoxLayout* layout, QWidget* parent, const MessageButtonLook& look) {
    AnswerButtons buttons{};
    buttons.sim = makeMessageButton(QStringLiteral("SpeedButton2"), QStyle::SP_DialogYesButton, look, parent);
    buttons.ok =
        makeMessageButton(QStringLiteral("SpeedButton1"), QStyle::SP_DialogApplyButton, look, parent);
    buttons.nao = makeMessageButton(QStringLiteral("SpeedButton3"), QStyle::SP_DialogNoButton, look, parent);
    auto* row = new QHBoxLayout;
    // Equal stretches at both ends keep the buttons centred, also when a form hides some of them.
    row->addStretch(1);
    row->addWidget(buttons.sim);
    row->addWidget(buttons.ok);
    row->addWidget(buttons.nao);
    row->addStretch(1);
    // The row is created without a parent; addLayout makes `layout` its owner.
    layout->addLayout(row);
    return buttons;
}

} // namespace ui
