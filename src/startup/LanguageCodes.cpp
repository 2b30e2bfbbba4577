/*
 * Maps Windows language identifiers to Qt languages and back through one table of main-variety
 * codes. File names yield an identifier by pattern; identifiers are matched by primary language,
 * and locales by exact Qt language.
 */
#include "LanguageCodes.h"

#include <QRegularExpression>

namespace {

// Each language with the identifier of its main variety. The primary language is
// the identifier's low ten bits.
struct LanguageCode {
    QLocale::Language language;
    int code;
};
// Each language appears once, so InstallCodeOfLocale returns exactly this code; Spanish gives
// 3082.
constexpr LanguageCode kLanguages[] = {
    {QLocale::English, 1033},   {QLocale::Swedish, 1053},         {QLocale::German, 1031},
    {QLocale::Danish, 1030},    {QLocale::NorwegianBokmal, 1044}, {QLocale::Finnish, 1035},
    {QLocale::French, 1036},    {QLocale::Dutch, 1043},           {QLocale::Italian, 1040},
    {QLocale::Spanish, 3082},   {QLocale::Polish, 1045},          {QLocale::Portuguese, 2070},
    {QLocale::Czech, 1029},     {QLocale::Hungarian, 1038},       {QLocale::Russian, 1049},
    {QLocale::Estonian, 1061},  {QLocale::Latvian, 1062},         {QLocale::Lithuanian, 1063},
    {QLocale::Icelandic, 1039}, {QLocale::Turkish, 1055},         {QLocale::Greek, 1032},
};

constexpr int PrimaryLanguageMask = 0x3FF;

} // namespace

QLocale::Language LanguageOfCode(int code) {
    // Zero and the -1 of CodeOfLanguageFile both mean no identifier.
    if (code <= 0)
        return QLocale::AnyLanguage;
    for (const LanguageCode& l : kLanguages)
        if ((l.code & PrimaryLanguageMask) == (code & PrimaryLanguageMask))
            return l.language;
    return QLocale::AnyLanguage;
}

int CodeOfLanguageFile(const QString& fileName) {
    // Takes the first run of one to five digits between "-" and "."; five digits always fit in an
    // int.
    static const QRegularExpression code(QStringLiteral("-(\\d{1,5})\\."));
    const QRegularExpressionMatch match = code.match(fileName);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

QString InstallCodeOfLocale(const QLocale& locale) {
    // A desktop without a language ("C" or "POSIX", or none set) speaks English.
    const QLocale::Language language = locale.language() == QLocale::C ? QLocale::English : locale.language();
    for (const LanguageCode& l : kLanguages)
        if (l.language == language)
            return QString::number(l.code);
    return QString();
}

QString LanguageTagOfFile(const QString& fileName) {
    const QLocale::Language language = LanguageOfCode(CodeOfLanguageFile(fileName));
    // languageToCode gives the ISO 639 code, as "sv" for Swedish.
    return language == QLocale::AnyLanguage ? QString() : QLocale::languageToCode(language);
}
