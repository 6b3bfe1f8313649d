#include "weighing/lookupcombobox.h"

LookupComboBox::LookupComboBox(QWidget* parent) : QComboBox(parent) {}

void LookupComboBox::showPopup() {
    QComboBox::showPopup();
    dropped_ = true;
}

void LookupComboBox::hidePopup() {
    QComboBox::hidePopup();
    if (!dropped_)
        return; // hiding the combo itself also hides a list that was never dropped
    dropped_ = false;
    // The list applies the chosen item right after hiding itself: report the close-up once that is
    // done, from the event loop.
    QMetaObject::invokeMethod(this, &LookupComboBox::closeUp, Qt::QueuedConnection);
}
