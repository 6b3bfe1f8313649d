/*
 * Keeps the connection state of a scale with two single-shot timers, while the implementations
 * report what happens to the connection. Each text restarts the no-reading timer; when it runs out
 * the state becomes SemLeitura, and the next text brings Conectado back. Losing the connection
 * does not schedule a new attempt by itself: the implementation must also call agendarReconexao(),
 * and again after each failed attempt.
 */
#include "devices/dispositivobalanca.h"

#include "core/guard.h"
#include "devices/configuracaodispositivos.h"

namespace devices {

DispositivoBalanca::DispositivoBalanca(QObject* parent)
    : QObject(parent), limiteSemLeitura_(limiteSemLeituraMs()) {
    semLeitura_.setSingleShot(true);
    semLeitura_.setTimerType(Qt::PreciseTimer); // never before the limit
    semLeitura_.setInterval(limiteSemLeitura_);
    connect(&semLeitura_, &QTimer::timeout, this, ui::guarded([this] {
        if (estado_ == Estado::Conectado)
            setEstado(Estado::SemLeitura);
    }));
    reconexao_.setSingleShot(true);
    reconexao_.setInterval(kIntervaloReconexaoPadraoMs);
    connect(&reconexao_, &QTimer::timeout, this, ui::guarded([this] { tentarReconexao(); }));
}

DispositivoBalanca::~DispositivoBalanca() = default;

std::optional<qint64> DispositivoBalanca::idadeUltimaLeitura() const {
    if (!ultimaLeitura_.isValid())
        return std::nullopt;
    return ultimaLeitura_.elapsed();
}

bool DispositivoBalanca::leituraRecente() const {
    const std::optional<qint64> idade = idadeUltimaLeitura();
    // An age equal to the limit still counts as recent. The age does not look at the state, so it
    // keeps running after the connection is lost until esquecerUltimaLeitura().
    return idade && *idade <= limiteSemLeitura_;
}

void DispositivoBalanca::setLimiteSemLeitura(int ms) {
    limiteSemLeitura_ = ms;
    semLeitura_.setInterval(ms);
    // A running wait begins again in full from this call, not from the last text. A stopped timer
    // stays stopped, so a lost connection is not timed.
    if (semLeitura_.isActive())
        semLeitura_.start();
}

void DispositivoBalanca::conexaoEstabelecida() {
    cancelarReconexao();
    semLeitura_.start();
    setEstado(Estado::Conectado);
}

void DispositivoBalanca::conexaoPerdida() {
    semLeitura_.stop();
    setEstado(Estado::NaoConectado);
}

void DispositivoBalanca::registrarTexto(const QString& texto) {
    // The clock and the state are updated before the text is emitted, so a receiver that asks
    // leituraRecente() or estado() already sees this reading.
    ultimaLeitura_.start();
    semLeitura_.start();
    if (estado_ == Estado::SemLeitura)
        setEstado(Estado::Conectado);
    emit textoRecebido(texto);
}

void DispositivoBalanca::agendarReconexao() {
    // Starting an active timer would restart its wait, and repeated calls could keep putting the
    // attempt off.
    if (!reconexao_.isActive())
        reconexao_.start();
}

void DispositivoBalanca::setEstado(Estado estado) {
    if (estado == estado_)
        return;
    // Stored before the signal, so a receiver that reads estado() or causes another change works
    // from the new state.
    estado_ = estado;
    emit estadoAlterado(estado);
}

} // namespace devices
