#pragma once

#include "devices/parametrizacaoperiferico.h"
#include "devices/portaserial.h"

#include <QSerialPort>

#include <span>

namespace devices {

// Rates a scale port accepts from the parametrization; any other keeps the port's current rate.
std::span<const qint32> taxasBalanca();
// Rates a reader port accepts.
std::span<const qint32> taxasLeitor();

// Line settings of the parametrization as port settings. Values outside the mapping keep `atual`.
qint32 taxaPorta(qint32 taxa, std::span<const qint32> permitidas, qint32 atual);
QSerialPort::DataBits bitsDadosPorta(qint32 bits, QSerialPort::DataBits atual);
// Exactly 1: one stop bit; exactly 1.5: one and a half; anything else: two.
PortaSerial::BitsParada bitsParadaPorta(double bits);
QSerialPort::Parity paridadePorta(TParidadePeriferico paridade);
QSerialPort::FlowControl controleFluxoPorta(TControleFluxo controle);

// Name and line settings of the scale (or reader) fields of `p` applied to `porta`.
void aplicaParametrosBalanca(PortaSerial& porta, const TParametrizacaoPeriferico& p);
void aplicaParametrosLeitor(PortaSerial& porta, const TParametrizacaoPeriferico& p);

} // namespace devices
