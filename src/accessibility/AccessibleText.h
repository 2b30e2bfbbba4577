#pragma once

#include <QString>

// A shown text as assistive technology should say it: without the ampersand that
// marks an accelerator key ("&&" stays one "&"), with runs of white space (line
// breaks included) as one blank, and without blanks at either end.
QString AccessibleName(const QString& shownText);
