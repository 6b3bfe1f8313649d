#pragma once

#include <QString>

// The workstation's configuration folder, with a trailing "/": environment PESAGEM_CONFIG_DIR, else
// the key "devices/config_dir" of the installation settings file, else "TAVORIN" inside the
// user's temporary folder. Created, parents included, when missing.
QString DiretorioConfiguracao();
