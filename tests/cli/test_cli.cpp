// detvik-cli show and edit, run as a separate process on files in a temporary folder.
#include "ShippedLanguages.h"
#include "TestFiles.h"
#include "params/ParamForm.h"
#include "startup/VersionResource.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace {

const QString kDefault = QStringLiteral(DETVIK_DATA_DIR "/config/Default_PIR.pir");
const QString kEnglish = QStringLiteral(DETVIK_DATA_DIR "/lang/English-1033.lang");

using Changes = QList<QPair<int, int>>;

struct Run {
    int status = -1;
    QByteArray out;
    QString err;
};

} // namespace

class TestCli : public QObject {
    Q_OBJECT
private slots:
    void init();
    void show_json_printsEveryControl();
    void show_plain_printsNameValueLinesInDecodingOrder();
    void show_withoutLang_usesTheLanguageInUse();
    void show_invalidProductType_exits5();
    void unlistedBand_showPrintsAndExits5_editRefuses();
    void version_isTheEmbeddedOne();
    void usageAndFileErrors_data();
    void unloadableLanguageFile_data();
    void unloadableLanguageFile();
    void usageAndFileErrors();
    void edit_roundTripsValues();
    void edit_output_leavesSourceAlone();
    void edit_refusedRangeCheck_leavesFileUntouched();
    void edit_refusedEncode_leavesFileUntouched();
    void edit_readOnlyTarget_leavesFileUntouched();
    void edit_longFile_isNeverCutInPlace_data();
    void edit_longFile_isNeverCutInPlace();
    void edit_specialTarget_isRefused_data();
    void edit_specialTarget_isRefused();
    void edit_badAssignments_leaveFileUntouched_data();
    void edit_badAssignments_leaveFileUntouched();
    void overview_namesEveryCommandAndExitStatus();
    void diff_data();
    void diff();
    void diff_json();
    void history_listsDetectorsAndEntries();
    void register_importsOnceAndSearches();
    void register_refusesWhatItCannotUse_data();
    void register_refusesWhatItCannotUse();
    void edit_typingErrorsAreRefusedWhole_data();
    void edit_typingErrorsAreRefusedWhole();
    void edit_choices_data();
    void edit_choices();
    void standardStreams_data();
    void standardStreams();
    void conventions_data();
    void conventions();
    void helpLinesFit80Columns();
    void languages_listsTheInstalledFiles();
    void lang_findsAnInstalledFileByName();
    void laterTextsMissingFromALanguageFileAreEnglish();
    void withoutALocale_speaksEnglish_data();
    void withoutALocale_speaksEnglish();

private:
    // Runs detvik-cli with a private home, so that no user folder is read or made;
    // `input` goes to its standard input. Each of `environment` sets a variable
    // ("NAME=VALUE") or leaves it out ("NAME").
    Run cli(const QStringList& arguments, const QByteArray& input = {}, const QStringList& environment = {});
    QString copyDefault(const QString& name = QStringLiteral("config.pir"));

    std::unique_ptr<QTemporaryDir> dir_;
};

void TestCli::init() {
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
}

Run TestCli::cli(const QStringList& arguments, const QByteArray& input, const QStringList& environment) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), dir_->path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), dir_->filePath(QStringLiteral("share")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), dir_->filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    for (const QString& variable : environment) {
        if (variable.contains(u'='))
            env.insert(variable.section(u'=', 0, 0), variable.section(u'=', 1));
        else
            env.remove(variable);
    }
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(dir_->path());
    process.start(QStringLiteral(DETVIK_CLI_PATH), arguments);
    process.write(input);
    process.closeWriteChannel();
    Run run;
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

QString TestCli::copyDefault(const QString& name) {
    const QString path = dir_->filePath(name);
    QFile::copy(kDefault, path);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

void TestCli::show_json_printsEveryControl() {
    const Run run =
        cli({QStringLiteral("show"), kDefault, QStringLiteral("--json"), QStringLiteral("--lang"), kEnglish});
    QCOMPARE(run.status, 0);
    QJsonParseError error;
    const QJsonObject root = QJsonDocument::fromJson(run.out, &error).object();
    QCOMPARE(error.error, QJsonParseError::NoError);
    QCOMPARE(root.value(QStringLiteral("result")).toInt(), -1);
    const QJsonObject controls = root.value(QStringLiteral("controls")).toObject();
    const ParamForm form;
    QCOMPARE(controls.size(), form.controls().size());
    for (const ControlState& c : form.controls()) {
        QVERIFY2(controls.contains(c.name), qPrintable(c.name));
        const QJsonValue value = controls.value(c.name);
        if (c.kind == ControlKind::Edit) {
            QVERIFY2(value.isString(), qPrintable(c.name));
        } else {
            QVERIFY2(value.toObject().value(QStringLiteral("index")).toInt(-1) >= 0, qPrintable(c.name));
            QVERIFY2(!value.toObject().value(QStringLiteral("text")).toString().isEmpty(),
                     qPrintable(c.name));
        }
    }
    QCOMPARE(controls.value(QStringLiteral("edtPIR_MaxShort")).toString(), QStringLiteral("3"));
    QCOMPARE(controls.value(QStringLiteral("edtPIR_ProductName")).toString(), QStringLiteral("PIR"));
    const QJsonObject band = controls.value(QStringLiteral("cbbxPIR_AlarmFrequencyBand")).toObject();
    QCOMPARE(band.value(QStringLiteral("index")).toInt(), 2);
    QCOMPARE(band.value(QStringLiteral("text")).toString(), QStringLiteral("868.2 MHz"));
    const QJsonObject units = controls.value(QStringLiteral("cbbxPIR_InactivityTimeUnits")).toObject();
    QCOMPARE(units.value(QStringLiteral("text")).toString(), QStringLiteral("hours"));
}

void TestCli::show_plain_printsNameValueLinesInDecodingOrder() {
    const Run run = cli({QStringLiteral("show"), kDefault, QStringLiteral("--lang"), kEnglish});
    QCOMPARE(run.status, 0);
    const QStringList lines = QString::fromUtf8(run.out).split(u'\n', Qt::SkipEmptyParts);
    QStringList names;
    for (const QString& line : lines)
        names.append(line.section(u'=', 0, 0));
    QCOMPARE(names, ParamForm().controlNames());
    QVERIFY(lines.contains(QStringLiteral("cbbxPIR_ActiveMode=Static")));
    QVERIFY(lines.contains(QStringLiteral("edtPIR_DipSwitch=0000 0000")));
}

void TestCli::show_withoutLang_usesTheLanguageInUse() {
    const QString dataFolder = dir_->filePath(QStringLiteral("share/TARV/Detvik"));
    QVERIFY(QDir().mkpath(dataFolder));
    QVERIFY(QFile::copy(QStringLiteral(DETVIK_DATA_DIR "/lang/Svenska-1053.lang"),
                        dataFolder + QStringLiteral("/Svenska-1053.lang")));
    QVERIFY(QFile::copy(kEnglish, dataFolder + QStringLiteral("/English-1033.lang")));
    QFile ini(dataFolder + QStringLiteral("/Detvik.ini"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[Detvik]\nLanguage=Svenska-1053.lang\n");
    ini.close();

    const Run run = cli({QStringLiteral("show"), kDefault});
    QCOMPARE(run.status, 0);
    QVERIFY2(QString::fromUtf8(run.out).contains(QStringLiteral("cbbxPIR_LedAfterAlarm=Ja\n")),
             run.out.constData());
}

void TestCli::show_invalidProductType_exits5() {
    const QString path = dir_->filePath(QStringLiteral("zero.pir"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(256, 0));
    file.close();
    const Run json =
        cli({QStringLiteral("show"), path, QStringLiteral("--json"), QStringLiteral("--lang"), kEnglish});
    QCOMPARE(json.status, 5);
    QCOMPARE(QJsonDocument::fromJson(json.out).object(), QJsonObject({{QStringLiteral("result"), -2}}));
    const Run plain = cli({QStringLiteral("show"), path, QStringLiteral("--lang"), kEnglish});
    QCOMPARE(plain.status, 5);
    QVERIFY(plain.out.isEmpty());
    QVERIFY2(plain.err.contains(QStringLiteral("Invalid product type 0")), qPrintable(plain.err));
}

// Bytes 8-15 name band 2, which the band list does not hold: decoding shows the
// alarm band empty and reports offset 8; encoding refuses the empty band.
void TestCli::unlistedBand_showPrintsAndExits5_editRefuses() {
    const QString path = copyDefault();
    QByteArray image = fileBytes(path);
    const QByteArray band2 = QByteArray::fromHex("33C78034 33C7E1DC"); // 868712500, 868737500
    image.replace(8, 8, band2);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(image);
    file.close();

    const Run shown =
        cli({QStringLiteral("show"), path, QStringLiteral("--json"), QStringLiteral("--lang"), kEnglish});
    QCOMPARE(shown.status, 5);
    const QJsonObject root = QJsonDocument::fromJson(shown.out).object();
    QCOMPARE(root.value(QStringLiteral("result")).toInt(), 8);
    const QJsonObject band = root.value(QStringLiteral("controls"))
                                 .toObject()
                                 .value(QStringLiteral("cbbxPIR_AlarmFrequencyBand"))
                                 .toObject();
    QCOMPARE(band.value(QStringLiteral("index")).toInt(), -1);
    QCOMPARE(band.value(QStringLiteral("text")).toString(), QString());
    QVERIFY2(shown.err.contains(QStringLiteral("value 51 at offset 8")), qPrintable(shown.err));

    const Run edited = cli({QStringLiteral("edit"), path, QStringLiteral("edtPIR_MaxShort=2"),
                            QStringLiteral("--lang"), kEnglish});
    QCOMPARE(edited.status, 5);
    QCOMPARE(fileBytes(path), image);
}

void TestCli::version_isTheEmbeddedOne() {
    const Run run = cli({QStringLiteral("--version")});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out, QByteArray("detvik-cli " + VersionResource::Embedded().fileVersion.toUtf8() + "\n"));
    QCOMPARE(VersionResource::Embedded().fileVersion, QStringLiteral(DETVIK_PROJECT_VERSION));
}

void TestCli::usageAndFileErrors_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("reason"); // on standard error; empty: not looked at
    const QString missing = QStringLiteral("/nonexistent/config.pir");
    const QString noFile = QStringLiteral("No such file or directory");
    QTest::newRow("no command") << QStringList{} << 64 << "";
    QTest::newRow("unknown command") << QStringList{"frobnicate"} << 64 << "";
    QTest::newRow("overview help") << QStringList{"--help"} << 0 << "";
    QTest::newRow("show help") << QStringList{"show", "--help"} << 0 << "";
    QTest::newRow("edit help") << QStringList{"edit", "--help"} << 0 << "";
    QTest::newRow("show without file") << QStringList{"show"} << 64 << "";
    QTest::newRow("show two files") << QStringList{"show", kDefault, kDefault} << 64 << "";
    QTest::newRow("unknown option") << QStringList{"show", kDefault, "--colour"} << 64 << "";
    QTest::newRow("edit without assignment") << QStringList{"edit", kDefault} << 64 << "";
    QTest::newRow("missing file") << QStringList{"show", missing, "--lang", kEnglish} << 65 << noFile;
    QTest::newRow("short file") << QStringList{"show", "SHORT", "--lang", kEnglish} << 65
                                << "The file holds only 100 bytes";
    QTest::newRow("missing language file") << QStringList{"show", kDefault, "--lang", missing} << 65 << "";
    QTest::newRow("edit to a folder that does not exist")
        << QStringList{"edit",   kDefault, "edtPIR_MaxShort=2", "-o", "/nonexistent/out.pir",
                       "--lang", kEnglish}
        << 65 << noFile;
    QTest::newRow("edit missing file")
        << QStringList{"edit", missing, "edtPIR_MaxShort=2", "--lang", kEnglish} << 65 << noFile;
    QTest::newRow("diff with one file") << QStringList{"diff", kDefault} << 64 << "";
    QTest::newRow("diff with a missing file")
        << QStringList{"diff", kDefault, missing, "--lang", kEnglish} << 65 << noFile;
    QTest::newRow("diff with a short file") << QStringList{"diff", "SHORT", kDefault, "--lang", kEnglish}
                                            << 65 << "The file holds only 100 bytes";
    QTest::newRow("history with two serial numbers") << QStringList{"history", "1", "2"} << 64 << "";
    QTest::newRow("edit to a pipe")
        << QStringList{"edit", kDefault, "edtPIR_MaxShort=2", "-o", "PIPE", "--lang", kEnglish} << 65
        << "This is not a regular file.";
}

void TestCli::usageAndFileErrors() {
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, reason);
    // "SHORT" stands for a file of 100 bytes, too short to be a configuration, and
    // "PIPE" for a named pipe, which must stay one.
    const QString shortFile = dir_->filePath(QStringLiteral("short.pir"));
    QFile file(shortFile);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(100, 25));
    file.close();
    const QString pipe = dir_->filePath(QStringLiteral("pipe.pir"));
    QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    arguments.replaceInStrings(QRegularExpression(QStringLiteral("^SHORT$")), shortFile);
    arguments.replaceInStrings(QRegularExpression(QStringLiteral("^PIPE$")), pipe);
    const Run run = cli(arguments);
    QCOMPARE(run.status, status);
    if (status != 0)
        QVERIFY(!run.err.isEmpty());
    else
        QVERIFY(run.out.contains("Usage:"));
    QVERIFY2(run.err.contains(reason), qPrintable(run.err));
    QVERIFY(!QFileInfo(pipe).isFile());
}

void TestCli::unloadableLanguageFile_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");
    QTest::newRow("show, missing") << "show"
                                   << "missing"
                                   << "No such file or directory";
    QTest::newRow("show, folder") << "show"
                                  << "folder"
                                  << "file to open is a directory";
    QTest::newRow("show, over the size limit") << "show"
                                               << "over limit"
                                               << "larger than 16 MiB";
    QTest::newRow("show, named pipe") << "show"
                                      << "pipe"
                                      << "not a regular file";
    QTest::newRow("edit, over the size limit") << "edit"
                                               << "over limit"
                                               << "larger than 16 MiB";
}

// A language file too large to load gave empty lists, "IS UNDEFINED" texts and exit 0.
void TestCli::unloadableLanguageFile() {
    QFETCH(QString, command);
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    const QString path = copyDefault();
    const QString language = dir_->filePath(QStringLiteral("Big-1033.lang"));
    if (kind == QLatin1String("folder")) {
        QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("Big-1033.lang")));
    } else if (kind == QLatin1String("pipe")) {
        QCOMPARE(::mkfifo(QFile::encodeName(language).constData(), 0644), 0);
    } else if (kind == QLatin1String("over limit")) {
        QVERIFY(QFile::copy(kEnglish, language));
        QVERIFY(QFile::setPermissions(language, QFile::ReadOwner | QFile::WriteOwner));
        QVERIFY(QFile::resize(language, 16 * 1024 * 1024 + 1));
    }
    QStringList arguments{command, path};
    if (command == QLatin1String("edit"))
        arguments << QStringLiteral("edtPIR_EquipmentType=42");
    const Run run = cli(arguments + QStringList{QStringLiteral("--lang"), language});
    QCOMPARE(run.status, 65);
    QVERIFY(run.out.isEmpty());
    const QString expected =
        QStringLiteral("detvik-cli: cannot read the language file %1: %2\n").arg(language, reason);
    QVERIFY2(run.err.contains(expected), qPrintable(run.err));
    QCOMPARE(fileBytes(path), fileBytes(kDefault));
}

void TestCli::edit_roundTripsValues() {
    const QString path = copyDefault();
    const QByteArray before = fileBytes(path);
    const Run run =
        cli({QStringLiteral("edit"), path, QStringLiteral("edtPIR_MaxShort=5"),
             QStringLiteral("cbbxPIR_ActiveMode=Door out"), QStringLiteral("cbbxPIR_InactivityTimeUnits=#0"),
             QStringLiteral("edtPIR_InactivityTime=90"), QStringLiteral("edtPIR_UnitIdCode=1a2B"),
             QStringLiteral("cbbxPIR_AlarmTypeMovement=Call"), QStringLiteral("--lang"), kEnglish});
    QCOMPARE(run.status, 0);
    QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
    const QByteArray after = fileBytes(path);
    QCOMPARE(after.size(), 256);
    QByteArray expected = before;
    expected[20] = char(0x53);
    expected[39] = 3;
    expected[44] = 0x00;
    expected[45] = 0x5A;
    expected[16] = 0x1A;
    expected[17] = 0x2B;
    expected[32] = 2;
    QCOMPARE(after.toHex(' '), expected.toHex(' '));

    const Run shown = cli({QStringLiteral("show"), path, QStringLiteral("--lang"), kEnglish});
    QCOMPARE(shown.status, 0);
    const QString text = QString::fromUtf8(shown.out);
    for (const char* line :
         {"edtPIR_MaxShort=5\n", "cbbxPIR_ActiveMode=Door out\n", "edtPIR_InactivityTime=90\n",
          "cbbxPIR_InactivityTimeUnits=minutes\n", "edtPIR_UnitIdCode=1A2B\n"})
        QVERIFY2(text.contains(QLatin1String(line)), line);
}

void TestCli::edit_output_leavesSourceAlone() {
    const QString path = copyDefault();
    const QString out = dir_->filePath(QStringLiteral("out.pir"));
    const Run run = cli({QStringLiteral("edit"), path, QStringLiteral("edtPIR_EquipmentType=42"),
                         QStringLiteral("-o"), out, QStringLiteral("--lang"), kEnglish});
    QCOMPARE(run.status, 0);
    QCOMPARE(fileBytes(path), fileBytes(kDefault));
    QCOMPARE(int(quint8(fileBytes(out).at(61))), 42);
}

void TestCli::edit_refusedRangeCheck_leavesFileUntouched() {
    const QString path = copyDefault();
    const QString out = dir_->filePath(QStringLiteral("out.pir"));
    // The door mode switches the exit and close door time on.
    const Run run = cli({QStringLiteral("edit"), path, QStringLiteral("edtPIR_MaxLong=4"),
                         QStringLiteral("cbbxPIR_ActiveMode=#3"),
                         QStringLiteral("edtPIR_ExitCloseDoorTime=256"), QStringLiteral("--lang"), kEnglish});
    QCOMPARE(run.status, 5);
    QVERIFY2(
        run.err.contains(QStringLiteral("edtPIR_ExitCloseDoorTime=256: The entered value must be between 0 "
                                        "and 255.\n")),
        qPrintable(run.err));
    QCOMPARE(fileBytes(path), fileBytes(kDefault));

    const Run unitId = cli({QStringLiteral("edit"), path, QStringLiteral("edtPIR_UnitIdCode=FFFF"),
                            QStringLiteral("-o"), out, QStringLiteral("--lang"), kEnglish});
    QCOMPARE(unitId.status, 5);
    QVERIFY2(unitId.err.contains(QStringLiteral("between 0001 and FFFE")), qPrintable(unitId.err));
    QVERIFY(!QFile::exists(out));
}

void TestCli::edit_refusedEncode_leavesFileUntouched() {
    // The default shows the inactivity time in hours; 1093 hours do not fit.
    const QString path = copyDefault();
    const Run run = cli({QStringLiteral("edit"), path, QStringLiteral("edtPIR_InactivityTime=1093"),
                         QStringLiteral("--lang"), kEnglish});
    QCOMPARE(run.status, 5);
    QVERIFY2(run.err.contains(QStringLiteral("value 2 at offset 44")), qPrintable(run.err));
    QCOMPARE(fileBytes(path), fileBytes(kDefault));
}

void TestCli::edit_readOnlyTarget_leavesFileUntouched() {
    const QString path = copyDefault();
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    const Run run = cli({QStringLiteral("edit"), path, QStringLiteral("edtPIR_EquipmentType=42"),
                         QStringLiteral("--lang"), kEnglish});
    QCOMPARE(run.status, 65);
    QVERIFY2(run.err.contains(QStringLiteral("The file is read-only.")), qPrintable(run.err));
    QCOMPARE(fileBytes(path), fileBytes(kDefault));
}

void TestCli::edit_longFile_isNeverCutInPlace_data() {
    QTest::addColumn<QString>("target");
    QTest::addColumn<int>("status");
    QTest::newRow("in place") << "" << 64;
    QTest::newRow("-o naming the file itself") << "self" << 64;
    QTest::newRow("-o naming a link to it") << "link" << 64;
    QTest::newRow("-o another file") << "other" << 0;
}

// A 1024-byte file is shown and taken as a source, but its last 768 bytes would be
// lost if the edit were saved over it.
void TestCli::edit_longFile_isNeverCutInPlace() {
    QFETCH(QString, target);
    QFETCH(int, status);
    const QString path = dir_->filePath(QStringLiteral("long.pir"));
    QByteArray bytes = fileBytes(kDefault) + QByteArray(768, '\x5A');
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    const QString other = dir_->filePath(QStringLiteral("other.pir"));
    const QString link = dir_->filePath(QStringLiteral("link.pir"));
    QVERIFY(QFile::link(path, link));
    QStringList arguments{QStringLiteral("edit"), path, QStringLiteral("edtPIR_EquipmentType=42"),
                          QStringLiteral("--lang"), kEnglish};
    if (!target.isEmpty())
        arguments << QStringLiteral("-o") << (target == "self" ? path : target == "link" ? link : other);

    const Run run = cli(arguments);

    QCOMPARE(run.status, status);
    QCOMPARE(fileBytes(path), bytes);
    if (status == 0) {
        QCOMPARE(fileBytes(other).size(), 256);
        QCOMPARE(int(quint8(fileBytes(other).at(61))), 42);
    } else {
        QVERIFY2(run.err.contains(path + QStringLiteral(" holds 1024 bytes")), qPrintable(run.err));
        QVERIFY2(run.err.contains(QStringLiteral("give -o OUT")), qPrintable(run.err));
    }
}

void TestCli::edit_specialTarget_isRefused_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("throughLink");
    QTest::newRow("named pipe") << "pipe" << false;
    QTest::newRow("link to a named pipe") << "pipe" << true;
    QTest::newRow("folder") << "folder" << false;
}

// A pipe given with -o would have been replaced by a regular file and the edit
// reported as saved.
void TestCli::edit_specialTarget_isRefused() {
    QFETCH(QString, kind);
    QFETCH(bool, throughLink);
    const QString path = copyDefault();
    const QString special = dir_->filePath(QStringLiteral("special"));
    if (kind == QLatin1String("pipe"))
        QCOMPARE(::mkfifo(QFile::encodeName(special).constData(), 0644), 0);
    else
        QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("special")));
    QString target = special;
    if (throughLink) {
        target = dir_->filePath(QStringLiteral("link.pir"));
        QVERIFY(QFile::link(special, target));
    }
    const Run run = cli({QStringLiteral("edit"), path, QStringLiteral("edtPIR_EquipmentType=42"),
                         QStringLiteral("-o"), target, QStringLiteral("--lang"), kEnglish});
    QCOMPARE(run.status, 65);
    QVERIFY2(run.err.contains(QStringLiteral("The configuration could not be saved.")), qPrintable(run.err));
    QVERIFY2(run.err.contains(target + QStringLiteral(": This is not a regular file.")), qPrintable(run.err));
    struct stat st {};
    QCOMPARE(::stat(QFile::encodeName(special).constData(), &st), 0);
    QCOMPARE(st.st_mode & S_IFMT, kind == QLatin1String("pipe") ? mode_t(S_IFIFO) : mode_t(S_IFDIR));
    QCOMPARE(QFileInfo(target).isSymLink(), throughLink);
    QCOMPARE(fileBytes(path), fileBytes(kDefault));
}

void TestCli::edit_badAssignments_leaveFileUntouched_data() {
    // Blank-separated assignments, after one that passes.
    QTest::addColumn<QString>("assignments");
    QTest::addColumn<int>("status");
    QTest::newRow("no equals sign") << "edtPIR_MaxShort" << 64;
    QTest::newRow("unknown control") << "edtPIR_Nothing=1" << 64;
    QTest::newRow("read-only control") << "edtPIR_ProductName=BQT540" << 64;
    QTest::newRow("switch preset") << "cbbxPIR_ActiveMode_Read=#1" << 64;
    // Values the window would refuse are invalid data, not usage errors.
    QTest::newRow("unknown item") << "cbbxPIR_ActiveMode=Sometimes" << 5;
    QTest::newRow("item position out of range") << "cbbxPIR_ActiveMode=#4" << 5;
    QTest::newRow("longer than the edit takes") << "edtPIR_UnitIdCode=12345" << 5;
    QTest::newRow("pasted letters in the motion window")
        << "cbbxPIR_ActiveMode=#3 edtPIR_MotionTimeWindow=x" << 5;
    // The shipped default is in static mode, which switches the door and motion times off.
    QTest::newRow("switched off by the active mode") << "edtPIR_MotionTimeWindow=5" << 64;
    QTest::newRow("switched off after a pick") << "cbbxPIR_ActiveMode=#3 edtPIR_StaticPowerSaveTime=5" << 64;
}

void TestCli::edit_badAssignments_leaveFileUntouched() {
    QFETCH(QString, assignments);
    QFETCH(int, status);
    const QString path = copyDefault();
    const Run run = cli(QStringList{QStringLiteral("edit"), path, QStringLiteral("edtPIR_MaxShort=2")} +
                        assignments.split(u' ') + QStringList{QStringLiteral("--lang"), kEnglish});
    QCOMPARE(run.status, status);
    QVERIFY(!run.err.isEmpty());
    QCOMPARE(fileBytes(path), fileBytes(kDefault));
}

void TestCli::overview_namesEveryCommandAndExitStatus() {
    const Run run = cli({QStringLiteral("--help")});
    QCOMPARE(run.status, 0);
    const QString text = QString::fromUtf8(run.out);
    for (const char* command :
         {"show", "edit", "info", "read", "write", "site", "history", "register", "diff", "languages"})
        QVERIFY2(text.contains(QStringLiteral("\n  %1 ").arg(QLatin1String(command))), command);
    for (const int status : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 64, 65})
        QVERIFY2(text.contains(QRegularExpression(QStringLiteral("\n  %1 +\\S").arg(status))),
                 qPrintable(QString::number(status)));
    QVERIFY(text.contains(QStringLiteral("holds other bytes than were written")));
}

void TestCli::register_importsOnceAndSearches() {
    const QString history = dir_->filePath(QStringLiteral("History"));
    const QByteArray image = fileBytes(kDefault);
    for (const QString& name : {QStringLiteral("1900001234/20260315-101500-read.pir"),
                                QStringLiteral("1900001234/20260315-101600-before-write.pir"),
                                QStringLiteral("1900001234/20260315-101601-read-back.pir"),
                                QStringLiteral("1900005678/20260314-090000-read.pir"),
                                QStringLiteral("1900005678/copy of mine.pir")})
        writeFile(history + u'/' + name, image);
    const QString reports = dir_->filePath(QStringLiteral("Reports"));
    QVERIFY(QDir().mkpath(reports));
    const QString reg = QStringLiteral("sqlite:") + dir_->filePath(QStringLiteral("register.sqlite"));
    const QStringList where{QStringLiteral("--register"), reg};

    const QStringList import =
        QStringList{"register", "import", "--history-dir", history, "--reports-dir", reports} + where;
    const Run first = cli(import);
    QCOMPARE(first.status, 0);
    // The reads, and the write with its read-back; the file of another name is no entry.
    QCOMPARE(QString::fromUtf8(first.out), QStringLiteral("3\t0\t0\n"));
    QCOMPARE(QString::fromUtf8(cli(QStringList{"register", "events"} + where).out).count(u'\n'), 3);
    const Run again = cli(import);
    QCOMPARE(again.status, 0);
    QCOMPARE(QString::fromUtf8(again.out), QStringLiteral("0\t4\t0\n"));

    const Run detectors = cli(QStringList{"register", "detectors", "--serial", "1900001"} + where);
    QCOMPARE(detectors.status, 0);
    QCOMPARE(QString::fromUtf8(detectors.out).section(u'\t', 0, 0), QStringLiteral("1900001234"));
    QCOMPARE(QString::fromUtf8(detectors.out).count(u'\n'), 1);

    const Run timeline = cli(QStringList{"register", "timeline", "1900001234", "--csv"} + where);
    QCOMPARE(timeline.status, 0);
    const QStringList lines =
        QString::fromUtf8(timeline.out).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 3);
    QVERIFY(lines[0].startsWith(QLatin1String("time,kind,serial,outcome")));
    QVERIFY(lines[1].contains(QLatin1String(",read,1900001234,")));
    QVERIFY(lines[2].contains(QLatin1String(",write,1900001234,")));

    const Run json = cli(QStringList{"register", "events", "--serial", "1900005678", "--json"} + where);
    QCOMPARE(json.status, 0);
    const QJsonArray events = QJsonDocument::fromJson(json.out).object().value("events").toArray();
    QCOMPARE(events.size(), 1);
    const QString sha = events[0].toObject().value("sha256").toString();
    QCOMPARE(sha, QString::fromLatin1(
                      QCryptographicHash::hash(image.left(256), QCryptographicHash::Sha256).toHex()));
}

void TestCli::register_refusesWhatItCannotUse_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("message");

    QTest::newRow("no action") << QStringList{"register"} << 64 << "";
    QTest::newRow("unknown action") << QStringList{"register", "frobnicate"} << 64 << "unknown action";
    QTest::newRow("timeline without serial") << QStringList{"register", "timeline"} << 64 << "serial";
    QTest::newRow("argument to sync") << QStringList{"register", "sync", "now"} << 64 << "no argument";
    QTest::newRow("csv and json") << QStringList{"register", "events", "--csv", "--json"} << 64 << "exclude";
    QTest::newRow("limit 0") << QStringList{"register", "events", "--limit", "0"} << 64 << "--limit";
    QTest::newRow("product type 300")
        << QStringList{"register", "detectors", "--product-type", "300"} << 64 << "--product-type";
    QTest::newRow("password in the URL") << QStringList{"register", "detectors", "--register",
                                                        "postgresql://tech:s3cret@db.example.com/detvik"}
                                         << 9 << "never in the URL";
    QTest::newRow("unknown scheme") << QStringList{"register", "sites", "--register", "mysql://db/x"} << 9
                                    << "cannot be used";
    QTest::newRow("damaged file") << QStringList{"register", "sites", "--register", "damaged.sqlite"} << 9
                                  << "damaged";
    QTest::newRow("sync with nothing waiting, server not reached")
        << QStringList{"register", "sync", "--register", "postgresql://tech@127.0.0.1:1/detvik"} << 0
        << "could not be opened";
    QTest::newRow("server not reached")
        << QStringList{"register", "sites", "--register",
                       "postgresql://tech@127.0.0.1:1/detvik?connect_timeout=2"}
        << 9 << "could not be opened";
}

void TestCli::register_refusesWhatItCannotUse() {
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, message);

    writeFile(dir_->filePath(QStringLiteral("damaged.sqlite")), QByteArray(2048, 'x'));
    const Run run = cli(arguments + QStringList{"--lang", kEnglish});
    QCOMPARE(run.status, status);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    // Only a sync that ran tells what it did, on standard output.
    QCOMPARE(run.out, QByteArray(status == 0 ? "0\t0\n" : ""));
    QVERIFY(!run.err.contains(QLatin1String("s3cret")));
}

void TestCli::diff_data() {
    QTest::addColumn<Changes>("changes"); // offset, value added to the byte of A
    QTest::addColumn<int>("status");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("equal") << Changes{} << 0 << QStringList{};
    QTest::newRow("a parameter") << Changes{{21, 2}} << 1
                                 << QStringList{"edtPIR_MaxBursts\tMax number of bursts\tA21\tB21"};
    QTest::newRow("a byte no parameter shows")
        << Changes{{200, 0x5A}} << 1
        << QStringList{"@200\tByte 200 (not visible in the parameters)\tX200\tY200"};
    // Bytes 8-15 of band 8 made zero: band 1. The band list writes a blank before
    // its frequencies; the values are printed without it.
    QTest::newRow("a band") << Changes{{8, 0x100 - 0x33},  {9, 0x100 - 0xBF},  {10, 0x100 - 0xDF},
                                       {11, 0x100 - 0x14}, {12, 0x100 - 0x33}, {13, 0x100 - 0xC0},
                                       {14, 0x100 - 0x40}, {15, 0x100 - 0xBC}}
                            << 1
                            << QStringList{
                                   "cbbxPIR_AlarmFrequencyBand\tAlarm frequency band\t868.2 MHz\t869.2 MHz"};
    QTest::newRow("a parameter and a byte, in that order")
        << Changes{{200, 1}, {33, 1}} << 1
        << QStringList{"cbbxPIR_AlarmTypeDoorOut\tDoor out\tNAME33\tNAME33+",
                       "@200\tByte 200 (not visible in the parameters)\tX200\tY200"};
}

// B is A with some bytes changed. In the expected lines "A21"/"B21" stand for the
// byte's value in A and B as decimal numbers, "X200"/"Y200" as 0x.. texts, and
// "NAME33"/"NAME33+" for the alarm type names of the two codes.
void TestCli::diff() {
    QFETCH(Changes, changes);
    QFETCH(int, status);
    QFETCH(QStringList, lines);
    const QByteArray a = fileBytes(kDefault);
    QByteArray b = a;
    for (const auto& [offset, added] : changes)
        b[offset] = char(quint8(b[offset]) + added);
    const QString other = dir_->filePath(QStringLiteral("b.pir"));
    QFile file(other);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(b);
    file.close();
    const QStringList alarmTypes = {"None", "Alarm", "Call", "Assistance", "Technical alarm", "Information"};
    const auto hex = [](char byte) {
        return "0x" + QString::number(quint8(byte), 16).rightJustified(2, u'0').toUpper();
    };
    for (QString& line : lines) {
        for (const auto& [offset, added] : changes) {
            const QString at = QString::number(offset);
            line.replace("A" + at, QString::number(quint8(a[offset])));
            line.replace("B" + at, QString::number(quint8(b[offset])));
            line.replace("X" + at, hex(a[offset]));
            line.replace("Y" + at, hex(b[offset]));
            line.replace("NAME" + at + "+", alarmTypes.value(quint8(b[offset])));
            line.replace("NAME" + at, alarmTypes.value(quint8(a[offset])));
        }
    }

    const Run run = cli({QStringLiteral("diff"), kDefault, other, QStringLiteral("--lang"), kEnglish});

    QCOMPARE(run.status, status);
    QCOMPARE(QString::fromUtf8(run.out).split(u'\n', Qt::SkipEmptyParts), lines);
    QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
}

void TestCli::diff_json() {
    QByteArray b = fileBytes(kDefault);
    b[21] = char(quint8(b[21]) + 1);
    b[90] = char(0x77);
    const QString other = dir_->filePath(QStringLiteral("b.pir"));
    QFile file(other);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(b);
    file.close();

    const Run run = cli({QStringLiteral("diff"), kDefault, other, QStringLiteral("--json"),
                         QStringLiteral("--lang"), kEnglish});

    QCOMPARE(run.status, 1);
    const QJsonObject root = QJsonDocument::fromJson(run.out).object();
    QCOMPARE(root.value("equal").toBool(true), false);
    const QJsonArray parameters = root.value("parameters").toArray();
    QCOMPARE(parameters.size(), 1);
    QCOMPARE(parameters[0].toObject().value("control").toString(), QStringLiteral("edtPIR_MaxBursts"));
    QCOMPARE(parameters[0].toObject().value("label").toString(), QStringLiteral("Max number of bursts"));
    QCOMPARE(parameters[0].toObject().value("b").toString(), QString::number(quint8(b[21])));
    const QJsonArray bytes = root.value("bytes").toArray();
    QCOMPARE(bytes.size(), 1);
    QCOMPARE(bytes[0].toObject().value("offset").toInt(), 90);
    QCOMPARE(bytes[0].toObject().value("b").toString(), QStringLiteral("0x77"));
}

// Entries made by the program and files of other names side by side.
void TestCli::history_listsDetectorsAndEntries() {
    const QString history = dir_->filePath(QStringLiteral("History"));
    const QByteArray image = fileBytes(kDefault);
    for (const QString& name : {QStringLiteral("1900001234/20260315-101500-read.pir"),
                                QStringLiteral("1900001234/20260315-101500-before-write-2.pir"),
                                QStringLiteral("1900005678/20260314-090000-read.pir"),
                                QStringLiteral("1900005678/copy of mine.pir")}) {
        QVERIFY(QDir().mkpath(QFileInfo(history + u'/' + name).absolutePath()));
        QFile file(history + u'/' + name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(image);
    }

    const Run detectors = cli({QStringLiteral("history"), QStringLiteral("--history-dir"), history});
    QCOMPARE(detectors.status, 0);
    QCOMPARE(QString::fromUtf8(detectors.out),
             QStringLiteral("1900001234\t2026-03-15 10:15:00\t2\n1900005678\t2026-03-14 09:00:00\t1\n"));

    // A decimal serial number finds the detector it addresses.
    const Run entries =
        cli({QStringLiteral("history"), QStringLiteral("4660"), QStringLiteral("--history-dir"), history});
    QCOMPARE(entries.status, 0);
    const QString folder =
        QDir::toNativeSeparators(QDir(history).absolutePath() + QStringLiteral("/1900001234/"));
    QCOMPARE(QString::fromUtf8(entries.out),
             "2026-03-15 10:15:00\tbefore-write\t" + folder + "20260315-101500-before-write-2.pir\n" +
                 "2026-03-15 10:15:00\tread\t" + folder + "20260315-101500-read.pir\n");

    const Run json = cli({QStringLiteral("history"), QStringLiteral("1900005678"), QStringLiteral("--json"),
                          QStringLiteral("--history-dir"), history});
    QCOMPARE(json.status, 0);
    const QJsonArray list = QJsonDocument::fromJson(json.out).object().value("entries").toArray();
    QCOMPARE(list.size(), 1);
    QCOMPARE(list[0].toObject().value("kind").toString(), QStringLiteral("read"));
    QCOMPARE(list[0].toObject().value("time").toString(), QStringLiteral("2026-03-14T09:00:00"));
    // Every entry is a configuration file the other commands take.
    const Run shown = cli({QStringLiteral("show"), list[0].toObject().value("path").toString(),
                           QStringLiteral("--lang"), kEnglish});
    QCOMPARE(shown.status, 0);

    // A detector with nothing kept is told in the language in use.
    const Run unknown = cli({QStringLiteral("history"), QStringLiteral("1900009999"), QStringLiteral("--history-dir"),
                             history, QStringLiteral("--lang"), kEnglish});
    QCOMPARE(unknown.status, 0);
    QVERIFY(unknown.out.isEmpty());
    QCOMPARE(unknown.err.trimmed(), QStringLiteral("No configuration of 1900009999 is kept in %1.")
                                        .arg(QDir::toNativeSeparators(history)));
}

// A value with a character the control's key filter drops is a typing error: it is
// refused whole, naming the control, the value and what the control takes, and
// the file stays as it was. Nothing is ever read as 0.
void TestCli::edit_typingErrorsAreRefusedWhole_data() {
    QTest::addColumn<QString>("assignment");
    QTest::addColumn<QString>("message"); // empty: taken, exit status 0
    QTest::newRow("letter O for a zero")
        << "edtPIR_StaticPowerSaveTime=6O"
        << "edtPIR_StaticPowerSaveTime=6O: The entered value must be between 0 "
           "and 65535.";
    QTest::newRow("a minus sign") << "edtPIR_MaxBursts=-1"
                                  << "edtPIR_MaxBursts=-1: The entered value must be between 0 and 99.";
    QTest::newRow("letters") << "edtPIR_MaxBursts=ab"
                             << "edtPIR_MaxBursts=ab: The entered value must be between 0 and 99.";
    QTest::newRow("letters for a battery voltage")
        << "edtPIR_LowBatteryThreshold=abc"
        << "edtPIR_LowBatteryThreshold=abc: The entered value must be between 0.0 and 9.9.";
    QTest::newRow("a comma where the separator is a point")
        << "edtPIR_LowBatteryThreshold=3,6"
        << "edtPIR_LowBatteryThreshold=3,6: The entered value must be between 0.0 and 9.9.";
    QTest::newRow("no hex digit")
        << "edtPIR_UnitIdCode=12zz"
        << "edtPIR_UnitIdCode=12zz: The entered value must be between 0001 and FFFE.";
    QTest::newRow("a blank") << "edtPIR_EquipmentType= 7"
                             << "edtPIR_EquipmentType= 7: The entered value must be between 0 and 255.";
    // An empty number or a voltage of another form would be stored as a value
    // nobody chose; a longer value would be cut into another one.
    QTest::newRow("an empty number") << "edtPIR_MaxBursts="
                                     << "edtPIR_MaxBursts=: The entered value must be between 0 and 99.";
    QTest::newRow("a voltage without separator")
        << "edtPIR_LowBatteryThreshold=33"
        << "edtPIR_LowBatteryThreshold=33: The entered value must be between 0.0 and 9.9.";
    QTest::newRow("a voltage without whole volts")
        << "edtPIR_LowBatteryThreshold=.5"
        << "edtPIR_LowBatteryThreshold=.5: The entered value must be between 0.0 and 9.9.";
    QTest::newRow("three digits for a voltage")
        << "edtPIR_LowBatteryThreshold=124"
        << "edtPIR_LowBatteryThreshold=124: The entered value must be between 0.0 and 9.9.";
    QTest::newRow("longer than the field")
        << "edtPIR_StaticPowerSaveTime=123456"
        << "edtPIR_StaticPowerSaveTime=123456: The entered value must be between 0 and 65535.";
    QTest::newRow("an unknown item names the items") << "cbbxPIR_IgnoreAck=Maybe"
                                                     << "cbbxPIR_IgnoreAck=Maybe: Choose one of: No, Yes";
    QTest::newRow("lower-case hex is hex") << "edtPIR_UnitIdCode=ab12"
                                           << "";
    QTest::newRow("a voltage") << "edtPIR_LowBatteryThreshold=3.6"
                               << "";
}

void TestCli::edit_typingErrorsAreRefusedWhole() {
    QFETCH(QString, assignment);
    QFETCH(QString, message);
    const QString path = copyDefault();
    const Run run = cli({QStringLiteral("edit"), path, assignment, QStringLiteral("--lang"), kEnglish});
    if (message.isEmpty()) {
        QCOMPARE(run.status, 0);
        QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
        const Run shown = cli({QStringLiteral("show"), path, QStringLiteral("--lang"), kEnglish});
        const QString name = assignment.section(u'=', 0, 0);
        const QString value = assignment.section(u'=', 1);
        // As the window shows it after a save: the hex digits upper-cased.
        const QString expected = value.toUpper();
        QVERIFY2(QString::fromUtf8(shown.out).contains(name + u'=' + expected + u'\n'),
                 shown.out.constData());
        return;
    }
    QCOMPARE(run.status, 5);
    QCOMPARE(run.err, message + u'\n');
    QVERIFY(run.out.isEmpty());
    QCOMPARE(fileBytes(path), fileBytes(kDefault));
}

// --choices prints what edit takes at that point and changes nothing: the controls
// a user could change, each list with its items, after the assignments given.
void TestCli::edit_choices_data() {
    QTest::addColumn<QStringList>("assignments");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");
    QTest::newRow("the shipped default, in static mode")
        << QStringList{}
        << QStringList{"edtPIR_StaticPowerSaveTime=", "cbbxPIR_ActiveMode=Door out", "cbbxPIR_IgnoreAck=Yes",
                       "cbbxPIR_InactivityTimeUnits=hours", "edtPIR_UnitIdCode="}
        << QStringList{"edtPIR_MotionTimeWindow=", "cbbxPIR_ActiveMode_Read=", "edtPIR_ProductName=",
                       "cbbxPIR_AlarmFrequencyBand="};
    QTest::newRow("after a pick of the door mode")
        << QStringList{"cbbxPIR_ActiveMode=Door out"} << QStringList{"edtPIR_MotionTimeWindow="}
        << QStringList{"edtPIR_StaticPowerSaveTime="};
}

void TestCli::edit_choices() {
    QFETCH(QStringList, assignments);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);
    const QString path = copyDefault();
    const Run run = cli(QStringList{QStringLiteral("edit"), QStringLiteral("--choices"), path} + assignments +
                        QStringList{QStringLiteral("--lang"), kEnglish});
    QCOMPARE(run.status, 0);
    const QStringList lines = QString::fromUtf8(run.out).split(u'\n', Qt::SkipEmptyParts);
    for (const QString& line : present)
        QVERIFY2(lines.contains(line), qPrintable(line));
    for (const QString& prefix : absent)
        QVERIFY2(lines.filter(QRegularExpression(u'^' + QRegularExpression::escape(prefix))).isEmpty(),
                 qPrintable(prefix));
    QCOMPARE(fileBytes(path), fileBytes(kDefault));
}

// "-" is standard input for a FILE and standard output for -o.
void TestCli::standardStreams_data() {
    QTest::addColumn<QStringList>("arguments"); // DEFAULT: the shipped default's path
    QTest::addColumn<bool>("input");            // the default on standard input
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("out"); // "IMAGE": the default's bytes with byte 21 = 4; else a line it holds
    QTest::newRow("show -") << QStringList{"show", "-"} << true << 0 << "edtPIR_MaxShort=3";
    QTest::newRow("edit - to standard output")
        << QStringList{"edit", "-", "edtPIR_MaxBursts=4"} << true << 0 << "IMAGE";
    QTest::newRow("edit -o -") << QStringList{"edit", "DEFAULT", "edtPIR_MaxBursts=4", "-o", "-"} << false
                               << 0 << "IMAGE";
    QTest::newRow("edit -o-, one word")
        << QStringList{"edit", "DEFAULT", "edtPIR_MaxBursts=4", "-o-"} << false << 0 << "IMAGE";
    QTest::newRow("diff - DEFAULT") << QStringList{"diff", "-", "DEFAULT"} << true << 0 << "";
    QTest::newRow("diff - -") << QStringList{"diff", "-", "-"} << true << 64 << "";
    QTest::newRow("show - without input") << QStringList{"show", "-"} << false << 65 << "";
}

void TestCli::standardStreams() {
    QFETCH(QStringList, arguments);
    QFETCH(bool, input);
    QFETCH(int, status);
    QFETCH(QString, out);
    arguments.replaceInStrings(QRegularExpression(QStringLiteral("^DEFAULT$")), kDefault);
    const Run run = cli(arguments + QStringList{QStringLiteral("--lang"), kEnglish},
                        input ? fileBytes(kDefault) : QByteArray());
    QCOMPARE(run.status, status);
    if (out == QLatin1String("IMAGE")) {
        QByteArray expected = fileBytes(kDefault);
        expected[21] = 4;
        QCOMPARE(run.out.toHex(' '), expected.toHex(' '));
    } else if (!out.isEmpty()) {
        QVERIFY2(QString::fromUtf8(run.out).split(u'\n').contains(out), run.out.constData());
    }
    QVERIFY(!QFile::exists(dir_->filePath(QStringLiteral("-"))));
}

void TestCli::conventions_data() {
    QTest::addColumn<QStringList>("arguments"); // DEFAULT: the shipped default, DIR: an empty folder
    QTest::addColumn<int>("status");
    QTest::newRow("--version with an argument") << QStringList{"--version", "extra"} << 64;
    QTest::newRow("history of a serial the dialog refuses")
        << QStringList{"history", "abc", "--history-dir", "DIR"} << 64;
    QTest::newRow("history of a serial too long")
        << QStringList{"history", "19000012345", "--history-dir", "DIR"} << 64;
    QTest::newRow("history of a decimal serial")
        << QStringList{"history", "4660", "--history-dir", "DIR"} << 0;
    QTest::newRow("history of the simulated detectors in a folder given")
        << QStringList{"history", "--simulate", "--history-dir", "DIR"} << 64;
    QTest::newRow("edit, --choices with -o")
        << QStringList{"edit", "DEFAULT", "--choices", "-o", "x.pir"} << 64;
    QTest::newRow("edit -oFILE") << QStringList{"edit", "DEFAULT", "edtPIR_MaxBursts=4", "-oOUT"} << 0;
}

void TestCli::conventions() {
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    const QString out = dir_->filePath(QStringLiteral("out.pir"));
    arguments.replaceInStrings(QRegularExpression(QStringLiteral("^DEFAULT$")), kDefault);
    arguments.replaceInStrings(QRegularExpression(QStringLiteral("^DIR$")), dir_->path());
    arguments.replaceInStrings(QRegularExpression(QStringLiteral("^-oOUT$")), QStringLiteral("-o") + out);
    const Run run = cli(arguments);
    QCOMPARE(run.status, status);
    if (status == 64)
        QVERIFY2(run.err.contains(QStringLiteral("Try 'detvik-cli")), qPrintable(run.err));
    if (arguments.contains(QStringLiteral("-o") + out))
        QCOMPARE(quint8(fileBytes(out).at(21)), quint8(4));
}

// The overview and every command it lists, so that a command added to the table
// is checked without a list here to keep.
void TestCli::helpLinesFit80Columns() {
    const QString overview = QString::fromUtf8(cli({QStringLiteral("--help")}).out);
    const QString commands =
        overview.section(QStringLiteral("Commands:\n"), 1).section(QStringLiteral("\n\n"), 0, 0);
    QStringList names;
    for (const QString& line : commands.split(u'\n', Qt::SkipEmptyParts))
        names.append(line.trimmed().section(u' ', 0, 0));
    QVERIFY(names.contains(QStringLiteral("site")));
    QList<QStringList> helps{{QStringLiteral("--help")}};
    for (const QString& name : names)
        helps.append({name, QStringLiteral("--help")});
    for (const QStringList& arguments : helps) {
        const Run run = cli(arguments);
        QCOMPARE(run.status, 0);
        for (const QString& line : QString::fromUtf8(run.out).split(u'\n'))
            QVERIFY2(line.size() <= 80,
                     qPrintable(arguments.join(u' ') + QStringLiteral(": ") + QString::number(line.size()) + u' ' + line));
    }
}

void TestCli::languages_listsTheInstalledFiles() {
    const QString dataFolder = dir_->filePath(QStringLiteral("share/TARV/Detvik"));
    QVERIFY(QDir().mkpath(dataFolder));
    QVERIFY(QFile::copy(kEnglish, dataFolder + QStringLiteral("/Norsk-1044.lang")));
    const Run run = cli({QStringLiteral("languages")});
    QCOMPARE(run.status, 0);
    QStringList files;
    for (const QString& line : QString::fromUtf8(run.out).split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList fields = line.split(u'\t');
        QCOMPARE(fields.size(), 3);
        QCOMPARE(fields.at(1), fields.at(0).section(u'-', 0, 0));
        QVERIFY2(QFileInfo(fields.at(2)).isFile(), qPrintable(fields.at(2)));
        files.append(fields.at(0));
    }
    // The shipped languages and the user's own, each once, by name.
    QStringList expected = shippedLanguageFiles();
    QVERIFY(expected.contains(QStringLiteral("English-1033.lang")));
    expected.append(QStringLiteral("Norsk-1044.lang"));
    expected.sort();
    QCOMPARE(files, expected);

    const Run json = cli({QStringLiteral("languages"), QStringLiteral("--json")});
    QCOMPARE(json.status, 0);
    const QJsonObject root = QJsonDocument::fromJson(json.out).object();
    QCOMPARE(root.value(QStringLiteral("inUse")).toString(), QStringLiteral("English-1033.lang"));
    QCOMPARE(root.value(QStringLiteral("languages")).toArray().size(), expected.size());
}

// --lang takes an installed language by its file name as well as a path.
void TestCli::lang_findsAnInstalledFileByName() {
    const Run run = cli(
        {QStringLiteral("show"), kDefault, QStringLiteral("--lang"), QStringLiteral("svenska-1053.lang")});
    QCOMPARE(run.status, 0);
    QVERIFY2(QString::fromUtf8(run.out).contains(QStringLiteral("cbbxPIR_LedAfterAlarm=Ja\n")),
             run.out.constData());
    const Run missing =
        cli({QStringLiteral("show"), kDefault, QStringLiteral("--lang"), QStringLiteral("Norsk-1044.lang")});
    QCOMPARE(missing.status, 65);
}

// A language file written before the history existed: the history's message is
// the shipped English one, not an undefined text.
void TestCli::laterTextsMissingFromALanguageFileAreEnglish() {
    const QString old = dir_->filePath(QStringLiteral("Alt-1031.lang"));
    QFile file(old);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[COMMON]\nBUTTON-OK=OK\n");
    file.close();
    const Run run = cli({QStringLiteral("history"), QStringLiteral("1900009999"),
                         QStringLiteral("--history-dir"), dir_->path(), QStringLiteral("--lang"), old});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.err.trimmed(), QStringLiteral("No configuration of 1900009999 is kept in %1.")
                                    .arg(QDir::toNativeSeparators(dir_->path())));
}

// With no locale (LANG unset, C, POSIX) the language in use is English.
void TestCli::withoutALocale_speaksEnglish_data() {
    QTest::addColumn<QString>("lang"); // empty: unset
    QTest::newRow("unset") << "";
    QTest::newRow("C") << "C";
    QTest::newRow("POSIX") << "POSIX";
}

void TestCli::withoutALocale_speaksEnglish() {
    QFETCH(QString, lang);
    const Run run = cli({QStringLiteral("show"), kDefault}, {},
                        {"LC_ALL", "LC_MESSAGES", "LANGUAGE", lang.isEmpty() ? "LANG" : "LANG=" + lang});
    QCOMPARE(run.status, 0);
    QVERIFY2(QString::fromUtf8(run.out).contains(QStringLiteral("cbbxPIR_LedAfterAlarm=Yes\n")),
             run.out.constData());
    QVERIFY2(run.err.isEmpty(), qPrintable(run.err));
}

QTEST_GUILESS_MAIN(TestCli)
#include "test_cli.moc"
