/*
 * Returns the fixed text when no key is set; otherwise the language's text for the section and
 * key, with the arguments filled in.
 */
#include "LanguageMessage.h"

#include "Listini.h"
#include "TextFormat.h"

QString LanguageMessage::text(const ListIni& language) const {
    if (key.isEmpty())
        return fixedText;
    return FormatText(language.LookupText(section, key), arguments);
}
