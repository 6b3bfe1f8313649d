#pragma once

#include <optional>

// The states a weighing goes through at the station. The F1 toggle (weighing open or closed) is not
// one of them: it only arms or disarms, and a half is identified whether it is open or not.
//
//   AguardandoEtiqueta  no half identified, disarmed: readings are ignored (after the reset, and
//                       when the station opens)
//   Armada              no half identified, armed by F1's opening: the next half's first stable
//                       weight above zero is offered without a return to zero
//   Identificando       an identification runs: readings are ignored
//   AguardandoZero      a half identified, disarmed: the scale must come back to zero (a stable
//                       reading at or below the minimum, or an unstable one below it) first
//   AguardandoPeso      a half identified and armed: waiting for a stable weight above zero
//   PesoPronto          a confirmable weight offered: confirm button enabled, indicator on
//   Confirmando         the confirmation runs (its checks, identification, messages and insert)
//   Estornando          the reversal runs: readings are ignored, nothing is confirmed
enum class EstadoPesagem {
    AguardandoEtiqueta,
    Armada,
    Identificando,
    AguardandoZero,
    AguardandoPeso,
    PesoPronto,
    Confirmando,
    Estornando,
};

// What moves the state.
enum class EventoPesagem {
    Abre,            // the station opens
    Fecha,           // the station closes
    AbrePesagem,     // F1 opens the weighing: armed, no half
    EncerraPesagem,  // F1 closes the weighing: disarmed, no half
    Identifica,      // an identification starts
    Identificada,    // it accepted the half
    NaoIdentificada, // it refused the label, or failed
    RetornoAoZero,   // the scale came back to zero: armed again
    PesoConfirmavel, // a stable weight above zero while armed, fresh
    Desarma,         // the weight offered is no longer confirmable (unstable, stale, no weight)
    Confirma,        // the confirmation starts
    FimConfirmacao,  // it ended (stored, refused or failed)
    Reinicia,        // the reset between halves
    IniciaEstorno,   // the reversal starts
    FimEstorno,      // it ended
};

// The transitions of the weighing, in one table: the state after `evento` in `estado`, or nothing
// when the event is not allowed there. `interrompido` is the state an identification or a reversal
// started from (where it returns); it matters only in Identificando and Estornando.
std::optional<EstadoPesagem> transicaoPesagem(EstadoPesagem estado, EventoPesagem evento,
                                              EstadoPesagem interrompido);

// Whether `estado` has a half identified and weighed (readings are processed), and whether it is
// armed (a confirmable weight may be offered without a return to zero).
bool comMeia(EstadoPesagem estado);
bool armada(EstadoPesagem estado);

const char* nomeEstadoPesagem(EstadoPesagem estado);
const char* nomeEventoPesagem(EventoPesagem evento);
