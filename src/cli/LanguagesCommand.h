#pragma once

#include "Command.h"

// languages [--json]: the language files --lang takes by name, as the window's
// Language menu lists them.
class LanguagesCommand : public Command {
public:
    QString name() const override { return QStringLiteral("languages"); }
    QString description() const override {
        return QStringLiteral("List the installed language files that --lang takes by name.");
    }

protected:
    void configure(QCommandLineParser& parser) override;
    int maxArguments() const override { return 0; }
    int execute(const QCommandLineParser& parser) override;
};
