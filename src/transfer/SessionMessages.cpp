/*
 * Turns session results and KOB open problems into language messages: a section, a key and its
 * values. SessionFailure picks the outcome and message for a session result, and calls
 * KobNotFoundMessage or NoKobAnswerMessage for a missing KOB; those ask the link's driver about
 * the port. TransferProgressText instead looks its texts up at once in the language given. Ports
 * and folders are shown with the platform's native separators.
 */
#include "SessionMessages.h"

#include "comm/KobLink.h"
#include "comm/Session.h"
#include "config/Progdata.h"
#include "lang/Listini.h"
#include "lang/TextFormat.h"

#include <QDir>

LanguageMessage CommunicationMessage(const char* key, const QString& argument) {
    return {QStringLiteral("COMMUNICATION"), QString::fromLatin1(key), {argument}, {}};
}

LanguageMessage KobNotFoundMessage(const KobLink& link) {
    const KobOpenProblem problem = link.driver().lastOpenProblem();
    const QString common = QStringLiteral("COMMON");
    const QString port = QDir::toNativeSeparators(problem.port);
    switch (problem.kind) {
    case KobOpenProblem::Kind::AccessDenied:
        return {common, QStringLiteral("MESSAGE-KOB_ACCESS_DENIED_NN"), {port}, {}};
    case KobOpenProblem::Kind::InUse:
        return {common, QStringLiteral("MESSAGE-KOB_IN_USE_NN"), {port}, {}};
    case KobOpenProblem::Kind::NotSerial:
        return {common, QStringLiteral("MESSAGE-KOB_PORT_NOT_SERIAL_NN"), {port}, {}};
    case KobOpenProblem::Kind::Other:
        return {common, QStringLiteral("MESSAGE-KOB_NOT_OPENED_NN_NN"), {port, problem.reason}, {}};
    case KobOpenProblem::Kind::NotFound:
        // A NotFound with a port names it and the reason; without one it falls through, as None
        // does, to the plain not-found message.
        if (!problem.port.isEmpty())
            return {common, QStringLiteral("MESSAGE-KOB_NOT_FOUND_AT_NN_NN"), {port, problem.reason}, {}};
        break;
    case KobOpenProblem::Kind::None:
        break;
    }
    return {common, QStringLiteral("MESSAGE-KOB_NOT_FOUND"), {}, {}};
}

LanguageMessage NoKobAnswerMessage(const KobLink& link) {
    // Asks the driver again for a device with the KOB's description; an empty port gives the
    // message that names none.
    const QString port = link.driver().lookForKob(QByteArray(KobLink::Description)).port;
    if (port.isEmpty())
        return {QStringLiteral("COMMON"), QStringLiteral("MESSAGE-NO_KOB_ANSWERS"), {}, {}};
    return {QStringLiteral("COMMON"),
            QStringLiteral("MESSAGE-NO_KOB_ANSWERS_AT_NN"),
            {QDir::toNativeSeparators(port)},
            {}};
}

std::optional<std::pair<TransferOutcome, LanguageMessage>>
SessionFailure(int sessionResult, const QString& entry, const char* nothingText, const KobLink& link) {
    // Results not listed here give no failure, and the caller goes on to judge what the session
    // left marked.
    switch (sessionResult) {
    case SessionNothingToTransfer:
        return {
            {TransferOutcome::NothingToTransfer, LanguageMessage::fixed(QString::fromLatin1(nothingText))}};
    case SessionKobNotFound:
        return {{TransferOutcome::KobNotFound, KobNotFoundMessage(link)}};
    case SessionNoKobAnswer:
        // Same outcome as a KOB not found, but the message says a port was there and nothing
        // answered.
        return {{TransferOutcome::KobNotFound, NoKobAnswerMessage(link)}};
    case SessionKobFirmwareTooOld:
        return {{TransferOutcome::KobFirmwareRefused,
                 {QStringLiteral("COMMON"), QStringLiteral("MESSAGE-PLEASE_UPGRADE_KOB_FIRMWARE"), {}, {}}}};
    case SessionTimeout:
        return {{TransferOutcome::TimedOut, CommunicationMessage("MESSAGE-READ_WRITE_TIMEOUT", entry)}};
    default:
        return std::nullopt;
    }
}

LanguageMessage VerifyFailureMessage(const QString& entry, const QList<int>& offsets) {
    // Example: seven offsets 3, 9, 12, 20, 21, 40, 41 name "3, 9, 12, 20, 21" and add 2 more; five
    // or fewer use the shorter message.
    constexpr int Named = 5;
    QStringList named;
    for (qsizetype i = 0; i < offsets.size() && i < Named; ++i)
        named.append(QString::number(offsets.at(i)));
    const QString communication = QStringLiteral("COMMUNICATION");
    const QString list = named.join(QStringLiteral(", "));
    // An empty list also takes this branch, with an empty offset text.
    if (offsets.size() <= Named)
        return {communication, QStringLiteral("MESSAGE-VERIFY_FAILED_NN_AT_NN"), {entry, list}, {}};
    return {communication,
            QStringLiteral("MESSAGE-VERIFY_FAILED_NN_AT_NN_AND_NN_MORE"),
            {entry, list, QString::number(offsets.size() - Named)},
            {}};
}

QList<LanguageMessage> HistoryProblem(const QString& folder, const FileProblem& problem) {
    return {CommunicationMessage("MESSAGE-HISTORY_NOT_SAVED_IN_NN", QDir::toNativeSeparators(folder)),
            problem.reason()};
}

QString TransferProgressText(const TransferProgress& progress, const ListIni& language) {
    // Starts at reading, so a phase outside the switch still gets a text.
    const char* phase = "TEXT-PHASE_READING";
    switch (progress.phase) {
    case TransferPhase::Reading:
        phase = "TEXT-PHASE_READING";
        break;
    case TransferPhase::KeepingCurrent:
        phase = "TEXT-PHASE_KEEPING_CURRENT";
        break;
    case TransferPhase::Writing:
        phase = "TEXT-PHASE_WRITING";
        break;
    case TransferPhase::Verifying:
        phase = "TEXT-PHASE_VERIFYING";
        break;
    }
    const QString section = QStringLiteral("COMMUNICATION");
    // Example: Writing, done 3, planned 8 fill the three values with the writing phase text, "3"
    // and "8".
    return FormatText(language.LookupText(section, QStringLiteral("TEXT-PROGRESS_NN_NN_OF_NN")),
                      {language.LookupText(section, QString::fromLatin1(phase)),
                       QString::number(progress.done), QString::number(progress.planned)});
}
