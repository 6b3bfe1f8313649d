#pragma once

#include "labels/etiqueta.h"

class TGeraEtiquetaTesteira;

// The label thread's starter for screens: a run of `etiqueta` on the library's database object, its
// messages in the standard message dialog with their font size and sound. The run starts at once and
// frees itself when it ends; the screen may keep the result in a QPointer to connect to its signals
// (right after the call, before going back to its event loop).
TGeraEtiquetaTesteira* CriarEtq(const TEtiqueta& etiqueta, bool etiquetaInterna);
