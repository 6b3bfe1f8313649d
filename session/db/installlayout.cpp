/*
 * Finds the file that a code address was loaded from and, from its place in the installed folder
 * layout, the program's private library folder, or an empty string when that layout is not
 * recognised.
 */
#include "db/installlayout.h"

#include <QDir>
#include <QFileInfo>

#include <dlfcn.h>

namespace install {

QString loadedFile(const void* address) {
    Dl_info info{};
    QString path;
    if (dladdr(address, &info) && info.dli_fname)
        path = QFile::decodeName(info.dli_fname);
    // For the program itself the loader gives argv[0], which a program started through PATH has
    // without a folder.
    if (!path.contains(QLatin1Char('/')))
        path = QStringLiteral("/proc/self/exe");
    return QFileInfo(path).canonicalFilePath();
}

QString installedLibraryFolder(const void* address) {
    const QString file = loadedFile(address);
    if (file.isEmpty())
        return {};
    // Both paths are canonical, so symbolic links do not hide a match; the added "/" keeps a
    // sibling such as "build2" from matching "build".
    const QString buildTree = QFileInfo(QStringLiteral(PESAGEM_BUILD_TREE)).canonicalFilePath();
    if (!buildTree.isEmpty() && file.startsWith(buildTree + QLatin1Char('/')))
        return {};
    const QString folder = QFileInfo(file).absolutePath();
    for (const QString& layoutFolder :
         {QStringLiteral(PESAGEM_INSTALL_BINDIR), QStringLiteral(PESAGEM_INSTALL_PKGLIBDIR)}) {
        const QString suffix = QLatin1Char('/') + layoutFolder;
        if (folder.endsWith(suffix)) {
            // With layout folders "bin" and "lib/app", "/usr/bin" loses "/bin" and leads to
            // "/usr/lib/app".
            const QString candidate =
                QDir(folder.chopped(suffix.size())).filePath(QStringLiteral(PESAGEM_INSTALL_PKGLIBDIR));
            if (QFileInfo(candidate).isDir())
                return QDir::cleanPath(candidate);
        }
    }
    return {};
}

} // namespace install
