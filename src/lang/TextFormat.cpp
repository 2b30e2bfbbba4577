/*
 * Builds the result in one pass over the pattern. next is the index that a plain "%s" takes. A
 * positional "%N:s" sets next to N+1, so with values {a,b,c} the pattern "%1:s %s" gives "b c".
 */
#include "TextFormat.h"

QString FormatText(const QString& pattern, const QStringList& values) {
    QString out;
    out.reserve(pattern.size());
    qsizetype next = 0;
    const qsizetype n = pattern.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = pattern.at(i);
        // A "%" that ends the pattern is copied as is.
        if (c != u'%' || i + 1 >= n) {
            out.append(c);
            continue;
        }
        const QChar d = pattern.at(i + 1);
        if (d == u'%') {
            out.append(u'%');
            ++i;
        } else if (d == u's') {
            out.append(next < values.size() ? values.at(next) : QString());
            ++next;
            ++i;
        } else if (d.isDigit()) {
            // "%<digits>:s"; the index is bounded so that huge digit runs cannot overflow.
            qsizetype j = i + 1;
            qint64 index = 0;
            // Only ASCII digits extend the run; another script's digit ends it.
            while (j < n && pattern.at(j).isDigit() && pattern.at(j).unicode() < 128) {
                // After the index reaches 1000000, further digits are consumed but no longer
                // added.
                if (index < 1000000)
                    index = index * 10 + (pattern.at(j).unicode() - u'0');
                ++j;
            }
            // At least one digit and then ":s" are needed. Otherwise only the "%" is written here,
            // and the digits are copied as ordinary characters on later passes.
            if (j + 1 < n && j > i + 1 && pattern.at(j) == u':' && pattern.at(j + 1) == u's') {
                out.append(index < values.size() ? values.at(index) : QString());
                next = index + 1;
                i = j + 1;
            } else {
                out.append(c);
            }
        } else {
            out.append(c);
        }
    }
    return out;
}
