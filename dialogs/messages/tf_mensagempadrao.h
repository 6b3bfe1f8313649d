#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

namespace ui {

class ErrorSoundPlayer;

// Standard message form (F_MensagemPadrao): large bold red text in a lowered panel, an "Ok" button
// that Enter presses, and optional "&Sim"/"&Não" buttons. Escape does not close it. Its title and
// captions follow the session language.
class TF_MensagemPadrao : public QDialog {
    Q_OBJECT
  public:
    explicit TF_MensagemPadrao(QWidget* parent = nullptr);

    QFrame* pnlMsg;
    QLabel* lblMsg;
    QPushButton* btnOk;
    QPushButton* btnSim;
    QPushButton* btnNao;
    ErrorSoundPlayer* PlayerErro;

    // Play the error sound when shown.
    bool DisparaSomErro = false;

    // Puts `text` in lblMsg (carriage returns become line breaks).
    void setMensagem(const QString& text);
    // Font size of lblMsg in points.
    void setTamanhoFonte(int points);

    void reject() override; // Escape and the window manager's close do not close the form

  protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    // Puts the form's own texts (title, button captions) in the session language; the message text
    // comes translated from the caller and is left as it is.
    virtual void retranslateUi();

  private:
    void translateTexts();
    void FormShow();
};

} // namespace ui
