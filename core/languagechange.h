#pragma once

#include "core/guard.h"

#include <QEvent>

namespace ui {

// The changeEvent of a form whose own texts follow the screen language: on a language change runs
// `retranslate` (the form's retranslateUi), then hands the event to `inherited` (the base class's
// changeEvent), all through the guard.
//   void F::changeEvent(QEvent* e) { handleLanguageChange(e, [this] { retranslateUi(); },
//                                                         [&] { QDialog::changeEvent(e); }); }
template <class Retranslate, class Inherited>
void handleLanguageChange(QEvent* event, Retranslate&& retranslate, Inherited&& inherited) noexcept {
    runGuarded([&] {
        if (event->type() == QEvent::LanguageChange)
            retranslate();
        inherited();
    });
}

} // namespace ui
