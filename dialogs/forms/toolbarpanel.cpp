/*
 * Builds the white bar at the top of a form and the flat buttons that sit in it. The constructor
 * creates the child frames, and resizeEvent places them by fixed coordinates, since the panel
 * itself has no layout. Only the button row has one, and it ends in a stretch that both insert
 * methods keep last.
 */
#include "forms/toolbarpanel.h"

#include "core/guard.h"

#include <QHBoxLayout>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>

namespace ui {

void paintWhite(QWidget* widget) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, Qt::white);
    palette.setColor(QPalette::Button, Qt::white);
    widget->setPalette(palette);
    widget->setAutoFillBackground(true);
}

void layOutUnderToolBar(QWidget* form, ToolBarPanel* toolBar, QWidget* clientArea) {
    clientArea->setObjectName(QStringLiteral("clientArea"));
    auto* layout = new QVBoxLayout(form);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar);
    // The stretch factor gives the client area all height beyond the bar's fixed 37 pixels.
    layout->addWidget(clientArea, 1);
}

ToolBarPanel::ToolBarPanel(QWidget* parent)
    : QFrame(parent), top_(new QFrame(this)), toolBar_(new QFrame(this)), row_(new QHBoxLayout(toolBar_)),
      bevel_(new QFrame(this)) {
    setObjectName(QStringLiteral("Panel_ToolBar"));
    setFrameShape(QFrame::NoFrame);
    setFixedHeight(37);
    paintWhite(this);

    top_->setObjectName(QStringLiteral("Panel_TopToolBar"));
    top_->setFrameShape(QFrame::NoFrame);
    paintWhite(top_);

    toolBar_->setObjectName(QStringLiteral("ToolBar1"));
    toolBar_->setFrameShape(QFrame::NoFrame);
    paintWhite(toolBar_);
    row_->setContentsMargins(0, 0, 0, 0);
    row_->setSpacing(0);
    // Keeps the buttons packed to the left; addToRow and insertInRow rely on this item being last.
    row_->addStretch(1);

    bevel_->setObjectName(QStringLiteral("Bevel_Panel"));
    bevel_->setFrameShape(QFrame::HLine);
    bevel_->setFrameShadow(QFrame::Sunken);
    bevel_->setLineWidth(1);
}

void ToolBarPanel::addToRow(QWidget* widget) {
    // The count includes the stretch: with two buttons it is 3, so the widget goes in at index 2,
    // after the buttons and before the stretch.
    row_->insertWidget(row_->count() - 1, widget);
}

void ToolBarPanel::insertInRow(int position, QWidget* widget) {
    // With two buttons, position 9 becomes 2 and -1 becomes 0. The stretch keeps the count at 1 or
    // more, so the upper bound is never below 0.
    row_->insertWidget(std::clamp(position, 0, row_->count() - 1), widget);
}

void ToolBarPanel::resizeEvent(QResizeEvent* event) {
    runGuarded([&] {
        QFrame::resizeEvent(event);
        const int w = event->size().width();
        top_->setGeometry(0, 0, w, 5);
        toolBar_->setGeometry(0, 5, w, 30);
        bevel_->setGeometry(0, height() - 3, w, 3);
        // The row covers y 5 to 34 and the line starts at 37 - 3 = 34, so they share one pixel
        // row; raising keeps the line visible.
        bevel_->raise();
    });
}

QToolButton* makeSpeedButton(QWidget* parent, const QString& objectName, QSize size) {
    auto* button = new QToolButton(parent);
    button->setObjectName(objectName);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    // The bar's buttons are 26 pixels high: a small picture leaves room for the caption under it.
    button->setIconSize(QSize(10, 10));
    button->setStyleSheet(QStringLiteral("QToolButton { padding: 0px; }"));
    button->setFixedSize(size);
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSize(8);
    font.setBold(true);
    button->setFont(font);
    QPalette palette = button->palette();
    palette.setColor(QPalette::ButtonText, QColor(0, 0, 128));
    button->setPalette(palette);
    return button;
}

} // namespace ui
