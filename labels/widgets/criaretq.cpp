#include "widgets/criaretq.h"

#include "labels/tgeraetiquetatesteira.h"
#include "session/tdatamodule_library.h"
#include "widgets/avisosetiquetatela.h"

TGeraEtiquetaTesteira* CriarEtq(const TEtiqueta& etiqueta, bool etiquetaInterna) {
    // The run frees itself when it ends (deleteLater on finished).
    return new TGeraEtiquetaTesteira(etiqueta, etiquetaInterna, Data_Base(), AvisosEtiquetaTela::padrao());
}
