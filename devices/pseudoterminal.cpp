/*
 * Creates a raw pseudo-terminal pair with openpty, keeping both descriptors open until destruction
 * and the slave's path for a program to open.
 */
#include "devices/pseudoterminal.h"

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <stdexcept>

namespace devices {

PseudoTerminal::PseudoTerminal() {
    std::array<char, 256> nome{};
    termios raw{};
    cfmakeraw(&raw);
    if (openpty(&mestre_, &escravo_, nome.data(), &raw, nullptr) != 0)
        throw std::runtime_error("openpty failed");
    caminho_ = QString::fromLocal8Bit(nome.data());
    // F_GETFL preserves the flags already set.
    fcntl(mestre_, F_SETFL, fcntl(mestre_, F_GETFL) | O_NONBLOCK);
}

PseudoTerminal::~PseudoTerminal() {
    close(mestre_);
    close(escravo_);
}

} // namespace devices
