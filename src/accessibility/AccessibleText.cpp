#include "AccessibleText.h"

QString AccessibleName(const QString& shownText) {
    QString name;
    name.reserve(shownText.size());
    for (qsizetype i = 0; i < shownText.size(); ++i) {
        // A single ampersand only marks the next letter; "&&" shows one.
        if (shownText.at(i) == u'&') {
            ++i;
            if (i == shownText.size())
                break;
        }
        name.append(shownText.at(i));
    }
    return name.simplified();
}
