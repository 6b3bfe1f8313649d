#pragma once

#include "tf_single_form5.h"

class QLabel;

// The weighing station opened by the check list's "&Pesagem". This build ships the station's frame
// only: it tells the operator that weighing is not available yet and closes with "&Sair" or Esc.
class TF_PesagemConferenciaCarcacaDetalhe : public ui::TF_Single_Form5 {
    Q_OBJECT
  public:
    explicit TF_PesagemConferenciaCarcacaDetalhe(QWidget* parent = nullptr);

    QLabel* lblMensagem() const { return lblMensagem_; }

  protected:
    void retranslateUi() override;

  private:
    void translateTexts();

    QLabel* lblMensagem_;
};

// The station while it is open (the reversal reaches it through this reference); empty otherwise.
extern TF_PesagemConferenciaCarcacaDetalhe* F_PesagemConferenciaCarcacaDetalhe;
