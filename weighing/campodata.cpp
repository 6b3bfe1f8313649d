/*
 * A date field that converts between masked text and QDate with one shared picture, so setDate()
 * and date() agree.
 */
#include "weighing/campodata.h"

#include "core/displayformat.h"

CampoData::CampoData(QWidget* parent) : QLineEdit(parent) {
    setInputMask(QStringLiteral("99/99/9999;_"));
}

QDate CampoData::date() const {
    return QDate::fromString(text(), QLatin1String(ui::kShortDatePicture));
}

void CampoData::setDate(const QDate& date) {
    setText(date.isValid() ? date.toString(QLatin1String(ui::kShortDatePicture)) : QString());
}
