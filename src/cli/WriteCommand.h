#pragma once

#include "Command.h"

// write FILE --serial SERIAL [--band CODE] [--unit-id] [--battery]
// [--external-transmitter] [--port DEVICE | --simulate]: checks the detector's
// unit id code, then writes the parameter area of FILE's image as it stands.
class WriteCommand : public Command {
public:
    QString name() const override { return QStringLiteral("write"); }
    QString description() const override {
        return QStringLiteral("Write a configuration file's parameters to a detector, checked and tidied "
                              "as the window would before it sends them.");
    }

protected:
    void configure(QCommandLineParser& parser) override;
    int minArguments() const override { return 1; }
    int maxArguments() const override { return 1; }
    int execute(const QCommandLineParser& parser) override;
};
