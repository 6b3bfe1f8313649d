#include "weighing/habilitacontroles.h"

#include "forms/datagrid.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextEdit>

namespace {

// A plain edit box: neither masked (an input mask) nor numeric (a validator). Masked and numeric
// edits are switched on and off as a whole instead of being made read-only.
bool isPlainEdit(const QLineEdit* edit) {
    return edit->inputMask().isEmpty() && edit->validator() == nullptr;
}

bool isRadioGroup(const QWidget* widget) {
    const auto* group = qobject_cast<const QGroupBox*>(widget);
    return group && group->findChild<QRadioButton*>() != nullptr;
}

// Controls that are one editor to the operator even when they are built of several widgets.
bool isCompositeEditor(const QWidget* widget) {
    return qobject_cast<const QAbstractSpinBox*>(widget) || qobject_cast<const QComboBox*>(widget) ||
           qobject_cast<const QTextEdit*>(widget) || qobject_cast<const QPlainTextEdit*>(widget) ||
           qobject_cast<const ui::DataGrid*>(widget);
}

bool hasChildControls(const QWidget* widget) {
    for (const QObject* child : widget->children()) {
        const auto* w = qobject_cast<const QWidget*>(child);
        if (w && !w->isWindow())
            return true;
    }
    return false;
}

// Whether `widget` is of a kind whose enabled state follows the flag.
bool followsEnabled(const QWidget* widget) {
    if (qobject_cast<const QRadioButton*>(widget))
        return false; // a lone radio button is not a radio group
    return isCompositeEditor(widget) || qobject_cast<const QAbstractButton*>(widget) ||
           isRadioGroup(widget) || qobject_cast<const QLineEdit*>(widget);
}

} // namespace

void HabilitaControles(QWidget* container, bool enable) {
    if (!container)
        return;
    // Copy first: the list must not change under the loop.
    const QObjectList children = container->children();
    for (QObject* child : children) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (!widget || widget->isWindow())
            continue;
        if (!isCompositeEditor(widget) && hasChildControls(widget))
            HabilitaControles(widget, enable);
        if (auto* edit = qobject_cast<QLineEdit*>(widget); edit && isPlainEdit(edit))
            edit->setReadOnly(!enable);
        else if (followsEnabled(widget))
            widget->setEnabled(enable);
    }
}
