#pragma once

#include "Command.h"

// site read|write LIST [--file FILE.pir] [--unit-id keep|write] [--report FILE]
// [--no-verify] [--no-history | --history-dir DIR] [--band CODE] [--json]
// [--port DEVICE | --simulate]: runs every detector of a site list through the
// read or the write a single detector gets, one at a time, and writes the report.
class SiteCommand : public Command {
public:
    QString name() const override { return QStringLiteral("site"); }
    QString description() const override {
        return QStringLiteral("Read or write every detector of a site list, with a report.");
    }

protected:
    void configure(QCommandLineParser& parser) override;
    int minArguments() const override { return 2; }
    int maxArguments() const override { return 2; }
    int execute(const QCommandLineParser& parser) override;
};
