#pragma once

#include "params/ParamControls.h"

#include <QValidator>

// Puts everything that reaches a parameter edit through the edit's key filter:
// typed characters whatever modifier came with them, pasted and dropped text and
// the text of an input method. A change that holds a character the filter drops
// does not happen; an accepted one arrives as the filter makes it (hex digits
// upper-cased). An Alt+letter that is a shortcut never reaches the edit.
//
// Texts the program sets are shown as they are: the window takes the validator
// off the edit while it does.
class KeyFilterValidator : public QValidator {
public:
    KeyFilterValidator(KeyFilterKind filter, QObject* parent);

    State validate(QString& input, int& position) const override;

private:
    KeyFilterKind filter_;
};
