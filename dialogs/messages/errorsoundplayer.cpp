/*
 * Picks the sound file for a message form and hands it to the feedback layer, containing every
 * exception on the way.
 */
#include "messages/errorsoundplayer.h"

#include "core/feedback.h"
#include "messages/soundsettings.h"

#include <QFileInfo>

namespace ui {

ErrorSoundPlayer::ErrorSoundPlayer(QObject* parent, const QString& fileName)
    : QObject(parent), fileName_(fileName) {
    setObjectName(QStringLiteral("PlayerErro"));
}

QString ErrorSoundPlayer::fileName() const {
    // Resolved at each call, so a player without its own file follows a changed setting.
    return fileName_.isEmpty() ? SoundSettings::errorSound() : fileName_;
}

void ErrorSoundPlayer::play() noexcept {
    try {
        const QString path = fileName();
        enabled_ = QFileInfo::exists(path);
        playErrorSound(path); // beeps when the file is missing or cannot be played
    } catch (...) {
    }
}

} // namespace ui
