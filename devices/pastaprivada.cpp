/*
 * Creates a folder if needed and checks its owner and mode through one open descriptor, not by its
 * path again.
 */
#include "devices/pastaprivada.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace devices {

bool pastaPrivada(const QString& caminho) {
    const QByteArray nome = QFile::encodeName(caminho);
    if (::mkdir(nome.constData(), 0700) != 0 && errno != EEXIST)
        return false;
    const int fd = ::open(nome.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat info {};
    bool privada = ::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid();
    // Any group or other bit counts: 0755 & 077 leaves 055, so the mode is narrowed, and a failed
    // change refuses the folder.
    if (privada && (info.st_mode & 077) != 0)
        privada = ::fchmod(fd, 0700) == 0;
    ::close(fd);
    return privada;
}

} // namespace devices
