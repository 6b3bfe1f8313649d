#pragma once

#include "devices/pseudoterminal.h"
#include "testsupport/scoped_environment.h"

#include <QByteArray>
#include <QStringList>

#include <memory>
#include <vector>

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

// COM1 to COM20 played by pseudo-terminals: for the object's lifetime PESAGEM_PORT_MAP maps each
// name to one, followed by the `extras` entries ("NAME=path").
class PortasCom {
  public:
    explicit PortasCom(const QStringList& extras = {});
    // The pseudo-terminal of COMn (1 to 20).
    Pty& com(int n) const { return *ptys_.at(static_cast<size_t>(n - 1)); }

  private:
    static QString mapa(std::vector<std::unique_ptr<Pty>>& ptys, const QStringList& extras);

    std::vector<std::unique_ptr<Pty>> ptys_;
    testsupport::ScopedEnvironment variavel_;
};

} // namespace devicestest
