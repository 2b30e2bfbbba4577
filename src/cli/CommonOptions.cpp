/*
 * Builds the command-line options that several detvik-cli commands share, each returned fresh by
 * value so that a parser matches it by name, and resolves the values that need more than reading:
 * the history folder and the language file. historyDirProblem has to be checked before
 * historyFolder is used, because historyFolder hands back an empty --history-dir value unchanged.
 * loadLanguage sets the shipped English fallback first and then loads either the file named with
 * --lang or the one the window would use.
 */
#include "CommonOptions.h"

#include "Command.h"
#include "lang/Listini.h"
#include "startup/Folders.h"
#include "transfer/ConfigHistory.h"
#include "startup/LanguageChoice.h"

#include <QFileInfo>

namespace CommonOptions {

QCommandLineOption lang() {
    return QCommandLineOption(QStringLiteral("lang"),
                              QStringLiteral("Use this language file instead of the one in use: a path, or "
                                             "the name of an installed one ('languages' lists them)."),
                              QStringLiteral("LANGFILE"));
}

QCommandLineOption output() {
    return QCommandLineOption({QStringLiteral("o"), QStringLiteral("output")},
                              QStringLiteral("Write to this file."), QStringLiteral("OUT"));
}

QCommandLineOption serial() {
    return QCommandLineOption(QStringLiteral("serial"), QStringLiteral("The detector's serial number."),
                              QStringLiteral("SERIAL"));
}

// The default "0" means value() gives "0" when --band is absent, which the description calls
// asking the KOB.
QCommandLineOption band() {
    return QCommandLineOption(QStringLiteral("band"),
                              QStringLiteral("A frequency band code; 0 (the default) asks the KOB."),
                              QStringLiteral("CODE"), QStringLiteral("0"));
}

QCommandLineOption port() {
    return QCommandLineOption(QStringLiteral("port"),
                              QStringLiteral("Open this serial device instead of searching for the KOB "
                                             "(default: KobPort of Detvik.ini, as the window uses)."),
                              QStringLiteral("DEVICE"));
}

QCommandLineOption simulate() {
    return QCommandLineOption(QStringLiteral("simulate"),
                              QStringLiteral("Use the built-in simulated KOB and detector."));
}

QCommandLineOption trace() {
    return QCommandLineOption(QStringLiteral("trace"),
                              QStringLiteral("Write the communication traces to standard error."));
}

QCommandLineOption traceFile() {
    return QCommandLineOption(
        QStringLiteral("trace-file"),
        QStringLiteral("Write the communication trace, with a header naming the program, "
                       "the KOB and the time, to FILE for support."),
        QStringLiteral("FILE"));
}

QCommandLineOption historyDir() {
    return QCommandLineOption(
        QStringLiteral("history-dir"),
        QStringLiteral("Keep and find the history in DIR instead of the History folder of the "
                       "configuration folder."),
        QStringLiteral("DIR"));
}

QCommandLineOption noHistory() {
    return QCommandLineOption(
        QStringLiteral("no-history"),
        QStringLiteral("Keep no copy of the configuration read or overwritten in the history."));
}

QString historyDirProblem(const QCommandLineParser& parser) {
    // isSet is true for a --history-dir given with an empty value, and only that case is an error;
    // an absent option yields the empty text, meaning no problem.
    if (parser.isSet(historyDir()) && parser.value(historyDir()).isEmpty())
        return QStringLiteral("--history-dir needs a folder");
    return QString();
}

QString historyFolder(const QCommandLineParser& parser, bool training) {
    // An empty value given here would be returned as is, so callers check historyDirProblem first.
    if (parser.isSet(historyDir()))
        return parser.value(historyDir());
    return ConfigHistory::folderIn(GetConfigFolder(), training);
}

QString languageFilePath(const QString& given) {
    // A file of that name here wins over an installed one; a bare name that names
    // no file here is looked for among the installed ones.
    if (given.contains(u'/') || QFileInfo::exists(given))
        return QFileInfo(given).absoluteFilePath();
    // Example: "de.lng" existing in the working folder becomes its absolute path, as does
    // "sub/de.lng" because it has a slash; a bare "de" naming no file goes to the installed
    // lookup.
    const QString installed = InstalledLanguageFile(given, GetDataFolder(), ShippedDataFolders());
    // When no installed file matches, the name is still turned into an absolute path, so the later
    // load fails and reports why.
    return installed.isEmpty() ? QFileInfo(given).absoluteFilePath() : installed;
}

bool loadLanguage(const QCommandLineParser& parser, ListIni& language) {
    // The fallback is set before either load, so texts missing from whichever file is loaded come
    // from the shipped English file.
    language.SetEnglishFallback(LoadShippedEnglish(ShippedDataFolders()));
    const QString given = parser.value(lang());
    if (given.isEmpty()) {
        // With no --lang, the file the window would use is loaded when there is one; when there is
        // none, only the English fallback speaks, and the call still succeeds.
        const QString inUse = LanguageFileInUse(GetDataFolder(), ReadInstallLanguageCode, ShippedDataFolders());
        if (!inUse.isEmpty())
            language.LoadLanguageFile(inUse);
        return true;
    }
    QString whyNot;
    // The loader fills whyNot; the message names the text as given with --lang, not the resolved
    // path.
    if (!language.LoadLanguageFile(languageFilePath(given), &whyNot)) {
        Command::err() << "detvik-cli: cannot read the language file " << given << ": " << whyNot << "\n";
        return false;
    }
    return true;
}

} // namespace CommonOptions
