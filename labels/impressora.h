#pragma once

#include <QByteArray>
#include <QString>

// Printer output of labels.
//
// Port names are those of the plant's parametrization: "LPT1".."LPTn", "COM1".."COMn", "PRN",
// "TSPRN", "GENERIC", a device path or a file path. Device names map to device files through the
// printer port map (see caminhoPortaImpressora); anything else is a file name.

// Device or file path of printer port `porta` under the mapping in force.
QString caminhoPortaImpressora(const QString& porta);

// Sends one label text to the port `porta`:
//   - nothing when `texto` is blank after trimming;
//   - `porta` "GENERIC" in any letter case: a raw job (ImprimirRaw) on the printer named "Generic";
//   - `porta` exactly "TSPRN": a plain-text job on the current printer (imprimirTextoPadrao);
//   - otherwise the port is opened as a file for writing and receives the text as UTF-8 followed by
//     CR LF.
// Any failure throws db-independent std::runtime_error-derived ErroPortaImpressora with the text
// "Problemas ao abrir conexão com a porta " + porta + " da impressora !".
void EnviarTextoPorta(const QString& texto, const QString& porta);

// Raw job of `texto` (bytes unchanged, no terminator) on the first installed printer whose name,
// upper-cased, contains `nomeImpressora` upper-cased; when none does, the current printer. The chosen
// printer becomes the current printer. Never throws; a missing printer or a refused job is silent.
// Returns whether the job was accepted (for tests and callers that want to know).
bool ImprimirRaw(const QString& nomeImpressora, const QByteArray& texto) noexcept;

// Plain-text job of `texto` on the current printer. Throws ErroPortaImpressora on failure.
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
