#pragma once

#include "devices/enquadradorpacotes.h"

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include <deque>

namespace devices {

class PortaSerial;

// Packet framer bound to a serial port: delivers each complete packet as `pacote`, on the port's
// thread. A handler that lets the event loop run while it handles a packet does not receive the
// next packet re-entrantly: packets that complete meanwhile are delivered after it returns.
class PacoteDados : public QObject {
    Q_OBJECT
  public:
    explicit PacoteDados(QObject* parent = nullptr);

    PortaSerial* porta() const { return porta_; }
    // Binds to `porta` (nullptr unbinds); drops what was gathered.
    void setPorta(PortaSerial* porta);

    const QString& stringInicio() const { return enquadrador_.stringInicio(); }
    void setStringInicio(const QString& s) { enquadrador_.setStringInicio(s); }
    const QString& stringFim() const { return enquadrador_.stringFim(); }
    void setStringFim(const QString& s) { enquadrador_.setStringFim(s); }
    bool incluirDelimitadores() const { return enquadrador_.incluirDelimitadores(); }
    void setIncluirDelimitadores(bool v) { enquadrador_.setIncluirDelimitadores(v); }

    // Feeds received characters (the bound port does this by itself).
    void receber(const QString& dados);
    void limpar();
    qsizetype tamanhoBuffer() const { return enquadrador_.buffer().size(); }

  signals:
    void pacote(const QString& texto);

  private:
    EnquadradorPacotes enquadrador_;
    QPointer<PortaSerial> porta_;
    QMetaObject::Connection conexao_;
    std::deque<QString> pendentes_;
    bool entregando_ = false;
};

} // namespace devices
