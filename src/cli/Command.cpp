#include "Command.h"

#include "ExitStatus.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

// Help lines fit a terminal of 80 columns: each paragraph of a description is
// broken at blanks.
constexpr qsizetype HelpWidth = 80;

QString wrapped(const QString& text) {
    QStringList lines;
    for (const QString& paragraph : text.split(u'\n')) {
        QString line;
        for (const QString& word : paragraph.split(u' ', Qt::SkipEmptyParts)) {
            if (!line.isEmpty() && line.size() + 1 + word.size() > HelpWidth) {
                lines.append(line);
                line.clear();
            }
            line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
        }
        lines.append(line);
    }
    return lines.join(u'\n');
}

} // namespace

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
    // "-oFILE" is "-o FILE", as in other tools; no option is a word after one dash.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsCompactedShortOptions);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Show this help and exit."));
    parser.addOption(help);
    configure(parser);
    parser.setApplicationDescription(wrapped(parser.applicationDescription()));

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
