/*
 * Shows each station message in the form that its `forma` selects, passing along only the fields
 * that form uses, and plays the confirmation sound. The window given at construction is handed to
 * the forms and the error box, except for MostraMensagemPadrao, which receives none.
 */
#include "weighing/avisostela.h"

#include "core/feedback.h"
#include "messages/captionpanel.h"
#include "messages/mostramensagempadrao.h"
#include "messages/tf_impressaoetiquetasmensagem.h"
#include "messages/tf_mensagem.h"

#include <QCoreApplication>
#include <QToolButton>

void AvisosTela::mostraMensagem(const MensagemEstacao& m) {
    using F = MensagemEstacao::Forma;
    switch (m.forma) {
    case F::UmaLinha:
        ui::TF_Mensagem::mostraUmaLinha(janela_, m.texto, m.tamanhoPainel);
        break;
    case F::VariasLinhas:
        ui::TF_Mensagem::mostraLinhas(janela_, m.texto, m.tamanhoPainel, m.tamanhoTexto);
        break;
    case F::Padrao:
        ui::MostraMensagemPadrao(m.texto, m.tamanhoPainel, m.somErro);
        break;
    case F::Etiquetas: {
        ui::TF_ImpressaoEtiquetasMensagem form(janela_);
        form.Panel1->setCaption(m.texto);
        form.SpeedButton2->hide();
        form.SpeedButton3->hide();
        form.SpeedButton1->show();
        // Runs modally: mostraMensagem() returns only after the form closes, so the local form
        // outlives its use.
        form.exec();
        break;
    }
    case F::CaixaErro:
        ui::feedback().errorBox(QCoreApplication::translate("AvisosTela", "Erro"), m.texto, janela_);
        break;
    }
}

void AvisosTela::somOK() {
    if (arquivoSomOK_.isEmpty() || !ui::feedback().playWave(arquivoSomOK_))
        ui::feedback().beep();
}
