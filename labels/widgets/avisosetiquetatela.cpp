/*
 * Hands each message on unchanged to the standard dialog, through one shared object built at the
 * first padrao() call.
 */
#include "widgets/avisosetiquetatela.h"

#include "messages/mostramensagempadrao.h"

void AvisosEtiquetaTela::mostrarMensagem(const QString& texto, int tamanhoFonte, bool somErro) {
    ui::MostraMensagemPadrao(texto, tamanhoFonte, somErro);
}

AvisosEtiquetaTela& AvisosEtiquetaTela::padrao() {
    static AvisosEtiquetaTela avisos;
    return avisos;
}
