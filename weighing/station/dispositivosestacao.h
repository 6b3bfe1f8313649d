#pragma once

#include "devices/balanca.h"
#include "devices/parametrizacaoperiferico.h"
#include "station/leiturabalanca.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class Database;

namespace devices {
class DispositivoBalanca;
class PacoteDados;
class PortaSerial;
class SocketBalanca;
} // namespace devices

// The weighing station's devices, without a window: the scale (a serial port with its framing, or
// the network client with its own framing) and the serial label reader, chosen and configured from
// the terminal's peripheral parametrization. It owns the ports, the socket, the three framers and
// the scale-string parser; it probes the serial scale's port (storing a port it finds through the
// database it was given) and turns each scale string into a typed reading with the parser and the
// station's minus-sign rule. Its creator connects the signals: `leituraBalanca` to the station's
// presenter, `etiquetaLida` to the presenter and the form, `estadoBalancaAlterado` to the status
// shown. Everything runs on the thread that owns it; the devices are its children under their
// screen names (ComPortBalanca, ComDataPacketBalanca, ssClientBalanca, ComPortLeitor,
// ComDataPacketLeitor).
class DispositivosEstacao : public QObject {
    Q_OBJECT
  public:
    // The scale as the station shows it: none configured; connected and readable; connected but
    // without a readable weight (silent, or sending strings the parser cannot read for the
    // no-reading limit); not connected (closed, not yet connected, or lost).
    enum class EstadoBalanca { SemBalanca, Conectada, SemLeitura, NaoConectada };
    Q_ENUM(EstadoBalanca)

    explicit DispositivosEstacao(Database& database, QObject* parent = nullptr);
    ~DispositivosEstacao() override;

    // Takes the terminal's parametrization (read when the station opens): the parser and both scale
    // framers are set from it, the no-reading limit is read from the installation settings, and the
    // scale counts as readable again. Opens nothing.
    void configura(const TParametrizacaoPeriferico& parametrizacao);
    const TParametrizacaoPeriferico& parametrizacao() const { return parametrizacao_; }

    // Whether scale strings are parsed now: the station weighs only while a half is identified, and
    // text arriving then is what starts the clock of an unreadable scale. Unset: always.
    void setAceitaLeituras(std::function<bool()> aceita) { aceitaLeituras_ = std::move(aceita); }

    // Whether the scale's decimals setting lies in the sane range (true when no scale is
    // parametrized). A scale outside it is never opened: its weights would be off by powers of ten.
    bool casasDecimaisValidas() const;
    // Opens the scale the parametrization names, when its decimals are valid: the serial port
    // (configured, then probed when port detection is on; a port found is stored for the terminal's
    // scale item), unless the terminal has no serial port; or the network client, checked once
    // after its first connection attempt (a warning when it did not connect).
    void abreBalanca();
    // The scale the parametrization names (nullptr when none).
    devices::DispositivoBalanca* balanca() const;
    EstadoBalanca estadoBalanca() const;

    // The serial label reader ("S" reader type; nothing for typed labels): open (its buffers are
    // cleared once it opens) and close.
    bool leitorSerial() const;
    void abreLeitor();
    void fechaLeitor();
    // Drops what the reader's port holds unread (after a label was taken).
    void descartaPendentesLeitor();

    // Closes every device of the parametrization (the serial ports store their settings first).
    void fecha() noexcept;

    // The devices' inputs, as their events deliver them (a benchmark may feed them directly): one
    // framed packet of the serial scale, one block of text of the network scale, one framed packet
    // of the reader.
    void pacoteBalanca(const QString& pacote);
    void textoRede(const QString& texto);
    void pacoteLeitor(const QString& pacote);

    // The parser as configured (its separator is always ".").
    const TBalanca& parser() const { return balanca_; }

  signals:
    // A scale string parsed while readings are accepted: weight, stability, whether the parser read
    // it, and the minus-sign rule applied (a weight field that starts with "-" reads as a weight
    // below zero; not for the bracketed protocol, whose parser reads the sign itself).
    void leituraBalanca(const LeituraBalanca& leitura);
    // A non-blank packet of the label reader, as framed.
    void etiquetaLida(const QString& pacote);
    // The scale's state changed (or may have: emitted on every change of the device's connection).
    void estadoBalancaAlterado(DispositivosEstacao::EstadoBalanca estado);

  private:
    bool aceita() const { return !aceitaLeituras_ || aceitaLeituras_(); }
    void leitura(const QString& texto);
    void setIlegivel(bool ilegivel);
    void avisaEstado() { emit estadoBalancaAlterado(estadoBalanca()); }

    Database* database_;
    TParametrizacaoPeriferico parametrizacao_;
    TBalanca balanca_;
    std::function<bool()> aceitaLeituras_;

    devices::PortaSerial* portaBalanca_;
    devices::PacoteDados* pacotesBalanca_;
    devices::SocketBalanca* clienteBalanca_;
    devices::PacoteDados* pacotesRede_;
    devices::PortaSerial* portaLeitor_;
    devices::PacoteDados* pacotesLeitor_;

    // A scale whose line is alive but whose strings cannot be read (noise): started by text or by an
    // unreadable string, stopped by a readable one; when it runs out, the scale has no reading.
    QTimer semPesoLido_;
    bool pesoIlegivel_ = false;
};
