#include "EditCommand.h"

#include "CommonOptions.h"
#include "ConfigForm.h"
#include "ExitStatus.h"
#include "files/FileAccess.h"
#include "params/KeyFilters.h"
#include "params/ParamCodec.h"

#include <QFileInfo>

namespace {

const QCommandLineOption& choicesOption() {
    static const QCommandLineOption option(
        QStringLiteral("choices"),
        QStringLiteral("Change nothing; print what edit takes for FILE after the assignments given: "
                       "NAME= for each edit, NAME=ITEM for each item of each list."));
    return option;
}

// One line per value a user could give at this point: the controls the window lets
// a user change, each list with its items.
void printChoices(const ParamForm& form) {
    for (const ControlState& c : form.controls()) {
        if (!c.enabled)
            continue;
        if (c.kind == ControlKind::Edit) {
            Command::out() << c.name << "=\n";
            continue;
        }
        for (const QString& item : c.items)
            Command::out() << c.name << '=' << item << '\n';
    }
}

struct Assignment {
    Ctl control;
    QString value;
};

// "#N" picks item position N; anything else must be one of the item texts.
int itemPosition(const ControlState& combo, const QString& value) {
    if (value.startsWith(u'#')) {
        bool ok = false;
        const int position = value.mid(1).toInt(&ok);
        return ok && position >= 0 && position < combo.items.size() ? position : -1;
    }
    return static_cast<int>(combo.items.indexOf(value));
}

// Both paths name one file (after links); a target that does not exist is another.
bool isSameFile(const QString& a, const QString& b) {
    const QString canonical = QFileInfo(a).canonicalFilePath();
    return !canonical.isEmpty() && canonical == QFileInfo(b).canonicalFilePath();
}

} // namespace

void EditCommand::configure(QCommandLineParser& parser) {
    parser.setApplicationDescription(
        description() +
        QStringLiteral(
            "\n\nEach value is taken as the window takes a typed text: only the characters the "
            "control's key filter lets in (a value with any other is refused whole, exit "
            "status 5), then its range check. A value longer than the control takes, an empty number and an "
            "unknown list item are refused the same way; an empty unit id code means no code. FILE - reads "
            "standard input, -o - writes standard output; without -o the result replaces FILE."));
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The configuration file (.pir)."));
    parser.addPositionalArgument(
        QStringLiteral("NAME=VALUE"),
        QStringLiteral("A control and its new text; for a list, an item text or #N."),
        QStringLiteral("NAME=VALUE..."));
    parser.addOption(CommonOptions::output());
    parser.addOption(CommonOptions::lang());
    parser.addOption(choicesOption());
}

int EditCommand::execute(const QCommandLineParser& parser) {
    QStringList arguments = parser.positionalArguments();
    const QString file = arguments.takeFirst();
    const bool choices = parser.isSet(choicesOption());
    if (arguments.isEmpty() && !choices)
        return usageError(QStringLiteral("missing arguments"));
    if (choices && parser.isSet(CommonOptions::output()))
        return usageError(QStringLiteral("--choices and -o exclude each other"));
    const QString target =
        parser.isSet(CommonOptions::output()) ? parser.value(CommonOptions::output()) : file;
    if (target.isEmpty())
        return usageError(QStringLiteral("-o needs a file"));

    ConfigForm config;
    QList<Assignment> assignments;
    for (const QString& argument : arguments) {
        const qsizetype eq = argument.indexOf(u'=');
        if (eq <= 0)
            return usageError(QStringLiteral("'%1' is not NAME=VALUE").arg(argument));
        const QString name = argument.left(eq);
        const std::optional<Ctl> control = ParamControls::byName(name);
        if (!control)
            return usageError(QStringLiteral("no parameter control is named '%1'").arg(name));
        assignments.append({*control, argument.mid(eq + 1)});
    }

    // Only the first 256 bytes of a longer file are a configuration; writing the
    // file over would lose the rest.
    if (const quint32 size = ConfigForm::isStandardStream(file) ? 0 : QueryFileSize(file);
        !choices && size > quint32(ProgData::ImageSize) && isSameFile(file, target))
        return usageError(QStringLiteral("%1 holds %2 bytes: saving the edit over it would cut it to 256; "
                                         "give -o OUT")
                              .arg(file)
                              .arg(size));

    if (const int status = config.loadLanguage(parser); status != ExitStatus::Success)
        return status;
    if (const int status = config.loadImage(file); status != ExitStatus::Success)
        return status;
    const int decoded = config.decode();
    config.reportConversion(decoded, false);
    if (decoded == ConvertInvalidProductType)
        return ExitStatus::InvalidData;

    for (const Assignment& a : assignments) {
        const ControlState& control = config.form.control(a.control);
        // The controls the window lets a user change at this moment: read-only ones
        // (switch presets, identification, bands) and the times the active mode
        // switches off are refused rather than turned into bytes the window could
        // never produce.
        if (!control.enabled)
            return usageError(ParamControls::of(a.control).enabled
                                  ? QStringLiteral("'%1' cannot be edited: the active mode switches it off")
                                        .arg(control.name)
                                  : QStringLiteral("'%1' cannot be edited").arg(control.name));
        if (control.kind == ControlKind::Combo) {
            const int position = itemPosition(control, a.value);
            if (position < 0) {
                config.printChoicesMessage(a.control, a.value);
                return ExitStatus::InvalidData;
            }
            config.form.pickItem(a.control, position);
            continue;
        }
        // Every character as the key filter lets it in (hex digits upper-cased); a
        // character it drops is a typing error, never read as some number. A value
        // longer than the edit would be cut by it and silently change meaning; an
        // empty number or a voltage of another form would be stored as a value
        // nobody chose. Each is refused whole, as the window refuses it.
        const std::optional<QString> typed = FilterText(ParamControls::of(a.control).filter, a.value);
        if (!typed || typed->size() > control.maxLength || !IsValueText(a.control, *typed)) {
            config.printRangeMessage(a.control, a.value);
            return ExitStatus::InvalidData;
        }
        config.resetRangeMessages();
        config.form.setText(a.control, *typed);
        if (config.rangeMessages() > 0)
            return ExitStatus::InvalidData;
    }
    if (choices) {
        printChoices(config.form);
        return ExitStatus::Success;
    }

    const int encoded = ConvertFormToMemory(config.image, config.form, config.lists);
    if (encoded != ConvertSuccess) {
        config.reportConversion(encoded, true);
        return ExitStatus::InvalidData;
    }
    return config.saveImage(target, config.image);
}

DETVIK_CLI_COMMAND(EditCommand)
