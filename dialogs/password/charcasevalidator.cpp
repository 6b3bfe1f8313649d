#include "password/charcasevalidator.h"

namespace ui {

CharCaseValidator::CharCaseValidator(Case charCase, QObject* parent) : QValidator(parent), case_(charCase) {}

QString CharCaseValidator::converted(const QString& text) const {
    return case_ == Case::Upper ? locale().toUpper(text) : locale().toLower(text);
}

QValidator::State CharCaseValidator::validate(QString& input, int& pos) const {
    const QString result = converted(input);
    // A conversion that changes the length (German sharp s) keeps the cursor at the same distance
    // from the end.
    const qsizetype fromEnd = input.size() - pos;
    input = result;
    pos = static_cast<int>(qBound(qsizetype{0}, input.size() - fromEnd, input.size()));
    return Acceptable;
}

void CharCaseValidator::fixup(QString& input) const {
    input = converted(input);
}

} // namespace ui
