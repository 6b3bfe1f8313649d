#pragma once

namespace library {

// Label runs work on the library's database object, that is on the host's one connection. An export
// that opened a screen returns to the host only when no run is working any more: while runs are
// still printing, a modal wait ("F_AguardaEtiquetas") shows their progress and serves the events they
// hand over (messages, screen updates); it cannot be closed by the operator. Returns at once when no
// run is working.
void waitForLabelRuns();

} // namespace library
