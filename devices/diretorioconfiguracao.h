#pragma once

#include <QLoggingCategory>
#include <QString>

#include <stdexcept>

Q_DECLARE_LOGGING_CATEGORY(lcDispositivos)

// No private configuration folder could be found or made.
class ErroPastaConfiguracao : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// The workstation's configuration folder, with a trailing "/": environment PESAGEM_CONFIG_DIR, else
// the key "devices/config_dir" of the installation settings file, else "TAVORIN" inside the
// user's temporary folder. The parents of a configured folder are created when missing; the folder
// itself must be the user's own (devices::pastaPrivada: created 0700, never a symbolic link, owned
// by the user, closed to others), since it holds the port files that choose the devices the station
// listens to and the printer port it writes to. A folder that fails the check (planted by another
// user in the shared temporary folder, a symbolic link, a file) is left untouched: a warning naming
// it goes to the log category "pesagem.devices" and the user's private runtime folder
// (XDG_RUNTIME_DIR) + "TAVORIN/" is used instead, under the same check. Throws
// ErroPastaConfiguracao when neither passes.
QString DiretorioConfiguracao();
