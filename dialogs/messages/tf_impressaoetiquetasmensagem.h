#pragma once

#include <QDialog>

class QAction;
class QToolButton;

namespace ui {

class CaptionPanel;
class ErrorSoundPlayer;

// Message form with a Yes/No/OK answer (F_ImpressaoEtiquetasMensagem). Its owner creates it once
// and shows it as often as needed: the caller puts the text in Panel1's caption, chooses the
// visible buttons, shows it modally and reads `resultado` (mrYes 6 Sim, mrNo 7 Não, mrOk 1 OK),
// which is kept between showings. Escape answers "&Não". Plays the error sound at every showing. Its captions
// follow the session language.
class TF_ImpressaoEtiquetasMensagem : public QDialog {
    Q_OBJECT
  public:
    explicit TF_ImpressaoEtiquetasMensagem(QWidget* parent = nullptr);

    CaptionPanel* Panel1;
    QToolButton* SpeedButton2; // "&Sim"
    QToolButton* SpeedButton1; // "&OK"
    QToolButton* SpeedButton3; // "&Não"
    QAction* mnuNao;           // hidden menu entry "&Não", shortcut Escape
    ErrorSoundPlayer* PlayerErro;

    int resultado = 0;

    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void SomErro();

    void reject() override; // any other way of cancelling answers "&Não" as well

  protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    // Puts the form's own texts (button and menu captions) in the session language; the message
    // text comes translated from the caller and is left as it is.
    virtual void retranslateUi();

  private:
    void translateTexts();
};

} // namespace ui
