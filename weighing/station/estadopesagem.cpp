/*
 * Holds the rules of the weighing states as functions without memory: transicaoPesagem takes the
 * current state and an event, and returns the next state, or nothing when the event is not allowed
 * there. The caller keeps the state. It must also remember the one that an identification or a
 * reversal interrupted and pass it as interrompido, since the end of either depends on it. The two
 * name functions give the texts of states and events.
 */
#include "station/estadopesagem.h"

namespace {

using E = EstadoPesagem;

// Idle states. Together with comMeia this covers every state in which the operator may act;
// Identificando, Confirmando and Estornando belong to neither.
bool semMeia(E e) {
    return e == E::AguardandoEtiqueta || e == E::Armada;
}

// Where an identification or a reversal that ended with a half goes: the half it interrupted, or
// a half armed as the idle station was.
E comMeiaApos(E interrompido) {
    switch (interrompido) {
    case E::AguardandoEtiqueta:
        return E::AguardandoZero;
    case E::Armada:
        return E::AguardandoPeso;
    default:
        return interrompido;
    }
}

} // namespace

bool comMeia(EstadoPesagem e) {
    return e == E::AguardandoZero || e == E::AguardandoPeso || e == E::PesoPronto;
}

// AguardandoZero is left out although it has a half: the scale must still return to zero before a
// weight counts.
bool armada(EstadoPesagem e) {
    return e == E::Armada || e == E::AguardandoPeso || e == E::PesoPronto;
}

std::optional<EstadoPesagem> transicaoPesagem(EstadoPesagem e, EventoPesagem evento,
                                              EstadoPesagem interrompido) {
    // The states a command of the operator may start from: idle or weighing a half.
    const bool livre = semMeia(e) || comMeia(e);
    // A case either returns a state or breaks to the empty result at the end, which means refused.
    // Returning e itself is different: the event is accepted and the state stays.
    switch (evento) {
    case EventoPesagem::Abre:
        return E::AguardandoEtiqueta;
    case EventoPesagem::Fecha:
        // A confirmation under way must reach FimConfirmacao first, so closing is refused here.
        if (e == E::Confirmando)
            return std::nullopt;
        return E::AguardandoEtiqueta;
    case EventoPesagem::AbrePesagem:
        if (livre)
            return E::Armada;
        break;
    case EventoPesagem::EncerraPesagem:
        if (livre)
            return E::AguardandoEtiqueta;
        break;
    case EventoPesagem::Identifica:
        if (livre)
            return E::Identificando;
        if (e == E::Confirmando) // the confirmation repeats the identification
            return e;
        break;
    case EventoPesagem::Identificada:
        if (e == E::Identificando)
            return comMeiaApos(interrompido);
        if (e == E::Confirmando)
            return e;
        break;
    case EventoPesagem::NaoIdentificada:
        // The interrupted half is not resumed, but its arming survives: from PesoPronto the
        // station goes back to Armada, from AguardandoZero to AguardandoEtiqueta.
        if (e == E::Identificando)
            return armada(interrompido) ? E::Armada : E::AguardandoEtiqueta;
        if (e == E::Confirmando)
            return e;
        break;
    case EventoPesagem::RetornoAoZero:
        if (e == E::AguardandoZero)
            return E::AguardandoPeso;
        break;
    case EventoPesagem::PesoConfirmavel:
        // Accepted again in PesoPronto, so further confirmable readings keep the state instead of
        // being refused.
        if (e == E::AguardandoPeso || e == E::PesoPronto)
            return E::PesoPronto;
        break;
    case EventoPesagem::Desarma:
        // Only a ready weight steps back. A half waiting for zero or for weight stays put, so
        // disarming never skips the wait for zero.
        if (e == E::PesoPronto)
            return E::AguardandoPeso;
        if (comMeia(e))
            return e;
        break;
    case EventoPesagem::Confirma:
        if (e == E::PesoPronto)
            return E::Confirmando;
        break;
    case EventoPesagem::FimConfirmacao:
        // Ends unarmed, so the next half must see the scale return to zero: Identifica,
        // Identificada, AguardandoZero, then RetornoAoZero to AguardandoPeso. Without that, the
        // load just weighed could count for the next label.
        if (e == E::Confirmando)
            return E::AguardandoEtiqueta;
        break;
    case EventoPesagem::Reinicia:
        // Inside a confirmation or a reversal the reset clears the half; their end moves the state.
        if (e == E::Confirmando || e == E::Estornando)
            return e;
        return E::AguardandoEtiqueta;
    case EventoPesagem::IniciaEstorno:
        if (livre)
            return E::Estornando;
        break;
    case EventoPesagem::FimEstorno:
        // The reversal ends weighing again, as the station was (its form resets it next).
        if (e == E::Estornando)
            return comMeiaApos(interrompido);
        break;
    }
    return std::nullopt;
}

// The switch has no default, so compilers that check enum switches can point out a state added
// without a name. The "?" covers a value outside the enum.
const char* nomeEstadoPesagem(EstadoPesagem e) {
    switch (e) {
    case E::AguardandoEtiqueta:
        return "AguardandoEtiqueta";
    case E::Armada:
        return "Armada";
    case E::Identificando:
        return "Identificando";
    case E::AguardandoZero:
        return "AguardandoZero";
    case E::AguardandoPeso:
        return "AguardandoPeso";
    case E::PesoPronto:
        return "PesoPronto";
    case E::Confirmando:
        return "Confirmando";
    case E::Estornando:
        return "Estornando";
    }
    return "?";
}

// The returned texts are string literals, valid for the whole run, so callers neither copy nor
// free them.
const char* nomeEventoPesagem(EventoPesagem evento) {
    switch (evento) {
    case EventoPesagem::Abre:
        return "Abre";
    case EventoPesagem::Fecha:
        return "Fecha";
    case EventoPesagem::AbrePesagem:
        return "AbrePesagem";
    case EventoPesagem::EncerraPesagem:
        return "EncerraPesagem";
    case EventoPesagem::Identifica:
        return "Identifica";
    case EventoPesagem::Identificada:
        return "Identificada";
    case EventoPesagem::NaoIdentificada:
        return "NaoIdentificada";
    case EventoPesagem::RetornoAoZero:
        return "RetornoAoZero";
    case EventoPesagem::PesoConfirmavel:
        return "PesoConfirmavel";
    case EventoPesagem::Desarma:
        return "Desarma";
    case EventoPesagem::Confirma:
        return "Confirma";
    case EventoPesagem::FimConfirmacao:
        return "FimConfirmacao";
    case EventoPesagem::Reinicia:
        return "Reinicia";
    case EventoPesagem::IniciaEstorno:
        return "IniciaEstorno";
    case EventoPesagem::FimEstorno:
        return "FimEstorno";
    }
    return "?";
}
