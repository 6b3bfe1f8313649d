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

namespace {

QString valueIn(const QSettings& file, const QString& fileKey, const char* environmentName,
                const QString& fallback) {
    const QString fromEnvironment = qEnvironmentVariable(environmentName);
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return file.value(fileKey, fallback).toString();
}

} // namespace

QString InstallationSettings::value(const QString& fileKey, const char* environmentName,
                                    const QString& fallback) {
    const QSettings file(settingsFilePath(), QSettings::IniFormat);
    return valueIn(file, fileKey, environmentName, fallback);
}

InstallationSettings InstallationSettings::load() {
    const QSettings file(settingsFilePath(), QSettings::IniFormat);
    const auto read = [&file](const char* fileKey, const char* environmentName,
                              const QString& fallback = {}) {
        return valueIn(file, QLatin1String(fileKey), environmentName, fallback);
    };
    InstallationSettings s;
    s.driver = read("database/driver", "PESAGEM_DB_DRIVER", QStringLiteral("SQLITE")).toUpper();
    s.server = read("database/server", "PESAGEM_DB_SERVER");
    s.user = read("database/user", "PESAGEM_DB_USER");
    s.password = read("database/password", "PESAGEM_DB_PASSWORD");
    s.rolePassword = read("database/role_password", "PESAGEM_DB_ROLE_PASSWORD");
    s.sqliteExtension = read("database/sqlite_extension", "PESAGEM_SQLITE_EXTENSION");
    return s;
}
