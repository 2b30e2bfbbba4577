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
    if (ProgData::ReadConfigFile(path, image))
        return ExitStatus::Success;
    printMessage(QStringLiteral("FILE"), QStringLiteral("MESSAGE-COULD_NOT_LOAD_SELECTED_CONFIGURATION"));
    Command::err() << path << "\n";
    return ExitStatus::FileError;
}

int ConfigForm::decode() {
    const int result = ConvertMemoryToForm(image, form, lists);
    if (result != ConvertInvalidProductType) {
        form.cbbxPIR_ActiveMode_ReadChange();
        form.cbbxPIR_ActiveModeChange();
    }
    return result;
}

void ConfigForm::printMessage(const QString& section, const QString& key, const QStringList& values) const {
    Command::err() << FormatText(language.LookupText(section, key), values) << "\n";
    Command::err().flush();
}

void ConfigForm::reportConversion(int result, bool encoding) const {
    const auto message =
        ConversionReport(result, image, encoding ? Conversion::Encoding : Conversion::Decoding);
    if (message)
        printMessage(message->section, message->key, message->arguments);
}
