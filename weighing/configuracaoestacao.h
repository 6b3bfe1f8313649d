#pragma once

#include <QString>

// Installation settings and files of the weighing station.
//
//   setting                 key in the file   environment        default
//   OK sound after a        sounds/ok         PESAGEM_SOUND_OK   /var/lib/pesagem/work/ok.wav
//   confirmation (wave)
//   period of the grids'    station/grid_refresh_ms  PESAGEM_GRID_REFRESH_MS  5000
//   whole re-read (ms; 0: none; other stations' weighings appear within it)
//
// The printer-port choice lives in PORTIMPRESSORA.INI of the configuration folder (the folder that
// also holds PORT.INI, see devices/README.md): section = the station's form name, key
// "PORTIMPRESSORA".
namespace configuracao_estacao {

inline constexpr const char* kChaveSomOK = "sounds/ok";
inline constexpr const char* kVariavelSomOK = "PESAGEM_SOUND_OK";
inline constexpr const char* kSomOKPadrao = "/var/lib/pesagem/work/ok.wav";
inline constexpr const char* kChaveIntervaloGrades = "station/grid_refresh_ms";
inline constexpr const char* kVariavelIntervaloGrades = "PESAGEM_GRID_REFRESH_MS";
inline constexpr int kIntervaloGradesPadraoMs = 5000;
inline constexpr const char* kArquivoPortaImpressora = "PORTIMPRESSORA.INI";
inline constexpr const char* kChavePortaImpressora = "PORTIMPRESSORA";

// Full path of the OK wave file (read at each call).
QString arquivoSomOK();
// Milliseconds between the grids' whole re-reads: a whole number of at least 0, else the default
// (read at each call).
int intervaloGradesMs();
// Full path of PORTIMPRESSORA.INI in the configuration folder.
QString arquivoPortaImpressora();

} // namespace configuracao_estacao
