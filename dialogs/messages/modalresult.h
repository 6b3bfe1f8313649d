#pragma once

namespace ui {

// Results with which the library's message forms close (the values callers of the forms compare
// with; QDialog::exec() returns them unchanged).
enum ModalResult : int {
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrYes = 6,
    mrNo = 7,
};

} // namespace ui
