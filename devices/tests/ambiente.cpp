/*
 * Sets an environment variable and, on destruction, restores its earlier value or removes it if it
 * was not set before.
 */
#include "ambiente.h"

namespace devicestest {

VariavelAmbiente::VariavelAmbiente(const char* nome, const QString& valor)
    : nome_(nome), existia_(qEnvironmentVariableIsSet(nome)), anterior_(qgetenv(nome)) {
    qputenv(nome, valor.toLocal8Bit());
}

VariavelAmbiente::~VariavelAmbiente() {
    if (existia_)
        qputenv(nome_, anterior_);
    else
        qunsetenv(nome_);
}

} // namespace devicestest
