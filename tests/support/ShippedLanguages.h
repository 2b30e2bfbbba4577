#pragma once

#include <QDir>
#include <QString>
#include <QStringList>

// The language files that ship with the program: every *.lang of data/lang, so a
// language added there is checked by every test that goes through them.
inline QStringList shippedLanguageFiles() {
    return QDir(QStringLiteral(DETVIK_DATA_DIR "/lang"))
        .entryList({QStringLiteral("*.lang")}, QDir::Files, QDir::Name);
}

inline QString shippedLanguagePath(const QString& name) {
    return QStringLiteral(DETVIK_DATA_DIR "/lang/") + name;
}
