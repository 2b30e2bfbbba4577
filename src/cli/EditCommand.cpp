#include "EditCommand.h"

#include "CommonOptions.h"
#include "ConfigForm.h"
#include "ExitStatus.h"
#include "params/ParamCodec.h"

#include <QFileInfo>

namespace {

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
    parser.addPositionalArgument(QStringLiteral("FILE"), QStringLiteral("The configuration file (.pir)."));
    parser.addPositionalArgument(
        QStringLiteral("NAME=VALUE"),
        QStringLiteral("A control and its new text; for a list, an item text or #N."),
        QStringLiteral("NAME=VALUE..."));
    parser.addOption(CommonOptions::output());
    parser.addOption(CommonOptions::lang());
}

int EditCommand::execute(const QCommandLineParser& parser) {
    QStringList arguments = parser.positionalArguments();
    const QString file = arguments.takeFirst();
    const QString target =
        parser.isSet(CommonOptions::output()) ? parser.value(CommonOptions::output()) : file;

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
    if (const quint32 size = ProgData::QueryFileSize(file);
        size > quint32(ProgData::ImageSize) && isSameFile(file, target))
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
            if (position < 0)
                return usageError(QStringLiteral("'%1' is not an item of %2 (items: %3)")
                                      .arg(a.value, control.name, control.items.join(QLatin1String(", "))));
            config.form.pickItem(a.control, position);
            continue;
        }
        // A paste cannot put more into an edit than its maximum length, and a cut
        // text would silently change meaning, so a longer value is refused.
        if (a.value.size() > control.maxLength)
            return usageError(QStringLiteral("'%1' is longer than %2 characters for %3")
                                  .arg(a.value)
                                  .arg(control.maxLength)
                                  .arg(control.name));
        config.resetRangeMessages();
        config.form.setText(a.control, a.value);
        if (config.rangeMessages() > 0)
            return ExitStatus::InvalidData;
    }

    const int encoded = ConvertFormToMemory(config.image, config.form, config.lists);
    if (encoded != ConvertSuccess) {
        config.reportConversion(encoded, true);
        return ExitStatus::InvalidData;
    }
    return config.saveImage(target, config.image);
}

DETVIK_CLI_COMMAND(EditCommand)
