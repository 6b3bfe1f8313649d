#pragma once

#include <QDialog>

class QFrame;
class QKeyEvent;
class QToolButton;

namespace ui {

class KeyPreview;
class ToolBarPanel;

// Modal dialog with "&OK" (`SpeedButton2`, accepted) and "&Cancela" (`SpeedButton1`, rejected) in
// the forms' tool bar frame; Enter moves to the next control while key preview is on. Escape does
// not cancel: only "&Cancela" or the window's close do.
class TFilter5 : public QDialog {
    Q_OBJECT
    Q_PROPERTY(bool keyPreview READ keyPreview WRITE setKeyPreview)
  public:
    explicit TFilter5(QWidget* parent = nullptr);

    ToolBarPanel* toolBarPanel() const { return toolBarPanel_; }
    QFrame* ToolBar1() const;
    QWidget* clientArea() const { return clientArea_; }
    QToolButton* SpeedButton2() const { return SpeedButton2_; }
    QToolButton* SpeedButton1() const { return SpeedButton1_; }

    bool keyPreview() const;
    void setKeyPreview(bool on);

    // Clears the active control (its exit handling runs), then ends the dialog accepted / rejected.
    virtual void SpeedButton2Click();
    virtual void SpeedButton1Click();

    // Enter moves the focus to the next control (a plain data grid moves its column instead);
    // with no control focused Enter passes unchanged. A null `key` consumes the key.
    virtual void FormKeyPress(QWidget* sender, QChar& key);

  protected:
    virtual void retranslateUi();
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void translateTexts();
    bool previewKey(QWidget* receiver, QKeyEvent* event);

    ToolBarPanel* toolBarPanel_;
    QWidget* clientArea_;
    QToolButton* SpeedButton2_;
    QToolButton* SpeedButton1_;
    KeyPreview* keyPreview_;
};

} // namespace ui
