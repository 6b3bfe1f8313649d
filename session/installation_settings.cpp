#include "installation_settings.h"

#include <QDir>
#include <QSettings>
#include <QStandardPaths>

QString InstallationSettings::settingsFilePath() {
    const QString fromEnvironment = qEnvironmentVariable("PESAGEM_SETTINGS");
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("pesagem/pesagem.ini"));
}

QString InstallationSettings::value(const QString& fileKey, const char* environmentName, const QString& fallback) {
    const QString fromEnvironment = qEnvironmentVariable(environmentName);
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    const QSettings file(settingsFilePath(), QSettings::IniFormat);
    return file.value(fileKey, fallback).toString();
}

InstallationSettings InstallationSettings::load() {
    InstallationSettings s;
    s.driver = value(QStringLiteral("database/driver"), "PESAGEM_DB_DRIVER", QStringLiteral("SQLITE")).toUpper();
    s.server = value(QStringLiteral("database/server"), "PESAGEM_DB_SERVER");
    s.user = value(QStringLiteral("database/user"), "PESAGEM_DB_USER");
    s.password = value(QStringLiteral("database/password"), "PESAGEM_DB_PASSWORD");
    s.rolePassword = value(QStringLiteral("database/role_password"), "PESAGEM_DB_ROLE_PASSWORD");
    s.sqliteExtension = value(QStringLiteral("database/sqlite_extension"), "PESAGEM_SQLITE_EXTENSION");
    return s;
}
