#pragma once

#include "devices/parametrizacaoperiferico.h"

#include <QString>
#include <QStringList>

#include <functional>

class QObject;

namespace devices {
class PacoteDados;
class PortaSerial;
class SocketBalanca;
} // namespace devices

// Routines that configure, open, test, search and close the workstation's scale and reader
// connections. A "device" is a devices::PortaSerial or a devices::SocketBalanca; anything else is
// an unknown device. Warnings go through ui::feedback() with the title kTituloAdvertencia.
// Everything runs on the thread that owns the devices; the waits block it, as documented per routine.

inline constexpr const char16_t* kTituloAdvertencia = u".:: Advertência ::.";
// Name of the file that keeps the serial settings in the configuration folder.
inline constexpr const char16_t* kArquivoPortas = u"PORT.INI";

// Configures and opens the scale connection. Serial port: name and line settings from the scale
// fields (or PORT.INI when the record is not parametrized); true when the port was opened. TCP
// client: starts connecting to balancaIP:balancaIpPorta after a 250 ms pause (a host name is looked
// up in the background); always false (check with VerificaConexaoBalanca). From then on the client
// reconnects by itself whenever the connection is lost, until FechaDispositivo.
bool ConfiguraPortaBalanca(QObject* dispositivo, const TParametrizacaoPeriferico& parametrizacao);

// Configures the reader port and binds `pacote` to it with the reader's start and stop strings;
// true when the port was opened.
bool ConfiguraPortaLeitor(QObject* porta, devices::PacoteDados& pacote,
                          const TParametrizacaoPeriferico& parametrizacao);

// Closes a serial port (storing its settings in PORT.INI first when it is connected; a port waiting
// for its lost device stops waiting) or a TCP client (which stops reconnecting); anything else is
// ignored. Never throws.
void FechaDispositivo(QObject* dispositivo) noexcept;

// Stores a serial port's settings in folder + fileName (folder blank: the configuration folder).
// Errors are ignored.
void GravaConfiguracaoPorta(QObject* porta, const QString& pasta, const QString& arquivo) noexcept;

// Whether the port exists and can be opened exclusively right now.
bool PortaSerialDisponivel(const QString& nome);

// Waits 300 ms, lets pending events run, again; true when the client is connected, else warns.
bool VerificaConexaoBalanca(devices::SocketBalanca& socket);

// Opens `porta` under `nome` and returns what the device sends within the listening window (31 reads
// spread over devices::janelaSondagemMs(), 600 ms unless set); empty when nothing arrived, or when
// the port cannot be opened. Blocks the calling thread for the window.
QString TestaPortaSerial(devices::PortaSerial& porta, const QString& nome);

// The names a port search probes, in order: "COM1" to "COM20" when a port mapping is set (the
// mapping says which devices they are); else the machine's serial devices in the order of
// devices::portasSeriaisDaMaquina() (by-id names, ttyUSB, ttyACM, ttyS).
QStringList PortasDaProcura();

// When detectar_porta_serial is 1: probes the port's current name, then `candidatas`
// (PortasDaProcura() unless given), and hands a name found among the latter that names another
// device than PortaComunicacao to `gravaPorta`. Warns when no port answers. The port stays open on
// the last name probed, when it could be opened.
void DetectaPortaSerialBalanca(const TParametrizacaoPeriferico& parametrizacao, devices::PortaSerial& porta,
                               const std::function<void(const QString&)>& gravaPorta);
void DetectaPortaSerialBalanca(const TParametrizacaoPeriferico& parametrizacao, devices::PortaSerial& porta,
                               const std::function<void(const QString&)>& gravaPorta,
                               const QStringList& candidatas);
