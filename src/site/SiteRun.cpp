/*
 * Runs a site's detectors one after another through the single-transfer read and write workflows
 * and records each outcome in its row. For a write, prepareWrite must come first: it loads each
 * row's configuration file once, copies the fallback image, checks each configuration once by
 * decoding and encoding it, and keeps the SHA-256 of the encoded bytes. run then identifies the
 * KOB, resets the rows it takes, and calls runDetector for each one. In runDetector a DetectorHost
 * answers the workflow's questions for that detector and passes progress to the SiteRunHost.
 * SiteTimesAt and SiteTotalsOf derive the time estimate and the per-state counts from the progress
 * and the rows.
 */
#include "SiteRun.h"

#include "SiteText.h"
#include "comm/KobLink.h"
#include "comm/KobTrace.h"
#include "comm/KobTraceLog.h"
#include "comm/Transaction.h"
#include "params/ConversionReport.h"
#include "params/ParamCodec.h"
#include "params/ParamForm.h"
#include "params/ParamLists.h"
#include "params/ParamMap.h"
#include "transfer/ConfigHistory.h"
#include "transfer/SessionMessages.h"
#include "transfer/WorkflowSession.h"

#include <QCryptographicHash>
#include <QDir>
#include <QSet>
#include <cstring>

namespace {

// These two outcomes end the whole run in `run`, because the KOB itself failed and no further
// detector could succeed.
bool isKobProblem(TransferOutcome outcome) {
    return outcome == TransferOutcome::KobNotFound || outcome == TransferOutcome::KobFirmwareRefused;
}

// One detector's side of the run: the row's serial number and the run's band
// answer the choice of device, the run's one decision answers the unit id
// question, and the transfer's progress is passed on as the detector's.
class DetectorHost : public TransferHost {
public:
    DetectorHost(const QString& serial, const SiteRunOptions& options, SiteProgress& progress,
                 SiteRunHost& host)
        : serial_(serial), options_(options), progress_(progress), host_(host) {}

    // The interactive flag is ignored: the device is always the row's serial on the run's band,
    // and no one is asked.
    std::optional<DeviceChoice> chooseDevice(bool) override { return DeviceChoice{serial_, options_.band}; }

    // Every detector gets the one run-wide answer. When that answer is not Yes, the detector keeps
    // its own code, and a note naming the kept code and the configuration's code is stored for the
    // row's details. Argument 0 is read as the detector's code and argument 1 as the
    // configuration's; a missing argument gives an empty string through value().
    UnitIdAnswer confirmUnitIdChange(const LanguageMessage& question) override {
        // A code the detector keeps is told in its row: it differs from the configuration.
        if (options_.unitId != UnitIdAnswer::Yes) {
            const QString detectorCode = question.arguments.value(0);
            const QString configurationCode = question.arguments.value(1);
            keptUnitId =
                detectorCode.isEmpty()
                    ? SiteMessage("TEXT-NO_UNIT_ID_CODE_KEPT_NOT_NN", {configurationCode})
                    : SiteMessage("TEXT-UNIT_ID_CODE_NN_KEPT_NOT_NN", {detectorCode, configurationCode});
        }
        // Any answer other than Yes becomes No, so the workflow only ever gets Yes or No from
        // here.
        return options_.unitId == UnitIdAnswer::Yes ? UnitIdAnswer::Yes : UnitIdAnswer::No;
    }

    void sessionStarting(SessionKind, const LanguageMessage&, const ProgData&) override {}

    // Stores the transfer's progress in the shared SiteProgress, so the host sees the row, the
    // position and the transfer phase together.
    void progressed(const TransferProgress& progress) override {
        progress_.transfer = progress;
        host_.detectorProgressed(progress_);
    }

    void sessionEnded(SessionKind) override {}

    // Set only by confirmUnitIdChange. runDetector appends it to the row's details after the
    // transfer.
    std::optional<LanguageMessage> keptUnitId;

private:
    QString serial_;
    // These are references. A DetectorHost lives only for the runDetector call that makes it,
    // while the objects it refers to belong to the caller.
    const SiteRunOptions& options_;
    SiteProgress& progress_;
    SiteRunHost& host_;
};

} // namespace

// A configuration to write: its image and the form that shows it, the form of a
// file loaded here or the one the caller shows.
struct SiteRun::Configuration {
    ProgData data;
    // Set only for files loaded by prepareWrite. For the fallback, `form` points to the caller's
    // form, which must outlive the run.
    std::unique_ptr<ParamForm> ownForm;
    const ParamForm* form = nullptr;
    QString file;
    QString caption;
    // Of the image as encoded for the write: the bytes sent.
    QString sha256;
};

// Worked example: 2 of 5 detectors finished in 60000 ms in total, so the average is 30000. The
// third started 10000 ms ago and position 3 is ahead of finished 2, so remaining = 30000*3 - 10000
// = 80000. The result is clamped at 0, so a slow current detector never shows a negative time.
SiteTimes SiteTimesAt(const SiteProgress& progress, qint64 nowMs) {
    SiteTimes times;
    times.elapsedMs = qMax<qint64>(0, nowMs - progress.startedMs);
    if (progress.finished == 0)
        return times;
    const qint64 average = progress.finishedMs / progress.finished;
    // Only a detector in progress, whose position is ahead of the finished count, adds its elapsed
    // time. Between detectors this is 0.
    const qint64 current = progress.position > progress.finished ? nowMs - progress.detectorStartedMs : 0;
    times.remainingMs = qMax<qint64>(0, average * (progress.count - progress.finished) - current);
    return times;
}

// Each row is counted once by its state, so succeeded + failed + notRun equals detectors.
SiteTotals SiteTotalsOf(const QList<SiteRow>& rows) {
    SiteTotals totals;
    totals.detectors = int(rows.size());
    for (const SiteRow& row : rows) {
        switch (row.result.state) {
        case SiteRowState::Succeeded:
            ++totals.succeeded;
            break;
        case SiteRowState::Failed:
            ++totals.failed;
            break;
        case SiteRowState::NotRun:
            ++totals.notRun;
            break;
        }
    }
    return totals;
}

SiteRun::SiteRun(const SiteRunContext& context)
    : context_(context), readForm_(std::make_unique<ParamForm>()) {
    // The read form is filled once here and is reused by every read of every run.
    FillParamCombos(*readForm_, context_.lists, context_.language);
}

SiteRun::~SiteRun() = default;

QDateTime SiteRun::now() const {
    // The injected clock lets tests fix the rows' times. Progress timing uses the link's clock,
    // not this one.
    return context_.clock ? context_.clock() : QDateTime::currentDateTime();
}

QList<int> SiteRun::allRows(const QList<SiteRow>& rows) {
    QList<int> all;
    for (int i = 0; i < rows.size(); ++i)
        all.append(i);
    return all;
}

// Example: states Succeeded, Failed and NotRun give {1, 2}.
QList<int> SiteRun::rowsToRetry(const QList<SiteRow>& rows) {
    QList<int> retry;
    for (int i = 0; i < rows.size(); ++i)
        if (rows.at(i).result.state != SiteRowState::Succeeded)
            retry.append(i);
    return retry;
}

const SiteRun::Configuration* SiteRun::configurationOf(const SiteRow& row) const {
    // An empty configuration name means the fallback. A name that prepareWrite never stored gives
    // null, and so does a missing fallback.
    if (row.configuration.isEmpty())
        return fallback_.get();
    return files_.value(row.configuration).get();
}

void SiteRun::describeConfiguration(SiteRowResult& result, const SiteRow& row) const {
    const Configuration* configuration = configurationOf(row);
    // When the file was never loaded, the row's own name is used instead, so the report still
    // names what the row asked for. The caption is set only for a configuration without a file,
    // the window's.
    result.configurationFile = configuration ? configuration->file : row.configuration;
    result.configurationCaption =
        configuration && configuration->file.isEmpty() ? configuration->caption : QString();
}

QList<SiteListProblem> SiteRun::prepareWrite(const QList<SiteRow>& rows, const QList<int>& which,
                                             SiteConfiguration fallback) {
    // Earlier preparation is discarded, so each call starts from nothing, including the unit id
    // flag.
    files_.clear();
    fallback_.reset();
    writesUnitIdCode_ = false;
    // The fallback is used only when both image and form are given. Its image is copied, so this
    // run writes the image as it was at preparation time.
    if (fallback.image && fallback.form) {
        fallback_ = std::make_shared<Configuration>();
        std::memcpy(fallback_->data.Image, fallback.image, ProgData::ImageSize);
        fallback_->form = fallback.form;
        fallback_->file = fallback.file;
        fallback_->caption = fallback.caption;
    }

    QList<SiteListProblem> problems;
    // Each configuration is checked once and its problem told at the first row that
    // would write it.
    QSet<const Configuration*> checked;
    for (const int index : which) {
        const SiteRow& row = rows.at(index);
        // A row without its own file cannot be written when there is no fallback.
        if (row.configuration.isEmpty() && !fallback_) {
            problems.append({row.line, index, SiteMessage("REASON-NO_CONFIGURATION")});
            continue;
        }
        // A file is loaded at most once however many rows share it. A file that fails to read is
        // not stored, so each row naming it reports its own read problem.
        if (!row.configuration.isEmpty() && !files_.contains(row.configuration)) {
            auto loaded = std::make_shared<Configuration>();
            FileProblem problem;
            if (!ProgData::ReadConfigFile(row.configuration, loaded->data.Image, &problem)) {
                problems.append({row.line, index,
                                 SiteMessage("REASON-CONFIGURATION_NN_NOT_READ",
                                             {QDir::toNativeSeparators(row.configuration)}),
                                 problem.reason()});
                continue;
            }
            loaded->ownForm = std::make_unique<ParamForm>();
            loaded->ownForm->setLanguage(&context_.language);
            FillParamCombos(*loaded->ownForm, context_.lists, context_.language);
            // Shown as the window shows a file it opens, and refused as the window
            // would refuse to show it.
            const int decoded = ShowImageInForm(loaded->data.Image, *loaded->ownForm, context_.lists);
            loaded->form = loaded->ownForm.get();
            loaded->file = row.configuration;
            files_.insert(row.configuration, loaded);
            if (decoded != ConvertInvalidProductType) {
                if (const auto report = ConversionReport(decoded, loaded->data.Image, Conversion::Decoding)) {
                    // Marking the configuration as checked makes later rows that share the file
                    // skip it. Its problem is told once, at this row.
                    checked.insert(loaded.get());
                    problems.append({row.line, index, *report});
                    continue;
                }
            }
        }
        Configuration* configuration =
            row.configuration.isEmpty() ? fallback_.get() : files_.value(row.configuration).get();
        // This set gives one problem per configuration and computes one hash per configuration.
        if (checked.contains(configuration))
            continue;
        checked.insert(configuration);
        // Encoding works on a copy, so the stored image stays as loaded. runDetector copies that
        // same image for the workflow.
        ProgData encoded;
        std::memcpy(encoded.Image, configuration->data.Image, ProgData::ImageSize);
        if (const auto refused = EncodeForWrite(encoded, *configuration->form, context_.lists)) {
            problems.append({row.line, index, *refused->error});
            continue;
        }
        // The write encodes the same image with the same form again: these are its bytes.
        configuration->sha256 = QString::fromLatin1(
            QCryptographicHash::hash(
                QByteArrayView(reinterpret_cast<const char*>(encoded.Image), ProgData::ImageSize),
                QCryptographicHash::Sha256)
                .toHex());
        // A unit id word that gives a non-empty hex string means some configuration writes a code.
        // Only then is the run-wide unit id question meaningful.
        if (!WordToHex(encoded.Image + ParamMap::UnitIdCode).isEmpty())
            writesUnitIdCode_ = true;
    }
    return problems;
}

SiteRowResult SiteRun::runDetector(const SiteRow& row, const SiteRunOptions& options, SiteProgress& progress,
                                   SiteRunHost& host) {
    // A fresh DetectorHost and TransferContext are made for each detector. Reads share readForm_,
    // while writes get a copy of the prepared image.
    DetectorHost detector(row.serial, options, progress, host);
    TransferContext transfer(context_.link, context_.request, detector, context_.history,
                             ReadReuse::NewestRead);
    transfer.writeMarks = context_.writeMarks;
    TransferResult result;
    if (options.action == SiteAction::Read) {
        ProgData data;
        result = RunReadWorkflow(data, *readForm_, context_.lists, transfer);
    } else if (const Configuration* configuration = configurationOf(row)) {
        ProgData data;
        std::memcpy(data.Image, configuration->data.Image, ProgData::ImageSize);
        result = RunWriteWorkflow(data, *configuration->form, context_.lists, options.write, transfer);
    } else {
        result = FailedTransfer(TransferOutcome::InvalidData, SiteMessage("REASON-NO_CONFIGURATION"));
    }

    SiteRowResult done;
    done.action = options.action;
    done.inLastRun = true;
    done.outcome = result.outcome;
    // Only Done counts as success. Cancelled and every failure outcome mark the row Failed.
    done.state = result.outcome == TransferOutcome::Done ? SiteRowState::Succeeded : SiteRowState::Failed;
    done.productType = result.productType;
    done.firmware = result.firmware;
    done.otherProductType = result.otherProductType;
    // A write is confirmed only when it succeeded with verify on. With verify off, a successful
    // write is reported as Written, not WrittenChecked.
    done.confirmed =
        options.action == SiteAction::Write && done.state == SiteRowState::Succeeded && options.write.verify;
    done.historyEntry = result.keptEntry;
    done.readBackEntry = result.readBackEntry;
    if (options.action == SiteAction::Write) {
        describeConfiguration(done, row);
        // Bytes reached the detector only once the write session ran.
        const bool written = result.outcome == TransferOutcome::Done ||
                             result.outcome == TransferOutcome::VerifyFailed ||
                             result.outcome == TransferOutcome::WrittenNotVerified;
        // The hash is kept only when bytes were sent. After BackupFailed, for example,
        // writtenSha256 stays empty.
        if (const Configuration* configuration = configurationOf(row); configuration && written)
            done.writtenSha256 = configuration->sha256;
    }
    done.time = now();
    // An error wins over a status message. The kept-code note, when there is one, goes last among
    // the details.
    done.message = result.error ? result.error : result.status;
    done.details = result.details;
    if (detector.keptUnitId)
        done.details.append(*detector.keptUnitId);
    return done;
}

SiteRunSummary SiteRun::run(QList<SiteRow>& rows, const QList<int>& which, const SiteRunOptions& options,
                            SiteRunHost& host) {
    SiteRunSummary summary;
    summary.action = options.action;
    summary.band = options.band;
    summary.started = now();
    // The reset keeps only the product type and firmware. For a write, the configuration names are
    // filled in now, so rows the run never reaches still name what they would have been given.
    for (const int index : which) {
        SiteRowResult& result = rows[index].result;
        const std::optional<quint8> productType = result.productType;
        const QString firmware = result.firmware;
        result = SiteRowResult();
        result.action = options.action;
        result.inLastRun = true;
        result.productType = productType;
        result.firmware = firmware;
        if (options.action == SiteAction::Write)
            describeConfiguration(result, rows.at(index));
    }

    KobClock& clock = context_.link.clock();
    SiteProgress progress;
    progress.count = int(which.size());
    progress.startedMs = clock.nowMs();

    const QString action =
        options.action == SiteAction::Read ? QStringLiteral("read") : QStringLiteral("write");
    NoteKobTransfer(QStringLiteral("Site %1, %2 detectors").arg(action).arg(which.size()));
    // A KOB that is not there, or a port where nothing answers as a KOB, stops the
    // run before any detector is marked.
    const KobIdentification kob = IdentifyKob(context_.link);
    // If the port did not open, the KOB is reported as not found. If it opened but gave no
    // identification text, nothing answered as a KOB. Both record the KobNotFound outcome.
    if (!kob.opened || kob.text.isEmpty()) {
        summary.end = SiteRunEnd::KobProblem;
        summary.kobOutcome = TransferOutcome::KobNotFound;
        summary.kobProblem =
            kob.opened ? NoKobAnswerMessage(context_.link) : KobNotFoundMessage(context_.link);
        summary.ended = now();
        return summary;
    }
    summary.kobIdentification = kob.text.trimmed();

    for (const int index : which) {
        // The check comes before each detector, so a stop takes effect only after the current
        // transfer ends.
        if (host.stopRequested()) {
            summary.end = SiteRunEnd::Stopped;
            break;
        }
        ++progress.position;
        progress.row = index;
        progress.transfer = TransferProgress();
        // This start time on the link clock feeds SiteTimesAt and the finishedMs total below.
        progress.detectorStartedMs = clock.nowMs();
        host.detectorStarting(progress);

        SiteRow& row = rows[index];
        const QString line = row.line > 0 ? QStringLiteral(", list line %1").arg(row.line) : QString();
        KobTrace(QStringLiteral("==== Site detector %1 of %2: %3 (%4%5)")
                     .arg(progress.position)
                     .arg(progress.count)
                     .arg(row.serial, action, line));
        SiteRowResult done = runDetector(row, options, progress, host);
        // What the detector itself is stays known when this transfer did not learn it
        // (a write refused before it read anything).
        if (!done.productType)
            done.productType = row.result.productType;
        if (done.firmware.isEmpty())
            done.firmware = row.result.firmware;
        row.result = done;
        ++summary.tried;
        ++progress.finished;
        progress.finishedMs += clock.nowMs() - progress.detectorStartedMs;
        // A non-zero request band means a band was given or learned; the summary reports the
        // latest one.
        if (context_.request.band != 0)
            summary.band = context_.request.band;
        host.detectorDone(progress, row);

        // A KOB problem stops the run. The rows after this one stay NotRun with inLastRun set, so
        // rowsToRetry picks them up.
        if (isKobProblem(row.result.outcome)) {
            summary.end = SiteRunEnd::KobProblem;
            summary.kobOutcome = row.result.outcome;
            summary.kobProblem = row.result.message;
            break;
        }
    }
    KobTrace(
        QStringLiteral("==== Site run ended: %1 of %2 detectors tried").arg(summary.tried).arg(which.size()));
    summary.ended = now();
    return summary;
}
