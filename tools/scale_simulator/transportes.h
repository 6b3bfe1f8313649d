#pragma once

#include "devices/pseudoterminal.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class QSerialPort;
class QTcpServer;
class QTcpSocket;

// Where the simulated scale's readings go. Each transport reports where it can be reached.

// A pseudo-terminal created by the simulator: programs open endereco() as their serial port.
class TransportePty {
  public:
    QString endereco() const { return pty_.caminho(); }
    void enviar(const QByteArray& dados);

  private:
    devices::PseudoTerminal pty_;
};

// An existing serial device (or a port name of the mapping), opened exclusively.
class TransporteSerial {
  public:
    TransporteSerial(const QString& porta, int taxa);
    ~TransporteSerial();
    TransporteSerial(const TransporteSerial&) = delete;
    TransporteSerial& operator=(const TransporteSerial&) = delete;
    QString endereco() const;
    void enviar(const QByteArray& dados);

  private:
    std::unique_ptr<QSerialPort> porta_;
    QString caminho_;
};

// A TCP listener on 127.0.0.1; every connected client receives every reading.
class TransporteTcp : public QObject {
    Q_OBJECT
  public:
    explicit TransporteTcp(quint16 porta, QObject* parent = nullptr);
    ~TransporteTcp() override;
    QString endereco() const;
    void enviar(const QByteArray& dados);

  private:
    std::unique_ptr<QTcpServer> servidor_;
    QList<QPointer<QTcpSocket>> clientes_;
};
