#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>
#include <QStringList>
#include <QTextStream>
#include <memory>

// One command of detvik-cli. A command names itself, declares its options and
// positional arguments, and executes with the parsed command line; the base
// parses, answers --help and turns malformed command lines into usage errors, so
// every command behaves the same there.
//
// To add a command: derive from Command in src/cli/<Name>Command.h/.cpp (files
// named *Command.cpp are picked up by the build), define its factory with
// DETVIK_CLI_COMMAND(<Class>) in the .cpp, and add one line to the command table
// in main.cpp.
class Command {
public:
    virtual ~Command() = default;

    virtual QString name() const = 0;
    // One line for the command overview and the help text.
    virtual QString description() const = 0;

    // Runs the command on the arguments that follow its name; returns the exit status.
    int run(const QStringList& arguments);

    // Standard output and standard error as UTF-8 text streams.
    static QTextStream& out();
    static QTextStream& err();

protected:
    // Adds the command's options and positional arguments to the parser.
    virtual void configure(QCommandLineParser& parser) = 0;
    // The number of positional arguments the command accepts; -1 for no upper limit.
    virtual int minArguments() const { return 0; }
    virtual int maxArguments() const { return -1; }
    // Runs after a successful parse; --help has been answered already.
    virtual int execute(const QCommandLineParser& parser) = 0;

    // Prints "detvik-cli <name>: <message>" and a hint to --help; returns UsageError.
    int usageError(const QString& message) const;
    QString helpText(const QCommandLineParser& parser) const;
};

using CommandFactory = std::unique_ptr<Command> (*)();

// Defines the factory function of a command class for the table in main.cpp.
#define DETVIK_CLI_COMMAND(Class)                                                                            \
    std::unique_ptr<Command> create##Class() {                                                               \
        return std::make_unique<Class>();                                                                    \
    }
