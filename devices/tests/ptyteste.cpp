#include "ptyteste.h"

#include <unistd.h>

#include <array>
#include <stdexcept>

namespace devicestest {

void Pty::escrever(const QByteArray& dados) const {
    qsizetype escrito = 0;
    while (escrito < dados.size()) {
        const ssize_t n = write(mestre(), dados.constData() + escrito, static_cast<size_t>(dados.size() - escrito));
        if (n < 0)
            throw std::runtime_error("write to pty failed");
        escrito += n;
    }
}

QByteArray Pty::lerDisponivel() const {
    QByteArray r;
    std::array<char, 4096> buf{};
    for (;;) {
        const ssize_t n = read(mestre(), buf.data(), buf.size());
        if (n <= 0)
            break;
        r.append(buf.data(), n);
    }
    return r;
}

} // namespace devicestest
