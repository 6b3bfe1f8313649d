#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QToolButton;

namespace ui {

class CaptionPanel;
class ErrorSoundPlayer;

// Message form without border (F_Mensagem), in two layouts: one line as the caption of Panel1, or
// several lines in lblPnlMsg on pnlMsgLinhas, which lies above Panel1. F5 acts as "&Ok <F5>" in
// either layout; Escape does not close it. Plays the error sound at every showing. Its captions
// follow the session language.
class TF_Mensagem : public QDialog {
    Q_OBJECT
  public:
    explicit TF_Mensagem(QWidget* parent = nullptr);

    CaptionPanel* Panel1;
    QToolButton* SpeedButton2; // "&Sim"
    QToolButton* SpeedButton1; // "&Ok <F5>"
    QToolButton* SpeedButton3; // "&Não"
    QFrame* pnlMsgLinhas;
    QLabel* lblPnlMsg;
    QToolButton* btnOkMsg;
    ErrorSoundPlayer* PlayerErro;

    // Font sizes in points, as callers set them.
    void setTamanhoFontePanel(int points);
    void setTamanhoFonteLinhas(int points);

    // The two ways of use, each on a new form owned by `parent`, shown modally with only the OK
    // button and released afterwards.
    static void mostraUmaLinha(QWidget* parent, const QString& texto, int tamanhoFonte);
    static void mostraLinhas(QWidget* parent, const QString& texto, int tamanhoFontePanel,
                             int tamanhoFonteLinhas);

    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void SomErro();

    void reject() override; // Escape and the window manager's close do not close the form

  protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    // Puts the form's own texts (the button captions) in the session language; the message text
    // comes translated from the caller and is left as it is.
    virtual void retranslateUi();

  private:
    void translateTexts();
    void FormShow();
};

} // namespace ui
