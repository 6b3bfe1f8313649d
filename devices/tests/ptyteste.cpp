#include "pseudoterminal.h"

#include <fcntl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <stdexcept>

namespace devicestest {

Pty::Pty() {
    std::array<char, 256> nome{};
    termios raw{};
    cfmakeraw(&raw);
    if (openpty(&mestre_, &escravo_, nome.data(), &raw, nullptr) != 0)
        throw std::runtime_error("openpty failed");
    caminho_ = QString::fromLocal8Bit(nome.data());
    fcntl(mestre_, F_SETFL, fcntl(mestre_, F_GETFL) | O_NONBLOCK);
}

Pty::~Pty() {
    close(mestre_);
    close(escravo_);
}

void Pty::escrever(const QByteArray& dados) const {
    qsizetype escrito = 0;
    while (escrito < dados.size()) {
        const ssize_t n = write(mestre_, dados.constData() + escrito, static_cast<size_t>(dados.size() - escrito));
        if (n < 0)
            throw std::runtime_error("write to pty failed");
        escrito += n;
    }
}

QByteArray Pty::lerDisponivel() const {
    QByteArray r;
    std::array<char, 4096> buf{};
    for (;;) {
        const ssize_t n = read(mestre_, buf.data(), buf.size());
        if (n <= 0)
            break;
        r.append(buf.data(), n);
    }
    return r;
}

} // namespace devicestest
