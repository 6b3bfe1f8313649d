#include "avisosetiquetatela.h"
#include "tdatamodule_library.h"
#include "tgeraetiquetatesteira.h"

TGeraEtiquetaTesteira* TGeraEtiquetaTesteira::CriarEtq(const TEtiqueta& etiqueta, bool etiquetaInterna) {
    // The run frees itself when it ends (deleteLater on finished).
    return new TGeraEtiquetaTesteira(etiqueta, etiquetaInterna, Data_Base(), AvisosEtiquetaTela::padrao());
}
