#include "socketbalanca.h"

#include <QHostAddress>
#include <QHostInfo>

#include <stdexcept>

namespace devices {

SocketBalanca::SocketBalanca(QObject* parent) : QTcpSocket(parent) {
    connect(this, &QTcpSocket::readyRead, this, [this] {
        const QByteArray dados = readAll();
        if (!dados.isEmpty())
            emit textoRecebido(QString::fromLatin1(dados));
    });
}

void SocketBalanca::abrir() {
    QHostAddress endereco(host_);
    if (endereco.isNull()) {
        const QHostInfo info = QHostInfo::fromName(host_);
        if (info.error() != QHostInfo::NoError || info.addresses().isEmpty())
            throw std::runtime_error(info.errorString().toStdString());
        endereco = info.addresses().constFirst();
    }
    connectToHost(endereco, static_cast<quint16>(porta_));
}

void SocketBalanca::fechar() noexcept {
    try {
        abort();
        close();
    } catch (...) {
    }
}

} // namespace devices
