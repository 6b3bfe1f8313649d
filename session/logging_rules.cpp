/*
 * Reduces the configured logging rules to those of the library's own categories and installs the
 * rest in Qt's process-wide filter.
 */
#include "session/logging_rules.h"

#include "session/installation_settings.h"
#include "session/u_zelta.h"

#include <QRegularExpression>
#include <QStringList>

Q_LOGGING_CATEGORY(lcSession, "pesagem.session", QtWarningMsg)

QString terminalParaRegistro() {
    return QStringLiteral("Terminal %1:").arg(NomeEstacao());
}

QString installationLoggingRules() {
    const QString texto = InstallationSettings::value(QStringLiteral("log/rules"), "PESAGEM_LOG_RULES");
    QStringList kept;
    for (const QString& part :
         texto.split(QRegularExpression(QStringLiteral("[;\\r\\n]")), Qt::SkipEmptyParts)) {
        const QString rule = part.trimmed();
        // The character after the name matters: "pesagem=false" passes, "pesagemx.debug=true" does
        // not.
        if (rule.startsWith(QLatin1String("pesagem.")) || rule.startsWith(QLatin1String("pesagem=")))
            kept << rule;
    }
    return kept.join(QLatin1Char('\n'));
}

void applyInstallationLoggingRules() {
    const QString rules = installationLoggingRules();
    // Even an empty string would replace rules set earlier through setFilterRules, so the call is
    // skipped.
    if (!rules.isEmpty())
        QLoggingCategory::setFilterRules(rules);
}
