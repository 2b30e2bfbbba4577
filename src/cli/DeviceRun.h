#pragma once

#include "ConfigForm.h"
#include "comm/KobLink.h"
#include "comm/Transaction.h"

#include <QCommandLineParser>
#include <QString>

// What the commands that talk to a KOB share: the device options (--port,
// --simulate, --trace and, for transfers, --serial and --band), the link with
// its driver, progress on a terminal and the messages of a session's result.
class DeviceRun {
public:
    // Adds the device options; `transfer` adds --serial and --band.
    static void configure(QCommandLineParser& parser, bool transfer);
    // The help text for --simulate: which detectors answer and what they hold.
    static QString simulationHelp();

    // Checks the options and gives the link its driver. Returns an empty text, or
    // what is wrong with the command line.
    QString setUp(const QCommandLineParser& parser, bool transfer);

    // Runs a session on `data`, showing progress when standard error is a terminal.
    int runSession(ProgData& data, bool isWrite);
    // The exit status of a session result, after printing its message; `nothingText`
    // is the fixed text of result 0. Result 4 gives Success here; the caller counts
    // what is still marked.
    int reportFailure(int sessionResult, const char* nothingText) const;
    void printStatus(const QString& key) const;

    ConfigForm config;
    KobLink link;
    TransferRequest request;
    QString serialEntry;
    quint8 band = 0;
};
