#pragma once

#include "labels/avisosetiqueta.h"

// Messages of label generation shown in the standard message dialog (modal, OK only) with the font
// size given and, when asked, the error sound. Stateless: one instance serves every run.
class AvisosEtiquetaTela final : public AvisosEtiqueta {
  public:
    void mostrarMensagem(const QString& texto, int tamanhoFonte, bool somErro) override;

    // The instance the screens' runs use.
    static AvisosEtiquetaTela& padrao();
};
