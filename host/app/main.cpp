// The host program: opens the plant database, writes the session rows, loads the weighing-check
// library at run time and opens the check list through the library's exports.

#include "check/verificacaoterminal.h"
#include "host/app/detect_scale.h"
#include "host/app/host_database.h"
#include "host/app/host_options.h"
#include "pesagem.h"
#include "session/u_zelta.h"

#include "db/error.h"
#include "db/installlayout.h"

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

// Beside this program (the build tree), else in the package's library folder (an installation).
QString defaultLibraryPath() {
    // An address inside this program, from which both lookups below can tell the file it was
    // loaded from.
    const void* self = reinterpret_cast<const void*>(&defaultLibraryPath);
    const QString installed = install::installedLibraryFolder(self);
    if (!installed.isEmpty())
        return QDir(installed).filePath(QStringLiteral("libpesagem.so"));
    // Without a known file for that address the bare name is returned, and dlopen searches the
    // loader's library path, as it does for a name without a slash.
    const QString program = install::loadedFile(self);
    return program.isEmpty() ? QStringLiteral("libpesagem.so")
                             : QFileInfo(program).dir().filePath(QStringLiteral("libpesagem.so"));
}

// Saves a picture of the library's open screen and closes it, once it has been painted.
void scheduleScreenshot(const QString& path, int delayMs) {
    // The shot fires from an event loop, so run() must set it before the screen opens. A modal
    // window is taken first; without one the loop below has no break, so the last visible
    // top-level window wins.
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

// Unloads the library on each way out of run(), also by an exception. It is declared there after
// the connection, so it is destroyed first: the library is gone before the connection closes.
struct LibraryHandle {
    void* handle = nullptr;
    ~LibraryHandle() {
        if (handle)
            dlclose(handle);
    }
};

// F must be the export's exact function pointer type, since the cast cannot check it. run()
// resolves its three exports before calling the first, so a library that lacks one fails before
// its work starts.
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
    // RTLD_NOW resolves the library's undefined functions here, so a missing one fails with a
    // dlerror() text instead of in the middle of a weighing. RTLD_LOCAL keeps its symbols out of
    // the lookups of libraries loaded later.
    library.handle = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!library.handle)
        throw std::runtime_error(std::string("cannot load the library: ") + dlerror());
    const auto dbSync = symbol<PesagemDBSyncFn>(library.handle, "DBSync");
    const auto open = symbol<PesagemOpenFn>(library.handle, "Ex_F_PesagemConferenciaCarcaca");
    const auto libExit = symbol<PesagemLibExitFn>(library.handle, "LibExit");

    // The library gets the raw native handle while run() keeps the ownership, so the connection
    // has to stay open until libExit() has returned.
    const PesagemDatabaseHandle handle{options.database.isEmpty() ? PESAGEM_BACKEND_SQLITE
                                                                  : PESAGEM_BACKEND_POSTGRESQL,
                                       connection->nativeHandle()};
    dbSync(0, &handle, 0);
    if (!options.screenshot.isEmpty())
        scheduleScreenshot(options.screenshot, options.screenshotDelayMs);
    open(0, options.modal ? 1 : 0);
    // run() creates no application object of its own, so the loop is entered only when one exists
    // by now. A modal screen needs no loop here.
    if (!options.modal && QCoreApplication::instance())
        QCoreApplication::exec(); // the list runs until its window is closed
    libExit();
    return 0;
}

// --check: every check of the terminal, one line each; 1 when a needed one fails.
int runCheck(const HostOptions& options, int& argc, char** argv) {
    const QCoreApplication application(argc, argv);
    verificacao::Contexto contexto;
    contexto.estacao = NomeEstacao();
    contexto.empresa = options.company;
    contexto.abreConexao = [&options] {
        // A check never creates the demo plant: a missing one is the problem it reports.
        const QString mainFile = QDir(options.plantDir).filePath(QStringLiteral("plant.db"));
        if (options.database.isEmpty() && !QFileInfo::exists(mainFile))
            throw std::runtime_error(
                QStringLiteral("no plant at %1: give the plant with --database or --plant")
                    .arg(mainFile)
                    .toStdString());
        // The same opening steps as in run(), but without writeSessionRows(): a check leaves no
        // session rows of its own.
        std::unique_ptr<db::Connection> connection = openHostDatabase(options);
        setSessionCompany(*connection, options.company);
        return connection;
    };
    const std::vector<verificacao::Resultado> results = verificacao::verificaTerminal(contexto);
    for (const verificacao::Resultado& result : results)
        std::printf("%s\n", qPrintable(verificacao::linha(result)));
    const bool failed = verificacao::algumaFalha(results);
    std::printf(failed ? "Terminal %s: NOT READY (fix the FAIL lines)\n" : "Terminal %s: ready\n",
                qPrintable(contexto.estacao));
    return failed ? 1 : 0;
}

} // namespace

int main(int argc, char** argv) {
    // Looked at before parseHostOptions(), so the arguments of this command never reach the parser
    // of the host's options.
    if (isDetectScaleCommand(argc, argv))
        return runDetectScale(argc, argv);
    try {
        HostOptions options = parseHostOptions(argc, argv);
        if (options.help) {
            std::fputs(hostUsage(), stdout);
            std::fputs(detectScaleUsage(), stdout);
            return 0;
        }
        // Asked after the help exit, so --help does not prompt, and before both uses of the
        // database, since the check opens it with the same options.
        if (options.askPassword)
            options.password = askPassword();
        if (options.check)
            return runCheck(options, argc, argv);
        return run(options);
    } catch (const db::Error& e) {
        // A database error is printed alone; the other exceptions, bad options among them, are
        // followed by the usage text. Both end with exit code 1.
        std::fprintf(stderr, "pesagem_host: %s\n", qPrintable(e.message()));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "pesagem_host: %s\n%s", e.what(), hostUsage());
    }
    return 1;
}
