#pragma once

#include "core/errorhandler.h"

#include <QString>

#include <exception>

// A message of the weighing station or the reversal, in the form that shows it:
//   UmaLinha      TF_Mensagem the one-line way (text in its panel at tamanhoPainel), OK only
//   VariasLinhas  TF_Mensagem the several-lines way (panel at tamanhoPainel, text at tamanhoTexto)
//   Padrao        MostraMensagemPadrao (text at tamanhoPainel, error sound when somErro)
//   Etiquetas     the label-printing message form with only its OK button
//   CaixaErro     a system error box with OK
// TF_Mensagem plays its error sound itself whenever it is shown.
struct MensagemEstacao {
    enum class Forma { UmaLinha, VariasLinhas, Padrao, Etiquetas, CaixaErro };
    Forma forma = Forma::UmaLinha;
    QString texto;
    int tamanhoPainel = 0;
    int tamanhoTexto = 0;
    bool somErro = false;

    friend bool operator==(const MensagemEstacao&, const MensagemEstacao&) = default;
};

// What the station's logic asks of its screen: modal messages and the OK sound. The form implements
// it with the message forms and the feedback interface; each call returns when the operator has
// answered. Tests record the calls.
class AvisosEstacao {
  public:
    virtual ~AvisosEstacao() = default;
    virtual void mostraMensagem(const MensagemEstacao& mensagem) = 0;
    // The OK sound after a confirmation attempt (its wave file, or the system beep without one).
    virtual void somOK() = 0;
    // An error that the general error handling shows (a label that cannot be read, a database
    // error): by default the error handler in force, as the UI guard reports it.
    virtual void mostraErro(const std::exception_ptr& erro) { ui::reportException(erro); }
};
