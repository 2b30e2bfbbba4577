#pragma once

#include <QtGlobal>

// The small integers of the localized message dialog: its kinds, the button set
// (bit n stands for the button of row n) and the result of each button.
namespace Dialog {

enum Kind : int {
    KindWarning = 0,
    KindError = 1,
    KindInformation = 2,
    KindConfirmation = 3,
    KindCustom = 4,
};

enum Button : quint16 {
    ButtonYes = 1u << 0,
    ButtonNo = 1u << 1,
    ButtonOk = 1u << 2,
    ButtonCancel = 1u << 3,
    ButtonAbort = 1u << 4,
    ButtonRetry = 1u << 5,
    ButtonIgnore = 1u << 6,
    ButtonAll = 1u << 7,
    ButtonNoToAll = 1u << 8,
    ButtonYesToAll = 1u << 9,
    ButtonHelp = 1u << 10,
    ButtonClose = 1u << 11,
};

enum Result : int {
    ResultNone = 0,
    ResultOk = 1,
    ResultCancel = 2,
    ResultAbort = 3,
    ResultRetry = 4,
    ResultIgnore = 5,
    ResultYes = 6,
    ResultNo = 7,
    ResultAll = 8,
    ResultNoToAll = 9,
    ResultYesToAll = 10,
    ResultClose = 11,
};

// Bits 12 to 15 name no button.
constexpr quint16 ButtonMask = 0x0FFF;

} // namespace Dialog
