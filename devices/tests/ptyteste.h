#pragma once

#include "pseudoterminal.h"

#include <QByteArray>

namespace devicestest {

// The test plays the device on the master side; the code under test opens caminho() as its serial
// port.
class Pty : public devices::PseudoTerminal {
public:
    // Writes to the device side (what the port will receive).
    void escrever(const QByteArray& dados) const;
    // Reads what the port sent, without blocking.
    QByteArray lerDisponivel() const;
};

} // namespace devicestest
