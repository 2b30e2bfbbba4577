#include "Command.h"

#include "ExitStatus.h"

#include <QCoreApplication>

#include <cstdio>

QTextStream& Command::out() {
    static QTextStream stream(stdout);
    return stream;
}

QTextStream& Command::err() {
    static QTextStream stream(stderr);
    return stream;
}

QString Command::helpText(const QCommandLineParser& parser) const {
    // Qt's help starts with a usage line naming only the program; name the command.
    QString help = parser.helpText();
    const qsizetype firstBreak = help.indexOf(u'\n');
    QString usage = help.left(firstBreak);
    usage.replace(QLatin1String("[options]"), name() + QLatin1String(" [options]"));
    if (QCoreApplication::instance() && !QCoreApplication::arguments().isEmpty())
        usage.replace(QCoreApplication::arguments().constFirst(), QLatin1String("detvik-cli"));
    return usage + help.mid(firstBreak);
}

int Command::usageError(const QString& message) const {
    err() << "detvik-cli " << name() << ": " << message << "\n"
          << "Try 'detvik-cli " << name() << " --help'.\n";
    err().flush();
    return ExitStatus::UsageError;
}

int Command::run(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(description());
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help and exit."));
    parser.addOption(help);
    configure(parser);

    // The parser takes the first element as the program's name.
    if (!parser.parse(QStringList{QStringLiteral("detvik-cli")} + arguments))
        return usageError(parser.errorText());
    if (parser.isSet(help)) {
        out() << helpText(parser);
        out().flush();
        return ExitStatus::Success;
    }
    const qsizetype count = parser.positionalArguments().size();
    if (count < minArguments())
        return usageError(QStringLiteral("missing arguments"));
    if (maxArguments() >= 0 && count > maxArguments())
        return usageError(QStringLiteral("too many arguments"));
    const int status = execute(parser);
    out().flush();
    err().flush();
    return status;
}
