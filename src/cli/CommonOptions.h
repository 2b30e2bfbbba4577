#pragma once

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>

class ListIni;

// The options several commands share, spelled and explained once.
namespace CommonOptions {

QCommandLineOption lang();     // --lang LANGFILE
QCommandLineOption output();   // -o OUT
QCommandLineOption serial();   // --serial SERIAL
QCommandLineOption band();     // --band CODE
QCommandLineOption port();     // --port DEVICE
QCommandLineOption simulate(); // --simulate
QCommandLineOption trace();    // --trace
QCommandLineOption traceFile();  // --trace-file FILE
QCommandLineOption historyDir(); // --history-dir DIR
QCommandLineOption noHistory();  // --no-history

// The history folder: the one given with --history-dir, else "History" in the
// configuration folder the window uses ("Training/History" for `training` runs).
QString historyFolder(const QCommandLineParser& parser, bool training);
// The usage error of an empty --history-dir, or an empty text.
QString historyDirProblem(const QCommandLineParser& parser);

// Loads the language to speak and to take the code/text lists from: the file
// given with --lang (a path, or the name of an installed language file), else the
// language the window would use; the shipped English file stands in for later
// texts the file lacks. Returns false (after telling why on standard error) when
// a file given with --lang cannot be read.
bool loadLanguage(const QCommandLineParser& parser, ListIni& language);
// The file --lang names: a file of that name or path, else the installed language
// file of that name, else the name as a path (which then cannot be read).
QString languageFilePath(const QString& given);

} // namespace CommonOptions
