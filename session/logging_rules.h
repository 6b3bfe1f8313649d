#pragma once

#include <QLoggingCategory>
#include <QString>

// The data module's log ("pesagem.session"): attachments to the host's handle and log-ins of the
// library's own, never with a password. Quiet below warnings unless the rules switch it on.
Q_DECLARE_LOGGING_CATEGORY(lcSession)

// "Terminal <name>:" (NomeEstacao) for the log lines of layers that do not know the station.
QString terminalParaRegistro();

// The library's logging rules from the installation settings: key "log/rules" of the settings file
// (environment PESAGEM_LOG_RULES first; quote the value in the file, as INI splits a bare one at commas),
// in the syntax of QT_LOGGING_RULES (rules separated by ';' or line breaks, e.g.
// "pesagem.*.info=true;pesagem.db.debug=true"). Only rules for the library's own categories
// ("pesagem" and "pesagem.*") are kept; others are dropped, so the host's logging stays its own.
QString installationLoggingRules();
// Applies installationLoggingRules() with QLoggingCategory::setFilterRules when the key holds any
// (the environment's QT_LOGGING_RULES still wins, as Qt orders them); does nothing otherwise, so by
// default the host's process keeps its own rules. The library calls it when it is loaded.
void applyInstallationLoggingRules();
