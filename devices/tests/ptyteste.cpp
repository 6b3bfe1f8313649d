/*
 * Feeds and drains the master side of pseudo-terminals and publishes twenty of them as COM ports
 * through one environment variable.
 */
#include "devices/tests/ptyteste.h"

#include <unistd.h>

#include <array>
#include <stdexcept>

namespace devicestest {

void Pty::escrever(const QByteArray& dados) const {
    qsizetype escrito = 0;
    while (escrito < dados.size()) {
        const ssize_t n =
            write(mestre(), dados.constData() + escrito, static_cast<size_t>(dados.size() - escrito));
        if (n < 0)
            throw std::runtime_error("write to pty failed");
        // write may take only part of the data, so the next turn resumes after the bytes already
        // sent.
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

// mapa fills ptys_ while variavel_ is being initialised, so ptys_ has to stay declared before
// variavel_ in the class.
PortasCom::PortasCom(const QStringList& extras)
    : variavel_("PESAGEM_PORT_MAP", mapa(ptys_, extras).toLocal8Bit()) {}

QString PortasCom::mapa(std::vector<std::unique_ptr<Pty>>& ptys, const QStringList& extras) {
    QStringList entradas;
    for (int n = 1; n <= 20; ++n) {
        ptys.push_back(std::make_unique<Pty>());
        entradas << QStringLiteral("COM%1=%2").arg(n).arg(ptys.back()->caminho());
    }
    entradas << extras;
    return entradas.join(QLatin1Char(';'));
}

} // namespace devicestest
