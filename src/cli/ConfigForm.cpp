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

int ConfigForm::saveImage(const QString& path, const quint8* image) const {
    if (ProgData::IsReadOnlyFile(path)) {
        printMessage(QStringLiteral("FILE"), QStringLiteral("MESSAGE-FILE_IS_READ_ONLY_COULD_NOT_SAVE"));
        Command::err() << path << "\n";
        return ExitStatus::FileError;
    }
    // The language has no text for it, and "could not be saved" alone would not say why.
    if (ProgData::IsSpecialFile(path)) {
        printMessage(QStringLiteral("FILE"), QStringLiteral("MESSAGE-COULD_NOT_SAVE_CONFIGURATION"));
        Command::err() << path
                       << ": not a regular file (a folder, a device or a pipe); it was left as it is\n";
        return ExitStatus::FileError;
    }
    if (!ProgData::WriteConfigFile(path, image)) {
        printMessage(QStringLiteral("FILE"), QStringLiteral("MESSAGE-COULD_NOT_SAVE_CONFIGURATION"));
        Command::err() << path << "\n";
        return ExitStatus::FileError;
    }
    return ExitStatus::Success;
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
