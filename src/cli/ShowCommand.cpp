/*
 * Decodes one configuration file with ConfigForm and prints its controls, either as NAME=VALUE
 * lines or as a JSON object assembled by hand. execute loads the language, then the image, then
 * decodes; any status other than Success ends the command before the next step. The decode result
 * chooses both the shape of the output and the exit status: an invalid product type prints no
 * controls, while any other result than ConvertSuccess still prints them but exits with
 * InvalidData.
 */
#include "ShowCommand.h"

#include "CommonOptions.h"
#include "ConfigForm.h"
#include "ExitStatus.h"
#include "params/ParamCodec.h"

namespace {

// One static instance serves both configure and execute, so the option added to the parser is the
// one later tested with isSet.
const QCommandLineOption& jsonOption() {
    static const QCommandLineOption option(QStringLiteral("json"), QStringLiteral("Print one JSON object."));
    return option;
}

// A JSON string literal; control texts come from files, so everything that JSON
// cannot carry raw is escaped.
QString jsonString(const QString& text) {
    QString quoted = QStringLiteral("\"");
    for (const QChar c : text) {
        switch (c.unicode()) {
        case u'"':
            quoted += QLatin1String("\\\"");
            break;
        case u'\\':
            quoted += QLatin1String("\\\\");
            break;
        case u'\n':
            quoted += QLatin1String("\\n");
            break;
        case u'\r':
            quoted += QLatin1String("\\r");
            break;
        case u'\t':
            quoted += QLatin1String("\\t");
            break;
        default:
            if (c.unicode() < 0x20)
                quoted += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
            else
                quoted += c;
        }
    }
    return quoted + u'"';
}

// Controls in decoding order; combo boxes as their position and item text.
QString jsonObject(int result, const ParamForm& form) {
    // The result is inserted unquoted, as a JSON number; the controls object opened here is closed
    // together with the outer object at the end.
    QString json = QStringLiteral("{\"result\": %1, \"controls\": {").arg(result);
    bool first = true;
    for (const ControlState& c : form.controls()) {
        // Only the first member goes without a leading comma, so every later member starts a new
        // line after a comma.
        json += first ? QLatin1String("\n  ") : QLatin1String(",\n  ");
        first = false;
        json += jsonString(c.name) + QLatin1String(": ");
        // Edit controls map straight to their text; every other kind becomes an object holding the
        // item position and the printed item text.
        if (c.kind == ControlKind::Edit)
            json += jsonString(c.text);
        else
            json += QStringLiteral("{\"index\": %1, \"text\": %2}")
                        .arg(c.index)
                        .arg(jsonString(ConfigForm::printedValue(c)));
    }
    // Closes the controls object and the outer object and ends the output with a newline.
    return json + QLatin1String("\n}}\n");
}

} // namespace

void ShowCommand::configure(QCommandLineParser& parser) {
    parser.setApplicationDescription(
        description() +
        QStringLiteral("\n\nOne NAME=VALUE line per control, in decoding order; a list shows its item's "
                       "text. FILE - reads standard input.\n"
                       "With --json, one object: \"result\" is the decoder's result (-1: every value "
                       "shown; -2: an unknown product type, and no \"controls\"; 0 or more: the offset "
                       "of the byte that could not be shown, exit status 5), and \"controls\" maps each "
                       "control's name to its text, or for a list to {\"index\": item position (-1 for "
                       "none), \"text\": item text}."));
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The configuration file (.pir)."));
    parser.addOption(CommonOptions::lang());
    parser.addOption(jsonOption());
}

int ShowCommand::execute(const QCommandLineParser& parser) {
    const bool json = parser.isSet(jsonOption());
    ConfigForm config;
    if (const int status = config.loadLanguage(parser); status != ExitStatus::Success)
        return status;
    if (const int status = config.loadImage(parser.positionalArguments().at(0));
        status != ExitStatus::Success)
        return status;

    const int result = config.decode();
    config.reportConversion(result, false);
    // An unknown product type leaves no controls to print: JSON gets only the result, and plain
    // output writes nothing to standard output.
    if (result == ConvertInvalidProductType) {
        if (json)
            out() << "{\"result\": " << result << "}\n";
        return ExitStatus::InvalidData;
    }
    // Both shapes list the controls in the order form.controls() returns them.
    if (json) {
        out() << jsonObject(result, config.form);
    } else {
        for (const ControlState& c : config.form.controls())
            out() << c.name << '=' << ConfigForm::printedValue(c) << '\n';
    }
    // A decode that stopped at a byte offset has still printed every control above, yet the
    // command exits with InvalidData.
    return result == ConvertSuccess ? ExitStatus::Success : ExitStatus::InvalidData;
}

DETVIK_CLI_COMMAND(ShowCommand)
