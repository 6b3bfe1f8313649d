/*
 * Paints a caption over a framed panel, with each setter storing its value and requesting the
 * repaint that shows it.
 */
#include "messages/captionpanel.h"

#include "messages/messagetext.h"

#include <QPainter>

namespace ui {

CaptionPanel::CaptionPanel(QWidget* parent) : QFrame(parent) {}

void CaptionPanel::setCaption(const QString& caption) {
    if (caption == caption_)
        return;
    caption_ = caption;
    update();
}

void CaptionPanel::setCaptionBottomMargin(int pixels) {
    captionBottomMargin_ = pixels;
    update();
}

void CaptionPanel::setLoweredBevel(int width) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(width);
}

void CaptionPanel::paintEvent(QPaintEvent* event) {
    // The frame is drawn first, so an empty caption still leaves the bevel visible.
    QFrame::paintEvent(event);
    if (caption_.isEmpty())
        return;
    QPainter painter(this);
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::WindowText));
    // With a margin of 30, contents 100 pixels high leave 70 for the caption, which is then
    // centred around 35.
    QRect area = contentsRect().adjusted(4, 0, -4, -captionBottomMargin_);
    painter.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, displayText(caption_));
}

} // namespace ui
