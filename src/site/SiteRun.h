#pragma once

#include "SiteList.h"
#include "SiteResult.h"
#include "transfer/TransferHost.h"
#include "transfer/Workflows.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class ConfigHistory;
class KobLink;
class ListIni;
class ParamForm;
struct ParamLists;
struct TransferRequest;

// How far a site run has come, as both faces show it. Times are on the link's
// clock, which tests drive.
struct SiteProgress {
    int row = -1;     // the current detector's row in the list
    int position = 0; // it is detector `position` of `count` (from 1); 0 before the first
    int count = 0;    // the detectors this run takes
    int finished = 0; // the detectors done so far
    // How far the current detector's transfer has come, as a single transfer tells it.
    TransferProgress transfer;
    qint64 startedMs = 0;         // when the run started
    qint64 detectorStartedMs = 0; // when the current detector started
    qint64 finishedMs = 0;        // the time the finished detectors took together
};

// The time a run has taken at `nowMs`, and how long the rest will likely take:
// the detectors not yet done at the average of those done, less what the current
// one has taken so far. No estimate before the first detector is done.
struct SiteTimes {
    qint64 elapsedMs = 0;
    std::optional<qint64> remainingMs;
};
SiteTimes SiteTimesAt(const SiteProgress& progress, qint64 nowMs);

// What a face does during a run: shows where it is, and says when to stop. The
// window shows it in the site window, detvik-cli on a terminal.
class SiteRunHost {
public:
    virtual ~SiteRunHost() = default;
    // Asked before each detector: true ends the run there, so a stop never cuts a
    // detector's transfer short.
    virtual bool stopRequested() = 0;
    virtual void detectorStarting(const SiteProgress& progress) = 0;
    // The current detector's transfer moved on: another phase, or a transaction done.
    virtual void detectorProgressed(const SiteProgress& progress) = 0;
    // The detector's transfer ended; `row` holds its result.
    virtual void detectorDone(const SiteProgress& progress, const SiteRow& row) = 0;
};

enum class SiteRunEnd {
    Completed,  // every detector of the run was tried
    Stopped,    // the user stopped it between two detectors
    KobProblem, // no further detector could succeed: the KOB is missing, refused or too old
};

// How a run went as a whole: when, with which KOB, and how it ended.
struct SiteRunSummary {
    SiteAction action = SiteAction::Read;
    SiteRunEnd end = SiteRunEnd::Completed;
    // With KobProblem: the outcome and the message that stopped the run.
    TransferOutcome kobOutcome = TransferOutcome::Done;
    std::optional<LanguageMessage> kobProblem;
    // The KOB's identification; empty when it gave none.
    QString kobIdentification;
    // The band the transfers used: the one given, or the KOB's own as it told it;
    // 0 when none was learned.
    quint8 band = 0;
    QDateTime started;
    QDateTime ended;
    // The detectors the run tried; none when the KOB was missing from the start or
    // the user stopped the run before it began, and then there is nothing to report.
    int tried = 0;
};

// The detectors of a list by how their last run came out.
struct SiteTotals {
    int detectors = 0;
    int succeeded = 0;
    int failed = 0;
    int notRun = 0;
};
SiteTotals SiteTotalsOf(const QList<SiteRow>& rows);

// The configuration the rows without a file of their own get: an image and the
// form that shows it (in the window, the configuration shown there).
struct SiteConfiguration {
    const quint8* image = nullptr;
    const ParamForm* form = nullptr;
    // What the report names it by: its file, or else the caption of the window that
    // shows it.
    QString file;
    QString caption;
};

struct SiteRunOptions {
    SiteAction action = SiteAction::Read;
    // The one answer for the whole run to the question whether a detector's unit
    // id code is to be replaced by the configuration's: Yes writes it, No keeps
    // each detector's own.
    UnitIdAnswer unitId = UnitIdAnswer::No;
    WriteOptions write;
    quint8 band = 0; // 0: every transaction asks the KOB
};

// What a run works with: the face's link and request, the history (none: nothing
// kept), the language and lists the configurations are shown with, and the wall
// clock the rows' times come from (none: the local time).
struct SiteRunContext {
    KobLink& link;
    TransferRequest& request;
    ConfigHistory* history;
    const ListIni& language;
    const ParamLists& lists;
    std::function<QDateTime()> clock;
    // Where a write notes that it happened when `history` is null (see TransferContext).
    const ConfigHistory* writeMarks = nullptr;
};

// A run over some of a site's detectors, one at a time, each through the same read
// or write workflow a single transfer runs (with the history's fresh read standing
// for the copy kept before a write, as detvik-cli's write has it). A detector that
// fails marks its row and the run goes on; a problem of the KOB stops it, since no
// further detector could succeed.
class SiteRun {
public:
    explicit SiteRun(const SiteRunContext& context);
    ~SiteRun();
    SiteRun(const SiteRun&) = delete;
    SiteRun& operator=(const SiteRun&) = delete;

    // Before a write: loads the configuration file of every row in `which` and
    // checks every configuration the run would write (the file's, or `fallback`):
    // a product type the program knows, values a user could have typed, an encoding
    // without failure. Returns the problems; the run may start only without any.
    QList<SiteListProblem> prepareWrite(const QList<SiteRow>& rows, const QList<int>& which,
                                        SiteConfiguration fallback);
    // Whether a configuration prepared for the write holds a unit id code: only then
    // is there something to decide for the whole run.
    bool writesUnitIdCode() const { return writesUnitIdCode_; }

    // Runs the detectors `which` (positions in `rows`) in that order and records
    // each one's result in its row; a write takes the configurations prepareWrite
    // checked. The rows of the run lose their earlier results at its start; what an
    // earlier run learned of a detector itself (its product type and firmware) stays
    // until this one learns it anew.
    SiteRunSummary run(QList<SiteRow>& rows, const QList<int>& which, const SiteRunOptions& options,
                       SiteRunHost& host);

    // Every row, in list order.
    static QList<int> allRows(const QList<SiteRow>& rows);
    // The rows a retry takes: those the last run did not bring to success (failed,
    // or not reached because it stopped).
    static QList<int> rowsToRetry(const QList<SiteRow>& rows);

private:
    struct Configuration;
    const Configuration* configurationOf(const SiteRow& row) const;
    // The configuration the row's write gives the detector, as its result names it.
    void describeConfiguration(SiteRowResult& result, const SiteRow& row) const;
    SiteRowResult runDetector(const SiteRow& row, const SiteRunOptions& options, SiteProgress& progress,
                              SiteRunHost& host);
    QDateTime now() const;

    SiteRunContext context_;
    std::unique_ptr<ParamForm> readForm_;
    QMap<QString, std::shared_ptr<Configuration>> files_;
    std::shared_ptr<Configuration> fallback_;
    bool writesUnitIdCode_ = false;
};
