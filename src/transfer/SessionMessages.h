#pragma once

#include "TransferHost.h"
#include "TransferResult.h"

#include <QList>
#include <QString>
#include <optional>

class KobLink;
class ListIni;
struct FileProblem;

// The texts a workflow shows, in section "COMMUNICATION", with the serial number
// entry (or a count) as their value.
LanguageMessage CommunicationMessage(const char* key, const QString& argument);

// How far a transfer has come, as the wait window and a site's progress say it:
// "Writing the configuration: step 3 of 8".
QString TransferProgressText(const TransferProgress& progress, const ListIni& language);

// What a session's result means for the user: the outcome and its message, for
// every result but SessionDone. `nothingText` is the fixed text of a session that
// found nothing to transfer; `link` tells why a KOB could not be opened.
std::optional<std::pair<TransferOutcome, LanguageMessage>>
SessionFailure(int sessionResult, const QString& entry, const char* nothingText, const KobLink& link);

// The message for a KOB that could not be opened: not found (at the port named),
// found at a port this user may not open (with the remedy), held by another
// program, or refused for the system's reason.
LanguageMessage KobNotFoundMessage(const KobLink& link);
// The message for a port where nothing answers as a KOB does, naming the port
// when the driver has one.
LanguageMessage NoKobAnswerMessage(const KobLink& link);

// The error of a write whose read-back found other bytes than were written: the
// offsets, at most five of them, and how many more.
LanguageMessage VerifyFailureMessage(const QString& entry, const QList<int>& offsets);
// Why a history entry could not be kept: the history folder, and the file's reason.
QList<LanguageMessage> HistoryProblem(const QString& folder, const FileProblem& problem);
