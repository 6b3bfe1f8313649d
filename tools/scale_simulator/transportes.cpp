/*
 * Sends the simulated scale's readings over a pseudo-terminal, a serial device or a local TCP
 * port. The serial and TCP constructors open their channel at once and throw std::runtime_error on
 * failure, so a constructed object is ready for enviar(). Bytes go out as given, with no framing
 * added here.
 */
#include "scale_simulator/transportes.h"

#include "devices/mapeamentoportas.h"

#include <QHostAddress>
#include <QSerialPort>
#include <QTcpServer>
#include <QTcpSocket>

#include <unistd.h>

#include <stdexcept>

void TransportePty::enviar(const QByteArray& dados) {
    // Nobody reading: the pty's buffer fills and readings are dropped, as a real line would lose them.
    const ssize_t n = write(pty_.mestre(), dados.constData(), static_cast<size_t>(dados.size()));
    static_cast<void>(n);
}

TransporteSerial::TransporteSerial(const QString& porta, int taxa) : porta_(std::make_unique<QSerialPort>()) {
    caminho_ = devices::caminhoDispositivo(porta);
    porta_->setPortName(caminho_);
    porta_->setBaudRate(taxa);
    if (!porta_->open(QIODevice::ReadWrite))
        throw std::runtime_error((porta + QStringLiteral(": ") + porta_->errorString()).toStdString());
}

// Defined here because unique_ptr needs the complete QSerialPort to delete it; the header only
// forward-declares it.
TransporteSerial::~TransporteSerial() = default;

QString TransporteSerial::endereco() const {
    return caminho_;
}

void TransporteSerial::enviar(const QByteArray& dados) {
    porta_->write(dados);
}

TransporteTcp::TransporteTcp(quint16 porta, QObject* parent)
    : QObject(parent), servidor_(std::make_unique<QTcpServer>()) {
    // Port 0 lets the system choose a free port, which endereco() then reports through
    // serverPort().
    if (!servidor_->listen(QHostAddress(QStringLiteral("127.0.0.1")), porta))
        throw std::runtime_error(servidor_->errorString().toStdString());
    connect(servidor_.get(), &QTcpServer::newConnection, this, [this] {
        // One signal can stand for several waiting clients, so the whole queue is drained.
        while (QTcpSocket* c = servidor_->nextPendingConnection()) {
            // Once the socket is deleted its QPointer turns null, and the next enviar() removes
            // the entry.
            connect(c, &QTcpSocket::disconnected, c, &QObject::deleteLater);
            clientes_.append(c);
        }
    });
}

TransporteTcp::~TransporteTcp() = default;

QString TransporteTcp::endereco() const {
    return QStringLiteral("127.0.0.1:%1").arg(servidor_->serverPort());
}

void TransporteTcp::enviar(const QByteArray& dados) {
    clientes_.removeIf([](const QPointer<QTcpSocket>& c) { return c.isNull(); });
    for (const QPointer<QTcpSocket>& c : clientes_)
        if (c->state() == QAbstractSocket::ConnectedState)
            c->write(dados);
}
