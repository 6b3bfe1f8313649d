#include "library_objects.h"

#include "feedback.h"
#include "languagedispatcher.h"
#include "tdatamodule_library.h"

#include <QApplication>
#include <QWidget>
#include <QLocale>
#include <QPointer>

#include <memory>

QObject* F_PesquisaGlobal = nullptr;
QObject* F_PesquisaGlobal2 = nullptr;
QObject* F_PesquisaGlobal5 = nullptr;
QObject* F_PesquisaGlobal5Report = nullptr;
ui::LanguageDispatcher* siLangDispatcher_Main = nullptr;

namespace library {
namespace {

// The application object the library created because the host had none; freed by exit().
std::unique_ptr<QApplication>& ownApplication() {
    static std::unique_ptr<QApplication> application;
    return application;
}

QLocale& hostLocale() {
    static QLocale locale;
    return locale;
}

bool& isLoaded() {
    static bool value = false;
    return value;
}

QObject* createPlaceholder(const char* name) {
    auto* object = new QObject(QCoreApplication::instance());
    object->setObjectName(QLatin1String(name));
    return object;
}

template <class T> void release(T*& variable) {
    T* object = variable;
    variable = nullptr; // the variable is empty before its object goes
    delete object;
}

} // namespace

void load() {
    if (isLoaded())
        return;
    if (!QCoreApplication::instance()) {
        static int argc = 1;
        static char name[] = "pesagem";
        static char* argv[] = {name, nullptr};
        ownApplication() = std::make_unique<QApplication>(argc, argv);
    }
    F_PesquisaGlobal = createPlaceholder("F_PesquisaGlobal");
    F_PesquisaGlobal2 = createPlaceholder("F_PesquisaGlobal2");
    F_PesquisaGlobal5 = createPlaceholder("F_PesquisaGlobal5");
    F_PesquisaGlobal5Report = createPlaceholder("F_PesquisaGlobal5Report");
    DataModule_Library = new TDataModule_Library(QCoreApplication::instance());
    siLangDispatcher_Main = new ui::LanguageDispatcher(DataModule_Library);
    siLangDispatcher_Main->setObjectName(QStringLiteral("siLangDispatcher_Main"));
    // Short date format of the library: dd/mm/yyyy. The host's default is given back at exit.
    hostLocale() = QLocale();
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    isLoaded() = true;
}

void exit() {
    if (!isLoaded())
        return;
    release(F_PesquisaGlobal);
    release(F_PesquisaGlobal2);
    release(F_PesquisaGlobal5);
    release(F_PesquisaGlobal5Report);
    siLangDispatcher_Main = nullptr;
    release(DataModule_Library);
    isLoaded() = false;
    QLocale::setDefault(hostLocale());
    // Check lists opened without a modal session belong to the library's application object: they
    // are freed here, before the library can be unloaded, rather than left to an object that may
    // outlive the library's code.
    QList<QPointer<QWidget>> forms;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->property("pesagemLibraryForm").toBool())
            forms.append(widget);
    for (const QPointer<QWidget>& form : forms)
        delete form.data();
    // The sound player goes before the application object it belongs to.
    ui::releaseFeedbackResources();
    ownApplication().reset();
}

bool loaded() { return isLoaded(); }

} // namespace library
