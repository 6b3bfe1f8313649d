#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

namespace devicestest {

// Sets an environment variable for its lifetime.
class VariavelAmbiente {
public:
    VariavelAmbiente(const char* nome, const QString& valor);
    ~VariavelAmbiente();
    VariavelAmbiente(const VariavelAmbiente&) = delete;
    VariavelAmbiente& operator=(const VariavelAmbiente&) = delete;

private:
    const char* nome_;
    bool existia_;
    QByteArray anterior_;
};

// A configuration folder of its own (PESAGEM_CONFIG_DIR) for one test.
class PastaConfiguracao {
public:
    PastaConfiguracao() : variavel_("PESAGEM_CONFIG_DIR", dir_.path()) {}
    QString caminho() const { return dir_.path() + QLatin1Char('/'); }

private:
    QTemporaryDir dir_;
    VariavelAmbiente variavel_;
};

} // namespace devicestest
