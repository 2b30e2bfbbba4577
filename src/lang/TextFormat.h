#pragma once

#include <QString>
#include <QStringList>

// Fills the placeholders of a language text with text values: "%s" takes the next
// value, "%0:s", "%1:s"... take a value by position, "%%" gives "%". Any other "%"
// sequence stays as written and a missing value gives an empty text. Language texts
// are outside input, so they never reach printf-style formatting.
QString FormatText(const QString& pattern, const QStringList& values);

// The one way a time is written in every language (the history's entries, a site
// report's run and rows): it is compared with file names and other machines' clocks.
constexpr char TimeTextFormat[] = "yyyy-MM-dd HH:mm:ss";
