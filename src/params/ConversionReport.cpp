/*
 * Turns a converter's integer result into at most one language message. Success is checked first
 * and gives none. A result inside the image is taken as the offset of the failing byte, and the
 * message shows that byte's value and its offset. A product-type failure while decoding reads the
 * image's product-type byte. Every other result is reported by its number.
 */
#include "ConversionReport.h"

#include "ParamCodec.h"
#include "ParamMap.h"
#include "config/Progdata.h"

std::optional<ConversionMessage> ConversionReport(int result, const quint8* image, Conversion conversion) {
    const QString common = QStringLiteral("COMMON");
    if (result == ConvertSuccess)
        return std::nullopt;
    if (result >= 0 && result < ProgData::ImageSize)
        return ConversionMessage{common,
                                 QStringLiteral("MESSAGE-ERROR_CONVERTING_DATA"),
                                 {QString::number(image[result]), QString::number(result)},
                                 {}};
    // The same result while encoding falls through to the message by number.
    if (result == ConvertInvalidProductType && conversion == Conversion::Decoding)
        return ProductTypeMessage(image[ParamMap::ProductType]);
    // Any other code (and an offset beyond the image, which no converter returns)
    // is reported by its number rather than read from the image.
    return ConversionMessage{common,
                             QStringLiteral("MESSAGE-ENCOUNTERED_ERROR_NN_WHEN_CONVERTING_DATA"),
                             {QString::number(result)},
                             {}};
}

LanguageMessage ProductTypeMessage(quint8 productType) {
    // The type is shown as a decimal number.
    return {QStringLiteral("COMMON"),
            QStringLiteral("MESSAGE-INVALID_PRODUCT_TYPE_NN"),
            {QString::number(productType)},
            {}};
}
