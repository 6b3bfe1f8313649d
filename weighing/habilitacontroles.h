#pragma once

class QWidget;

// Makes every control inside `container` editable and enabled (`enable` true) or not. For each
// control directly inside the container, in order, a control that holds other controls is handled
// first for its own controls; then, by the first kind that matches:
//   plain single-line edit box (a QLineEdit without an   read-only := !enable (stays enabled)
//     input mask or a validator)
//   other edit boxes (masked and numeric line edits,    enabled := enable
//     text edits, spin and date edits)
//   buttons, tool buttons, check boxes                  enabled := enable
//   radio groups (a group box holding radio buttons)    enabled := enable
//   combo boxes and the query grid (ui::DataGrid)       enabled := enable
//   anything else (labels, panels, frames)              unchanged
// Editors made of several widgets (spin boxes, combo boxes, the grid) count as one control; windows
// owned by the container (dialogs, menus) are left alone.
void HabilitaControles(QWidget* container, bool enable);
