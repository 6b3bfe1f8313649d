#pragma once

#include "labels/avisosetiqueta.h"

#include <QDateTime>
#include <QFile>
#include <QString>

#include <functional>
#include <memory>
#include <stdexcept>

// Printing of label files (the lines of a register layout) and the temporary files that hold them.
// Free functions: the generation thread passes the MostraMensagem that hands its messages over to the
// screen's thread; every message is shown once, with the error sound.

// Sends the label file `arquivo` to the printer port `porta`. Returns failed:
//   - a missing file: failed, no message;
//   - the file's lines are joined without separator (line ends removed, bytes otherwise unchanged);
//     an empty text sends nothing and does not fail;
//   - `porta` "GENERIC" in any case: a raw job on the first printer whose name contains GENERIC
//     (ImprimirRaw, silent);
//   - `porta` exactly "TSPRN" or "PRN": a plain-text job on the current printer (a stopped queue
//     fails as a port that does not open);
//   - any other port: the port's device or file (caminhoPortaImpressora);
//   - the text goes followed by CR LF.
// Failures (font 20, error sound, failed): "Problemas ao acessar o arquivo de impressão \"<arquivo>\"!"
// (the file cannot be opened), "Problemas ao ler o arquivo de impressão \"<arquivo>\"!" (a read error;
// what was read is still printed), "Problemas ao abrir a porta <porta> da impressora !",
// "Problemas ao enviar dados para a impressora !", "Problemas ao fechar a conexão com a impressora !",
// "Problemas ao abrir conexão com a porta <porta> da impressora !" (anything else).
bool ImprimirArquivoPorta(const QString& arquivo, const QString& porta, const MostraMensagem& mostra);

// Hands the label file `arquivo`, bytes unchanged, to the spooler as one raw job on the current
// printer (impressoraAtual). Returns 0 when the job was scheduled, otherwise a non-zero error code
// (the spooler's IPP status, or the system's errno when the file cannot be read). Messages (font 9,
// error sound), one per failure:
//   no current printer, or the spooler does not know it: "Impressora Padrão não localizada !" + CR +
//     "Caso não exista impressora Padrão Instale uma ou use impressão diretamente para porta da
//     Impressora selecionando por exemplo a porta \"LPT1\"!"
//   the queue is stopped or refuses jobs (code 1290, printer deactivated: a stopped queue would keep
//   the label without printing it), or refuses the job:
//                            "Problemas ao adicionar a impressão na fila de Impressão!" + CR CR +
//                            "Código Técnico do Erro => " + code
//   the document cannot be read or sent:
//                            "Problemas ao transferir dados da impressão para fila de Impressão!" ...
//   the job cannot be closed: "Problemas ao escalonar impressão na fila de Impressão!" ...
int ImprimirArquivoSpool(const QString& arquivo, const MostraMensagem& mostra);

// Failure to find a folder or a free name for a temporary label file.
class ErroArquivoEtiqueta : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Folder of the temporary label files: the system's temporary folder (QDir::tempPath, i.e. $TMPDIR or
// /tmp) + "ZELTA/", created with mode 0700 when missing. It is used only when it is a real folder
// (not a symbolic link) owned by the user with no access for others; otherwise the user's private
// runtime folder + "ZELTA/" under the same checks. Throws ErroArquivoEtiqueta when neither is usable.
// The returned path ends with "/".
QString pastaArquivosEtiqueta();

// One temporary label file, created exclusively (never opening an existing name or following a
// symbolic link; mode 0600) in pastaArquivosEtiqueta() and removed when the object ends.
//
// Name: "etiqueta_" + numeroCaixa; when that name is taken, "etiqueta_" + numeroCaixa + the current
// date and time as "DDMMYY_HH_NN_SS", at most eleven such attempts, each taken at a new second
// (it waits for the clock's next second when the previous attempt had the same stamp). No random part
// is added: the folder admits only the user, so the names are of no use to anyone else, and
// exclusive creation keeps two runs of the user from sharing a file.
//
// Create it where the file is written (creating is the check for a free name). Throws
// ErroArquivoEtiqueta when no name is free or the file cannot be created.
class ArquivoEtiquetaTemporario {
  public:
    // The clock of the date-stamped names and the wait for its next second (tests pass their own).
    struct Relogio {
        std::function<QDateTime()> agora;
        std::function<void(const QDateTime& ate)> esperarAte;
        static Relogio sistema();
    };

    explicit ArquivoEtiquetaTemporario(const QString& numeroCaixa);
    ArquivoEtiquetaTemporario(const QString& numeroCaixa, const QString& pasta, const Relogio& relogio);
    ~ArquivoEtiquetaTemporario();
    ArquivoEtiquetaTemporario(const ArquivoEtiquetaTemporario&) = delete;
    ArquivoEtiquetaTemporario& operator=(const ArquivoEtiquetaTemporario&) = delete;

    const QString& caminho() const { return caminho_; }
    // The file, open for writing until fechar().
    QFile& arquivo() { return *arquivo_; }
    // Flushes and closes; false when a write or the close failed.
    bool fechar();

  private:
    QString caminho_;
    std::unique_ptr<QFile> arquivo_;
};
