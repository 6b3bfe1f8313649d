#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Printer output of labels.
//
// Port names are those of the plant's parametrization: "LPT1".."LPTn", "COM1".."COMn", "PRN",
// "TSPRN", "GENERIC", a device path or a file path. Device names map to device files through the
// printer port map (see caminhoPortaImpressora); anything else is a file name.
//
// The spooler is CUPS, reached through libcups on one connection of the process (CUPS_SERVER,
// client.conf; see saidaimpressora.h). "Printers" are its queues; the current printer is one per
// process.

// Device or file path of printer port `porta` under the printer port map in force: environment
// PESAGEM_PRINTER_PORT_MAP, else the key "printers/port_map" of the installation settings, read at each
// call, as entries "NAME=PATH" separated by ";" (or ","), names matched without regard to case:
//   PESAGEM_PRINTER_PORT_MAP="LPT1=/dev/usb/lp0;COM2=/dev/ttyUSB1"
// A name without an entry: "LPTn" -> /dev/lp(n-1), "PRN" -> /dev/lp0, "COMn" -> the serial port
// mapping (devices/mapeamentoportas.h); anything else (a file, a device path) as written.
QString caminhoPortaImpressora(const QString& porta);

// Whether a printer port read from a file of the workstation's configuration folder may be used: it
// is one of `lista` (the ports the screen offers, compared without regard to case), a name the
// printer port map names, or a path the map gives to a name. Any other value (a path planted in the
// file) is refused: the files of that folder choose where labels are written.
bool portaImpressoraPermitida(const QString& porta, const QStringList& lista);

// The plant's 8-bit code page (Latin-1), in which register-layout lines go to ports, files and raw
// spooler jobs (the label thread's files and the hock label's second copy alike). A character outside
// it becomes "?". Plain-text jobs take the same text as characters (textoDaPaginaCodigo).
QByteArray textoPaginaCodigo(const QString& texto);
QString textoDaPaginaCodigo(const QByteArray& dados);

// Sends one label text to the port `porta`:
//   - nothing when `texto` is blank after trimming;
//   - `porta` "GENERIC" in any letter case: a raw job (ImprimirRaw) on the first printer whose name
//     contains "Generic" in any case;
//   - `porta` exactly "TSPRN": a plain-text job on the current printer (imprimirTextoPadrao);
//   - otherwise the port's path (caminhoPortaImpressora) is opened for writing (a file is created or
//     emptied; nothing is created under /dev) and receives the text as UTF-8 followed by CR LF.
// Any failure throws db-independent std::runtime_error-derived ErroPortaImpressora with the text
// "Problemas ao abrir conexão com a porta " + porta + " da impressora !".
void EnviarTextoPorta(const QString& texto, const QString& porta);

// Writes `dados` as they are to the printer port `porta`, a device or a file (caminhoPortaImpressora;
// not one of the spooler's names): opened for writing (a file is created or emptied; nothing is
// created under /dev, where a missing device fails to open), written whole within the printer write
// time limit, closed. Empty `dados` only open and close the port. Throws ErroPortaImpressora naming
// the step that failed: "Problemas ao abrir a porta " + porta + " da impressora !", "Problemas ao
// enviar dados para a impressora !" or "Problemas ao fechar a conexão com a impressora !".
void enviarDadosPorta(const QByteArray& dados, const QString& porta);

// Raw job of `texto` (bytes unchanged, no terminator) on the first installed printer whose name,
// upper-cased, contains `nomeImpressora` upper-cased; when none does, the current printer. The chosen
// printer becomes the current printer. Never throws; a missing printer or a refused job is silent (a
// stopped queue takes the job and keeps it until it is started again).
// The installed printers are those of the process's last listing of the spooler's queues while it is
// less than 2 s old (nomesImpressorasRecentes); they are listed anew when that listing has no printer
// of the name, and when the spooler no longer has the printer chosen from it (the job is then made on
// the printer the new listing gives). A printer added within those 2 s before a label and sorting
// before the one in use is used from the next listing on.
// Returns whether the job was accepted (for tests and callers that want to know).
bool ImprimirRaw(const QString& nomeImpressora, const QByteArray& texto) noexcept;

// Plain-text job of `texto` on the current printer. Throws ErroPortaImpressora on failure (also when
// the queue is stopped or refuses jobs).
void imprimirTextoPadrao(const QString& texto, const QString& porta);

// Name of the current printer: the one ImprimirRaw chose last, else the spooler's default
// destination; empty when the spooler has none.
QString impressoraAtual();

// Makes `nome` the current printer, as ImprimirRaw does when it finds one; an empty name goes back to
// the spooler's default destination.
void definirImpressoraAtual(const QString& nome);

class ErroPortaImpressora : public std::exception {
  public:
    explicit ErroPortaImpressora(QString mensagem)
        : mensagem_(std::move(mensagem)), utf8_(mensagem_.toUtf8()) {}
    const QString& mensagem() const { return mensagem_; }
    const char* what() const noexcept override { return utf8_.constData(); }

  private:
    QString mensagem_;
    QByteArray utf8_;
};
