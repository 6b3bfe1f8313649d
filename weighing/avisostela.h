#pragma once

#include "station/avisosestacao.h"

#include <QString>

class QWidget;

// The station's and the reversal's messages on screen: the message forms (TF_Mensagem one-line and
// several-lines, MostraMensagemPadrao, the label-printing message form with only OK) and system error
// boxes over `janela`, and the OK sound through the feedback interface.
class AvisosTela : public AvisosEstacao {
  public:
    explicit AvisosTela(QWidget* janela) : janela_(janela) {}

    void mostraMensagem(const MensagemEstacao& mensagem) override;
    // The OK wave file when one is set (it existed when the station opened), else the system beep;
    // a file that cannot be played beeps as well.
    void somOK() override;

    void setArquivoSomOK(const QString& arquivo) { arquivoSomOK_ = arquivo; }
    const QString& arquivoSomOK() const { return arquivoSomOK_; }

  private:
    QWidget* janela_;
    QString arquivoSomOK_;
};
