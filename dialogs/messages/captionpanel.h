#pragma once

#include <QFrame>
#include <QString>

namespace ui {

// A framed panel that shows its own caption centred in its area, above any child widgets laid out
// at its bottom (the caption area leaves `captionBottomMargin` pixels free for them). The caption
// uses the panel's font and the colour of its WindowText role. Long captions wrap at word limits.
class CaptionPanel : public QFrame {
    Q_OBJECT
  public:
    explicit CaptionPanel(QWidget* parent = nullptr);

    QString caption() const { return caption_; }
    void setCaption(const QString& caption);

    int captionBottomMargin() const { return captionBottomMargin_; }
    void setCaptionBottomMargin(int pixels);

    // Lowered inner bevel of `width` pixels.
    void setLoweredBevel(int width);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString caption_;
    int captionBottomMargin_ = 0;
};

} // namespace ui
