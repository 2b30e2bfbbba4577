/*
 * Turns a detector row's result into the kind of outcome a table cell and the report show, and
 * into texts in the given language. SiteResultKindOf maps rows that were not run or that succeeded
 * by their state alone, and hands failed rows to failureOf, which picks the kind from the transfer
 * outcome. SiteResultText finds each kind's language key in a fixed table. The remaining functions
 * format a result's message, its action and its product type, and give a state word that no
 * language changes.
 */
#include "SiteResult.h"

#include "SiteText.h"

#include "lang/Listini.h"
#include "params/ParamMap.h"

namespace {

// Only failed rows come here. Done and Cancelled, which are not failures of their own, fall
// through to the generic Failed kind.
SiteResultKind failureOf(const SiteRowResult& result) {
    switch (result.outcome) {
    case TransferOutcome::TimedOut:
        return SiteResultKind::NoAnswer;
    case TransferOutcome::AnsweredByAnother:
        return SiteResultKind::AnsweredByOther;
    case TransferOutcome::NothingToTransfer:
    case TransferOutcome::NotAllTransferred:
        return SiteResultKind::Incomplete;
    // Invalid data is three different things to a technician: a detector of another
    // product type than the configuration's (nothing written), one the program does
    // not know, or a configuration that cannot be written.
    case TransferOutcome::InvalidData:
        // This is checked first, so a refused detector of another product type is told as such
        // even when its type is also unknown to the program. For example, otherProductType true
        // with product type 99 unknown gives OtherProductType.
        if (result.otherProductType)
            return SiteResultKind::OtherProductType;
        // A product type can be judged unknown only when the detector reported one. With no
        // product type, the case is plain invalid data.
        if (result.productType && !ParamMap::IsKnownProductType(*result.productType))
            return SiteResultKind::UnknownProductType;
        return SiteResultKind::InvalidData;
    case TransferOutcome::VerifyFailed:
        return SiteResultKind::StoredOtherValues;
    case TransferOutcome::WrittenNotVerified:
        return SiteResultKind::NotConfirmed;
    case TransferOutcome::BackupFailed:
        return SiteResultKind::NotKeptNotWritten;
    case TransferOutcome::HistoryNotSaved:
        return SiteResultKind::ReadNotKept;
    case TransferOutcome::KobNotFound:
    case TransferOutcome::KobFirmwareRefused:
        return SiteResultKind::KobProblem;
    case TransferOutcome::Done:
    case TransferOutcome::Cancelled:
        break;
    }
    return SiteResultKind::Failed;
}

// The text of each result.
struct ResultText {
    SiteResultKind kind;
    const char* key;
};
// The lookup is linear, so the order of entries does not matter, but each kind needs an entry:
// SiteResultText has no fallback text.
constexpr ResultText ResultTexts[] = {
    {SiteResultKind::NotRun, "TEXT-RESULT_NOT_RUN"},
    {SiteResultKind::Read, "TEXT-RESULT_READ"},
    {SiteResultKind::Written, "TEXT-RESULT_WRITTEN"},
    {SiteResultKind::WrittenChecked, "TEXT-RESULT_WRITTEN_CHECKED"},
    {SiteResultKind::NoAnswer, "TEXT-RESULT_NO_ANSWER"},
    {SiteResultKind::AnsweredByOther, "TEXT-RESULT_ANSWERED_BY_OTHER"},
    {SiteResultKind::Incomplete, "TEXT-RESULT_INCOMPLETE"},
    {SiteResultKind::OtherProductType, "TEXT-RESULT_OTHER_PRODUCT_TYPE"},
    {SiteResultKind::UnknownProductType, "TEXT-RESULT_UNKNOWN_PRODUCT_TYPE"},
    {SiteResultKind::InvalidData, "TEXT-RESULT_INVALID_DATA"},
    {SiteResultKind::StoredOtherValues, "TEXT-RESULT_STORED_OTHER_VALUES"},
    {SiteResultKind::NotConfirmed, "TEXT-RESULT_NOT_CONFIRMED"},
    {SiteResultKind::NotKeptNotWritten, "TEXT-RESULT_NOT_KEPT_NOT_WRITTEN"},
    {SiteResultKind::ReadNotKept, "TEXT-RESULT_READ_NOT_KEPT"},
    {SiteResultKind::KobProblem, "TEXT-RESULT_KOB_PROBLEM"},
    {SiteResultKind::Failed, "TEXT-RESULT_FAILED"},
};

} // namespace

SiteResultKind SiteResultKindOf(const SiteRowResult& result) {
    switch (result.state) {
    case SiteRowState::NotRun:
        return SiteResultKind::NotRun;
    case SiteRowState::Succeeded:
        // A successful write counts as checked only when the run set `confirmed`, that is, when it
        // verified the write.
        if (result.action == SiteAction::Read)
            return SiteResultKind::Read;
        return result.confirmed ? SiteResultKind::WrittenChecked : SiteResultKind::Written;
    case SiteRowState::Failed:
        break;
    }
    return failureOf(result);
}

LanguageMessage SiteResultText(SiteResultKind kind) {
    for (const ResultText& text : ResultTexts)
        if (text.kind == kind)
            return SiteMessage(text.key);
    // Every one of the 16 kinds has an entry in ResultTexts, so the loop above returns before this
    // line is reached.
    Q_UNREACHABLE();
}

LanguageMessage SiteResultText(const SiteRowResult& result) {
    return SiteResultText(SiteResultKindOf(result));
}

// Puts the message first and then the details in order. Texts that come out empty are removed,
// because QString treats null and empty as equal, so no double spaces appear. For example, "No
// answer." with one empty detail gives "No answer.".
QString SiteResultMessage(const SiteRowResult& result, const ListIni& language) {
    QStringList parts;
    if (result.message)
        parts.append(result.message->text(language));
    for (const LanguageMessage& detail : result.details)
        parts.append(detail.text(language));
    parts.removeAll(QString());
    return parts.join(u' ');
}

LanguageMessage SiteActionText(SiteAction action) {
    return SiteMessage(action == SiteAction::Read ? "TEXT-ACTION_READ" : "TEXT-ACTION_WRITE");
}

// Takes the name from the product type list by code. For example, 25 with a listed name "PIR"
// gives "25 PIR", 10 with no listed name gives "10", and no product type gives an empty string.
QString SiteProductTypeText(const std::optional<quint8>& productType) {
    if (!productType)
        return QString();
    const QString name = ListIni::ListTextOfCode(ProductTypeList(), *productType);
    const QString number = QString::number(*productType);
    return name.isEmpty() ? number : number + u' ' + name;
}

// NotRun, and any value not named above, gives "not-run".
QString SiteStateToken(SiteRowState state) {
    switch (state) {
    case SiteRowState::Succeeded:
        return QStringLiteral("succeeded");
    case SiteRowState::Failed:
        return QStringLiteral("failed");
    case SiteRowState::NotRun:
        break;
    }
    return QStringLiteral("not-run");
}
