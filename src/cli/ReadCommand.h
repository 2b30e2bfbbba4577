#pragma once

#include "Command.h"

// read --serial SERIAL -o OUT [--base FILE] [--band CODE] [--port DEVICE | --simulate]
// [--no-history | --history-dir DIR]: reads bytes 0-66 and 112-136 of a detector
// into an image that starts as FILE (or 256 zero bytes) and writes OUT only when
// every byte was read; the bytes read are kept in the history as well.
class ReadCommand : public Command {
public:
    QString name() const override { return QStringLiteral("read"); }
    QString description() const override {
        return QStringLiteral("Read a detector's configuration into a file.");
    }

protected:
    void configure(QCommandLineParser& parser) override;
    int maxArguments() const override { return 0; }
    int execute(const QCommandLineParser& parser) override;
};
