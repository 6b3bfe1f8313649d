#pragma once

#include <QJsonObject>
#include <QLoggingCategory>
#include <QString>

#include <functional>

// The trail's own problems (a folder that cannot be written, a rotation that failed).
Q_DECLARE_LOGGING_CATEGORY(lcTrilha)

// The audit trail of the weighing station: what the station, the reversal and the second copy did,
// one event at a time, always on and apart from the debug log. The station's presenter, the reversal
// and the second copy are given one by their creator (the station's form); tests give one writing
// into their own folder.
class TrilhaAuditoria {
  public:
    virtual ~TrilhaAuditoria() = default;
    // Appends the event `evento` (its kind, e.g. "confirmacao") with `campos`, and flushes it before it
    // returns. Returns false when it could not be written; the weighing goes on either way.
    virtual bool registra(const QString& evento, const QJsonObject& campos) = 0;
};

// Where the trail goes and how it rotates. From the installation settings (environment first):
//   audit/folder      PESAGEM_AUDIT_DIR        the trail's folder; default $XDG_STATE_HOME/pesagem, or
//                                              ~/.local/state/pesagem without XDG_STATE_HOME
//   audit/max_bytes   PESAGEM_AUDIT_MAX_BYTES  size at which the current file is rotated (10 MiB)
//   audit/files_kept  PESAGEM_AUDIT_FILES_KEPT rotated files kept besides the current one (10)
struct ConfiguracaoTrilha {
    QString pasta;
    qint64 tamanhoMaximo = 10 * 1024 * 1024;
    int arquivosMantidos = 10;

    static ConfiguracaoTrilha daInstalacao();
    // The default folder, when the settings name none.
    static QString pastaPadrao();
};

// Whether the trail's folder can take the trail: for the terminal check before a shift.
struct EstadoPastaTrilha {
    QString pasta;
    bool privada = false;  // the user's own, closed to others (devices::pastaPrivada; created when missing)
    bool gravavel = false; // the user may create files in it
    QString problema;      // what is wrong, empty when both hold
};
// The folder of the installation settings (ConfiguracaoTrilha::daInstalacao), or `pasta`. The check
// creates a missing folder (and its parents) the way the trail does, private.
EstadoPastaTrilha verificaPastaTrilha();
EstadoPastaTrilha verificaPastaTrilha(const QString& pasta);

// The trail as JSON lines in "trilha.jsonl" of its folder: one compact JSON object a line, with the
// keys "ts" (UTC, ISO 8601 with milliseconds and "Z"), "evento" (the kind) and the event's fields
// (keys sorted). Each event is one write on a file opened for appending (mode 0600, never through a
// symbolic link), followed by fdatasync. The folder must be the user's own (devices::pastaPrivada:
// created 0700, its missing parents created as well).
//
// Rotation by size: when the line would take the current file past tamanhoMaximo (and the file has
// a line already), trilha.jsonl.N-1 becomes .N, ..., the current file becomes trilha.jsonl.1 and the
// line starts a new current file; the file beyond arquivosMantidos is removed. Lines are never split
// or dropped by a rotation: one that fails leaves the line appended to the current file.
//
// A failure to write is logged (category "pesagem.audit", each time) and, the first time only, told
// to the operator through `aviso` (the station's form shows it as a warning of the message dialogs).
class ArquivoTrilha : public TrilhaAuditoria {
  public:
    using Aviso = std::function<void(const QString& texto)>;

    explicit ArquivoTrilha(ConfiguracaoTrilha configuracao, Aviso aviso = {});

    bool registra(const QString& evento, const QJsonObject& campos) override;

    void setAviso(Aviso aviso) { aviso_ = std::move(aviso); }
    const ConfiguracaoTrilha& configuracao() const { return configuracao_; }
    // The current file's path.
    QString arquivo() const;
    // The name of the current file and the rotated ones' stem.
    static const char* const kNomeArquivo;
    // Source text of the operator's warning (Portuguese, "%1" the folder, "%2" the failure).
    static const char* const kFalhaGravacao;

  private:
    QString gravaLinha(const QByteArray& linha); // empty when written, else the failure
    void roda();

    ConfiguracaoTrilha configuracao_;
    Aviso aviso_;
    bool avisado_ = false;
};
