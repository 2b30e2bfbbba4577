/*
 * Holds what one detvik-cli run needs to work on a configuration: the language, the code/text
 * lists, a parameter form and the byte image. Construction ties the form to the language and
 * routes each range message the form raises to standard error, counting it in rangeMessages_.
 * loadLanguage must come before decode, since it fills the lists and the form's combo boxes that
 * ShowImageInForm reads. Images are read from and written to files, or to stdin and stdout for a
 * path naming a standard stream; each file failure prints a localized message and the path's
 * reason, and returns FileError.
 */
#include "ConfigForm.h"

#include "Command.h"
#include "CommonOptions.h"
#include "ExitStatus.h"
#include "files/FileAccess.h"
#include "lang/TextFormat.h"
#include "params/ConversionReport.h"
#include "params/ParamCodec.h"

#include <QFile>

#include <cstdio>

ConfigForm::ConfigForm() {
    form.setLanguage(&language);
    // Each message raises rangeMessages_ by one and is printed as NAME=text: message, flushed at
    // once.
    form.setMessageSink([this](Ctl edit, const QString& message) {
        ++rangeMessages_;
        Command::err() << ParamControls::nameOf(edit) << '=' << form.text(edit) << ": " << message << "\n";
        Command::err().flush();
    });
}

QString ConfigForm::printedValue(const ControlState& control) {
    // An edit prints its text as typed; a combo prints its chosen item trimmed of surrounding
    // blanks, as the choice list below is.
    return control.kind == ControlKind::Edit ? control.text : control.currentText().trimmed();
}

void ConfigForm::printRangeMessage(Ctl edit, const QString& value) const {
    Command::err() << ParamControls::nameOf(edit) << '=' << value << ": "
                   << ParamForm::rangeMessage(edit).text(language) << "\n";
    Command::err().flush();
}

void ConfigForm::printChoicesMessage(Ctl combo, const QString& value) const {
    QStringList items;
    // Items are trimmed and joined with ", " into the one value that MESSAGE-CHOOSE_ONE_OF_NN
    // formats; for example, items " A" and "B " give "A, B".
    for (const QString& item : form.control(combo).items)
        items.append(item.trimmed());
    Command::err() << ParamControls::nameOf(combo) << '=' << value << ": "
                   << FormatText(language.LookupText(QStringLiteral("COMMON"),
                                                     QStringLiteral("MESSAGE-CHOOSE_ONE_OF_NN")),
                                 {items.join(QLatin1String(", "))})
                   << "\n";
    Command::err().flush();
}

int ConfigForm::loadLanguage(const QCommandLineParser& parser) {
    if (!CommonOptions::loadLanguage(parser, language))
        return ExitStatus::FileError;
    lists.FillAll(language);
    FillParamCombos(form, lists, language);
    return ExitStatus::Success;
}

int ConfigForm::loadImage(const QString& path) {
    FileProblem problem;
    bool loaded = false;
    if (isStandardStream(path)) {
        // Standard input ends after the first configuration read from it.
        if (readStandardInput_) {
            // A later read reports a TooShort problem and does not open stdin again.
            problem = {FileProblem::Kind::TooShort, {}, 0};
        } else {
            QFile in;
            loaded =
                in.open(stdin, QIODevice::ReadOnly) && ReadBytes(in, image, ProgData::ImageSize, &problem);
        }
        // This is set whether or not the read succeeded, so a failed first read also uses up
        // standard input.
        readStandardInput_ = true;
    } else {
        loaded = ProgData::ReadConfigFile(path, image, &problem);
    }
    if (loaded)
        return ExitStatus::Success;
    printFileProblem("MESSAGE-COULD_NOT_LOAD_SELECTED_CONFIGURATION", path, problem);
    return ExitStatus::FileError;
}

int ConfigForm::saveImage(const QString& path, const quint8* image) const {
    FileProblem problem;
    bool saved = false;
    if (isStandardStream(path)) {
        // Flushing the text stream first keeps text already written through Command::out() ahead
        // of the raw image bytes on the same stdout; Unbuffered sends those bytes straight
        // through.
        Command::out().flush();
        QFile out;
        saved = out.open(stdout, QIODevice::WriteOnly | QIODevice::Unbuffered) &&
                WriteBytes(out, image, ProgData::ImageSize, &problem);
    } else {
        saved = ProgData::WriteConfigFile(path, image, &problem);
    }
    if (saved)
        return ExitStatus::Success;
    printFileProblem("MESSAGE-COULD_NOT_SAVE_CONFIGURATION", path, problem);
    return ExitStatus::FileError;
}

int ConfigForm::checkTarget(const QString& path) const {
    FileProblem problem;
    // A standard stream passes without a check; a file is checked with CanWriteFile, and a failure
    // uses the same message as a failed save.
    if (isStandardStream(path) || CanWriteFile(path, &problem))
        return ExitStatus::Success;
    printFileProblem("MESSAGE-COULD_NOT_SAVE_CONFIGURATION", path, problem);
    return ExitStatus::FileError;
}

void ConfigForm::printFileProblem(const char* key, const QString& path, const FileProblem& problem) const {
    printMessage(QStringLiteral("FILE"), QString::fromLatin1(key));
    Command::err() << path << ": " << problem.reason().text(language) << "\n";
    Command::err().flush();
}

int ConfigForm::decode() {
    // The lists and the form's combos must have been filled by loadLanguage for the image's codes
    // to show.
    return ShowImageInForm(image, form, lists);
}

void ConfigForm::printMessage(const QString& section, const QString& key, const QStringList& values) const {
    Command::err() << FormatText(language.LookupText(section, key), values) << "\n";
    Command::err().flush();
}

void ConfigForm::printMessage(const LanguageMessage& message) const {
    Command::err() << message.text(language) << "\n";
    Command::err().flush();
}

void ConfigForm::reportConversion(int result, bool encoding) const {
    const auto message =
        ConversionReport(result, image, encoding ? Conversion::Encoding : Conversion::Decoding);
    // ConversionReport can yield no message for a result, and then nothing is printed.
    if (message)
        printMessage(*message);
}
