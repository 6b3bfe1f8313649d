#pragma once

class QObject;
namespace ui {
class LanguageDispatcher;
}

// The library-wide objects created when the host loads the library and freed by LibExit, in the
// order the host relies on. The search dialogs are plain objects until they get their screens.
extern QObject* F_PesquisaGlobal;
extern QObject* F_PesquisaGlobal2;
extern QObject* F_PesquisaGlobal5;
extern QObject* F_PesquisaGlobal5Report;
// The screen-language dispatcher of the data module (its child; goes with it).
extern ui::LanguageDispatcher* siLangDispatcher_Main;

namespace library {

// Load sequence: the library's application object (when the process has none), the search dialogs,
// the data module, the date format. Runs once, when the library is loaded.
void load();
// Frees the objects of load() in creation order, then every list form still open and the
// application object the library created.
void exit();
// Whether load() ran and exit() did not.
bool loaded();

} // namespace library
