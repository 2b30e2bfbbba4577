// The list and line helpers of ListIni: pure functions on code/text lists.
#include "Listini.h"

namespace {

// An entry without "=" has no name, so its code is 0 like any name that is not
// a number; a line "5" in a list section does not stand for code 5.
int entryCode(const QString& entry) {
    const qsizetype eq = entry.indexOf(u'=');
    const QString name = eq < 0 ? QString() : entry.left(eq);
    bool ok = false;
    const int code = name.toInt(&ok, 10);
    return ok ? code : 0;
}

QString entryText(const QString& entry) {
    const qsizetype eq = entry.indexOf(u'=');
    if (eq <= 0)
        return QString();
    return entry.mid(eq + 1);
}

} // namespace

QStringList ListIni::ListTexts(const QStringList& list) {
    QStringList texts;
    texts.reserve(list.size());
    for (const QString& entry : list)
        texts.append(entryText(entry));
    return texts;
}

int ListIni::TextToListCode(const QStringList& list, const QString& text) {
    for (const QString& entry : list)
        if (entryText(entry) == text)
            return entryCode(entry);
    return 0;
}

int ListIni::CodeToListIndex(const QStringList& list, int code) {
    for (qsizetype i = 0; i < list.size(); ++i)
        if (entryCode(list.at(i)) == code)
            return static_cast<int>(i);
    return -1;
}

QString ListIni::ListTextOfCode(const QStringList& list, int code) {
    const QString name = QString::number(code);
    for (const QString& entry : list) {
        const qsizetype eq = entry.indexOf(u'=');
        if (eq >= 0 && entry.left(eq) == name)
            return entry.mid(eq + 1);
    }
    return QString();
}

QStringList ListIni::SplitLines(const QString& text) {
    // Every "~" ends a line; text after the last "~" is a last line of its own, so
    // "a~" gives one line and "~a" gives an empty line and "a".
    QStringList lines;
    qsizetype start = 0;
    while (start < text.size()) {
        const qsizetype tilde = text.indexOf(u'~', start);
        if (tilde < 0) {
            lines.append(text.mid(start));
            break;
        }
        lines.append(text.mid(start, tilde - start));
        start = tilde + 1;
    }
    return lines;
}

QString ListIni::LanguageName(const QString& fileName) {
    QString name = fileName;
    const qsizetype dot = name.indexOf(u'.');
    if (dot >= 0)
        name.truncate(dot);
    const qsizetype dash = name.indexOf(u'-');
    if (dash >= 0)
        name.truncate(dash);
    return name;
}
