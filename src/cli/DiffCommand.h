#pragma once

#include "Command.h"

// diff A B [--lang LANGFILE] [--json]: compares two configuration files as the
// window's Compare with file does, by the values shown and by every byte no
// parameter shows. Exits 0 when they are equal and 1 when they differ, as diff does.
class DiffCommand : public Command {
public:
    QString name() const override { return QStringLiteral("diff"); }
    QString description() const override { return QStringLiteral("Compare two configuration files."); }

protected:
    void configure(QCommandLineParser& parser) override;
    int minArguments() const override { return 2; }
    int maxArguments() const override { return 2; }
    int execute(const QCommandLineParser& parser) override;
};
