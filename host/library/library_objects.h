#pragma once

#include <QLoggingCategory>
#include <QString>

class QObject;
namespace ui {
class LanguageDispatcher;
class TF_Erro;
class TF_PesquisaGlobal;
class TF_PesquisaGlobal2;
class TF_PesquisaGlobal5;
class TF_PesquisaGlobal5Report;
} // namespace ui

// The host layer's log ("pesagem.host"): the library's load, attachment and exit.
Q_DECLARE_LOGGING_CATEGORY(lcHost)

// The library-wide objects created when the host loads the library and freed by LibExit, in the
// order the host relies on. The search dialogs are hidden until a screen opens one.
extern ui::TF_PesquisaGlobal* F_PesquisaGlobal;
extern ui::TF_PesquisaGlobal2* F_PesquisaGlobal2;
extern ui::TF_PesquisaGlobal5* F_PesquisaGlobal5;
extern ui::TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report;
// The error form: the handler of uncaught errors once DBSync has installed it.
extern ui::TF_Erro* F_Erro;
// The screen-language dispatcher of the data module (its child; goes with it).
extern ui::LanguageDispatcher* siLangDispatcher_Main;

namespace library {

// Load sequence: the system boxes and sounds (installed first, explicitly), the library's application
// object (when the process has none), the search dialogs, the error form, the data module and its grid
// texts. Runs once, when the library is loaded; it throws nothing: the first error ends the sequence,
// what it created is freed, and the error is kept (loadError()).
// The host's locale (its QLocale default and its C-level locale) is left as it was: the library's
// formats are its own (displayformat.h).
void load() noexcept;
// Ends the label runs still working, frees every list form still open (before the data module it
// works on), then the objects of load() in creation order and the application object the library
// created.
void exit();
// Makes the error form the handler of uncaught errors (DBSync).
void installErrorForm();
// Whether load() ran and exit() did not.
bool loaded();
// The first error of the load sequence; empty when it ran through.
QString loadError();
// The error of an export called while the library is not loaded, with the load's error.
QString notLoadedMessage();

} // namespace library
