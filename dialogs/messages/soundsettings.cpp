/*
 * Looks up the error sound path, treating a blank setting like a missing one and using the
 * default.
 */
#include "messages/soundsettings.h"

#include "session/installation_settings.h"

namespace ui {

QString SoundSettings::errorSound() {
    const QString configured =
        InstallationSettings::value(QString::fromLatin1(errorSoundKey), errorSoundVariable).trimmed();
    return configured.isEmpty() ? QString::fromLatin1(defaultErrorSound) : configured;
}

} // namespace ui
