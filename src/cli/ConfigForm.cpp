#include "ConfigForm.h"

#include "Command.h"
#include "CommonOptions.h"
#include "ExitStatus.h"
#include "lang/TextFormat.h"
#include "params/ConversionReport.h"
#include "params/ParamCodec.h"

ConfigForm::ConfigForm() {
    form.setLanguage(&language);
    form.setMessageSink([this](const QString& message) {
        ++rangeMessages_;
        Command::err() << message << "\n";
        Command::err().flush();
    });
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
    if (ProgData::ReadConfigFile(path, image, &problem))
        return ExitStatus::Success;
    printFileProblem("MESSAGE-COULD_NOT_LOAD_SELECTED_CONFIGURATION", path, problem);
    return ExitStatus::FileError;
}

int ConfigForm::saveImage(const QString& path, const quint8* image) const {
    FileProblem problem;
    if (ProgData::WriteConfigFile(path, image, &problem))
        return ExitStatus::Success;
    printFileProblem("MESSAGE-COULD_NOT_SAVE_CONFIGURATION", path, problem);
    return ExitStatus::FileError;
}

int ConfigForm::checkTarget(const QString& path) const {
    FileProblem problem;
    if (ProgData::CanWriteFile(path, &problem))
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
    if (message)
        printMessage(*message);
}
