#include "SiteResult.h"

#include "lang/Listini.h"
#include "params/ParamMap.h"

namespace {

LanguageMessage siteText(const char* key) {
    return {QStringLiteral("SITE"), QString::fromLatin1(key), {}, {}};
}

const char* successKey(const SiteRowResult& result) {
    if (result.action == SiteAction::Read)
        return "TEXT-RESULT_READ";
    return result.confirmed ? "TEXT-RESULT_WRITTEN_CHECKED" : "TEXT-RESULT_WRITTEN";
}

// Invalid data is three different things to a technician: a detector of another
// product type than the configuration's (nothing written), one the program does
// not know, or a configuration that cannot be written.
const char* invalidDataKey(const SiteRowResult& result) {
    if (result.message &&
        result.message->key == QLatin1String("MESSAGE-PRODUCT_TYPE_OF_DEVICE_NN_IS_NN_NOT_NN"))
        return "TEXT-RESULT_OTHER_PRODUCT_TYPE";
    if (result.productType && !ParamMap::IsKnownProductType(*result.productType))
        return "TEXT-RESULT_UNKNOWN_PRODUCT_TYPE";
    return "TEXT-RESULT_INVALID_DATA";
}

const char* failureKey(const SiteRowResult& result) {
    switch (result.outcome) {
    case TransferOutcome::TimedOut:
        return "TEXT-RESULT_NO_ANSWER";
    case TransferOutcome::AnsweredByAnother:
        return "TEXT-RESULT_ANSWERED_BY_OTHER";
    case TransferOutcome::NothingToTransfer:
    case TransferOutcome::NotAllTransferred:
        return "TEXT-RESULT_INCOMPLETE";
    case TransferOutcome::InvalidData:
        return invalidDataKey(result);
    case TransferOutcome::VerifyFailed:
        return "TEXT-RESULT_STORED_OTHER_VALUES";
    case TransferOutcome::WrittenNotVerified:
        return "TEXT-RESULT_NOT_CONFIRMED";
    case TransferOutcome::BackupFailed:
        return "TEXT-RESULT_NOT_KEPT_NOT_WRITTEN";
    case TransferOutcome::HistoryNotSaved:
        return "TEXT-RESULT_READ_NOT_KEPT";
    case TransferOutcome::KobNotFound:
    case TransferOutcome::KobFirmwareRefused:
        return "TEXT-RESULT_KOB_PROBLEM";
    case TransferOutcome::Done:
    case TransferOutcome::Cancelled:
        break;
    }
    return "TEXT-RESULT_FAILED";
}

} // namespace

LanguageMessage SiteResultText(const SiteRowResult& result) {
    switch (result.state) {
    case SiteRowState::NotRun:
        return siteText("TEXT-RESULT_NOT_RUN");
    case SiteRowState::Succeeded:
        return siteText(successKey(result));
    case SiteRowState::Failed:
        break;
    }
    return siteText(failureKey(result));
}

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
    return siteText(action == SiteAction::Read ? "TEXT-ACTION_READ" : "TEXT-ACTION_WRITE");
}

QString SiteProductTypeText(const std::optional<quint8>& productType) {
    if (!productType)
        return QString();
    const QString name = ListIni::ListTextOfCode(ProductTypeList(), *productType);
    const QString number = QString::number(*productType);
    return name.isEmpty() ? number : number + u' ' + name;
}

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
