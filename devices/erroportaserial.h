#pragma once

#include <QString>

#include <stdexcept>

namespace devices {

// A failure of the serial-port layer (no such port, port busy, settings refused). Kept apart from
// other errors because several routines swallow exactly these.
class ErroPortaSerial : public std::runtime_error {
  public:
    explicit ErroPortaSerial(const QString& mensagem)
        : std::runtime_error(mensagem.toStdString()), mensagem_(mensagem) {}
    const QString& mensagem() const { return mensagem_; }

  private:
    QString mensagem_;
};

} // namespace devices
