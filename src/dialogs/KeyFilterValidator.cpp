#include "KeyFilterValidator.h"

#include "params/KeyFilters.h"

KeyFilterValidator::KeyFilterValidator(KeyFilterKind filter, QObject* parent)
    : QValidator(parent), filter_(filter) {
}

// The whole new text is judged: the text the edit held before passed already,
// so only what arrives can make it fail.
QValidator::State KeyFilterValidator::validate(QString& input, int&) const {
    const std::optional<QString> filtered = FilterText(filter_, input);
    if (!filtered)
        return Invalid;
    input = *filtered;
    return Acceptable;
}
