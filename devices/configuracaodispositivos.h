#pragma once

// Installation settings of the devices (see devices/README.md). Each is read at its use: environment
// first, then the installation settings file, then the default.

namespace devices {

// Milliseconds without any text from a scale after which it counts as "no reading":
// PESAGEM_SCALE_NO_READING_MS, key devices/scale_no_reading_ms, default 2000.
inline constexpr int kLimiteSemLeituraPadraoMs = 2000;
int limiteSemLeituraMs();

// Milliseconds a port probe listens (its 31 reads are spread over this window):
// PESAGEM_PROBE_WINDOW_MS, key devices/probe_window_ms, default 600.
inline constexpr int kJanelaSondagemPadraoMs = 600;
int janelaSondagemMs();

// Whether a scale whose marker decides stability must also hold the weight for the parametrized count
// of identical readings (TBalanca::contaLeiturasComMarcador): PESAGEM_SCALE_COUNT_WITH_MARKER, key
// devices/scale_count_with_marker, "1" or "true" for yes; default no (the marker alone decides).
bool contaLeiturasComMarcador();

} // namespace devices
