#pragma once

#include <QLoggingCategory>

// The communication traces: off unless the category "detvik.comm" is enabled
// (QT_LOGGING_RULES, or `detvik-cli --trace`); a KobTraceRecording keeps them
// in any case.
Q_DECLARE_LOGGING_CATEGORY(lcKobComm)

void KobTrace(const QString& text);
// Whether a trace line goes anywhere: worth asking before a long line is built.
bool KobTraceWanted();
