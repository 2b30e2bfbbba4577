#pragma once

#include <QLocale>
#include <QString>

// Windows language identifiers, as the language files carry them in their names
// ("Svenska-1053.lang") and the installer records the install language, and the
// languages they stand for.

// The language of an identifier, by its primary language (its low ten bits, so
// 1053 and 2077 are both Swedish); QLocale::AnyLanguage for one not known here.
QLocale::Language LanguageOfCode(int code);

// The identifier a language file's name carries ("-1053." gives 1053); -1 for none.
int CodeOfLanguageFile(const QString& fileName);

// The install language of a desktop locale, as the installer records it: the
// identifier of the locale's language in decimal ("1053" for sv_SE and sv_FI,
// "1033" for every English and for the "C" locale of a desktop that names no
// language); empty for a language not known here.
QString InstallCodeOfLocale(const QLocale& locale);

// The language tag of a language file, as a document in that language names its
// language ("sv" for "Svenska-1053.lang"); empty when the file's name carries no
// identifier known here.
QString LanguageTagOfFile(const QString& fileName);
