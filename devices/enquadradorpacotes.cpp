#include "devices/enquadradorpacotes.h"

#include <algorithm>

namespace devices {

void EnquadradorPacotes::setStringInicio(const QString& inicio) {
    inicio_ = inicio;
    limpar();
}

void EnquadradorPacotes::setStringFim(const QString& fim) {
    fim_ = fim;
    limpar();
}

void EnquadradorPacotes::limpar() {
    buffer_.clear();
    inicioEncontrado_ = false;
    procuraFim_ = 0;
}

QStringList EnquadradorPacotes::receber(const QString& dados) {
    // The characters go in as they arrived, never more at a time than the buffer has room for, so
    // the limit falls on the same character however the stream was split into reads.
    QStringList pacotes;
    qsizetype usados = 0;
    while (usados < dados.size()) {
        const qsizetype vez =
            std::min(dados.size() - usados, std::max<qsizetype>(1, kLimiteBuffer - buffer_.size()));
        buffer_.append(QStringView(dados).mid(usados, vez));
        usados += vez;
        enquadrar(pacotes);
        if (buffer_.size() >= kLimiteBuffer)
            limpar();
    }
    return pacotes;
}

void EnquadradorPacotes::enquadrar(QStringList& pacotes) {
    for (;;) {
        if (!inicioEncontrado_) {
            if (inicio_.isEmpty()) {
                inicioEncontrado_ = true;
            } else {
                const qsizetype p = buffer_.indexOf(inicio_);
                if (p < 0) {
                    // Keep only what may be the beginning of a start string split across reads.
                    const qsizetype manter = std::min(buffer_.size(), inicio_.size() - 1);
                    buffer_.remove(0, buffer_.size() - manter);
                    break;
                }
                buffer_.remove(0, p);
                inicioEncontrado_ = true;
            }
            procuraFim_ = 0;
        }
        if (fim_.isEmpty())
            break;
        // A stop string not found so far can only end in characters received later: the search goes
        // on from there, so a packet gathered one character at a time costs no more than a whole one.
        const qsizetype f = buffer_.indexOf(fim_, std::max(inicio_.size(), procuraFim_));
        if (f < 0) {
            procuraFim_ = std::max(inicio_.size(), buffer_.size() - fim_.size() + 1);
            break;
        }
        const qsizetype tamanho = f + fim_.size();
        pacotes.append(incluir_ ? buffer_.left(tamanho) : buffer_.mid(inicio_.size(), f - inicio_.size()));
        buffer_.remove(0, tamanho);
        inicioEncontrado_ = false;
    }
}

} // namespace devices
