/*
 * Appends audit events to a JSON-lines file, rotates that file by size and checks that its folder
 * can be used. An event passes from registra, which stamps and serializes it, to gravaLinha, which
 * prepares the folder, calls roda if the line would not fit, then writes and syncs. Failures
 * travel back as text, an empty string meaning success, and registra turns them into a log entry
 * and a one-time warning. The folder check before a shift shares preparaPasta with the writer, so
 * both apply the same rules.
 */
#include "trilha/trilhaauditoria.h"

#include "devices/pastaprivada.h"
#include "session/installation_settings.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcTrilha, "pesagem.audit", QtWarningMsg)

const char* const ArquivoTrilha::kNomeArquivo = "trilha.jsonl";
const char* const ArquivoTrilha::kFalhaGravacao =
    QT_TRANSLATE_NOOP("TrilhaAuditoria", "Não foi possível gravar a trilha de auditoria em \"%1\" (%2). "
                                         "As pesagens continuam; avise o suporte.");

namespace {

// The folder ready for the trail: its parents made when missing, the folder itself private.
QString preparaPasta(const QString& pasta) {
    if (pasta.isEmpty())
        return QStringLiteral("nenhuma pasta configurada");
    // Cleaning drops a trailing slash. Without it the parent of "/a/b/" would come out as "/a/b",
    // and mkpath would create the trail's folder itself before pastaPrivada could make it private.
    const QString limpa = QDir::cleanPath(pasta);
    const QString pai = QFileInfo(limpa).path();
    if (!QDir().mkpath(pai))
        return QStringLiteral("a pasta \"%1\" não pôde ser criada").arg(pai);
    if (!devices::pastaPrivada(limpa))
        return QStringLiteral("a pasta não é do usuário, é um link simbólico ou não pôde ser criada");
    return {};
}

QString textoErrno(int erro) {
    return QString::fromLocal8Bit(std::strerror(erro));
}

// Reads a whole number from the settings. Blank text, text such as "10M" and values below `minimo`
// all give `padrao`, so a maximum size of "0" leaves the default in force.
qint64 inteiro(const char* chave, const char* ambiente, qint64 padrao, qint64 minimo) {
    bool ok = false;
    const qint64 v = InstallationSettings::value(QLatin1String(chave), ambiente).trimmed().toLongLong(&ok);
    return ok && v >= minimo ? v : padrao;
}

} // namespace

QString ConfiguracaoTrilha::pastaPadrao() {
    const QString estado = qEnvironmentVariable("XDG_STATE_HOME");
    // A relative XDG_STATE_HOME is ignored, since the trail would otherwise depend on the working
    // directory.
    const QString base = !estado.isEmpty() && QDir::isAbsolutePath(estado)
                             ? estado
                             : QDir::homePath() + QStringLiteral("/.local/state");
    return QDir::cleanPath(base + QStringLiteral("/pesagem"));
}

ConfiguracaoTrilha ConfiguracaoTrilha::daInstalacao() {
    ConfiguracaoTrilha c;
    c.pasta = InstallationSettings::value(QStringLiteral("audit/folder"), "PESAGEM_AUDIT_DIR").trimmed();
    if (c.pasta.isEmpty())
        c.pasta = pastaPadrao();
    c.tamanhoMaximo = inteiro("audit/max_bytes", "PESAGEM_AUDIT_MAX_BYTES", c.tamanhoMaximo, 1);
    c.arquivosMantidos =
        static_cast<int>(inteiro("audit/files_kept", "PESAGEM_AUDIT_FILES_KEPT", c.arquivosMantidos, 1));
    return c;
}

EstadoPastaTrilha verificaPastaTrilha() {
    return verificaPastaTrilha(ConfiguracaoTrilha::daInstalacao().pasta);
}

EstadoPastaTrilha verificaPastaTrilha(const QString& pasta) {
    EstadoPastaTrilha estado;
    estado.pasta = pasta;
    estado.problema = preparaPasta(pasta);
    estado.privada = estado.problema.isEmpty();
    if (estado.privada) {
        // Creating a file in a folder takes both write and search permission, hence the two flags
        // together.
        estado.gravavel = ::access(QFile::encodeName(pasta).constData(), W_OK | X_OK) == 0;
        if (!estado.gravavel)
            estado.problema = QStringLiteral("sem permissão de gravação: ") + textoErrno(errno);
    }
    return estado;
}

ArquivoTrilha::ArquivoTrilha(ConfiguracaoTrilha configuracao, Aviso aviso)
    : configuracao_(std::move(configuracao)), aviso_(std::move(aviso)) {}

QString ArquivoTrilha::arquivo() const {
    return QDir(configuracao_.pasta).filePath(QLatin1String(kNomeArquivo));
}

bool ArquivoTrilha::registra(const QString& evento, const QJsonObject& campos) {
    QJsonObject objeto = campos;
    // Inserted after the copy of `campos`, so a caller's field named "ts" or "evento" is replaced
    // by the real one.
    objeto.insert(QStringLiteral("ts"),
                  QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ")));
    objeto.insert(QStringLiteral("evento"), evento);
    // JSON escapes line breaks inside strings, so the added '\n' is the only one and marks the end
    // of the record.
    const QByteArray linha = QJsonDocument(objeto).toJson(QJsonDocument::Compact) + '\n';
    const QString falha = gravaLinha(linha);
    if (falha.isEmpty())
        return true;
    qCWarning(lcTrilha).noquote() << QStringLiteral(
                                         "Trilha de auditoria não gravada em \"%1\": %2 (evento %3)")
                                         .arg(configuracao_.pasta, falha, evento);
    // The flag is set before the call, so a callback that records another event cannot warn again.
    // With no callback it stays false, and one given later through setAviso still hears of the
    // next failure.
    if (!avisado_ && aviso_) {
        avisado_ = true;
        aviso_(
            QCoreApplication::translate("TrilhaAuditoria", kFalhaGravacao).arg(configuracao_.pasta, falha));
    }
    return false;
}

void ArquivoTrilha::roda() {
    const QString atual = arquivo();
    const auto numerado = [&](int n) { return atual + QLatin1Char('.') + QString::number(n); };
    // The oldest goes first, so that every rename below lands on a free name.
    QFile::remove(numerado(configuracao_.arquivosMantidos));
    // Runs from the highest number down so no file is overwritten by its neighbour. With three
    // kept: .3 is removed, .2 becomes .3, .1 becomes .2, then the current file becomes .1. With
    // one kept the loop does not run.
    for (int n = configuracao_.arquivosMantidos - 1; n >= 1; --n)
        if (QFileInfo::exists(numerado(n)) && ::rename(QFile::encodeName(numerado(n)).constData(),
                                                       QFile::encodeName(numerado(n + 1)).constData()) != 0)
            qCWarning(lcTrilha).noquote() << QStringLiteral("Rotação da trilha: \"%1\" não renomeado: %2")
                                                 .arg(numerado(n), textoErrno(errno));
    if (::rename(QFile::encodeName(atual).constData(), QFile::encodeName(numerado(1)).constData()) != 0)
        qCWarning(lcTrilha).noquote()
            << QStringLiteral("Rotação da trilha: \"%1\" não renomeado: %2").arg(atual, textoErrno(errno));
}

QString ArquivoTrilha::gravaLinha(const QByteArray& linha) {
    // Checked for every event, so a folder deleted while the station runs is created again.
    if (const QString problema = preparaPasta(configuracao_.pasta); !problema.isEmpty())
        return problema;
    const QByteArray nome = QFile::encodeName(arquivo());
    struct stat info {};
    // With a limit of 100 and 90 bytes in the file, a line of 10 still fits and one of 11 rotates.
    // An empty or missing file never rotates, so a line longer than the limit is written whole.
    if (::lstat(nome.constData(), &info) == 0 && info.st_size > 0 &&
        info.st_size + linha.size() > configuracao_.tamanhoMaximo)
        roda();
    // Opened anew for each line: after a rotation the name is free and O_CREAT starts the next
    // file. A symbolic link at that name makes the open fail.
    const int fd = ::open(nome.constData(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return textoErrno(errno);
    const char* dados = linha.constData();
    qsizetype resta = linha.size();
    QString falha;
    // A write may take only part of the line, so the loop continues from the first unwritten byte.
    // EINTR means nothing was written, and the same bytes are tried again.
    while (resta > 0) {
        const ssize_t n = ::write(fd, dados, static_cast<size_t>(resta));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            falha = textoErrno(errno);
            break;
        }
        dados += n;
        resta -= n;
    }
    if (falha.isEmpty() && ::fdatasync(fd) != 0)
        falha = textoErrno(errno);
    // Closed on every path, but its error counts only when nothing failed earlier, which keeps the
    // first cause.
    if (::close(fd) != 0 && falha.isEmpty())
        falha = textoErrno(errno);
    return falha;
}
