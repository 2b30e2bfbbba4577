#pragma once

#include "Command.h"

// register ACTION [ARGUMENT] [options]: searches the register of sites, detectors
// and the events of every read, write and site run (sites, detectors, events,
// timeline), reads the history folders and site reports into it (import), and
// sends the events waiting in the outbox (sync).
class RegisterCommand : public Command {
public:
    QString name() const override { return QStringLiteral("register"); }
    QString description() const override {
        return QStringLiteral("Search the register of sites, detectors and transfers; import, sync.");
    }

protected:
    void configure(QCommandLineParser& parser) override;
    int minArguments() const override { return 1; }
    int maxArguments() const override { return 2; }
    int execute(const QCommandLineParser& parser) override;
};
