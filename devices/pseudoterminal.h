#pragma once

#include <QString>

namespace devices {

// A pseudo-terminal pair in raw mode, for playing a serial device without hardware: whoever plays
// the device (a test, the scale simulator) reads and writes the master side, which never blocks;
// programs open caminho() (the slave side) as their serial port. Both sides close with the object.
class PseudoTerminal {
  public:
    // Throws std::runtime_error when the system gives no pseudo-terminal.
    PseudoTerminal();
    ~PseudoTerminal();
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;

    const QString& caminho() const { return caminho_; }
    int mestre() const { return mestre_; }
    int escravo() const { return escravo_; }

  private:
    int mestre_ = -1;
    int escravo_ = -1;
    QString caminho_;
};

} // namespace devices
