#include "soundsettings.h"

#include <QtGlobal>

namespace ui {

QString SoundSettings::errorSound() {
    const QString configured = qEnvironmentVariable(errorSoundVariable).trimmed();
    return configured.isEmpty() ? QString::fromLatin1(defaultErrorSound) : configured;
}

} // namespace ui
