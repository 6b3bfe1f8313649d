#pragma once

namespace ui {

// Makes the system boxes and sounds (Qt Widgets message boxes, the wave player) the feedback in
// force whenever no ui::ScopedFeedback replaces it (core/feedback.h). Programs that show real boxes
// call it once at their start: the library at its load, the tests of the boxes themselves. Nothing
// installs them by being linked in. Never throws; calling it again changes nothing.
void installSystemFeedback() noexcept;

} // namespace ui
