#pragma once

#include "ConfigForm.h"
#include "comm/KobLink.h"
#include "comm/KobTraceLog.h"
#include "comm/Transaction.h"
#include "transfer/ConfigHistory.h"
#include "transfer/TransferHost.h"
#include "transfer/TransferResult.h"
#include "transfer/Workflows.h"

#include <QCommandLineParser>
#include <QString>
#include <optional>

// What the commands that talk to a KOB share: the device options (--port,
// --simulate, --trace, --trace-file and, for transfers, --serial, --band,
// --no-history and --history-dir), the link with its driver and the history, the
// trace kept for --trace-file, and the command line's answers to a workflow's
// questions, with progress on a terminal and the result told on standard error.
class DeviceRun : public TransferHost {
public:
    // What a command does with the KOB: ask for its identification; transfer to one
    // detector (--serial, --band and the history options); or run a site, whose
    // list names the detectors (--band and the history options).
    enum class Use { Identify, Transfer, Site };

    // Adds the device options of that use.
    static void configure(QCommandLineParser& parser, Use use);
    // The help text for --simulate: which detectors answer and what they hold.
    static QString simulationHelp();

    // Checks the options and gives the link its driver. Returns an empty text, or
    // what is wrong with the command line.
    QString setUp(const QCommandLineParser& parser, Use use);

    // With --trace-file: checks that the file can be written (before the KOB is
    // woken for nothing) and starts keeping the trace. Needs the language. Returns
    // an exit status; Success to go on.
    int startTrace();
    // With --trace-file: writes the trace kept since startTrace(). Returns `status`,
    // or FileError for a command that succeeded when the trace could not be written.
    int finish(int status);

    // What a workflow works with: the link, the request, this host and the history
    // (none with --no-history).
    TransferContext context();
    // The history the transfers keep; null with --no-history.
    ConfigHistory* history() { return history_ ? &*history_ : nullptr; }
    // The folder a write notes itself in, also with --no-history: its earlier reads
    // stop standing for the detector.
    const ConfigHistory* writeMarks() const { return writeMarks_ ? &*writeMarks_ : nullptr; }
    // Whether the link runs the simulated KOB (--simulate).
    bool simulated() const { return simulated_; }

    // Prints the result's status, error and details; returns the exit status it calls for.
    int report(const TransferResult& result) const;
    // The exit status of an outcome.
    static int exitStatus(TransferOutcome outcome);

    // The answer to the unit id question: Yes with --unit-id; otherwise the
    // detector keeps its code, and a message says so.
    UnitIdAnswer unitIdAnswer = UnitIdAnswer::No;

    // TransferHost: the device comes from the options, the unit id answer from
    // unitIdAnswer; sessions print their status and, on a terminal, progress.
    std::optional<DeviceChoice> chooseDevice(bool writing) override;
    UnitIdAnswer confirmUnitIdChange(const LanguageMessage& question) override;
    void sessionStarting(SessionKind kind, const LanguageMessage& status, const ProgData& data) override;
    void sessionEnded(SessionKind kind) override;
    void progressed(const TransferProgress& progress) override;

    ConfigForm config;
    KobLink link;
    TransferRequest request;
    QString serialEntry;
    quint8 band = 0;

private:
    QString traceFile_;
    KobTraceLog trace_;
    std::optional<KobTraceRecording> recording_;
    bool progressShown_ = false; // a progress line is drawn and not yet ended
    std::optional<ConfigHistory> history_;
    std::optional<ConfigHistory> writeMarks_;
    QString lastStatus_;
    bool simulated_ = false;
};
