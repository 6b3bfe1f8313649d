#pragma once

#include <QString>

// What the label generation thread shows the user. The thread calls it on the screen's thread and
// waits until it returns: an implementation shows the standard message dialog modally (OK only)
// with the font size given and, when asked, the error sound.
class AvisosEtiqueta {
  public:
    virtual ~AvisosEtiqueta() = default;
    virtual void mostrarMensagem(const QString& texto, int tamanhoFonte, bool somErro) = 0;
};

#include <functional>

// The same as a callable, for routines that only need to show a message.
using MostraMensagem = std::function<void(const QString& texto, int tamanhoFonte, bool somErro)>;
