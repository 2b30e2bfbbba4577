#pragma once

#include "lang/LanguageMessage.h"

#include <QString>
#include <QtGlobal>

// Why a file primitive failed: the operating system's reason ("No such file or
// directory", "Permission denied", "No space left on device"), or one of the
// program's own.
struct FileProblem {
    enum class Kind {
        None,
        System,
        Missing, // no file of that name; the system's reason
        NoFileName,
        TooShort,
        TooLarge,
        NotRegularFile,
        ReadOnly,
        TooManyInOneSecond,
        NotReadBack, // what was written would not read back as written
    };
    Kind kind = Kind::None;
    QString systemReason; // for Kind::System and Kind::Missing
    qint64 size = 0;      // the bytes the file holds (TooShort), the most it may hold (TooLarge)

    // The key (section FILE) of the text that tells a read-only target when the
    // caller names none. It speaks of a configuration, the first thing the program
    // saved; whatever saves something else passes the key of its own text, which
    // says what was not saved.
    static constexpr char ReadOnlyKey[] = "MESSAGE-FILE_IS_READ_ONLY_COULD_NOT_SAVE";

    // The reason as the user reads it; a read-only target is told by the text of
    // `readOnlyKey`.
    LanguageMessage reason(const QString& readOnlyKey = QString::fromLatin1(ReadOnlyKey)) const;
};
