#pragma once

#include <QDate>
#include <QLineEdit>

// A masked date input "dd/mm/yyyy" without a time part. It starts empty; its date is invalid while
// the text is not a whole, real date.
class CampoData : public QLineEdit {
    Q_OBJECT
  public:
    explicit CampoData(QWidget* parent = nullptr);

    QDate date() const;
    // An invalid date empties the field.
    void setDate(const QDate& date);
};
