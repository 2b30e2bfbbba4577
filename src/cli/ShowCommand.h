#pragma once

#include "Command.h"

// show FILE [--lang LANGFILE] [--json]: decodes a configuration file and prints
// every parameter control, as NAME=VALUE lines or as one JSON object.
class ShowCommand : public Command {
public:
    QString name() const override { return QStringLiteral("show"); }
    QString description() const override {
        return QStringLiteral("Show the parameters of a configuration file.");
    }

protected:
    void configure(QCommandLineParser& parser) override;
    int minArguments() const override { return 1; }
    int maxArguments() const override { return 1; }
    int execute(const QCommandLineParser& parser) override;
};
