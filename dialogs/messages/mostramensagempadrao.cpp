/*
 * Shows one message in a temporary form and blocks until it closes.
 */
#include "messages/mostramensagempadrao.h"

#include "messages/messagetext.h"
#include "messages/tf_mensagempadrao.h"

#include <QPushButton>

#include <memory>

namespace ui {

void MostraMensagemPadrao(const QString& texto, int tamanhoFonte, bool disparaSomErro) {
    auto form = std::make_unique<TF_MensagemPadrao>();
    form->setMensagem(trimMessage(texto));
    form->setTamanhoFonte(tamanhoFonte);
    // Hiding both answer buttons leaves Ok alone, so the result of exec() carries no choice and is
    // dropped.
    form->btnSim->setVisible(false);
    form->btnNao->setVisible(false);
    form->DisparaSomErro = disparaSomErro;
    form->exec();
}

} // namespace ui
