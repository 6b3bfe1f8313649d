#pragma once

#include "testsupport/scoped_environment.h"

#include <QString>
#include <QTemporaryDir>

namespace devicestest {

// A configuration folder of its own (PESAGEM_CONFIG_DIR) for one test.
class PastaConfiguracao {
  public:
    PastaConfiguracao() : variavel_("PESAGEM_CONFIG_DIR", dir_.path().toLocal8Bit()) {}
    QString caminho() const { return dir_.path() + QLatin1Char('/'); }

  private:
    QTemporaryDir dir_;
    testsupport::ScopedEnvironment variavel_;
};

} // namespace devicestest
