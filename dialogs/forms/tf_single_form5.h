#pragma once

#include "forms/tf_global_form5.h"

class QAction;
class QKeyEvent;
class QMenu;
class QToolButton;

namespace ui {

class KeyPreview;

// Single screen: the "&Sair" button `B_Sair`, Esc through the pop-up item `Sair1` (which clicks
// `B_Sair`, so Esc does whatever the screen gave the button), and Enter as Tab while the form's
// key preview is on.
class TF_Single_Form5 : public TF_Global_Form5 {
    Q_OBJECT
    Q_PROPERTY(bool keyPreview READ keyPreview WRITE setKeyPreview)
  public:
    explicit TF_Single_Form5(QWidget* parent = nullptr);

    QToolButton* B_Sair() const { return B_Sair_; }
    QMenu* PopupMenu3() const { return PopupMenu3_; }
    QAction* Sair1() const { return Sair1_; }

    // Whether the form sees key presses before its controls (FormKeyDown, FormKeyPress).
    bool keyPreview() const;
    void setKeyPreview(bool on);

    // Closes the form; a modal form thereby ends with the rejected result.
    virtual void B_SairClick();
    // Clicks `B_Sair`.
    void Sair1Click();

    // Key handlers of the form while key preview is on. FormKeyDown sees every key press first;
    // setting `key` to 0 consumes it. FormKeyPress then sees the key's character (Enter is 13);
    // setting it to a null character consumes the key, another character replaces it.
    virtual void FormKeyDown(QWidget* sender, int& key, Qt::KeyboardModifiers shift);
    virtual void FormKeyPress(QWidget* sender, QChar& key);

  protected:
    // Lets the application process pending window messages (user input excepted) before the
    // screen goes on with its own creation; run by the constructor.
    void FormCreate();
    // Run each time the form is shown by the program (not when the window system restores a
    // minimised window); screens override and call the inherited handler first.
    virtual void FormShow();
    // No effect in the base; screens call it first from their own destruction.
    void FormDestroy();

    void retranslateUi() override;
    void showEvent(QShowEvent* event) override;
    // An Escape that no shortcut took (a control claimed it) still goes through Sair1Click, never
    // straight to the dialog's own reject.
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void translateTexts();
    bool previewKey(QWidget* receiver, QKeyEvent* event);

    QToolButton* B_Sair_;
    QMenu* PopupMenu3_;
    QAction* Sair1_;
    KeyPreview* keyPreview_;
};

// Enter-as-Tab step shared by the forms: moves the selected column of a plain data grid (and
// returns false: the key goes on to the grid). Returns true when `focus` is such a grid.
bool advancePlainGrid(QWidget* focus);

} // namespace ui
