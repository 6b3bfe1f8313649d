#pragma once

#include "feedback.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <utility>
#include <vector>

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

struct Caixa {
    QString tipo;
    QString titulo;
    QString texto;
};

// Feedback that records the boxes instead of showing them.
class FeedbackGravado final : public ui::Feedback {
public:
    FeedbackGravado() : escopo_(*this) {}
    void warningBox(const QString& t, const QString& x, QWidget*) override { caixas.push_back({"warning", t, x}); }
    void errorBox(const QString& t, const QString& x, QWidget*) override { caixas.push_back({"error", t, x}); }
    void informationBox(const QString& t, const QString& x, QWidget*) override { caixas.push_back({"info", t, x}); }
    bool playWave(const QString&) override { return true; }
    void beep() override {}

    std::vector<Caixa> caixas;

private:
    ui::ScopedFeedback escopo_;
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
