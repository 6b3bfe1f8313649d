#pragma once

#include <QValidator>

namespace ui {

// Forces the case of everything typed into a line edit (locale-aware), as the edit boxes of the
// login form do; every text is acceptable.
class CharCaseValidator : public QValidator {
    Q_OBJECT
  public:
    enum class Case { Upper, Lower };
    explicit CharCaseValidator(Case charCase, QObject* parent = nullptr);

    State validate(QString& input, int& pos) const override;
    void fixup(QString& input) const override;

  private:
    QString converted(const QString& text) const;
    Case case_;
};

} // namespace ui
