#pragma once

#include <QLoggingCategory>
#include <QString>

Q_DECLARE_LOGGING_CATEGORY(lcInstallationSettings)

// Installation settings of the library: one settings file (INI) plus the environment, which wins.
// The file is $PESAGEM_SETTINGS, else "pesagem.ini" in the user's configuration folder
// (~/.config/pesagem/pesagem.ini). Secrets read here are never logged, shown or written back.
//
//   key in the file            environment                  meaning
//   database/driver            PESAGEM_DB_DRIVER            SQLITE or POSTGRESQL, for a log-in of the
//   library's own database/server            PESAGEM_DB_SERVER            SQLite main file or libpq
//   connection string database/user              PESAGEM_DB_USER              user of a log-in of the
//   library's own database/password          PESAGEM_DB_PASSWORD          its password database/role_password
//   PESAGEM_DB_ROLE_PASSWORD     password of the ERP role activated at log-in (Oracle)
//   database/sqlite_extension  PESAGEM_SQLITE_EXTENSION     the ERP extension loaded by SQLite connections
//   devices/port_map           PESAGEM_PORT_MAP             serial port names to device paths
//   (devices/mapeamentoportas.h) devices/config_dir         PESAGEM_CONFIG_DIR           the workstation's
//   configuration folder (devices/diretorioconfiguracao.h) devices/scale_no_reading_ms
//   PESAGEM_SCALE_NO_READING_MS ms without text before a scale reports no reading
//   (devices/configuracaodispositivos.h) devices/probe_window_ms    PESAGEM_PROBE_WINDOW_MS      ms a serial
//   port probe listens (devices/configuracaodispositivos.h) devices/scale_count_with_marker
//   PESAGEM_SCALE_COUNT_WITH_MARKER a marker's stable weight must also persist for the parametrized count
//   (devices/configuracaodispositivos.h) sounds/erro                PESAGEM_SOUND_ERRO the
//   message forms' error sound (dialogs/messages/soundsettings.h)
// The database keys are read by load(); the others through value() by their owners, at each use.
//
// The SQLite extension (setting or "EXTENSION" session row) is loaded only from the installation's
// folder: environment PESAGEM_SQLITE_EXTENSION_DIR, else the folder the build installs the ERP
// extension into (db::SqliteConnection::extensionFolder).
//
// Keep the file mode 0600: it holds the library's own log-in and the role password (load() warns
// when others may read it). The supervisor's password check (dialogs/password) opens its own
// connection on the plant's PostgreSQL server with only the typed password (no password file,
// PGPASSWORD or service password) and, when the server is on another machine, requires SCRAM bound
// to TLS (channel_binding=require, sslmode=require, and require_auth=scram-sha-256 with libpq 16 or
// later): such a server must offer TLS and keep the users' passwords as SCRAM-SHA-256, or the check
// fails; a server that asks for a cleartext or MD5 password never receives it.
class InstallationSettings {
  public:
    // Reads the database keys from the file (opened once) and the environment. When the file holds a
    // password (database/password, database/role_password) and users other than its owner may read
    // it, a warning naming the file and its mode (never the password) goes to the log category
    // "pesagem.session.settings". Keep the file mode 0600.
    static InstallationSettings load();

    QString driver;
    QString server;
    QString user;
    QString password;
    QString rolePassword;
    QString sqliteExtension;

    // A value by file key with its environment override, reading the file again at each call;
    // `fallback` when neither has it.
    static QString value(const QString& fileKey, const char* environmentName, const QString& fallback = {});
    static QString settingsFilePath();
};
