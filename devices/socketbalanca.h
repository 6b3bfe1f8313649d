#pragma once

#include <QString>
#include <QTcpSocket>

namespace devices {

// TCP client of a network scale: host and port as set, open (starts connecting), active state, and
// each received text as `textoRecebido` (one character per byte). Socket errors are not reported
// to the user: a failed connection simply stays inactive.
class SocketBalanca : public QTcpSocket {
    Q_OBJECT
public:
    explicit SocketBalanca(QObject* parent = nullptr);

    const QString& host() const { return host_; }
    void setHost(const QString& host) { host_ = host; }
    qint32 porta() const { return porta_; }
    void setPorta(qint32 porta) { porta_ = porta; }

    // Starts connecting to host():porta(). A host name that does not resolve throws
    // std::runtime_error with the resolver's message; a refused connection is reported later by
    // ativo() staying false.
    void abrir();
    // Disconnects and closes; never throws.
    void fechar() noexcept;
    bool ativo() const { return state() == QAbstractSocket::ConnectedState; }

signals:
    void textoRecebido(const QString& texto);

private:
    QString host_;
    qint32 porta_ = 0;
};

} // namespace devices
