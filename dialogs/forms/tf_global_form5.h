#pragma once

#include <QDialog>

class QFrame;
class QToolButton;

namespace ui {

class ToolBarPanel;

// Visual frame of every screen: the white tool bar at the top (`Panel_ToolBar`, `Panel_TopToolBar`,
// `ToolBar1`, `Panel_Separator_1`, `Bevel_Panel`) over a client area where the screen puts its
// controls. Caption "<Inserir um Título>", fixed border, client 398 x 210, centred on the screen,
// face colour, "MS Sans Serif" 8 in white.
class TF_Global_Form5 : public QDialog {
    Q_OBJECT
  public:
    explicit TF_Global_Form5(QWidget* parent = nullptr);

    ToolBarPanel* toolBarPanel() const { return toolBarPanel_; }
    QFrame* ToolBar1() const;
    // Area below the tool bar for the screen's own controls (give it a layout).
    QWidget* clientArea() const { return clientArea_; }

    // Adds a flat button in the forms' look at the end of the tool bar (65 x 26 unless given).
    QToolButton* addToolButton(const QString& objectName, const QString& caption, const QString& hint,
                               QSize size = {65, 26});

  protected:
    // Sets the texts of the form in the current screen language; screens override it, call the
    // inherited one first and set their own texts.
    virtual void retranslateUi();
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

    // Sizeable border or fixed border.
    void setSizeable(bool sizeable);

  private:
    void translateTexts();

    ToolBarPanel* toolBarPanel_;
    QWidget* clientArea_;
    bool centred_ = false;
};

} // namespace ui
