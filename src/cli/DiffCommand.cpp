#include "DiffCommand.h"

#include "CommonOptions.h"
#include "ConfigForm.h"
#include "ExitStatus.h"
#include "params/ConfigCompare.h"
#include "params/ParamCodec.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QCommandLineOption& jsonOption() {
    static const QCommandLineOption option(QStringLiteral("json"), QStringLiteral("Print one JSON object."));
    return option;
}

// The name a difference goes by: the control's, or "@" and the offset of a byte no control shows.
QString byteName(int offset) {
    return u'@' + QString::number(offset);
}

void printLines(const ConfigComparison& comparison, const ListIni& language) {
    QTextStream& out = Command::out();
    for (const ParamDifference& d : comparison.parameters)
        out << ParamControls::nameOf(d.control) << '\t' << ParamLabel(d.control, language) << '\t' << d.value
            << '\t' << d.otherValue << '\n';
    for (const ByteDifference& b : comparison.bytes)
        out << byteName(b.offset) << '\t' << ByteLabel(b.offset, language) << '\t' << ByteValueText(b.value)
            << '\t' << ByteValueText(b.otherValue) << '\n';
}

void printJson(const ConfigComparison& comparison, const ListIni& language) {
    QJsonArray parameters;
    for (const ParamDifference& d : comparison.parameters)
        parameters.append(QJsonObject{{QStringLiteral("control"), ParamControls::nameOf(d.control)},
                                      {QStringLiteral("label"), ParamLabel(d.control, language)},
                                      {QStringLiteral("a"), d.value},
                                      {QStringLiteral("b"), d.otherValue}});
    QJsonArray bytes;
    for (const ByteDifference& b : comparison.bytes)
        bytes.append(QJsonObject{{QStringLiteral("offset"), b.offset},
                                 {QStringLiteral("label"), ByteLabel(b.offset, language)},
                                 {QStringLiteral("a"), ByteValueText(b.value)},
                                 {QStringLiteral("b"), ByteValueText(b.otherValue)}});
    const QJsonObject root{{QStringLiteral("equal"), comparison.isEqual()},
                           {QStringLiteral("parameters"), parameters},
                           {QStringLiteral("bytes"), bytes}};
    Command::out() << QJsonDocument(root).toJson();
}

} // namespace

void DiffCommand::configure(QCommandLineParser& parser) {
    parser.setApplicationDescription(
        description() +
        QStringLiteral(
            "\n\nOne line per difference, fields separated by tabs: the control's name, its label, "
            "the value in A, the value in B. An interval counts as one value (120 minutes equal "
            "2 hours). A byte that differs where no parameter shows it follows, named @OFFSET.\n"
            "Exit status: 0 when the files are equal, 1 when they differ, 65 when a file cannot be "
            "read."));
    parser.addPositionalArgument(QStringLiteral("A"), QStringLiteral("A configuration file (.pir)."));
    parser.addPositionalArgument(QStringLiteral("B"),
                                 QStringLiteral("The configuration file to compare it with."));
    parser.addOption(CommonOptions::lang());
    parser.addOption(jsonOption());
}

int DiffCommand::execute(const QCommandLineParser& parser) {
    ConfigForm a;
    ConfigForm b;
    for (ConfigForm* config : {&a, &b}) {
        if (const int status = config->loadLanguage(parser); status != ExitStatus::Success)
            return status;
    }
    const QStringList files = parser.positionalArguments();
    if (const int status = a.loadImage(files.at(0)); status != ExitStatus::Success)
        return status;
    if (const int status = b.loadImage(files.at(1)); status != ExitStatus::Success)
        return status;
    // A file the program cannot show is still compared, byte by byte; say why.
    for (ConfigForm* config : {&a, &b}) {
        config->form.setMessageSink({});
        const int result = config->decode();
        if (result == ConvertInvalidProductType)
            config->reportConversion(result, false);
    }

    const ConfigComparison comparison = CompareConfigurations(a.form, a.image, b.form, b.image);
    if (parser.isSet(jsonOption()))
        printJson(comparison, a.language);
    else
        printLines(comparison, a.language);
    return comparison.isEqual() ? ExitStatus::Success : ExitStatus::Differ;
}

DETVIK_CLI_COMMAND(DiffCommand)
