#include "SessionMessages.h"

#include "comm/KobLink.h"
#include "comm/Session.h"

LanguageMessage CommunicationMessage(const char* key, const QString& argument) {
    return {QStringLiteral("COMMUNICATION"), QString::fromLatin1(key), {argument}, {}};
}

LanguageMessage KobNotFoundMessage(const KobLink& link) {
    const KobOpenProblem problem = link.driver().lastOpenProblem();
    if (problem.kind == KobOpenProblem::Kind::AccessDenied)
        return {QStringLiteral("COMMON"), QStringLiteral("MESSAGE-KOB_ACCESS_DENIED_NN"), {problem.port}, {}};
    return {QStringLiteral("COMMON"), QStringLiteral("MESSAGE-KOB_NOT_FOUND"), {}, {}};
}

std::optional<std::pair<TransferOutcome, LanguageMessage>>
SessionFailure(int sessionResult, const QString& entry, const char* nothingText, const KobLink& link) {
    switch (sessionResult) {
    case SessionNothingToTransfer:
        return {
            {TransferOutcome::NothingToTransfer, LanguageMessage::fixed(QString::fromLatin1(nothingText))}};
    case SessionKobNotFound:
        return {{TransferOutcome::KobNotFound, KobNotFoundMessage(link)}};
    case SessionKobFirmwareTooOld:
        return {{TransferOutcome::KobFirmwareRefused,
                 {QStringLiteral("COMMON"), QStringLiteral("MESSAGE-PLEASE_UPGRADE_KOB_FIRMWARE"), {}, {}}}};
    case SessionTimeout:
        return {{TransferOutcome::TimedOut, CommunicationMessage("MESSAGE-READ_WRITE_TIMEOUT", entry)}};
    default:
        return std::nullopt;
    }
}
