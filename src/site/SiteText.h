#pragma once

#include "lang/LanguageMessage.h"

#include <QString>
#include <QStringList>

class ListIni;

// The section of the language files that holds the texts of a site: its list, its
// run, its progress and its report.
constexpr char SiteSection[] = "SITE";

// A text of that section with its values, for each face to show in its language.
LanguageMessage SiteMessage(const char* key, const QStringList& values = {});
// The same text in `language`, now.
QString SiteText(const ListIni& language, const char* key, const QStringList& values = {});
