/*
 * Builds texts of the SITE section of the language files, either as a message to show later or as
 * text in one language now.
 */
#include "SiteText.h"

LanguageMessage SiteMessage(const char* key, const QStringList& values) {
    return {QString::fromLatin1(SiteSection), QString::fromLatin1(key), values, {}};
}

QString SiteText(const ListIni& language, const char* key, const QStringList& values) {
    return SiteMessage(key, values).text(language);
}
