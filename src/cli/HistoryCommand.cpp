/*
 * Lists what the configuration history holds, either one summary line per detector or the entries
 * of a single detector, as tab-separated text or as one JSON object. execute checks the options,
 * opens a ConfigHistory on the ordinary history folder or on the simulated detectors' one, and
 * hands it to printDetectors or printEntries. Both printers share one choice of output form. A
 * serial number with nothing kept gets a language message, and its listing is still printed empty,
 * so JSON readers always receive an object.
 */
#include "HistoryCommand.h"

#include "CommonOptions.h"
#include "ConfigForm.h"
#include "ExitStatus.h"
#include "lang/TextFormat.h"
#include "params/SerialNumber.h"
#include "transfer/ConfigHistory.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Built once from TimeTextFormat and used only for the text output. The JSON output writes ISO
// dates instead, so programs that read it get a fixed format.
const QString TimeFormat = QString::fromLatin1(TimeTextFormat);

// Built on first use as a function-local static. configure and execute therefore hand the parser
// the same option object.
const QCommandLineOption& jsonOption() {
    static const QCommandLineOption option(QStringLiteral("json"), QStringLiteral("Print one JSON object."));
    return option;
}

const QCommandLineOption& trainingOption() {
    static const QCommandLineOption option(
        QStringLiteral("simulate"),
        QStringLiteral("List the history of the simulated detectors (read and write --simulate, training "
                       "mode), which is kept apart."));
    return option;
}

// Detectors come out in the order detectors() returns them. Only the JSON form also names the
// history folder, with native separators.
void printDetectors(const ConfigHistory& history, bool json) {
    const QList<HistoryDetector> detectors = history.detectors();
    if (!json) {
        for (const HistoryDetector& d : detectors)
            Command::out() << d.serial << '\t' << d.lastEntry.toString(TimeFormat) << '\t' << d.entries
                           << '\n';
        return;
    }
    QJsonArray list;
    for (const HistoryDetector& d : detectors)
        list.append(QJsonObject{{QStringLiteral("serial"), d.serial},
                                {QStringLiteral("lastEntry"), d.lastEntry.toString(Qt::ISODate)},
                                {QStringLiteral("entries"), d.entries}});
    const QJsonObject root{{QStringLiteral("folder"), QDir::toNativeSeparators(history.folder())},
                           {QStringLiteral("detectors"), list}};
    Command::out() << QJsonDocument(root).toJson();
}

// The entries in `folder` (none when it is empty), listed for the serial number asked for.
void printEntries(const ConfigHistory& history, const QString& serial, const QString& folder, bool json) {
    // An empty folder stands for a serial number with nothing kept, so entries() is never asked
    // about an empty path.
    const QList<HistoryEntry> entries = folder.isEmpty() ? QList<HistoryEntry>() : history.entries(folder);
    if (!json) {
        for (const HistoryEntry& e : entries)
            Command::out() << e.time.toString(TimeFormat) << '\t' << ConfigHistory::kindToken(e.kind) << '\t'
                           << QDir::toNativeSeparators(e.path) << '\n';
        return;
    }
    QJsonArray list;
    for (const HistoryEntry& e : entries)
        list.append(QJsonObject{{QStringLiteral("time"), e.time.toString(Qt::ISODate)},
                                {QStringLiteral("kind"), ConfigHistory::kindToken(e.kind)},
                                {QStringLiteral("path"), QDir::toNativeSeparators(e.path)}});
    // When the detector has a folder, the "serial" field holds that folder as detectorFolder
    // returned it. Otherwise it holds the serial number as it was typed.
    const QJsonObject root{{QStringLiteral("folder"), QDir::toNativeSeparators(history.folder())},
                           {QStringLiteral("serial"), folder.isEmpty() ? serial : folder},
                           {QStringLiteral("entries"), list}};
    Command::out() << QJsonDocument(root).toJson();
}

} // namespace

void HistoryCommand::configure(QCommandLineParser& parser) {
    parser.setApplicationDescription(
        description() +
        QStringLiteral(
            "\n\nWithout SERIAL: one line per detector, the most recently kept first: serial "
            "number, time of the last entry, number of entries. With SERIAL: one line per entry, the "
            "newest first: time, kind (read, before-write or read-back), file. Fields are separated by "
            "tabs."));
    parser.addPositionalArgument(QStringLiteral("SERIAL"),
                                 QStringLiteral("The detector whose entries to list."),
                                 QStringLiteral("[SERIAL]"));
    parser.addOption(CommonOptions::historyDir());
    parser.addOption(CommonOptions::lang());
    parser.addOption(jsonOption());
    parser.addOption(trainingOption());
}

int HistoryCommand::execute(const QCommandLineParser& parser) {
    // A faulty --history-dir is reported as a usage error before any folder is opened.
    if (const QString problem = CommonOptions::historyDirProblem(parser); !problem.isEmpty())
        return usageError(problem);
    // The simulated detectors' history is a folder of its own, as --history-dir names one.
    if (parser.isSet(trainingOption()) && parser.isSet(CommonOptions::historyDir()))
        return usageError(QStringLiteral("--simulate and --history-dir exclude each other"));
    // The training flag lets historyFolder pick the simulated detectors' folder in place of the
    // ordinary one.
    const ConfigHistory history(CommonOptions::historyFolder(parser, parser.isSet(trainingOption())));
    const bool json = parser.isSet(jsonOption());
    if (parser.positionalArguments().isEmpty()) {
        printDetectors(history, json);
        return ExitStatus::Success;
    }
    const QString serial = parser.positionalArguments().constFirst();
    // The serial numbers the select-device dialog takes, as read and write take them.
    if (!SerialEntryAccepted(serial))
        return usageError(QStringLiteral("invalid serial number '%1'").arg(serial));
    // The language is loaded only in this branch, because only the "nothing kept" message needs
    // it. A failed language load returns its own status and lists nothing.
    const QString folder = history.detectorFolder(serial);
    if (folder.isEmpty()) {
        ConfigForm config;
        if (const int status = config.loadLanguage(parser); status != ExitStatus::Success)
            return status;
        config.printMessage(QStringLiteral("HISTORY"), QStringLiteral("MESSAGE-NOTHING_KEPT_OF_NN_IN_NN"),
                            {serial, QDir::toNativeSeparators(history.folder())});
    }
    // Reached also when nothing is kept. Text output then prints no lines, and JSON prints an
    // empty entries array.
    printEntries(history, serial, folder, json);
    return ExitStatus::Success;
}

DETVIK_CLI_COMMAND(HistoryCommand)
