#pragma once

#include <QString>
#include <QStringList>

class ListIni;

// A message to show the user: a text of the language file (section and key) with
// the values for its placeholders, already as texts, or a fixed text that no
// language file holds. Core code decides which message; each face shows it in its
// own language and way (a dialog, the status bar, standard error).
struct LanguageMessage {
    QString section;
    QString key; // empty for a fixed text
    QStringList arguments;
    QString fixedText;

    static LanguageMessage fixed(const QString& text) { return {{}, {}, {}, text}; }
    // The text in the given language, placeholders filled.
    QString text(const ListIni& language) const;
    bool operator==(const LanguageMessage&) const = default;
};
