/*
 * Resolves each setting by one rule, kept in valueIn(): a non-empty environment variable, then the
 * INI file, then the caller's fallback. load() applies it to the database keys through a single
 * QSettings object and ends by checking the file's permissions; value() applies it to one key at a
 * time.
 */
#include "session/installation_settings.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>

#include <sys/stat.h>

Q_LOGGING_CATEGORY(lcInstallationSettings, "pesagem.session.settings", QtWarningMsg)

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
    // A variable set to an empty string counts as unset, so the environment cannot blank out a
    // value the file holds.
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    // The fallback applies only when the key is absent; a key present with an empty value yields
    // an empty string.
    return file.value(fileKey, fallback).toString();
}

// The file holds secrets (the library's own log-in, the role password): say so when users other than
// its owner may read it. The secret itself is never named, only the file and its mode.
void warnWhenOthersMayRead(const QSettings& file) {
    bool secret = false;
    // Looks at the file alone, not at the resolved settings: a password given through the
    // environment is not exposed by the file's mode.
    for (const char* key : {"database/password", "database/role_password"})
        secret = secret || !file.value(QLatin1String(key)).toString().isEmpty();
    if (!secret)
        return;
    struct stat info {};
    // 077 covers the group and other bits: mode 0640 leaves 040 and warns, 0600 leaves 0 and
    // returns. A failing stat also returns without a warning.
    if (::stat(QFile::encodeName(file.fileName()).constData(), &info) != 0 || (info.st_mode & 077) == 0)
        return;
    qCWarning(lcInstallationSettings).noquote()
        << QStringLiteral("The installation settings file %1 holds a password and may be read by other users "
                          "(mode %2): make it private (chmod 600).")
               .arg(file.fileName())
               .arg(info.st_mode & 0777, 3, 8, QLatin1Char('0'));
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
    // Upper case lets "postgresql" match the exact comparison with "POSTGRESQL" in
    // TDataModule_Library's constructor.
    s.driver = read("database/driver", "PESAGEM_DB_DRIVER", QStringLiteral("SQLITE")).toUpper();
    s.server = read("database/server", "PESAGEM_DB_SERVER");
    s.user = read("database/user", "PESAGEM_DB_USER");
    s.password = read("database/password", "PESAGEM_DB_PASSWORD");
    s.rolePassword = read("database/role_password", "PESAGEM_DB_ROLE_PASSWORD");
    s.sqliteExtension = read("database/sqlite_extension", "PESAGEM_SQLITE_EXTENSION");
    warnWhenOthersMayRead(file);
    return s;
}
