#pragma once

#include <QString>
#include <QStringList>

namespace devices {

// Cuts a stream of serial characters into packets that run from a start string to a stop string.
// Characters before a start string are dropped. Without a start string a packet starts at once;
// without a stop string no packet is ever complete. Whenever kLimiteBuffer characters have gathered
// without completing a packet, the buffer is dropped, and the characters after it are framed anew
// (a packet starts again at the next start string). Packets keep their delimiters or lose them.
class EnquadradorPacotes {
  public:
    static constexpr qsizetype kLimiteBuffer = 1024;

    const QString& stringInicio() const { return inicio_; }
    const QString& stringFim() const { return fim_; }
    bool incluirDelimitadores() const { return incluir_; }
    // Changing a delimiter drops what was gathered.
    void setStringInicio(const QString& inicio);
    void setStringFim(const QString& fim);
    void setIncluirDelimitadores(bool incluir) { incluir_ = incluir; }

    // Adds received characters; returns the packets they completed, in order.
    QStringList receber(const QString& dados);
    void limpar();
    const QString& buffer() const { return buffer_; }

  private:
    // Takes the complete packets out of the buffer.
    void enquadrar(QStringList& pacotes);

    QString inicio_;
    QString fim_;
    bool incluir_ = false;
    QString buffer_;
    bool inicioEncontrado_ = false;
    // Where the stop string is looked for next: no earlier position of the buffer starts one.
    qsizetype procuraFim_ = 0;
};

} // namespace devices
