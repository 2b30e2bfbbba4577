#pragma once

#include "Command.h"

// edit FILE NAME=VALUE... [-o OUT] [--lang LANGFILE] [--choices]: changes
// parameters of a configuration file as a user would in the window, then encodes
// and writes it; --choices prints what it would take instead.
class EditCommand : public Command {
public:
    QString name() const override { return QStringLiteral("edit"); }
    QString description() const override {
        return QStringLiteral("Change parameters of a configuration file (NAME=VALUE).");
    }

protected:
    void configure(QCommandLineParser& parser) override;
    int minArguments() const override { return 1; }
    int execute(const QCommandLineParser& parser) override;
};
