#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

namespace devices {

// How the serial port names of the parametrization ("COM3") become device paths.
//
// One setting holds the mapping: environment PESAGEM_PORT_MAP, else the key "devices/port_map" of
// the installation settings file, as entries "NAME=PATH" separated by ";" (or ","), e.g.
//   PESAGEM_PORT_MAP="COM1=/dev/pts/3;COM7=/dev/ttyUSB0"
// Names match without regard to case. A name without an entry:
//   - a device path ("/dev/ttyUSB0") passes through; since the loader upper-cases port names, a
//     path that does not exist as written is looked up component by component without regard to
//     case ("/DEV/TTYUSB0" finds /dev/ttyUSB0; a component that matches several entries, or none,
//     leaves the path as written);
//   - "COMn" (also "\\.\COMn") maps to /dev/ttyS(n-1);
//   - anything else passes through as written (a bare "ttyUSB0" names /dev/ttyUSB0).
class MapeamentoPortas {
  public:
    MapeamentoPortas() = default;
    // Parses "NAME=PATH;NAME=PATH"; malformed entries are ignored.
    explicit MapeamentoPortas(const QString& definicao);
    // The mapping in force (environment or settings file), read at each call.
    static MapeamentoPortas atual();

    QString caminho(const QString& nomePorta) const;
    // The path the mapping itself gives to `nome` (blanks around it ignored, any case); empty when it
    // has no entry for it. Other maps of names to paths (the printers') are read with this parser too.
    QString entrada(const QString& nome) const;
    // Whether the mapping names no port (no setting, or nothing readable in it).
    bool vazio() const { return entradas_.isEmpty(); }
    // Whether `nomeOuCaminho` is a port name of the mapping (without regard to case) or a device path
    // it gives to a name.
    bool nomeia(const QString& nomeOuCaminho) const;

  private:
    QMap<QString, QString> entradas_; // key: upper-case name
};

// Device path of a port name under the mapping in force.
QString caminhoDispositivo(const QString& nomePorta);

// Whether a serial port name read from a file of the workstation's configuration folder (PORT.INI)
// may be used: "COMn" (also "\\.\COMn"), a name or a device path of the mapping in force, or one of
// the machine's serial devices (portasSeriaisDaMaquina()). Any other value (a pseudo-terminal or a
// file planted in that file) is refused: the folder's files would otherwise choose the device that
// feeds the station its labels and weights.
bool portaSerialPermitida(const QString& nomePorta);
// The same rule under the mapping `mapa`, with `portasDaMaquina` giving the machine's serial devices
// (called only when the name is neither COMn nor one of the mapping's).
bool portaSerialPermitida(const QString& nomePorta, const MapeamentoPortas& mapa,
                          const std::function<QStringList()>& portasDaMaquina);

// The serial devices of the machine under `raiz` (normally /dev), in the order a port search walks
// them:
//   1. the stable names of USB serial adapters, serial/by-id/*, in name order;
//   2. ttyUSBn, then ttyACMn, by number, each one that no by-id name of step 1 reaches;
//   3. ttySn, by number (on-board ports).
// Paths are returned as `raiz` + name ("/dev/serial/by-id/usb-...", "/dev/ttyUSB0"). A by-id name
// longer than `tamanhoMaximo` characters (the width a port name may have where it is stored) is
// replaced by the device it points to.
QStringList portasSeriaisDaMaquina(const QString& raiz = QStringLiteral("/dev"),
                                   qsizetype tamanhoMaximo = 60);

} // namespace devices
