// detvik-cli: the command-line face of Detvik.
#include "Command.h"
#include "ExitStatus.h"
#include "startup/VersionResource.h"

#include <QCoreApplication>

// The command table: one line per command, its name on the command line and its
// class (whose file defines the factory with DETVIK_CLI_COMMAND). Every line ends
// in a backslash, so adding a command is adding one line above the closing comment.
// clang-format off
#define DETVIK_CLI_COMMANDS(X) \
    X("show", ShowCommand) \
    X("edit", EditCommand) \
    X("info", InfoCommand) \
    X("read", ReadCommand) \
    X("write", WriteCommand) \
    X("site", SiteCommand) \
    X("history", HistoryCommand) \
    X("register", RegisterCommand) \
    X("diff", DiffCommand) \
    X("languages", LanguagesCommand) \
    /* end of the command table */
// clang-format on

#define DETVIK_DECLARE_FACTORY(name, Class) std::unique_ptr<Command> create##Class();
// Each table line X("write", WriteCommand) expands here to the declaration
// std::unique_ptr<Command> createWriteCommand(); the command's own file defines it.
DETVIK_CLI_COMMANDS(DETVIK_DECLARE_FACTORY)
#undef DETVIK_DECLARE_FACTORY

namespace {

// Pairs a command-line name with its factory; kCommands holds one entry per table line.
struct CommandEntry {
    const char* name;
    CommandFactory create;
};

#define DETVIK_TABLE_ENTRY(name, Class) {name, &create##Class},
// The table order sets both the order of the overview listing and the order of the name lookup in
// main().
constexpr CommandEntry kCommands[] = {DETVIK_CLI_COMMANDS(DETVIK_TABLE_ENTRY)};
#undef DETVIK_TABLE_ENTRY

// Each command is constructed only to ask for its description. Names are padded to 10 columns, so
// a name longer than that pushes its description further right.
void printOverview(QTextStream& stream) {
    stream << "Usage: detvik-cli <command> [options] [arguments]\n\n"
           << "Commands:\n";
    for (const CommandEntry& entry : kCommands) {
        const auto command = entry.create();
        stream << "  " << QString::fromLatin1(entry.name).leftJustified(10) << command->description() << "\n";
    }
    stream << "\nExit statuses:\n";
    for (const ExitStatus::Row& row : ExitStatus::Table) {
        const QString meaning = QString::fromLatin1(row.meaning);
        // A meaning that spans lines has each continuation indented six spaces: two for the margin
        // plus the four-column status field. The extra lines then sit under the first line's text.
        stream << "  " << QString::number(row.status).leftJustified(4)
               << QString(meaning).replace(u'\n', QStringLiteral("\n      ")) << "\n";
    }
    stream << "\nRun 'detvik-cli <command> --help' for the options of a command,\n"
           << "'detvik-cli --version' for the version.\n";
    stream.flush();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("detvik-cli"));
    QStringList arguments = QCoreApplication::arguments();
    // Drops the program name, so the first remaining argument is the command name.
    arguments.removeFirst();

    // With no command at all, the overview goes to stderr and the exit status is a usage error;
    // asking for help sends the same text to stdout with success.
    if (arguments.isEmpty()) {
        printOverview(Command::err());
        return ExitStatus::UsageError;
    }
    const QString commandName = arguments.takeFirst();
    if (commandName == QLatin1String("--help") || commandName == QLatin1String("-h") ||
        commandName == QLatin1String("help")) {
        printOverview(Command::out());
        return ExitStatus::Success;
    }
    if (commandName == QLatin1String("--version")) {
        // Anything after --version is rejected rather than ignored.
        if (!arguments.isEmpty()) {
            Command::err() << "detvik-cli: --version takes no arguments\n"
                           << "Try 'detvik-cli --help'.\n";
            return ExitStatus::UsageError;
        }
        Command::out() << "detvik-cli " << VersionResource::Embedded().fileVersion << "\n";
        Command::out().flush();
        return ExitStatus::Success;
    }
    // Names match exactly and case-sensitively. The command receives the remaining arguments, with
    // its own name already taken off.
    for (const CommandEntry& entry : kCommands)
        if (commandName == QLatin1String(entry.name))
            return entry.create()->run(arguments);

    // An unknown name prints the full overview to stderr after the message.
    Command::err() << "detvik-cli: unknown command '" << commandName << "'\n";
    printOverview(Command::err());
    return ExitStatus::UsageError;
}
