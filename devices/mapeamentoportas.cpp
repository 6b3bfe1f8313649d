#include "mapeamentoportas.h"

#include "installation_settings.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace devices {

MapeamentoPortas::MapeamentoPortas(const QString& definicao) {
    static const QRegularExpression separador(QStringLiteral("[;,]"));
    for (const QString& entrada : definicao.split(separador, Qt::SkipEmptyParts)) {
        const qsizetype igual = entrada.indexOf(QLatin1Char('='));
        if (igual <= 0)
            continue;
        const QString nome = entrada.left(igual).trimmed().toUpper();
        const QString caminho = entrada.mid(igual + 1).trimmed();
        if (!nome.isEmpty() && !caminho.isEmpty())
            entradas_.insert(nome, caminho);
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
    const auto entrada = entradas_.constFind(nome.toUpper());
    if (entrada != entradas_.constEnd())
        return *entrada;
    if (nome.startsWith(QLatin1Char('/'))) {
        if (!QFileInfo::exists(nome) && QFileInfo::exists(nome.toLower()))
            return nome.toLower();
        return nome;
    }
    static const QRegularExpression com(QStringLiteral("^COM([1-9][0-9]*)$"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = com.match(nome);
    if (m.hasMatch())
        return QStringLiteral("/dev/ttyS%1").arg(m.captured(1).toLongLong() - 1);
    return nome;
}

QString caminhoDispositivo(const QString& nomePorta) { return MapeamentoPortas::atual().caminho(nomePorta); }

} // namespace devices
