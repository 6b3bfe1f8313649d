#pragma once

#include <QByteArray>
#include <QString>

namespace devicestest {

// A pseudo-terminal pair in raw mode: the test plays the device on the master side, the code under
// test opens the slave path as its serial port.
class Pty {
public:
    Pty();
    ~Pty();
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;

    const QString& caminho() const { return caminho_; }
    int mestre() const { return mestre_; }
    int escravo() const { return escravo_; }
    // Writes to the device side (what the port will receive).
    void escrever(const QByteArray& dados) const;
    // Reads what the port sent, without blocking.
    QByteArray lerDisponivel() const;

private:
    int mestre_ = -1;
    int escravo_ = -1;
    QString caminho_;
};

} // namespace devicestest
