/*
 * Tests how the startup language file is chosen and found. ChooseStartupLanguage lists the *.lang
 * files in a folder and picks one: first the stored setting, then a lazily called install-code
 * callback, then English, then the first file. It also reports a message, its exact text, and
 * whether the setting should be written. Other tests cover reading the setting back from the
 * folder's ini file, reading the installer's code from system-scope settings, mapping a desktop
 * locale to a code, finding a named file in the user's data folder before the shipped ones,
 * loading the shipped English file, and deriving the code, QLocale language and tag from a file
 * name.
 */
#include "startup/Folders.h"
#include "startup/LanguageChoice.h"
#include "startup/LanguageCodes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

// Registers the message enum so it can be a data column.
Q_DECLARE_METATYPE(LanguageChoice::Message)

namespace {

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The expected text is compared character for character, including the "\n\r" pairs, so any change
// to the program's wording breaks these rows.
const QString NoFilesText =
    QStringLiteral("No language files (*.lang) was found in COMMON APPDATA folder.\n\r"
                   "Try re-install Detvik or contact TARV Electronics.");

// Built by plain concatenation, not QString::arg, so the row with a '%' in the language name
// checks that the real text is not formatted either. language is the file name's part before the
// dash.
QString notFoundText(const QString& language) {
    return QStringLiteral("The install language was not found.\n\rDetvik will start in '") + language +
           QStringLiteral("'.\n\rClick File-Language to select other language(s).");
}

} // namespace

class TestLanguageChoice : public QObject {
    Q_OBJECT

private slots:
    // installCodeRead tells whether the callback must have been called; rows with a usable setting
    // or no files at all must not call it.
    void startupChoice_data() {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("installCode");
        QTest::addColumn<bool>("installCodeRead");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<LanguageChoice::Message>("message");
        QTest::addColumn<QString>("text");

        using M = LanguageChoice::Message;
        const QStringList two{"Deutsch-1031.lang", "English-1033.lang"};
        // With no setting the callback is consulted; 1031 matches the file whose name ends in
        // -1031.
        QTest::newRow("install code chooses German")
            << two << ""
            << "1031" << true << "Deutsch-1031.lang" << M::None << "";
        // The setting names a missing file, so English is used with the not-found message, and the
        // install code is never read even though one is available.
        QTest::newRow("stale setting: English, install code not read")
            << two << "Svenska-1053.lang"
            << "1031" << false << "English-1033.lang" << M::InstallLanguageNotFound
            << notFoundText("English");
        // The setting differs from the file only in letter case; it is accepted and returned
        // exactly as stored, with no message.
        QTest::newRow("setting spelled otherwise is kept as spelled")
            << two << "english-1033.lang"
            << "1031" << false << "english-1033.lang" << M::None << "";
        QTest::newRow("setting present") << two << "Deutsch-1031.lang"
                                         << "" << false << "Deutsch-1031.lang" << M::None << "";
        const QStringList odd{"English-1033.lang", "Funf-10310.lang", "Kurz-103.lang", "Lang-103100.lang"};
        // Files are named with codes of three to six characters, but only five-character codes
        // match (and four-character ones, as elsewhere). 103 and 103100 are ignored, so English is
        // used.
        QTest::newRow("3-character code ignored")
            << odd << ""
            << "103" << true << "English-1033.lang" << M::InstallLanguageNotFound << notFoundText("English");
        QTest::newRow("6-character code ignored") << odd << ""
                                                  << "103100" << true << "English-1033.lang"
                                                  << M::InstallLanguageNotFound << notFoundText("English");
        QTest::newRow("5-character code used") << odd << ""
                                               << "10310" << true << "Funf-10310.lang" << M::None << "";
        // A code with no matching file falls back to English, with the message naming English.
        QTest::newRow("code without a file")
            << two << ""
            << "1053" << true << "English-1033.lang" << M::InstallLanguageNotFound << notFoundText("English");
        QTest::newRow("no setting, no code")
            << two << ""
            << "" << true << "English-1033.lang" << M::InstallLanguageNotFound << notFoundText("English");
        // Without an English file the first listed file is used, and the message names its
        // language part.
        QTest::newRow("only Norsk: first file")
            << QStringList{"Norsk-1044.lang"} << ""
            << "" << true << "Norsk-1044.lang" << M::InstallLanguageNotFound << notFoundText("Norsk");
        QTest::newRow("language name with percent is not formatted")
            << QStringList{"100%s-1.lang"} << ""
            << "" << true << "100%s-1.lang" << M::InstallLanguageNotFound << notFoundText("100%s");
        // With no files at all, nothing is chosen, no setting is written and the callback is not
        // called despite the code.
        QTest::newRow("no language files") << QStringList{} << "English-1033.lang"
                                           << "1033" << false << "" << M::NoLanguageFiles << NoFilesText;
    }

    void startupChoice() {
        QFETCH(QStringList, files);
        QFETCH(QString, setting);
        QFETCH(QString, installCode);
        QFETCH(bool, installCodeRead);
        QFETCH(QString, chosen);
        QFETCH(LanguageChoice::Message, message);
        QFETCH(QString, text);

        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        for (const QString& name : files)
            QVERIFY(writeFile(dir.filePath(name), "[COMMON]\n"));
        // A non-.lang file that must not appear in languageFiles; the rows list the .lang names in
        // alphabetical order.
        QVERIFY(writeFile(dir.filePath("readme.txt"), ""));
        const QString folder = dir.path() + '/';

        // read records whether the callback ran, which pins down that the install code is read
        // only when needed.
        bool read = false;
        ListIni listIni;
        const LanguageChoice choice = ChooseStartupLanguage(listIni, folder, setting, [&] {
            read = true;
            return installCode;
        });
        // The ListIni passed in is pointed at the language folder as a side effect of the choice.
        QCOMPARE(listIni.Folder(), folder);
        QCOMPARE(choice.languageFiles, files);
        QCOMPARE(choice.languageFile, chosen);
        QCOMPARE(choice.message, message);
        QCOMPARE(choice.messageText, text);
        // The setting is to be written whenever at least one language file exists, even when the
        // chosen file equals the stored setting.
        QCOMPARE(choice.writeSetting, !files.isEmpty());
        QCOMPARE(read, installCodeRead);
    }

    void languageFileInUse_data() {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QString>("installCode");
        QTest::addColumn<QString>("expected");
        const QStringList three{"Deutsch-1031.lang", "English-1033.lang", "Svenska-1053.lang"};
        // The setting in the folder's ini file wins over the install code.
        QTest::newRow("setting") << three << QByteArray("[Detvik]\nLanguage=Svenska-1053.lang\n") << "1031"
                                 << "Svenska-1053.lang";
        // A setting in another letter case resolves to the file's name as spelled on disk.
        QTest::newRow("setting in other case finds the file")
            << three << QByteArray("[Detvik]\nLanguage=svenska-1053.LANG\n") << ""
            << "Svenska-1053.lang";
        QTest::newRow("no settings file: install code") << three << QByteArray() << "1031"
                                                        << "Deutsch-1031.lang";
        // A stale setting gives English; the install code 1031 is not tried instead.
        QTest::newRow("stale setting: English")
            << three << QByteArray("[Detvik]\nLanguage=Norsk-1044.lang\n") << "1031"
            << "English-1033.lang";
        QTest::newRow("no language files")
            << QStringList{} << QByteArray("[Detvik]\nLanguage=English-1033.lang\n") << "1033"
            << "";
    }

    void languageFileInUse() {
        QFETCH(QStringList, files);
        QFETCH(QByteArray, ini);
        QFETCH(QString, installCode);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        for (const QString& name : files)
            QVERIFY(writeFile(dir.filePath(name), "[COMMON]\n"));
        if (!ini.isEmpty())
            QVERIFY(writeFile(dir.filePath("Detvik.ini"), ini));
        // Returns the full path of the file in use, or an empty string when the folder has no
        // language files.
        const QString path = LanguageFileInUse(dir.path() + '/', [&] { return installCode; });
        QCOMPARE(path, expected.isEmpty() ? QString() : dir.filePath(expected));
        // The ini file is only read: it must neither be created when absent nor removed when
        // present.
        QCOMPARE(QFile::exists(dir.filePath("Detvik.ini")), !ini.isEmpty()); // only read, never written
    }

    void readInstallLanguageCode_data() {
        QTest::addColumn<QString>("confFile");
        QTest::addColumn<QByteArray>("conf");
        QTest::addColumn<QString>("expected");
        const QString own = "TARV/Detvik.conf";
        // Without the installer's record the desktop's language stands in.
        const QString desktop = InstallCodeOfLocale(QLocale::system());
        QTest::newRow("absent") << own << QByteArray() << desktop;
        QTest::newRow("as the installer writes it")
            << own << QByteArray("[General]\nInstall Language Code=1031\n") << "1031";
        // A key written with %20 escapes reads the same as one with plain spaces.
        QTest::newRow("escaped key") << own << QByteArray("[General]\nInstall%20Language%20Code=1053\n")
                                     << "1053";
        QTest::newRow("other value only") << own << QByteArray("[General]\nVersion=2\n") << desktop;
        // Only the program's own configuration file counts; the same key in the organisation-wide
        // file is ignored.
        QTest::newRow("organisation-wide value ignored")
            << "TARV.conf" << QByteArray("[General]\nInstall Language Code=1031\n") << desktop;
    }

    void readInstallLanguageCode() {
        QFETCH(QString, confFile);
        QFETCH(QByteArray, conf);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Redirects where system-scope settings are looked up to the temporary folder, so the test
        // never reads or writes the machine's real settings.
        QSettings::setPath(QSettings::NativeFormat, QSettings::SystemScope, dir.path());
        const QString confPath = dir.filePath(confFile);
        if (!conf.isEmpty()) {
            QVERIFY(QDir().mkpath(QFileInfo(confPath).path()));
            QVERIFY(writeFile(confPath, conf));
        }
        QCOMPARE(ReadInstallLanguageCode(), expected);
        QCOMPARE(QFile::exists(confPath), !conf.isEmpty()); // read-only: nothing created
        // Guards against the read creating the program's own configuration file as a side effect.
        QVERIFY(!QFile::exists(dir.filePath("TARV/Detvik.conf")) || confFile == "TARV/Detvik.conf");
    }

    void installCodeOfLocale_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("code");
        // Regional variants map to the same code as the base language, a language without a code
        // gives an empty string, and C and POSIX give English's 1033.
        QTest::newRow("Swedish") << "sv_SE"
                                 << "1053";
        QTest::newRow("Swedish in Finland") << "sv_FI"
                                            << "1053";
        QTest::newRow("German") << "de_DE"
                                << "1031";
        QTest::newRow("Austrian German") << "de_AT"
                                         << "1031";
        QTest::newRow("American English") << "en_US"
                                          << "1033";
        QTest::newRow("British English") << "en_GB"
                                         << "1033";
        QTest::newRow("a language without a code here") << "ja_JP"
                                                        << "";
        // A desktop that names no language speaks English.
        QTest::newRow("C") << "C"
                           << "1033";
        QTest::newRow("POSIX") << "POSIX"
                               << "1033";
    }

    void installCodeOfLocale() {
        QFETCH(QString, locale);
        QFETCH(QString, code);
        QCOMPARE(InstallCodeOfLocale(QLocale(locale)), code);
    }

    // A Swedish desktop starts in Svenska without the not-found message; a desktop
    // whose language has no file gets it, with English.
    void desktopLanguageChoosesTheFile_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("chosen");
        QTest::addColumn<bool>("message");
        QTest::newRow("Swedish") << "sv_SE"
                                 << "Svenska-1053.lang" << false;
        // Swiss German still finds the German file because only the language part of the locale
        // decides.
        QTest::newRow("German") << "de_CH"
                                << "Deutsch-1031.lang" << false;
        QTest::newRow("English") << "en_AU"
                                 << "English-1033.lang" << false;
        QTest::newRow("French, no file") << "fr_FR"
                                         << "English-1033.lang" << true;
        // C maps to 1033 and an English file exists, so no message is raised.
        QTest::newRow("no language (C)") << "C"
                                         << "English-1033.lang" << false;
    }

    void desktopLanguageChoosesTheFile() {
        QFETCH(QString, locale);
        QFETCH(QString, chosen);
        QFETCH(bool, message);
        QTemporaryDir dir;
        for (const char* name : {"English-1033.lang", "Svenska-1053.lang", "Deutsch-1031.lang"})
            QVERIFY(writeFile(dir.filePath(name), "[COMMON]\n"));
        ListIni language;
        // The setting is empty, so the locale-derived callback decides the file.
        const LanguageChoice choice = ChooseStartupLanguage(
            language, dir.path() + '/', QString(), [&] { return InstallCodeOfLocale(QLocale(locale)); });
        QCOMPARE(choice.languageFile, chosen);
        QCOMPARE(choice.message != LanguageChoice::Message::None, message);
    }

    // --lang NAME finds a language file as the Language menu lists it: the user's
    // own before an installed one of the same name, letter case ignored.
    void installedLanguageFile_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("found"); // "data/..." or "shipped/...", empty: none
        QTest::newRow("installed") << "Svenska-1053.lang"
                                   << "shipped/Svenska-1053.lang";
        QTest::newRow("other letter case") << "svenska-1053.LANG"
                                           << "shipped/Svenska-1053.lang";
        // A file of the same name in the user's data folder is found before the shipped one.
        QTest::newRow("the user's replacement") << "Deutsch-1031.lang"
                                                << "data/Deutsch-1031.lang";
        QTest::newRow("not installed") << "Norsk-1044.lang"
                                       << "";
        // A name containing a folder part is not resolved, even though a file exists at that path
        // relative to the temporary folder.
        QTest::newRow("a path is no name") << "shipped/Svenska-1053.lang"
                                           << "";
    }

    void installedLanguageFile() {
        QFETCH(QString, name);
        QFETCH(QString, found);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath("data") && QDir(dir.path()).mkpath("shipped"));
        for (const char* file :
             {"shipped/Svenska-1053.lang", "shipped/Deutsch-1031.lang", "data/Deutsch-1031.lang"})
            QVERIFY(writeFile(dir.filePath(file), "[COMMON]\n"));
        // Gets the user's data folder first, then the list of shipped folders, and returns the
        // full path or an empty string.
        const QString path = InstalledLanguageFile(name, dir.filePath("data"), {dir.filePath("shipped")});
        QCOMPARE(path, found.isEmpty() ? QString() : dir.filePath(found));
    }

    void shippedEnglish_isTheFirstShippedFolders() {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath("a") && QDir(dir.path()).mkpath("b") && QDir(dir.path()).mkpath("c"));
        QVERIFY(writeFile(dir.filePath("b/English-1033.lang"), "[HISTORY]\nTITLE-HISTORY=from b\n"));
        QVERIFY(writeFile(dir.filePath("c/English-1033.lang"), "[HISTORY]\nTITLE-HISTORY=from c\n"));
        // The missing folder and the empty folder "a" are skipped; the first folder holding the
        // English file ("b") supplies the text, even though "c" has one too.
        const auto english = LoadShippedEnglish(
            {dir.filePath("none"), dir.filePath("a"), dir.filePath("b"), dir.filePath("c")});
        QVERIFY(english);
        QCOMPARE(english->LookupText("HISTORY", "TITLE-HISTORY"), QStringLiteral("from b"));
        // A list with no English file gives an empty result that tests false.
        QVERIFY(!LoadShippedEnglish({dir.filePath("a")}));
    }

    void languageOfAFilesCode_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("code");
        QTest::addColumn<QLocale::Language>("language");
        QTest::addColumn<QString>("tag"); // what a document in the language names it
        // The code is the number after the dash; an unknown code maps to AnyLanguage with an empty
        // tag, and a name with no code gives -1.
        QTest::newRow("Svenska") << "Svenska-1053.lang" << 1053 << QLocale::Swedish << "sv";
        QTest::newRow("Deutsch") << "Deutsch-1031.lang" << 1031 << QLocale::German << "de";
        // A regional file still gives the bare language tag, "sv", not a regional one.
        QTest::newRow("Swedish of Finland")
            << "Svenska (Finland)-2077.lang" << 2077 << QLocale::Swedish << "sv";
        QTest::newRow("English") << "English-1033.lang" << 1033 << QLocale::English << "en";
        QTest::newRow("an unknown code") << "Klingon-9999.lang" << 9999 << QLocale::AnyLanguage << "";
        QTest::newRow("no code") << "Mine.lang" << -1 << QLocale::AnyLanguage << "";
    }

    void languageOfAFilesCode() {
        QFETCH(QString, file);
        QFETCH(int, code);
        QFETCH(QLocale::Language, language);
        QFETCH(QString, tag);
        QCOMPARE(CodeOfLanguageFile(file), code);
        QCOMPARE(LanguageOfCode(code), language);
        QCOMPARE(LanguageTagOfFile(file), tag);
    }
};

// No display is needed, so the test runs under a bare QCoreApplication.
QTEST_GUILESS_MAIN(TestLanguageChoice)
#include "test_language_choice.moc"
