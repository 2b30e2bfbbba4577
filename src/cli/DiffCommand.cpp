/*
 * Compares two configuration files, one of which may come from standard input, and prints their
 * differences as tab-separated lines or as one JSON object. execute loads the language, then each
 * file through a single ConfigForm, copying each image out before the next load replaces it.
 * CompareImages yields parameter differences and byte differences, and both printers write
 * parameters first, then bytes. The exit status tells whether the files were equal.
 */
#include "DiffCommand.h"

#include "CommonOptions.h"
#include "ConfigForm.h"
#include "ExitStatus.h"
#include "params/ConfigCompare.h"
#include "params/ParamCodec.h"
#include "params/ParamMap.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <iterator>

namespace {

// A function-local static, so configure adds and execute checks the very same option object.
const QCommandLineOption& jsonOption() {
    static const QCommandLineOption option(QStringLiteral("json"), QStringLiteral("Print one JSON object."));
    return option;
}

// A value as the commands print it: a list's item without the blank the band list
// puts before its frequencies.
QString printed(const ParamDifference& d, const QString& value) {
    // Only list items are trimmed; an edit's text is printed exactly as the comparison holds it.
    return ParamControls::of(d.control).kind() == ControlKind::Combo ? value.trimmed() : value;
}

// The name a difference goes by: the control's, or "@" and the offset of a byte no control shows.
QString byteName(int offset) {
    // Offset 17, for example, gives "@17".
    return u'@' + QString::number(offset);
}

void printLines(const ConfigComparison& comparison, const ListIni& language) {
    QTextStream& out = Command::out();
    // Fields are name, label in the loaded language, value in A, value in B, so a field's position
    // in a line stays fixed for scripts that split on tabs.
    for (const ParamDifference& d : comparison.parameters)
        out << ParamControls::nameOf(d.control) << '\t' << ParamLabel(d.control, language) << '\t'
            << printed(d, d.value) << '\t' << printed(d, d.otherValue) << '\n';
    for (const ByteDifference& b : comparison.bytes)
        out << byteName(b.offset) << '\t' << ByteLabel(b.offset, language) << '\t' << ByteValueText(b.value)
            << '\t' << ByteValueText(b.otherValue) << '\n';
}

void printJson(const ConfigComparison& comparison, const ListIni& language) {
    QJsonArray parameters;
    for (const ParamDifference& d : comparison.parameters)
        parameters.append(QJsonObject{{QStringLiteral("control"), ParamControls::nameOf(d.control)},
                                      {QStringLiteral("label"), ParamLabel(d.control, language)},
                                      {QStringLiteral("a"), printed(d, d.value)},
                                      {QStringLiteral("b"), printed(d, d.otherValue)}});
    QJsonArray bytes;
    for (const ByteDifference& b : comparison.bytes)
        bytes.append(QJsonObject{{QStringLiteral("offset"), b.offset},
                                 {QStringLiteral("label"), ByteLabel(b.offset, language)},
                                 {QStringLiteral("a"), ByteValueText(b.value)},
                                 {QStringLiteral("b"), ByteValueText(b.otherValue)}});
    // QJsonObject keeps its keys sorted, so "bytes", "equal" and "parameters" come out in that
    // order whatever order they are given in.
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
            "2 hours). A byte that differs where no parameter shows it follows, named @OFFSET. "
            "A FILE - reads standard input.\n") +
        QStringLiteral(
            "Exit status: %1 when the files are equal, %2 when they differ, %3 when a file cannot be "
            "read.")
            .arg(ExitStatus::Success)
            .arg(ExitStatus::Differ)
            .arg(ExitStatus::FileError));
    parser.addPositionalArgument(QStringLiteral("A"), QStringLiteral("A configuration file (.pir)."));
    parser.addPositionalArgument(QStringLiteral("B"),
                                 QStringLiteral("The configuration file to compare it with."));
    parser.addOption(CommonOptions::lang());
    parser.addOption(jsonOption());
}

int DiffCommand::execute(const QCommandLineParser& parser) {
    const QStringList files = parser.positionalArguments();
    // Standard input can be read only once, so it may stand for at most one of the two files.
    if (ConfigForm::isStandardStream(files.at(0)) && ConfigForm::isStandardStream(files.at(1)))
        return usageError(QStringLiteral("only one of A and B can be standard input"));
    ConfigForm config;
    if (const int status = config.loadLanguage(parser); status != ExitStatus::Success)
        return status;
    // Each loadImage overwrites config.image, so both images are kept here before they are
    // compared.
    quint8 images[2][ProgData::ImageSize] = {};
    for (int i = 0; i < 2; ++i) {
        if (const int status = config.loadImage(files.at(i)); status != ExitStatus::Success)
            return status;
        // An unknown product type only prints a message; it does not stop the command, so such a
        // file still ends in Success or Differ.
        std::copy(std::begin(config.image), std::end(config.image), images[i]);
        // A file the program cannot show is still compared, byte by byte; say why.
        if (!ParamMap::IsKnownProductType(images[i][ParamMap::ProductType]))
            config.reportConversion(ConvertInvalidProductType, false);
    }

    // The lists and language let the comparison match values as the form shows them, so 120
    // minutes and 2 hours count as equal.
    const ConfigComparison comparison = CompareImages(images[0], images[1], config.lists, config.language);
    if (parser.isSet(jsonOption()))
        printJson(comparison, config.language);
    else
        printLines(comparison, config.language);
    return comparison.isEqual() ? ExitStatus::Success : ExitStatus::Differ;
}

DETVIK_CLI_COMMAND(DiffCommand)
