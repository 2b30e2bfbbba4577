/*
 * Runs the site command: it checks the arguments, loads the language and the site list, prepares
 * the configurations for a write and checks where the report can go. It then runs every listed
 * detector through SiteRun with a host that draws progress and prints each detector's result.
 * After the run it records the register events, prints the rows the run never reached and the
 * totals, writes the report when any detector was tried, and prints a JSON totals line when asked.
 * CommandLineSiteHost and ReportTarget share standard output: with --report - the detector lines
 * move to standard error.
 */
#include "SiteCommand.h"

#include "CommonOptions.h"
#include "DeviceRun.h"
#include "ExitStatus.h"
#include "RegisterRecording.h"
#include "files/FileAccess.h"
#include "files/NewFile.h"
#include "register/RegisterRecorder.h"
#include "site/SiteList.h"
#include "site/SiteProgressText.h"
#include "site/SiteReport.h"
#include "site/SiteRun.h"
#include "site/SiteText.h"
#include "startup/Folders.h"
#include "startup/LanguageCodes.h"
#include "startup/VersionResource.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>
#include <unistd.h>

namespace {

// Section under which every site message printed through ConfigForm is looked up, converted once
// from the Latin-1 constant.
const QString Site = QString::fromLatin1(SiteSection);

const QCommandLineOption& fileOption() {
    static const QCommandLineOption option(
        QStringLiteral("file"),
        QStringLiteral("write: the configuration file for the detectors whose line names none (a line's own "
                       "file wins)."),
        QStringLiteral("FILE.pir"));
    return option;
}

// The default keep applies when the option is absent, so execute can always compare the value with
// keep or write.
const QCommandLineOption& unitIdOption() {
    static const QCommandLineOption option(
        QStringLiteral("unit-id"),
        QStringLiteral("write: 'keep' (the default) leaves each detector its own unit id code, 'write' gives "
                       "every detector the configuration's code."),
        QStringLiteral("keep|write"), QStringLiteral("keep"));
    return option;
}

const QCommandLineOption& reportOption() {
    static const QCommandLineOption option(
        QStringLiteral("report"),
        QStringLiteral("Write the report to FILE (HTML when it ends in .html or .htm, CSV otherwise; - is "
                       "standard output) instead of the Reports folder."),
        QStringLiteral("FILE"));
    return option;
}

const QCommandLineOption& noVerifyOption() {
    static const QCommandLineOption option(
        QStringLiteral("no-verify"),
        QStringLiteral("write: do not read the bytes written back to compare them with what was sent."));
    return option;
}

const QCommandLineOption& jsonOption() {
    static const QCommandLineOption option(
        QStringLiteral("json"),
        QStringLiteral("Print one JSON object per line: one per detector, then the totals."));
    return option;
}

// KobProblem breaks out to the final return, which also answers any other value, so a token is
// always returned.
QString endToken(SiteRunEnd end) {
    switch (end) {
    case SiteRunEnd::Completed:
        return QStringLiteral("completed");
    case SiteRunEnd::Stopped:
        return QStringLiteral("stopped");
    case SiteRunEnd::KobProblem:
        break;
    }
    return QStringLiteral("kob-problem");
}

// configuration prefers the file the run actually used over the one named on the list line.
// configurationName is filled only for a write, outcome only for a row that ran, productType is
// JSON null when unknown, and time is an ISO date or an empty string.
QJsonObject rowObject(const SiteRow& row, const ListIni& language) {
    const SiteRowResult& result = row.result;
    return QJsonObject{
        {QStringLiteral("serial"), row.serial},
        {QStringLiteral("location"), row.location},
        {QStringLiteral("configuration"),
         QDir::toNativeSeparators(result.configurationFile.isEmpty() ? row.configuration
                                                                     : result.configurationFile)},
        {QStringLiteral("configurationName"),
         result.action == SiteAction::Write ? SiteConfigurationName(row, language) : QString()},
        {QStringLiteral("sha256"), result.writtenSha256},
        {QStringLiteral("action"),
         result.action == SiteAction::Read ? QStringLiteral("read") : QStringLiteral("write")},
        {QStringLiteral("state"), SiteStateToken(result.state)},
        {QStringLiteral("outcome"),
         result.state == SiteRowState::NotRun ? QString() : TransferOutcomeToken(result.outcome)},
        {QStringLiteral("result"), SiteResultText(result).text(language)},
        {QStringLiteral("message"), SiteResultMessage(result, language)},
        {QStringLiteral("productType"),
         result.productType ? QJsonValue(int(*result.productType)) : QJsonValue()},
        {QStringLiteral("firmware"), result.firmware},
        {QStringLiteral("confirmed"), result.confirmed},
        {QStringLiteral("historyEntry"), QDir::toNativeSeparators(result.historyEntry)},
        {QStringLiteral("readBackEntry"), QDir::toNativeSeparators(result.readBackEntry)},
        {QStringLiteral("time"), result.time.isValid() ? result.time.toString(Qt::ISODate) : QString()},
    };
}

// Compact output keeps each object on one line; flushing after every object lets a reader see each
// detector as soon as it is done.
void printJson(const QJsonObject& object) {
    Command::out() << QJsonDocument(object).toJson(QJsonDocument::Compact) << "\n";
    Command::out().flush();
}

// The command line's face of a run: a progress line on a terminal, each
// detector's result on standard output as it is done (a line of tab-separated
// fields, or a JSON object) and the message of a failure on standard error. When
// the report goes to standard output, the lines go to standard error, so that
// standard output holds the report alone.
class CommandLineSiteHost : public SiteRunHost {
public:
    // terminal_ depends only on standard error, where the progress line is drawn; lines_ is bound
    // to err() when the report owns standard output.
    CommandLineSiteHost(const ConfigForm& config, bool json, bool linesToError)
        : config_(config), json_(json), terminal_(::isatty(STDERR_FILENO) == 1),
          lines_(linesToError ? Command::err() : Command::out()) {}

    // The command line offers no way to stop a run, so this always answers false.
    bool stopRequested() override { return false; }

    void detectorStarting(const SiteProgress& progress) override { draw(progress); }
    void detectorProgressed(const SiteProgress& progress) override { draw(progress); }

    // The progress line is cleared first so that a result never shares a terminal line with it;
    // messages follow only for a failed row, first its message, then each detail.
    void detectorDone(const SiteProgress&, const SiteRow& row) override {
        clear();
        print(row);
        if (row.result.state != SiteRowState::Failed)
            return;
        if (row.result.message)
            config_.printMessage(*row.result.message);
        for (const LanguageMessage& detail : row.result.details)
            config_.printMessage(detail);
    }

    // Which row the progress line tells of.
    void setRows(const QList<SiteRow>* rows) { rows_ = rows; }

    // execute also calls this for rows the run never reached. Text mode writes the tab-separated
    // fields to lines_; JSON mode always goes to standard output through printJson, whatever
    // lines_ is.
    void print(const SiteRow& row) const {
        if (json_) {
            printJson(rowObject(row, config_.language));
            return;
        }
        const SiteRowResult& result = row.result;
        lines_ << row.serial << '\t' << row.location << '\t' << SiteResultText(result).text(config_.language)
               << '\t' << SiteProductTypeText(result.productType) << '\t' << result.firmware << '\t'
               << QDir::toNativeSeparators(result.historyEntry) << '\n';
        lines_.flush();
    }

private:
    // Nothing is drawn without a terminal or before setRows; progress.row indexes the list given
    // to setRows, and a non-empty phase is appended after " - ".
    void draw(const SiteProgress& progress) {
        if (!terminal_ || !rows_)
            return;
        const QString detector = SiteDetectorText(progress, rows_->at(progress.row), config_.language);
        const QString phase = SitePhaseText(progress, config_.language);
        show(phase.isEmpty() ? detector : detector + QStringLiteral(" - ") + phase);
    }

    // Redraws the one line; a shorter text blanks what the longer one left.
    void show(const QString& text) {
        // Skipping identical text avoids rewriting the terminal on each progress callback that
        // changes nothing visible.
        if (text == shownText_)
            return;
        shownText_ = text;
        const QByteArray line = text.toUtf8();
        // Blanks cover what is left of the previous text: 30 characters shown and 22 new ones give
        // 8 blanks, and qMax keeps the count at zero or more.
        const qsizetype blanks = qMax<qsizetype>(0, shown_ - text.size());
        std::fprintf(stderr, "\r%s%s", line.constData(), QByteArray(blanks, ' ').constData());
        std::fflush(stderr);
        shown_ = text.size();
    }

    void clear() {
        if (shown_ == 0)
            return;
        // Overwrites the whole line with blanks and returns to its start, so the next output
        // begins at column one.
        std::fprintf(stderr, "\r%s\r", QByteArray(shown_, ' ').constData());
        std::fflush(stderr);
        shown_ = 0;
        shownText_.clear();
    }

    const ConfigForm& config_;
    bool json_;
    bool terminal_;
    QTextStream& lines_;
    const QList<SiteRow>* rows_ = nullptr;
    qsizetype shown_ = 0;
    QString shownText_;
};

// The list, each refused line with its number and reason; an exit status.
int loadList(const QString& path, const ConfigForm& config, SiteList& list) {
    QList<SiteListProblem> problems;
    FileProblem problem;
    list = SiteList::load(path, problems, &problem);
    // A list file that cannot be read stops here with its reason; the line problems are only
    // examined once the file was read.
    if (problem.kind != FileProblem::Kind::None) {
        config.printMessage(Site, QStringLiteral("MESSAGE-LIST_NN_NOT_READ"), {path});
        config.printMessage(problem.reason());
        return ExitStatus::FileError;
    }
    if (problems.isEmpty())
        return ExitStatus::Success;
    // Every refused line is printed before returning, so one attempt shows all of them.
    config.printMessage(Site, QStringLiteral("MESSAGE-LIST_NN_NOT_VALID"), {path});
    for (const SiteListProblem& p : problems)
        Command::err() << p.text(config.language) << "\n";
    return ExitStatus::FileError;
}

// The report: to the file --report names (checked before anything runs), or both
// files into the Reports folder of the configuration folder.
class ReportTarget {
public:
    // folder_ is always resolved, though tellNotSaved uses it only when no file was named.
    ReportTarget(const QCommandLineParser& parser, bool training)
        : file_(parser.value(reportOption())), folder_(SiteReportFolder(GetConfigFolder(), training)) {}

    bool toStandardOutput() const { return file_ == QLatin1String("-"); }

    // Tells on standard error why the report could not be written there; an exit status.
    int check(const ConfigForm& config) const {
        FileProblem problem;
        if (toStandardOutput())
            return ExitStatus::Success;
        // With --report FILE only that file is checked; without it the Reports folder is created
        // and a probe path "report" inside it is tested for writing. Standard output needs no
        // check.
        if (!file_.isEmpty() ? CanWriteFile(file_, &problem)
                             : MakeFolder(folder_, &problem) &&
                                   CanWriteFile(folder_ + QStringLiteral("/report"), &problem))
            return ExitStatus::Success;
        tellNotSaved(config, problem);
        return ExitStatus::FileError;
    }

    // Writes the report to one of three places and stores each path it wrote in written for the
    // JSON totals line. Standard output gets the CSV alone and adds nothing to written. A named
    // file gets HTML when its suffix, lowercased, is html or htm, so report.HTM is HTML too, and
    // CSV otherwise. Without --report, SaveSiteReport receives the folder, the run's start, the
    // list name and both contents.
    int write(const QList<SiteRow>& rows, const SiteRunSummary& summary, const SiteReportInfo& info,
              const ConfigForm& config, QJsonObject& written) const {
        const QByteArray csv = SiteReportCsv(rows, summary, info, config.language);
        FileProblem problem;
        if (toStandardOutput()) {
            // Buffered text from the stream is flushed first so that it comes out before the CSV,
            // which goes through a separate unbuffered QFile on stdout.
            Command::out().flush();
            QFile out;
            if (out.open(stdout, QIODevice::WriteOnly | QIODevice::Unbuffered) &&
                WriteBytes(out, csv, &problem))
                return ExitStatus::Success;
        } else if (!file_.isEmpty()) {
            const QString suffix = QFileInfo(file_).suffix().toLower();
            const QByteArray bytes = suffix == QLatin1String("html") || suffix == QLatin1String("htm")
                                         ? SiteReportHtml(rows, summary, info, config.language)
                                         : csv;
            if (WriteFileBytes(file_, bytes, &problem)) {
                written.insert(QStringLiteral("report"), QDir::toNativeSeparators(file_));
                tellSaved(config, file_);
                return ExitStatus::Success;
            }
        } else if (const auto files =
                       SaveSiteReport(folder_, summary.started, info.listName, csv,
                                      SiteReportHtml(rows, summary, info, config.language), &problem)) {
            written.insert(QStringLiteral("csv"), QDir::toNativeSeparators(files->csv));
            written.insert(QStringLiteral("html"), QDir::toNativeSeparators(files->html));
            tellSaved(config, files->csv);
            tellSaved(config, files->html);
            return ExitStatus::Success;
        }
        // Every branch that did not return ends here and reports the same problem object.
        tellNotSaved(config, problem);
        return ExitStatus::FileError;
    }

private:
    void tellSaved(const ConfigForm& config, const QString& path) const {
        config.printMessage(Site, QStringLiteral("STATUS-REPORT_SAVED_NN"), {QDir::toNativeSeparators(path)});
    }
    // Names the file given with --report, or the Reports folder when none was, then the reason,
    // looked up with the read-only key.
    void tellNotSaved(const ConfigForm& config, const FileProblem& problem) const {
        const QString where = file_.isEmpty() ? folder_ : file_;
        config.printMessage(Site, QStringLiteral("MESSAGE-REPORT_NOT_SAVED_IN_NN"),
                            {QDir::toNativeSeparators(where)});
        config.printMessage(problem.reason(SiteReportReadOnlyKey));
    }

    QString file_;
    QString folder_;
};

// The exit status of a run: the KOB's when it stopped the run, SiteDetectorsFailed when a detector failed.
int runStatus(const SiteRunSummary& summary, const QList<SiteRow>& rows) {
    // A KOB problem outweighs the detector count, so the KOB's own exit status is returned even
    // when detectors also failed.
    if (summary.end == SiteRunEnd::KobProblem)
        return DeviceRun::exitStatus(summary.kobOutcome);
    return SiteTotalsOf(rows).failed > 0 ? ExitStatus::SiteDetectorsFailed : ExitStatus::Success;
}

} // namespace

void SiteCommand::configure(QCommandLineParser& parser) {
    // The help text fills in the ExitStatus values, so the numbers it lists are the ones execute
    // returns.
    parser.setApplicationDescription(
        description() +
        QStringLiteral(
            "\n\nLIST is a UTF-8 text file, one detector a line: serial[;location[;configuration file]], "
            "separated by ;, a comma or a tab, with an optional header line, # comments and blank lines; "
            "a configuration path is relative to the list's folder. Nothing runs until every line is valid. "
            "Each detector gets the read or write of 'read' and 'write', one at a time, each kept in the "
            "history; a detector that fails is reported and the run goes on, a KOB that cannot be used "
            "stops it. Standard output gets one line per detector (serial number, location, result, "
            "product type, firmware, history entry, separated by tabs; on standard error with --report -, "
            "so that standard output holds the report alone); a terminal shows the progress.\n\n") +
        QStringLiteral(
            "Exit status: %1 every detector succeeded, %2 at least one failed, %3 or %4 the KOB stopped "
            "the run, %5 the list or a file cannot be read or written, %6 a usage error.\n\n")
            .arg(ExitStatus::Success)
            .arg(ExitStatus::SiteDetectorsFailed)
            .arg(ExitStatus::KobNotFound)
            .arg(ExitStatus::KobFirmwareRefused)
            .arg(ExitStatus::FileError)
            .arg(ExitStatus::UsageError) +
        DeviceRun::simulationHelp() +
        QStringLiteral(
            "\nThe list data/examples/training-site.txt (installed in share/detvik/examples) names them."));
    parser.addPositionalArgument(QStringLiteral("read|write"),
                                 QStringLiteral("What to do to every detector."));
    parser.addPositionalArgument(QStringLiteral("LIST"), QStringLiteral("The site list."));
    // The device options for the Site use are added before the site's own options.
    DeviceRun::configure(parser, DeviceRun::Use::Site);
    parser.addOption(fileOption());
    parser.addOption(unitIdOption());
    parser.addOption(noVerifyOption());
    parser.addOption(reportOption());
    parser.addOption(jsonOption());
}

int SiteCommand::execute(const QCommandLineParser& parser) {
    const QString action = parser.positionalArguments().at(0);
    const QString listPath = parser.positionalArguments().at(1);
    if (action != QLatin1String("read") && action != QLatin1String("write"))
        return usageError(QStringLiteral("the first argument must be read or write, not '%1'").arg(action));
    const bool writing = action == QLatin1String("write");
    // For read, write-only options are refused only when given explicitly; isSet is false for the
    // unit-id default, so a plain read passes.
    if (!writing) {
        for (const QCommandLineOption& option : {fileOption(), unitIdOption(), noVerifyOption()})
            if (parser.isSet(option))
                return usageError(QStringLiteral("--%1 is for site write").arg(option.names().constFirst()));
    }
    // Checked for read as well, though only a write uses it; the default keep always passes.
    const QString unitId = parser.value(unitIdOption());
    if (unitId != QLatin1String("keep") && unitId != QLatin1String("write"))
        return usageError(QStringLiteral("--unit-id takes keep or write, not '%1'").arg(unitId));
    // An empty --report value is refused here, so an empty file_ in ReportTarget always means the
    // Reports folder.
    if (parser.isSet(reportOption()) && parser.value(reportOption()).isEmpty())
        return usageError(QStringLiteral("--report needs a file"));
    const bool json = parser.isSet(jsonOption());
    // With --report - the rows go to standard error and the CSV to standard output, while JSON
    // rows always use standard output, so the two cannot be combined.
    if (json && parser.value(reportOption()) == QLatin1String("-"))
        return usageError(QStringLiteral("--json and --report - both print to standard output"));

    DeviceRun device;
    // Device setup problems count as usage errors; the language is loaded before the list so that
    // list messages are printed in it.
    if (const QString problem = device.setUp(parser, DeviceRun::Use::Site); !problem.isEmpty())
        return usageError(problem);
    ConfigForm& config = device.config;
    if (const int status = config.loadLanguage(parser); status != ExitStatus::Success)
        return status;
    SiteList list;
    if (const int status = loadList(listPath, config, list); status != ExitStatus::Success)
        return status;

    SiteRun run({device.link,
                 device.request,
                 device.history(),
                 config.language,
                 config.lists,
                 {},
                 device.writeMarks()});
    // Every row of the list is run; the same index list goes to prepareWrite and to run.
    const QList<int> all = SiteRun::allRows(list.rows);
    SiteRunOptions options;
    options.action = writing ? SiteAction::Write : SiteAction::Read;
    options.band = device.band;
    options.write.verify = !parser.isSet(noVerifyOption());
    // keep answers No to writing the unit id code, write answers Yes.
    options.unitId = unitId == QLatin1String("write") ? UnitIdAnswer::Yes : UnitIdAnswer::No;
    if (writing) {
        const bool withFile = parser.isSet(fileOption());
        // Every line that needs --file is named, so that one look at the list finds them all.
        QStringList lacking;
        for (const SiteRow& row : list.rows)
            if (row.configuration.isEmpty() && !withFile)
                lacking.append(QString::number(row.line));
        if (lacking.size() == 1)
            return usageError(
                QStringLiteral("line %1 names no configuration file; give --file").arg(lacking.first()));
        if (!lacking.isEmpty())
            return usageError(QStringLiteral("lines %1 name no configuration file; give --file")
                                  .arg(lacking.join(QStringLiteral(", "))));
        // The --file image is loaded and decoded once, here, and offered to prepareWrite for the
        // rows that name no file of their own.
        if (withFile) {
            if (const int status = config.loadImage(parser.value(fileOption()));
                status != ExitStatus::Success)
                return status;
            config.decode();
        }
        // The --file path is made absolute so it no longer depends on the working directory;
        // without --file an empty SiteConfiguration is passed.
        const QList<SiteListProblem> problems = run.prepareWrite(
            list.rows, all,
            withFile ? SiteConfiguration{config.image, &config.form,
                                         QFileInfo(parser.value(fileOption())).absoluteFilePath(), QString()}
                     : SiteConfiguration{});
        // Problems found while preparing are printed like list problems and stop the command
        // before the report check and before any detector runs.
        if (!problems.isEmpty()) {
            config.printMessage(Site, QStringLiteral("MESSAGE-LIST_NN_NOT_VALID"), {listPath});
            for (const SiteListProblem& p : problems)
                err() << p.text(config.language) << "\n";
            return ExitStatus::FileError;
        }
    }
    // The training flag picks the Reports folder; checking here, before tracing starts and before
    // any detector runs, means an unwritable report stops the command with nothing done.
    const ReportTarget report(parser, device.simulated());
    if (const int status = report.check(config); status != ExitStatus::Success)
        return status;
    if (const int status = device.startTrace(); status != ExitStatus::Success)
        return status;

    // The third argument moves the row lines to standard error when the report goes to standard
    // output.
    CommandLineSiteHost host(config, json, report.toStandardOutput());
    host.setRows(&list.rows);
    const SiteRunSummary summary = run.run(list.rows, all, options, host);
    // Events for every row are recorded after the run, under the list's name; recording prints its
    // own messages and leaves the exit status alone.
    RegisterRecording::record(parser, device.simulated(),
                              SiteRegisterEvents(list.rows, SiteList::nameOf(listPath)), config);
    // Every detector is told, also those the run did not reach.
    for (const SiteRow& row : list.rows)
        if (row.result.state == SiteRowState::NotRun)
            host.print(row);
    // The KOB's problem is printed after every row, just before the totals.
    if (summary.kobProblem)
        config.printMessage(*summary.kobProblem);
    // Totals come from the rows' states after the run: for example 10 rows with 7 succeeded, 1
    // failed and 2 not run.
    const SiteTotals totals = SiteTotalsOf(list.rows);
    config.printMessage(
        Site, QStringLiteral("STATUS-RUN_ENDED_NN_NN_NN"),
        {QString::number(totals.succeeded), QString::number(totals.failed), QString::number(totals.notRun)});

    // The report's language tag comes from the file name of the loaded language file.
    const SiteReportInfo info{SiteList::nameOf(listPath), VersionResource::Embedded().fileVersion,
                              LanguageTagOfFile(QFileInfo(config.language.FileName()).fileName())};
    QJsonObject written;
    // A run that reached no detector did nothing to report.
    const int reportStatus = summary.tried > 0 ? report.write(list.rows, summary, info, config, written)
                                               : int(ExitStatus::Success);
    // The JSON totals line comes after every row line; written stays empty when the report went to
    // standard output, was not written, or failed.
    if (json) {
        printJson(QJsonObject{
            {QStringLiteral("totals"), QJsonObject{{QStringLiteral("detectors"), totals.detectors},
                                                   {QStringLiteral("succeeded"), totals.succeeded},
                                                   {QStringLiteral("failed"), totals.failed},
                                                   {QStringLiteral("notRun"), totals.notRun}}},
            {QStringLiteral("end"), endToken(summary.end)},
            {QStringLiteral("kob"), summary.kobIdentification},
            {QStringLiteral("band"), int(summary.band)},
            {QStringLiteral("report"), written},
        });
    }
    // A failing run's status wins; only when the run succeeded does a report failure become the
    // exit status. A failed detector plus a failed report gives SiteDetectorsFailed, and
    // device.finish receives the chosen status.
    const int status = runStatus(summary, list.rows);
    return device.finish(status == ExitStatus::Success ? reportStatus : status);
}

DETVIK_CLI_COMMAND(SiteCommand)
