/*
 * Passes the text of a bound serial port through the framer and queues completed packets, which a
 * single loop emits in arrival order.
 */
#include "devices/pacotedados.h"

#include "devices/portaserial.h"

namespace devices {

PacoteDados::PacoteDados(QObject* parent) : QObject(parent) {}

void PacoteDados::setPorta(PortaSerial* porta) {
    if (conexao_)
        disconnect(conexao_);
    porta_ = porta;
    enquadrador_.limpar();
    if (porta)
        conexao_ = connect(porta, &PortaSerial::textoRecebido, this, &PacoteDados::receber);
}

void PacoteDados::limpar() {
    enquadrador_.limpar();
    pendentes_.clear();
}

void PacoteDados::receber(const QString& dados) {
    for (QString& p : enquadrador_.receber(dados))
        pendentes_.push_back(std::move(p));
    if (entregando_)
        return;
    entregando_ = true;
    struct Fim {
        bool& flag;
        ~Fim() { flag = false; }
    } fim{entregando_};
    while (!pendentes_.empty()) {
        // Moved out before the signal, because a handler may call `limpar` or `receber` and change
        // the queue while the packet is in use.
        const QString p = std::move(pendentes_.front());
        pendentes_.pop_front();
        emit pacote(p);
    }
}

} // namespace devices
