/*
 * Fetches the device settings from the installation settings at each call and keeps no copy, so a
 * caller that stores a result must ask again to see a change. The two durations share one parser;
 * the flag is compared as text.
 */
#include "devices/configuracaodispositivos.h"

#include "session/installation_settings.h"

namespace devices {
namespace {

// A positive whole number of milliseconds, else the default.
int milissegundos(const char* chave, const char* ambiente, int padrao) {
    bool ok = false;
    const int valor = InstallationSettings::value(QString::fromLatin1(chave), ambiente).trimmed().toInt(&ok);
    // Empty text, "2s" or a number too large for int leave ok false and give padrao, as "0" and
    // "-5" do.
    return ok && valor > 0 ? valor : padrao;
}

} // namespace

int limiteSemLeituraMs() {
    return milissegundos("devices/scale_no_reading_ms", "PESAGEM_SCALE_NO_READING_MS",
                         kLimiteSemLeituraPadraoMs);
}

bool contaLeiturasComMarcador() {
    const QString valor = InstallationSettings::value(QStringLiteral("devices/scale_count_with_marker"),
                                                      "PESAGEM_SCALE_COUNT_WITH_MARKER")
                              .trimmed();
    return valor == QLatin1String("1") || valor.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

int janelaSondagemMs() {
    return milissegundos("devices/probe_window_ms", "PESAGEM_PROBE_WINDOW_MS", kJanelaSondagemPadraoMs);
}

} // namespace devices
