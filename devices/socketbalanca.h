#pragma once

#include "devices/dispositivobalanca.h"

#include <QAbstractSocket>
#include <QString>

#include <memory>

class QTcpSocket;

namespace devices {

// TCP client of a network scale. It owns its socket: host and port as set, abrir() starts
// connecting, each received text comes as textoRecebido. A host name is looked up in the
// background (the calling thread never waits for the resolver); a name that does not resolve leaves
// the client not connected, like a refused connection.
//
// Once opened, the client keeps itself connected until fechar(): a connection that fails, is
// refused or drops is tried again every intervaloReconexao() ms, name lookup included. Socket errors
// are never shown to the user; the state says what is going on.
class SocketBalanca : public DispositivoBalanca {
    Q_OBJECT
  public:
    explicit SocketBalanca(QObject* parent = nullptr);
    ~SocketBalanca() override;

    const QString& host() const { return host_; }
    void setHost(const QString& host) { host_ = host; }
    // The TCP port as stored (1 to 65535 are valid).
    qint32 porta() const { return porta_; }
    void setPorta(qint32 porta) { porta_ = porta; }

    // Starts connecting to host():porta() and keeps the client connected from then on. Throws
    // std::runtime_error, without starting, when the host is blank or the port lies outside 1 to
    // 65535.
    void abrir() override;
    // Stops reconnecting, disconnects and closes; never throws.
    void fechar() noexcept override;
    // Whether abrir() was called and fechar() not since: the client is connected or trying to be.
    bool aberto() const { return aberto_; }
    bool ativo() const;
    QAbstractSocket::SocketState estadoSocket() const;

    // A connection silent for this long (ms) is dropped and made again: a peer that vanished without
    // closing (power cut, network reset) leaves a connection that the system reports only much
    // later, while a scale sends all the time. 0: never. Default: five times the no-reading limit.
    int silencioMaximo() const { return silencioMaximo_ < 0 ? 5 * limiteSemLeitura() : silencioMaximo_; }
    void setSilencioMaximo(int ms) { silencioMaximo_ = ms; }

  protected:
    void tentarReconexao() override;

  private:
    void conectar();
    void aoDesconectar();

    std::unique_ptr<QTcpSocket> socket_;
    QString host_;
    qint32 porta_ = 0;
    bool aberto_ = false;
    int silencioMaximo_ = -1; // -1: the default
    QTimer silencio_;
};

} // namespace devices
