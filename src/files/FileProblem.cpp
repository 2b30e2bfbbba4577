/*
 * Turns a FileProblem into the text the user reads: the program's own kinds become keys of section
 * FILE, with the byte count as argument where one applies, and the rest pass the system's reason
 * on as fixed text.
 */
#include "FileProblem.h"

LanguageMessage FileProblem::reason(const QString& readOnlyKey) const {
    const QString file = QStringLiteral("FILE");
    switch (kind) {
    case Kind::TooShort:
        return {file, QStringLiteral("REASON-FILE_TOO_SHORT_NN"), {QString::number(size)}, {}};
    case Kind::TooLarge:
        return {file, QStringLiteral("REASON-FILE_TOO_LARGE_NN"), {QString::number(size)}, {}};
    case Kind::NotReadBack:
        return {file, QStringLiteral("REASON-NOT_READ_BACK"), {}, {}};
    case Kind::NotRegularFile:
        return {file, QStringLiteral("REASON-NOT_A_REGULAR_FILE"), {}, {}};
    case Kind::ReadOnly:
        return {file, readOnlyKey, {}, {}};
    case Kind::NoFileName:
        return {file, QStringLiteral("REASON-NO_FILE_NAME"), {}, {}};
    case Kind::TooManyInOneSecond:
        return {file, QStringLiteral("REASON-TOO_MANY_FILES_IN_ONE_SECOND"), {}, {}};
    // These kinds have no key of their own and fall through to the system's reason after the
    // switch.
    case Kind::System:
    case Kind::Missing:
    case Kind::None:
        break;
    }
    return LanguageMessage::fixed(systemReason);
}
