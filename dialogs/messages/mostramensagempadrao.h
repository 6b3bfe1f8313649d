#pragma once

#include <QString>

namespace ui {

// Shows `texto` (blanks and control characters at both ends trimmed) in a new modal
// TF_MensagemPadrao with only its "Ok" button, the message at `tamanhoFonte` points, and the error
// sound when `disparaSomErro` is true. Returns when the operator has closed it; the form is
// released afterwards in every case. User-interface thread only.
void MostraMensagemPadrao(const QString& texto, int tamanhoFonte, bool disparaSomErro);

} // namespace ui
