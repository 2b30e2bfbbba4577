#pragma once

#include "lang/LanguageMessage.h"

#include <QtGlobal>
#include <optional>

// Which converter produced a result.
enum class Conversion { Decoding, Encoding };

// The one message a conversion result calls for: a key of language section
// "COMMON" and the values for its placeholders.
using ConversionMessage = LanguageMessage;

// The message to show after ConvertMemoryToForm or ConvertFormToMemory returned
// `result` for this 256-byte image (read for the product type and for the byte at
// a failing offset); none for success. The window shows it as an error dialog,
// the command-line tool prints it.
std::optional<ConversionMessage> ConversionReport(int result, const quint8* image, Conversion conversion);

// The message for an image whose product type the program does not know.
LanguageMessage ProductTypeMessage(quint8 productType);
