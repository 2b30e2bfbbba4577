/*
 * Tests how the startup code finds and creates its folders. FolderUnder must return and create a
 * relative folder below a base, and fall back to the program's own folder when the base is
 * unusable. On Unix it must also create folders without group or other write access. The data and
 * configuration folders must follow the XDG and HOME variables. Other tests cover the order in
 * which shipped-data folders are searched and the outcomes of copying the shipped default file
 * into the configuration folder. The helpers writeFile, executableFolder and ScopedEnv support the
 * tests and keep the process environment as it was.
 */
#include "startup/Folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

// Succeeds only if the file opens and every byte is written, so a short write fails the QVERIFY
// that wraps the setup step.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The fallback FolderUnder is expected to return: the application folder with the same trailing
// slash its other results carry.
QString executableFolder() {
    return QCoreApplication::applicationDirPath() + '/';
}

// Sets an environment variable for the lifetime of the object.
class ScopedEnv {
public:
    // Records whether the variable was set, and its old value, before overwriting it. name is kept
    // as a pointer, and the callers here pass string literals.
    ScopedEnv(const char* name, const QByteArray& value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
        qputenv(name, value);
    }
    // An unset variable is unset again rather than left set to empty, because code reading XDG
    // variables can treat those two states differently.
    ~ScopedEnv() {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

private:
    const char* name_;
    // Needed because qgetenv returns an empty array both for an unset variable and for one set to
    // empty, so old_ alone cannot say which to restore.
    bool had_;
    QByteArray old_;
};

} // namespace

class TestFolders : public QObject {
    Q_OBJECT

private slots:
    // setup names the state of the base folder. underBase tells whether the result should be the
    // path below the base rather than the program's folder.
    void folderUnder_data() {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<bool>("underBase");
        QTest::newRow("base exists, nothing below") << "" << true;
        QTest::newRow("TARV exists") << "TARV/" << true;
        QTest::newRow("all exist") << "TARV/Detvik/" << true;
        // A file named like the first level blocks creation of the subfolders, yet the path below
        // the base is still returned; the test checks it is not a directory.
        QTest::newRow("creation fails, path still given") << "TARV=file" << true;
        // A new account's home has no data folder yet: it is made, not passed over.
        QTest::newRow("base missing is created") << "no base" << true;
        // A base that is a file or an empty string makes FolderUnder fall back to the program's
        // folder.
        QTest::newRow("base is a file") << "base=file" << false;
        QTest::newRow("base empty") << "empty base" << false;
    }

    void folderUnder() {
        QFETCH(QString, setup);
        QFETCH(bool, underBase);
        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        // Setup chain: write a file at the base, clear the base to empty, leave it absent for "no
        // base", or otherwise create it. Rows ending in '/' then also create that relative path
        // below the base.
        QString base = tmp.filePath("base");
        if (setup == "base=file")
            QVERIFY(writeFile(base, "x"));
        else if (setup == "empty base")
            base.clear();
        else if (setup != "no base")
            QVERIFY(QDir().mkpath(base));
        if (setup == "TARV=file")
            QVERIFY(writeFile(base + "/TARV", "x"));
        else if (setup.endsWith('/'))
            QVERIFY(QDir().mkpath(base + '/' + setup));

        // The relative part ends in '/', and so must the result; for example base ".../base" gives
        // ".../base/TARV/Detvik/".
        const QString folder = FolderUnder(base, "TARV/Detvik/");
        if (underBase) {
            QCOMPARE(folder, base + "/TARV/Detvik/");
            // The only underBase row without a directory at the result is the one where a file
            // blocks the first level.
            QCOMPARE(QFileInfo(folder).isDir(), setup != "TARV=file");
        } else if (setup == "base=file") {
            QCOMPARE(folder, executableFolder());
            // The fallback must leave the blocking file in place and not replace it with a folder.
            QVERIFY(QFileInfo(base).isFile());
        } else {
            QCOMPARE(folder, executableFolder());
            // With an empty base, nothing may be created under the temporary folder.
            QVERIFY(!QFileInfo::exists(tmp.filePath("base/TARV")));
        }
    }

#ifdef Q_OS_UNIX
    void createdFolders_notWritableByOthers() {
        QTemporaryDir tmp;
        QVERIFY(tmp.isValid());
        // Clearing the umask means a mode like 0777 passed through would show up as group and
        // other write, so the test proves FolderUnder restricts the mode itself. The old mask is
        // restored right after the call.
        const mode_t oldMask = ::umask(0);
        const QString folder = FolderUnder(tmp.path(), "TARV/PIR Config/");
        ::umask(oldMask);
        // Both the intermediate level and the leaf are checked, so each folder the call creates
        // must get the restricted mode.
        for (const QString& path : {tmp.filePath("TARV"), folder}) {
            const QFile::Permissions p = QFileInfo(path).permissions();
            QVERIFY2(QFileInfo(path).isDir(), qPrintable(path));
            QVERIFY2(!(p & (QFile::WriteOther | QFile::WriteGroup)), qPrintable(path));
            QVERIFY(p & QFile::WriteOwner);
        }
    }

    // Rows decide whether the share and Documents folders exist before the call; when they are
    // missing, both getters must create the whole chain.
    void standardFolders_data() {
        QTest::addColumn<bool>("basesExist");
        QTest::newRow("standard folders exist") << true;
        QTest::newRow("standard folders missing are made") << false;
    }

    // The data folder follows XDG_DATA_HOME and the documents folder HOME (with no
    // user-dirs file in XDG_CONFIG_HOME), so both point into a temporary folder.
    void standardFolders() {
        QFETCH(bool, basesExist);
        QTemporaryDir home;
        QVERIFY(home.isValid());
        // Each ScopedEnv restores its variable when the test returns, even after a failed
        // QCOMPARE, so later tests see the original environment.
        const ScopedEnv homeEnv("HOME", home.path().toLocal8Bit());
        const ScopedEnv configEnv("XDG_CONFIG_HOME", home.filePath("config").toLocal8Bit());
        const ScopedEnv dataEnv("XDG_DATA_HOME", home.filePath("share").toLocal8Bit());
        if (basesExist) {
            QVERIFY(QDir(home.path()).mkdir("share"));
            QVERIFY(QDir(home.path()).mkdir("Documents"));
        }
        // Both results end with '/'; the isDir checks after them show the getters create the
        // folders and do not only name them.
        QCOMPARE(GetDataFolder(), home.filePath("share/TARV/Detvik/"));
        QCOMPARE(GetConfigFolder(), home.filePath("Documents/TARV/PIR Config/"));
        QVERIFY(QFileInfo(home.filePath("share/TARV/Detvik")).isDir());
        QVERIFY(QFileInfo(home.filePath("Documents/TARV/PIR Config")).isDir());
    }
#endif

    // The first start copies the shipped default into the configuration folder; a
    // default the user has is never replaced; a folder that cannot take it is told.
    // Where the shipped files are looked for: a program whose folder holds its
    // language files (the build tree) uses them before an installed package's;
    // an installed program finds the package's first, then its own prefix's.
    void shippedDataFolders_data() {
        // A .lang file beside the program is what marks a build tree; order lists the expected
        // result relative to the temporary root.
        QTest::addColumn<bool>("languagesBesideProgram");
        QTest::addColumn<QStringList>("order"); // folders below the temporary root
        QTest::newRow("run from the build tree")
            << true << QStringList{"prefix/bin/", "system/detvik/", "prefix/share/detvik/"};
        QTest::newRow("installed") << false
                                   << QStringList{"system/detvik/", "prefix/share/detvik/", "prefix/bin/"};
    }
    void shippedDataFolders() {
        QFETCH(bool, languagesBesideProgram);
        QFETCH(QStringList, order);
        QTemporaryDir tmp;
        // "nothing" exists but has no program subfolder and "absent" does not exist at all;
        // neither may appear in the result.
        for (const char* folder : {"prefix/bin", "prefix/share/detvik", "system/detvik", "nothing"})
            QVERIFY(QDir().mkpath(tmp.filePath(folder)));
        if (languagesBesideProgram)
            QVERIFY(writeFile(tmp.filePath("prefix/bin/English-1033.lang"), "[COMMON]\n"));
        QStringList expected;
        for (const QString& folder : order)
            expected.append(tmp.path() + '/' + folder);
        // Gets the program folder plus system data roots; a root counts only when it has the
        // program's subfolder, and every entry ends with '/'.
        QCOMPARE(ShippedDataFolders(tmp.filePath("prefix/bin"),
                                    {tmp.filePath("system"), tmp.filePath("nothing"), tmp.filePath("absent")}),
                 expected);
    }

    void shippedDefault_data() {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QByteArray>("after");
        // The outcome travels as an int because the enum has no registered metatype. after is the
        // target's expected content, empty when no file should exist.
        QTest::newRow("first start") << "" << int(ShippedDefaultCopy::Outcome::Copied)
                                     << QByteArray(256, 's');
        QTest::newRow("the user's own stays")
            << "own" << int(ShippedDefaultCopy::Outcome::Present) << QByteArray(256, 'u');
        QTest::newRow("the first shipped folder wins")
            << "two shipped" << int(ShippedDefaultCopy::Outcome::Copied) << QByteArray(256, 's');
        QTest::newRow("nothing shipped")
            << "none shipped" << int(ShippedDefaultCopy::Outcome::NotShipped) << QByteArray();
        QTest::newRow("a folder that cannot take it")
            << "no folder" << int(ShippedDefaultCopy::Outcome::Failed) << QByteArray();
    }

    void shippedDefault() {
        QFETCH(QString, setup);
        QFETCH(int, outcome);
        QFETCH(QByteArray, after);
        QTemporaryDir tmp;
        // "no folder" points the configuration folder below a missing parent and never creates it,
        // which forces the Failed outcome.
        const QString config = tmp.filePath(setup == "no folder" ? "missing/config" : "config");
        if (setup != "no folder")
            QVERIFY(QDir().mkpath(config));
        QVERIFY(QDir().mkpath(tmp.filePath("shipped1")));
        QVERIFY(QDir().mkpath(tmp.filePath("shipped2")));
        if (setup != "none shipped")
            QVERIFY(writeFile(tmp.filePath("shipped1/Default_PIR.pir"), QByteArray(256, 's')));
        if (setup == "two shipped")
            QVERIFY(writeFile(tmp.filePath("shipped2/Default_PIR.pir"), QByteArray(256, '2')));
        if (setup == "own")
            QVERIFY(writeFile(config + "/Default_PIR.pir", QByteArray(256, 'u')));
        // The first entry does not exist, so the search must skip missing folders. shipped1 comes
        // before shipped2, which is why "two shipped" expects the 's' bytes.
        const QStringList shipped = {tmp.filePath("absent/"), tmp.filePath("shipped1/"),
                                     tmp.filePath("shipped2/")};

        const ShippedDefaultCopy copy = CopyShippedDefault(config + '/', shipped);

        QCOMPARE(int(copy.outcome), outcome);
        QCOMPARE(copy.target, config + "/Default_PIR.pir");
        QFile file(copy.target);
        // An unopenable target reads as an empty array, which matches the rows where nothing was
        // copied.
        QCOMPARE(file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray(), after);
        // reason is filled exactly when the outcome is Failed and stays empty for every other
        // outcome.
        QCOMPARE(copy.reason.isEmpty(), outcome != int(ShippedDefaultCopy::Outcome::Failed));
        // The copy must leave the user's default owner-writable so that it can be edited later.
        if (outcome == int(ShippedDefaultCopy::Outcome::Copied))
            QVERIFY(QFileInfo(copy.target).permissions() & QFile::WriteOwner);
        // A second start copies nothing.
        if (outcome == int(ShippedDefaultCopy::Outcome::Copied))
            QCOMPARE(CopyShippedDefault(config + '/', shipped).outcome, ShippedDefaultCopy::Outcome::Present);
    }
};

// QTEST_GUILESS_MAIN creates a QCoreApplication, which applicationDirPath in executableFolder
// needs.
QTEST_GUILESS_MAIN(TestFolders)
#include "test_folders.moc"
