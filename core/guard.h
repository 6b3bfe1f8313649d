#pragma once

#include "core/errorhandler.h"
#include "core/silentabort.h"

#include <concepts>
#include <exception>
#include <functional>
#include <type_traits>
#include <utility>

namespace ui {

// Every entry point of the library's user interface (slot, event override, timer) runs its work
// through this guard, so that no exception reaches Qt's event loop:
//   - SilentAbort ends the action quietly;
//   - any other exception goes to the error handler in force (errorhandler.h).
// Returns true when `work` ran to its end.
template <class F> bool runGuarded(F&& work) noexcept {
    try {
        std::invoke(std::forward<F>(work));
        return true;
    } catch (const SilentAbort&) {
        return false;
    } catch (...) {
        reportException(std::current_exception());
        return false;
    }
}

// For overrides that return a value (event(), eventFilter(), ...): the result of `work`, or
// `fallback` when it threw.
template <class R, class F> R runGuardedOr(R fallback, F&& work) noexcept {
    R result = fallback;
    runGuarded([&] { result = std::invoke(std::forward<F>(work)); });
    return result;
}

// Callable that runs `F` through the guard; made for functor-based connects:
//   connect(button, &QToolButton::clicked, this, ui::guarded([this] { B_SairClick(); }));
// The call operator takes the leading signal arguments that F accepts, so Qt passes as many of
// them as the slot wants.
template <class F> class Guarded {
  public:
    explicit Guarded(F work) : work_(std::move(work)) {}

    template <class... A>
    requires std::invocable<F&, A...>
    void operator()(A&&... args) const {
        runGuarded([&] { std::invoke(work_, std::forward<A>(args)...); });
    }

  private:
    mutable F work_;
};

template <class F> Guarded<std::decay_t<F>> guarded(F&& work) {
    return Guarded<std::decay_t<F>>(std::forward<F>(work));
}

} // namespace ui
