#pragma once

#include "config/Progdata.h"
#include "lang/LanguageMessage.h"
#include "lang/Listini.h"
#include "params/ParamForm.h"
#include "params/ParamLists.h"

#include <QCommandLineParser>
#include <QString>

// What the commands that work on a configuration file share: the language in use,
// the code/text lists, the parameter form filled as the window fills it, and the
// file's image. Range messages of the form go to standard error, each after the
// control's name and the value it refused ("edtPIR_MaxShort=16: ...").
//
// A file named "-" is standard input (read once) or standard output.
class ConfigForm {
public:
    ConfigForm();

    // Loads the language (--lang or the one in use) and fills the lists and combo
    // boxes from it. Returns an exit status; Success to go on.
    int loadLanguage(const QCommandLineParser& parser);
    // Reads the first 256 bytes of the file into the image. Returns an exit status.
    int loadImage(const QString& path);
    // Writes a 256-byte image to the file as the window saves, telling on standard
    // error why it cannot: a read-only file, a target that is no regular file (which
    // is left as it is), or a failed write. Returns an exit status.
    int saveImage(const QString& path, const quint8* image) const;
    // Tells on standard error, as saveImage would, why the file could not be
    // written; for a check before the work whose result goes there. Returns an exit status.
    int checkTarget(const QString& path) const;
    static bool isStandardStream(const QString& path) { return path == QLatin1String("-"); }
    // Prints the range message of an edit for a value, after its name and the value.
    void printRangeMessage(Ctl edit, const QString& value) const;
    // Prints, after a list's name and a value that is none of its items, the items it has.
    void printChoicesMessage(Ctl combo, const QString& value) const;
    // Decodes the image into the form and runs the active-mode handlers as the
    // window does after loading; returns the decoder's result.
    int decode();

    // A control's value as the commands print it: an edit's text, or the text of
    // a list's item without the blank the band list puts before its frequencies.
    static QString printedValue(const ControlState& control);

    // Prints a language text of section, key with its values on standard error.
    void printMessage(const QString& section, const QString& key, const QStringList& values = {}) const;
    void printMessage(const LanguageMessage& message) const;
    // Prints a file message of section "FILE" and, on the next line, the file and
    // why it could not be read or written.
    void printFileProblem(const char* key, const QString& path, const FileProblem& problem) const;
    // Prints the message a conversion result calls for, if any.
    void reportConversion(int result, bool encoding) const;

    // The number of range messages the form sent since the last reset.
    int rangeMessages() const { return rangeMessages_; }
    void resetRangeMessages() { rangeMessages_ = 0; }

    ListIni language;
    ParamLists lists;
    ParamForm form;
    quint8 image[ProgData::ImageSize] = {};

private:
    int rangeMessages_ = 0;
    bool readStandardInput_ = false;
};
