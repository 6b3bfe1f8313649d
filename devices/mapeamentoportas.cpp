/*
 * Resolves configured port names to device paths, decides which names may be used, and lists the
 * machine's serial devices. A parsed map of upper-cased names to paths is the shared ground:
 * resolution looks there first, and rules for absolute paths and COM numbers apply after a miss.
 * The permission check consults the same map, then falls back to the device listing handed to it
 * as a callback. The overloads without a map argument build one from the settings at each call, so
 * nothing is cached between calls.
 */
#include "devices/mapeamentoportas.h"

#include "session/installation_settings.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <utility>
#include <vector>

namespace devices {
namespace {

// The entry of folder `pasta` named `nome`: as written when it exists, else the one entry whose
// name differs only in case. Empty when there is none, or several that differ only in case.
QString entradaSemCaixa(const QString& pasta, const QString& nome) {
    if (QFileInfo::exists(QDir(pasta).filePath(nome)))
        return nome;
    // Device nodes are neither regular files nor folders, so QDir lists them just because System
    // is asked for; it also lets dangling links in, which the final existence check of
    // resolveSemCaixa rejects.
    const QStringList entradas =
        QDir(pasta).entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    QString achada;
    for (const QString& entrada : entradas) {
        if (entrada.compare(nome, Qt::CaseInsensitive) != 0)
            continue;
        // A second match makes the name ambiguous, and the empty result has the caller keep the
        // path as written rather than pick a device by listing order.
        if (!achada.isEmpty())
            return {};
        achada = entrada;
    }
    return achada;
}

// The existing path that `caminho` (absolute) names when each of its components is compared without
// regard to case; `caminho` itself when no such path exists.
QString resolveSemCaixa(const QString& caminho) {
    if (QFileInfo::exists(caminho))
        return caminho;
    QString resolvido = QStringLiteral("/");
    // Each component is looked up inside the folder already corrected: "/DEV/TTYS0" grows from "/"
    // to "/dev" and then "/dev/ttyS0". Empty parts are skipped, so doubled slashes vanish.
    for (const QString& componente : caminho.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        QString entrada = componente;
        if (componente != QLatin1String(".") && componente != QLatin1String("..")) {
            entrada = entradaSemCaixa(resolvido, componente);
            if (entrada.isEmpty())
                return caminho;
        }
        resolvido = QDir(resolvido).filePath(entrada);
    }
    // Each component found is not yet a path that exists ("file/.." is none).
    return QFileInfo::exists(resolvido) ? resolvido : caminho;
}

// n - 1 of a whole number n >= 1 written in decimal without leading zeros, however long.
QString antecessor(QString n) {
    qsizetype i = n.size() - 1;
    // Borrows through trailing zeros on the text itself, so no integer type can overflow: "100"
    // becomes "199", then "099", and the leading zero is dropped to give "99". The loop stops
    // inside the string because the first digit is not zero; "1" gives "0", which the size test
    // keeps.
    while (n[i] == QLatin1Char('0')) {
        n[i] = QLatin1Char('9');
        --i;
    }
    n[i] = QChar(static_cast<char16_t>(n[i].unicode() - 1));
    if (n.size() > 1 && n.front() == QLatin1Char('0'))
        n.remove(0, 1);
    return n;
}

} // namespace

MapeamentoPortas::MapeamentoPortas(const QString& definicao) {
    qsizetype inicio = 0;
    // The extra pass at i == size closes the last entry, which has no separator after it; the
    // bounds test must come first so that the index stays valid.
    for (qsizetype i = 0; i <= definicao.size(); ++i) {
        if (i < definicao.size() && definicao[i] != QLatin1Char(';') && definicao[i] != QLatin1Char(','))
            continue;
        const QStringView entrada = QStringView(definicao).mid(inicio, i - inicio);
        // Advanced before the checks below, so a skipped entry does not run into the next one.
        inicio = i + 1;
        const qsizetype igual = entrada.indexOf(QLatin1Char('='));
        if (igual <= 0)
            continue;
        const QStringView nome = entrada.left(igual).trimmed();
        const QStringView caminho = entrada.mid(igual + 1).trimmed();
        // A repeated name replaces the earlier path: "COM1=/a;com1=/b" leaves /b under COM1.
        if (!nome.isEmpty() && !caminho.isEmpty())
            entradas_.insert(nome.toString().toUpper(), caminho.toString());
    }
}

MapeamentoPortas MapeamentoPortas::atual() {
    return MapeamentoPortas(
        InstallationSettings::value(QStringLiteral("devices/port_map"), "PESAGEM_PORT_MAP"));
}

QString MapeamentoPortas::caminho(const QString& nomePorta) const {
    QString nome = nomePorta.trimmed();
    if (nome.startsWith(QLatin1String("\\\\.\\")))
        nome = nome.mid(4);
    // Looked up ahead of the rules below, so an entry can redirect a COM name or an absolute path;
    // its path is returned without the case search.
    const auto entrada = entradas_.constFind(nome.toUpper());
    if (entrada != entradas_.constEnd())
        return *entrada;
    if (nome.startsWith(QLatin1Char('/')))
        return resolveSemCaixa(nome);
    static const QRegularExpression com(QStringLiteral("^COM([1-9][0-9]*)$"),
                                        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = com.match(nome);
    if (m.hasMatch())
        return QStringLiteral("/dev/ttyS") + antecessor(m.captured(1));
    return nome;
}

QString MapeamentoPortas::entrada(const QString& nome) const {
    // Unlike caminho, this keeps a "\\.\" prefix as part of the name. Stored paths are not empty,
    // so an empty result means no entry.
    return entradas_.value(nome.trimmed().toUpper());
}

bool MapeamentoPortas::nomeia(const QString& nomeOuCaminho) const {
    const QString nome = nomeOuCaminho.trimmed();
    // Names compare in upper case, but paths must match in exact letter case.
    return entradas_.contains(nome.toUpper()) ||
           std::find(entradas_.cbegin(), entradas_.cend(), nome) != entradas_.cend();
}

QString caminhoDispositivo(const QString& nomePorta) {
    return MapeamentoPortas::atual().caminho(nomePorta);
}

bool portaSerialPermitida(const QString& nomePorta) {
    return portaSerialPermitida(nomePorta, MapeamentoPortas::atual(),
                                [] { return portasSeriaisDaMaquina(); });
}

bool portaSerialPermitida(const QString& nomePorta, const MapeamentoPortas& mapa,
                          const std::function<QStringList()>& portasDaMaquina) {
    QString nome = nomePorta.trimmed();
    if (nome.startsWith(QLatin1String("\\\\.\\")))
        nome = nome.mid(4);
    if (nome.isEmpty())
        return false;
    static const QRegularExpression com(QStringLiteral("^COM[1-9][0-9]*$"),
                                        QRegularExpression::CaseInsensitiveOption);
    if (com.match(nome).hasMatch() || mapa.nomeia(nome))
        return true;
    // Compared as full text in exact case, with no case search.
    return portasDaMaquina().contains(nome);
}

namespace {

// Entries "<prefixo><n>" of `pasta`, by n.
QStringList numerados(const QDir& pasta, const QString& prefixo) {
    static const QRegularExpression digitos(QStringLiteral("^[0-9]+$"));
    // Sorting by number puts ttyUSB2 before ttyUSB10, which name order would reverse.
    std::vector<std::pair<qlonglong, QString>> achados;
    for (const QString& nome :
         pasta.entryList({prefixo + QLatin1Char('*')}, QDir::System | QDir::Files | QDir::NoDotAndDotDot)) {
        const QString numero = nome.mid(prefixo.size());
        if (digitos.match(numero).hasMatch())
            achados.emplace_back(numero.toLongLong(), nome);
    }
    std::sort(achados.begin(), achados.end());
    QStringList r;
    for (const auto& [numero, nome] : achados)
        r << pasta.filePath(nome);
    return r;
}

} // namespace

QStringList portasSeriaisDaMaquina(const QString& raiz, qsizetype tamanhoMaximo) {
    const QDir dev(raiz);
    QStringList portas;
    QStringList alcancados; // canonical paths of the devices named so far
    const QDir porId(dev.filePath(QStringLiteral("serial/by-id")));
    QStringList longos; // devices of by-id names too long to be stored
    for (const QString& nome :
         porId.entryList(QDir::System | QDir::Files | QDir::NoDotAndDotDot, QDir::Name)) {
        const QString caminho = porId.filePath(nome);
        const QString alvo = QFileInfo(caminho).canonicalFilePath();
        // A dangling link has no canonical path, and of several links to one device the first by
        // name is kept.
        if (alvo.isEmpty() || alcancados.contains(alvo))
            continue;
        alcancados << alvo;
        if (caminho.size() <= tamanhoMaximo)
            portas << caminho;
        else
            longos << alvo;
    }
    for (const char* familia : {"ttyUSB", "ttyACM"})
        for (const QString& caminho : numerados(dev, QString::fromLatin1(familia))) {
            const QString alvo = QFileInfo(caminho).canonicalFilePath();
            // A device whose by-id path was too long is listed here under its short name, at its
            // numeric place.
            if (!alcancados.contains(alvo) || longos.contains(alvo))
                portas << caminho;
        }
    portas << numerados(dev, QStringLiteral("ttyS"));
    return portas;
}

} // namespace devices
