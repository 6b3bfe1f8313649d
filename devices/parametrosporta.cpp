/*
 * Translates the stored line settings of a scale or reader into serial port settings and applies
 * them to a port. One shared helper runs the conversions for both devices, each with its own list
 * of rates. A rate or data bit count outside the accepted values leaves the port's current setting
 * in place, while stop bits, parity and flow control fall back to a fixed value.
 */
#include "devices/parametrosporta.h"

#include <algorithm>
#include <array>

namespace devices {
namespace {

constexpr std::array<qint32, 15> kTaxasBalanca{110,   300,   600,   1200,  2400,   4800,   9600,  14400,
                                               19200, 38400, 56000, 57600, 115200, 128000, 256000};
constexpr std::array<qint32, 6> kTaxasLeitor{2400, 4800, 9600, 14400, 19200, 38400};

void aplica(PortaSerial& porta, const QString& nome, qint32 taxa, std::span<const qint32> permitidas,
            qint32 bitsDados, double bitsParada, TParidadePeriferico paridade, TControleFluxo fluxo) {
    // On a closed port these setters only store values. On an open one the name change reopens the
    // device and each later setter reconfigures the line, so any of them can throw.
    porta.setPorta(nome);
    porta.setTaxa(taxaPorta(taxa, permitidas, porta.taxa()));
    porta.setBitsDados(bitsDadosPorta(bitsDados, porta.bitsDados()));
    porta.setBitsParada(bitsParadaPorta(bitsParada));
    porta.setParidade(paridadePorta(paridade));
    porta.setControleFluxo(controleFluxoPorta(fluxo));
}

} // namespace

std::span<const qint32> taxasBalanca() {
    return kTaxasBalanca;
}
std::span<const qint32> taxasLeitor() {
    return kTaxasLeitor;
}

qint32 taxaPorta(qint32 taxa, std::span<const qint32> permitidas, qint32 atual) {
    return std::find(permitidas.begin(), permitidas.end(), taxa) != permitidas.end() ? taxa : atual;
}

QSerialPort::DataBits bitsDadosPorta(qint32 bits, QSerialPort::DataBits atual) {
    // The enumerators of DataBits equal their bit counts (Data5 is 5, Data8 is 8), which makes the
    // cast valid in this range; an unfilled 0 keeps `atual`.
    return bits >= 5 && bits <= 8 ? static_cast<QSerialPort::DataBits>(bits) : atual;
}

PortaSerial::BitsParada bitsParadaPorta(double bits) {
    // Both 1.0 and 1.5 are exact in binary, so plain equality works; an unfilled 0 ends up as two
    // stop bits.
    if (bits == 1.0)
        return PortaSerial::BitsParada::Um;
    if (bits == 1.5)
        return PortaSerial::BitsParada::UmEMeio;
    return PortaSerial::BitsParada::Dois;
}

QSerialPort::Parity paridadePorta(TParidadePeriferico paridade) {
    switch (paridade) {
    case TParidadePeriferico::ppPar:
        return QSerialPort::EvenParity;
    case TParidadePeriferico::ppImpar:
        return QSerialPort::OddParity;
    case TParidadePeriferico::ppMarca:
        return QSerialPort::MarkParity;
    case TParidadePeriferico::ppEspaco:
        return QSerialPort::SpaceParity;
    case TParidadePeriferico::ppNenhum:
        break;
    }
    return QSerialPort::NoParity;
}

QSerialPort::FlowControl controleFluxoPorta(TControleFluxo controle) {
    switch (controle) {
    case TControleFluxo::cfHardware:
        return QSerialPort::HardwareControl;
    case TControleFluxo::cfSoftware:
        return QSerialPort::SoftwareControl;
    case TControleFluxo::cfNenhum:
        break;
    }
    return QSerialPort::NoFlowControl;
}

void aplicaParametrosBalanca(PortaSerial& porta, const TParametrizacaoPeriferico& p) {
    aplica(porta, p.PortaComunicacao, p.BitsSegundos, taxasBalanca(), p.BitsDados, p.BitsParada, p.Paridade,
           p.ControleFluxo);
}

void aplicaParametrosLeitor(PortaSerial& porta, const TParametrizacaoPeriferico& p) {
    aplica(porta, p.PortaComunicacaoLeitor, p.BitsSegundosLeitor, taxasLeitor(), p.BitsDadosLeitor,
           p.BitsParadaLeitor, p.ParidadeLeitor, p.ControleFluxoLeitor);
}

} // namespace devices
