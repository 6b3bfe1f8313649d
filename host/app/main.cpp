// The host program: opens the plant database, writes the session rows, loads the weighing-check
// library at run time and opens the check list through the library's exports.

#include "detect_scale.h"
#include "host_database.h"
#include "host_options.h"
#include "pesagem.h"

#include "error.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <QWidget>

#include <dlfcn.h>

#include <cstdio>
#include <stdexcept>

namespace {

QString defaultLibraryPath() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&defaultLibraryPath), &info) && info.dli_fname)
        return QFileInfo(QString::fromLocal8Bit(info.dli_fname))
            .dir()
            .filePath(QStringLiteral("libpesagem.so"));
    return QStringLiteral("libpesagem.so");
}

// Saves a picture of the library's open screen and closes it, once it has been painted.
void scheduleScreenshot(const QString& path, int delayMs) {
    QTimer::singleShot(delayMs, [path] {
        QWidget* screen = QApplication::activeModalWidget();
        if (!screen)
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->isVisible())
                    screen = w;
        if (!screen) {
            std::fprintf(stderr, "No screen to capture\n");
            return;
        }
        if (!screen->grab().save(path))
            std::fprintf(stderr, "Could not save %s\n", qPrintable(path));
        else
            std::printf("Saved %s (%s)\n", qPrintable(path), qPrintable(screen->windowTitle()));
        screen->close();
    });
}

struct LibraryHandle {
    void* handle = nullptr;
    ~LibraryHandle() {
        if (handle)
            dlclose(handle);
    }
};

template <class F> F symbol(void* library, const char* name) {
    void* address = dlsym(library, name);
    if (!address)
        throw std::runtime_error(std::string("export not found: ") + name);
    return reinterpret_cast<F>(address);
}

int run(const HostOptions& options) {
    std::unique_ptr<db::Connection> connection = openHostDatabase(options);
    setSessionCompany(*connection, options.company);
    const QString server = options.database.isEmpty()
                               ? QDir(options.plantDir).filePath(QStringLiteral("plant.db"))
                               : withoutSecrets(options.database);
    writeSessionRows(*connection, options, server);

    LibraryHandle library;
    const QString path = options.library.isEmpty() ? defaultLibraryPath() : options.library;
    library.handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!library.handle)
        throw std::runtime_error(std::string("cannot load the library: ") + dlerror());
    const auto dbSync = symbol<PesagemDBSyncFn>(library.handle, "DBSync");
    const auto open = symbol<PesagemOpenFn>(library.handle, "Ex_F_PesagemConferenciaCarcaca");
    const auto libExit = symbol<PesagemLibExitFn>(library.handle, "LibExit");

    const PesagemDatabaseHandle handle{options.database.isEmpty() ? PESAGEM_BACKEND_SQLITE
                                                                  : PESAGEM_BACKEND_POSTGRESQL,
                                       connection->nativeHandle()};
    dbSync(0, &handle, 0);
    if (!options.screenshot.isEmpty())
        scheduleScreenshot(options.screenshot, options.screenshotDelayMs);
    open(0, options.modal ? 1 : 0);
    if (!options.modal && QCoreApplication::instance())
        QCoreApplication::exec(); // the list runs until its window is closed
    libExit();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (isDetectScaleCommand(argc, argv))
        return runDetectScale(argc, argv);
    try {
        HostOptions options = parseHostOptions(argc, argv);
        if (options.help) {
            std::fputs(hostUsage(), stdout);
            std::fputs(detectScaleUsage(), stdout);
            return 0;
        }
        if (options.askPassword)
            options.password = askPassword();
        return run(options);
    } catch (const db::Error& e) {
        std::fprintf(stderr, "pesagem_host: %s\n", qPrintable(e.message()));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "pesagem_host: %s\n%s", e.what(), hostUsage());
    }
    return 1;
}
