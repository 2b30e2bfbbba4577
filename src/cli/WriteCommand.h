#pragma once

#include "Command.h"

// write FILE --serial SERIAL [--band CODE] [--unit-id] [--battery]
// [--external-transmitter] [--no-verify] [--no-history | --history-dir DIR]
// [--port DEVICE | --simulate]: keeps the detector's configuration in the history
// (or, without one, checks its unit id code), writes the parameter area of FILE's
// image after encoding its values as the window does (a file it would refuse is
// refused) and reads it back to compare.
class WriteCommand : public Command {
public:
    QString name() const override { return QStringLiteral("write"); }
    QString description() const override {
        return QStringLiteral("Write a configuration file to a detector, as the window would.");
    }

protected:
    void configure(QCommandLineParser& parser) override;
    int minArguments() const override { return 1; }
    int maxArguments() const override { return 1; }
    int execute(const QCommandLineParser& parser) override;
};
