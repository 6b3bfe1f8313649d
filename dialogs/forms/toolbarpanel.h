#pragma once

#include <QFrame>

class QHBoxLayout;
class QToolButton;

namespace ui {

// The white tool bar frame at the top of every form: `Panel_ToolBar` (37 high) holding the white
// margin `Panel_TopToolBar` (5), the button row `ToolBar1` (from 5, 30 high) and the bottom line
// `Bevel_Panel` (3).
class ToolBarPanel : public QFrame {
    Q_OBJECT
  public:
    explicit ToolBarPanel(QWidget* parent);

    QFrame* topMargin() const { return top_; }
    QFrame* toolBar() const { return toolBar_; }
    QFrame* bevel() const { return bevel_; }

    // Appends `widget` to the button row (after the buttons already there).
    void addToRow(QWidget* widget);
    // Inserts `widget` at `position` of the button row.
    void insertInRow(int position, QWidget* widget);

    // Nominal button size of the row (the classic tool bar's ButtonWidth / ButtonHeight).
    void setButtonSize(QSize size) { buttonSize_ = size; }
    QSize buttonSize() const { return buttonSize_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    QFrame* top_;
    QFrame* toolBar_;
    QHBoxLayout* row_;
    QFrame* bevel_;
    QSize buttonSize_{70, 26};
};

// A flat tool bar button in the forms' look: navy bold "MS Sans Serif" 8, picture above the caption,
// fixed size, takes no focus.
QToolButton* makeSpeedButton(QWidget* parent, const QString& objectName, QSize size);

// Fills `form` with `toolBar` at the top and `clientArea` (named "clientArea") under it, taking the
// rest of the height, without margins.
void layOutUnderToolBar(QWidget* form, ToolBarPanel* toolBar, QWidget* clientArea);

// White background for a frame.
void paintWhite(QWidget* widget);

} // namespace ui
