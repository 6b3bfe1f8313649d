#pragma once

#include <QLineEdit>

// A numeric edit box: it refuses any key that cannot belong to a number with a beep (through the
// feedback interface), a decimal separator when it has no decimals, and a minus sign anywhere but at
// the start. Its value is the number made of the digits of its text (negative when the text starts
// with "-", 0 for an empty text). Out of focus it shows the value with "," thousands separators
// (when asked) and its decimals; while edited it shows the plain digits.
class TNumEdit : public QLineEdit {
    Q_OBJECT
  public:
    explicit TNumEdit(QWidget* parent = nullptr);

    int decimals() const { return decimals_; }
    void setDecimals(int decimals);
    bool thousands() const { return thousands_; }
    void setThousands(bool on);

    double value() const;
    void setValue(double value);

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    bool accepts(QChar c) const;
    QString plain() const;
    void showFormatted();

    int decimals_ = 0;
    bool thousands_ = true;
};
