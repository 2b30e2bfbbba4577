#pragma once

#include "Command.h"

class DeviceRun;

// info [--port DEVICE | --simulate]: prints the KOB's 11-character identification.
class InfoCommand : public Command {
public:
    QString name() const override { return QStringLiteral("info"); }
    QString description() const override { return QStringLiteral("Show the KOB's identification."); }

protected:
    void configure(QCommandLineParser& parser) override;
    int maxArguments() const override { return 0; }
    int execute(const QCommandLineParser& parser) override;

private:
    // Asks the KOB and tells what it said; returns the exit status.
    int identify(DeviceRun& run) const;
};
