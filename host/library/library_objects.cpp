#include "host/library/library_objects.h"

#include "labels/tgeraetiquetatesteira.h"

#include "core/errorhandler.h"
#include "core/feedback.h"
#include "core/gridtexts.h"
#include "erro/tf_erro.h"
#include "feedback/systemfeedback.h"
#include "forms/languagedispatcher.h"
#include "pesquisa/tf_pesquisaglobal.h"
#include "pesquisa/tf_pesquisaglobal5.h"
#include "pesquisa/tf_pesquisaglobal5report.h"
#include "session/installation_settings.h"
#include "session/logging_rules.h"
#include "session/tdatamodule_library.h"

#include "db/error.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include <clocale>
#include <memory>
#include <stdexcept>
#include <string>

ui::TF_PesquisaGlobal* F_PesquisaGlobal = nullptr;
ui::TF_PesquisaGlobal2* F_PesquisaGlobal2 = nullptr;
ui::TF_PesquisaGlobal5* F_PesquisaGlobal5 = nullptr;
ui::TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report = nullptr;
ui::TF_Erro* F_Erro = nullptr;
ui::LanguageDispatcher* siLangDispatcher_Main = nullptr;

Q_LOGGING_CATEGORY(lcHost, "pesagem.host", QtWarningMsg)

namespace library {
namespace {

// The application object the library created because the host had none; freed by exit().
std::unique_ptr<QApplication>& ownApplication() {
    static std::unique_ptr<QApplication> application;
    return application;
}

bool& isLoaded() {
    static bool value = false;
    return value;
}

QString& firstLoadError() {
    static QString message;
    return message;
}

template <class T> void release(T*& variable) {
    T* object = variable;
    variable = nullptr; // the variable is empty before its object goes
    delete object;
}

// Creates the library's own application object. On Unix Qt's application object adopts the
// environment's C-level locale (setlocale(LC_ALL, "")) as it starts; a host that runs with another
// one (the "C" locale of a program that never chose, or a locale of its own choosing) gets its own
// back at once, so that its printf and strtod read and write numbers as before the library came.
void createOwnApplication() {
    const char* current = std::setlocale(LC_ALL, nullptr);
    const std::string hostLocale = current ? current : "C";
    static int argc = 1;
    static char name[] = "pesagem";
    static char* argv[] = {name, nullptr};
    ownApplication() = std::make_unique<QApplication>(argc, argv);
    const char* now = std::setlocale(LC_ALL, nullptr);
    if (!now || hostLocale != now)
        std::setlocale(LC_ALL, hostLocale.c_str());
}

// The database kinds the library knows; any other setting is an installation error that the host
// must hear of at its first call, not a log-in of the wrong kind later.
void checkDatabaseDriver() {
    const QString driver = InstallationSettings::value(QStringLiteral("database/driver"), "PESAGEM_DB_DRIVER",
                                                       QStringLiteral("SQLITE"))
                               .toUpper();
    if (driver != QLatin1String("SQLITE") && driver != QLatin1String("POSTGRESQL"))
        throw db::Error(
            QStringLiteral("Driver de banco de dados desconhecido na configuração: %1.").arg(driver));
}

void releaseObjects() {
    release(F_PesquisaGlobal);
    release(F_PesquisaGlobal2);
    release(F_PesquisaGlobal5);
    release(F_PesquisaGlobal5Report);
    // The default handling comes back before the error form goes.
    ui::setErrorHandler({});
    release(F_Erro);
    siLangDispatcher_Main = nullptr;
    release(DataModule_Library);
}

void runLoad() {
    if (!QCoreApplication::instance())
        createOwnApplication();
    applyInstallationLoggingRules();
    checkDatabaseDriver();
    // The search dialogs and the error form work on the library's database object at the time of
    // each use (the data module comes after them).
    const auto dataBase = []() -> Database& { return Data_Base(); };
    F_PesquisaGlobal = new ui::TF_PesquisaGlobal(dataBase);
    F_PesquisaGlobal2 = new ui::TF_PesquisaGlobal2(dataBase);
    F_PesquisaGlobal5 = new ui::TF_PesquisaGlobal5(dataBase);
    F_PesquisaGlobal5Report = new ui::TF_PesquisaGlobal5Report(dataBase);
    F_Erro = new ui::TF_Erro(dataBase);
    DataModule_Library = new TDataModule_Library(QCoreApplication::instance());
    siLangDispatcher_Main = new ui::LanguageDispatcher(DataModule_Library);
    siLangDispatcher_Main->setObjectName(QStringLiteral("siLangDispatcher_Main"));
    // The plant's grid translation file, when the data module found one, gives the grids' own
    // texts; the translator goes with the data module.
    if (DataModule_Library->cxLocalizer.active()) {
        TDataModule_Library* module = DataModule_Library;
        auto* gridTexts = new ui::GridTextTranslator(
            [module](const QString& id) { return module->cxLocalizer.text(id, QString()); }, module);
        gridTexts->setObjectName(QStringLiteral("cxLocalizer"));
        QCoreApplication::installTranslator(gridTexts);
    }
}

void releaseApplication() {
    // The sound player goes before the application object it belongs to.
    ui::releaseFeedbackResources();
    ownApplication().reset();
}

} // namespace

void load() noexcept {
    if (isLoaded())
        return;
    // The library's boxes and sounds are the system's, whatever the load does next.
    ui::installSystemFeedback();
    try {
        runLoad();
        isLoaded() = true;
        qCInfo(lcHost) << "Biblioteca carregada";
    } catch (...) {
        if (firstLoadError().isEmpty())
            firstLoadError() = ui::exceptionMessage(std::current_exception());
        qCWarning(lcHost).noquote() << "Biblioteca não carregada:" << firstLoadError();
        releaseObjects();
    }
}

void exit() {
    if (!isLoaded()) {
        // A failed load keeps only its application object.
        releaseApplication();
        return;
    }
    // Label runs still printing work on the library's database object: they end first.
    TGeraEtiquetaTesteira::encerrarTodas();
    // Check lists opened without a modal session belong to the library's application object: they
    // (and the screens opened from them) are freed here, while the data module they work on is still
    // there, rather than left to an object that may outlive the library's code.
    QList<QPointer<QWidget>> forms;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->property("pesagemLibraryForm").toBool())
            forms.append(widget);
    for (const QPointer<QWidget>& form : forms)
        delete form.data();
    releaseObjects();
    isLoaded() = false;
    qCInfo(lcHost) << "Biblioteca encerrada";
    releaseApplication();
}

void installErrorForm() {
    ui::setErrorHandler([](const QString& message) {
        if (!F_Erro)
            throw std::logic_error("error form released");
        F_Erro->Translate(message);
    });
}

bool loaded() {
    return isLoaded();
}

QString loadError() {
    return firstLoadError();
}

QString notLoadedMessage() {
    const QString error = loadError();
    return error.isEmpty() ? QStringLiteral("Biblioteca não carregada.")
                           : QStringLiteral("Biblioteca não carregada: %1").arg(error);
}

} // namespace library
