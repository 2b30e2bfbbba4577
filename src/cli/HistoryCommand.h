#pragma once

#include "Command.h"

// history [SERIAL] [--history-dir DIR] [--lang FILE] [--json]: lists the detectors with kept
// configurations (serial number, time of the last entry, number of entries), or
// one detector's entries (time, kind, file), the newest first. Every entry is a
// plain configuration file that show, edit (with -o) and write take.
class HistoryCommand : public Command {
public:
    QString name() const override { return QStringLiteral("history"); }
    QString description() const override {
        return QStringLiteral("List the configurations kept from reads and before writes.");
    }

protected:
    void configure(QCommandLineParser& parser) override;
    int maxArguments() const override { return 1; }
    int execute(const QCommandLineParser& parser) override;
};
