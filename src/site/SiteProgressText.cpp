/*
 * Builds the texts both faces show of a running site: the detector line, its finished form with
 * the result, the current transfer's phase, and the elapsed and remaining times. Each text comes
 * from SiteText with numbered keys, in the given language.
 */
#include "SiteProgressText.h"

#include "SiteText.h"
#include "lang/Listini.h"
#include "lang/TextFormat.h"
#include "transfer/SessionMessages.h"

QString SiteDetectorText(const SiteProgress& progress, const SiteRow& row, const ListIni& language) {
    const QString detector = row.location.isEmpty()
                                 ? row.serial
                                 : SiteText(language, "TEXT-DETECTOR_AT_NN_NN", {row.serial, row.location});
    return SiteText(language, "TEXT-DETECTOR_NN_OF_NN_NN",
                    {QString::number(progress.position), QString::number(progress.count), detector});
}

QString SiteDetectorDoneText(const SiteProgress& progress, const SiteRow& row, const ListIni& language) {
    return SiteText(language, "TEXT-DETECTOR_DONE_NN_NN",
                    {SiteDetectorText(progress, row, language), SiteResultText(row.result).text(language)});
}

QString SitePhaseText(const SiteProgress& progress, const ListIni& language) {
    // A transfer that has planned no step yet has told nothing, so the phase stays empty.
    if (progress.transfer.planned == 0)
        return QString();
    return TransferProgressText(progress.transfer, language);
}

QString SiteDurationText(qint64 milliseconds) {
    // A negative duration is shown as zero, and fractions of a second are dropped.
    const qint64 seconds = qMax<qint64>(0, milliseconds) / 1000;
    const auto twoDigits = [](qint64 value) {
        return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
    };
    // Minutes are not padded below an hour: 125000 ms gives 2:05, and 3725000 ms gives 1:02:05.
    if (seconds < 3600)
        return QString::number(seconds / 60) + u':' + twoDigits(seconds % 60);
    return QString::number(seconds / 3600) + u':' + twoDigits(seconds / 60 % 60) + u':' +
           twoDigits(seconds % 60);
}

QString SiteTimesText(const SiteTimes& times, const ListIni& language) {
    const QString elapsed = SiteDurationText(times.elapsedMs);
    // Without an estimate of the remaining time, only the elapsed time is told.
    if (!times.remainingMs)
        return SiteText(language, "TEXT-ELAPSED_NN", {elapsed});
    return SiteText(language, "TEXT-ELAPSED_REMAINING_NN_NN",
                    {elapsed, SiteDurationText(*times.remainingMs)});
}
