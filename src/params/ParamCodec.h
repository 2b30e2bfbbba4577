#pragma once

#include <QString>
#include <QtGlobal>

class ParamForm;
struct ParamLists;

// Results of the two converters: success, an image whose product type is neither
// 9 nor 25, or (0 and more) the offset of the image byte that failed.
constexpr int ConvertSuccess = -1;
constexpr int ConvertInvalidProductType = -2;

// Shows a 256-byte image in the form's controls. IsDecoding is set meanwhile, so
// only the motion-time-window check runs (it may report through the form's
// message sink). Returns ConvertSuccess, ConvertInvalidProductType (no control
// touched), 8 when the alarm band cannot be shown or 0 when the config band cannot.
// Run the active-mode handlers afterwards to update the enabling.
int ConvertMemoryToForm(const quint8* image, ParamForm& form, const ParamLists& lists);

// ConvertMemoryToForm followed by the active-mode handlers: the form as a loaded
// image shows it. An image of unknown product type leaves the form wholly as it
// was, enabling and colours included. Returns the decoder's result.
int ShowImageInForm(const quint8* image, ParamForm& form, const ParamLists& lists);

// Writes the form's controls into a 256-byte image in place. Bytes the map does
// not name are never touched. Returns ConvertSuccess, ConvertInvalidProductType
// (nothing written) or the offset of the last parameter that could not be encoded;
// a failing parameter does not stop the others. An edit whose text holds a
// character its key filter drops fails and keeps its bytes (callers report such
// an edit by ParamForm::firstRefusedEdit() before they encode).
int ConvertFormToMemory(quint8* image, const ParamForm& form, const ParamLists& lists);

// The serial number as the window shows it: ten hex digits for radio protocols 1-4,
// a decimal number for protocol 5, and an empty text for any other protocol.
QString SerialNumberText(const quint8* image);

// The firmware version as the window shows it: "v1.2", with " rc3" for a release
// candidate.
QString FirmwareVersionText(const quint8* image);
