#include "feedback/waveplayer.h"

#include <QFile>
#include <QSoundEffect>
#include <QUrl>
#include <QtEndian>

namespace ui {
namespace {

// Whether `path` holds a whole RIFF wave: its format chunk, then a data chunk that the file holds
// to its end. The sound effect's loader waits forever for the missing bytes of a cut-off file and
// then blocks every later release of a sound, so such a file is never handed to it.
bool isCompleteWave(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const qint64 size = file.size();
    const QByteArray riff = file.read(12);
    if (riff.size() != 12 || !riff.startsWith("RIFF") || riff.mid(8, 4) != "WAVE")
        return false;
    bool formatSeen = false;
    qint64 offset = 12;
    while (offset + 8 <= size) {
        if (!file.seek(offset))
            return false;
        const QByteArray header = file.read(8);
        if (header.size() != 8)
            return false;
        const qint64 chunkSize = qFromLittleEndian<quint32>(header.constData() + 4);
        const QByteArray id = header.left(4);
        if (id == "data")
            return formatSeen && offset + 8 + chunkSize <= size;
        if (id == "fmt ")
            formatSeen = chunkSize >= 16;
        offset += 8 + chunkSize + (chunkSize % 2);
    }
    return false;
}

} // namespace

WavePlayer::WavePlayer(std::function<void()> unplayable) : unplayable_(std::move(unplayable)) {}

WavePlayer::~WavePlayer() = default;

bool WavePlayer::play(const QString& path) {
    if (!isCompleteWave(path))
        return false;
    if (!effect_) {
        effect_ = std::make_unique<QSoundEffect>();
        QObject::connect(effect_.get(), &QSoundEffect::statusChanged, effect_.get(),
                         [this] { statusChanged(); });
    }
    // A play still loading is superseded by this one: only the last one sounds or is answered.
    playRequested_ = false;
    effect_->setSource(QUrl::fromLocalFile(path));
    if (effect_->status() == QSoundEffect::Error)
        return false;
    playRequested_ = true;
    effect_->play();
    if (effect_->status() == QSoundEffect::Ready)
        playRequested_ = false;
    return true;
}

bool WavePlayer::isLoading() const {
    return effect_ && effect_->status() == QSoundEffect::Loading;
}

void WavePlayer::release() {
    playRequested_ = false;
    effect_.reset();
}

void WavePlayer::statusChanged() {
    if (!playRequested_)
        return;
    switch (effect_->status()) {
    case QSoundEffect::Error:
        playRequested_ = false;
        try {
            if (unplayable_)
                unplayable_();
        } catch (...) {
            // A sound that cannot be made is no error of the caller's.
        }
        break;
    case QSoundEffect::Ready:
        playRequested_ = false;
        break;
    default:
        break;
    }
}

} // namespace ui
