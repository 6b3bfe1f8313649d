#pragma once

#include <QString>

namespace ui {

// Installation setting for the message forms' error sound, from the installation settings (the
// settings file and the environment, which wins; session/installation_settings.h).
//
//   key in the file   environment          meaning
//   sounds/erro       PESAGEM_SOUND_ERRO   full path of the error wave file
//
// Default: /var/lib/pesagem/work/Erro.wav (the workstation's work folder, which on the original
// workstations was "C:\Work"). The value is read at every call, so a changed setting takes effect
// at the next message.
class SoundSettings {
  public:
    static constexpr const char* errorSoundKey = "sounds/erro";
    static constexpr const char* errorSoundVariable = "PESAGEM_SOUND_ERRO";
    static constexpr const char* defaultErrorSound = "/var/lib/pesagem/work/Erro.wav";

    static QString errorSound();
};

} // namespace ui
