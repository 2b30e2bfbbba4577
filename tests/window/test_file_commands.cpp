// The File commands of the window with the chooser and the message boxes answered
// in advance: New, Open, Save, Save as, Change default config, Exit and closing,
// dropped files, and the rules that keep unsaved work from being lost.
#include "FifoGuard.h"
#include "WindowFixture.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTabWidget>
#include <QUrl>

using namespace fixture;
using namespace Dialog;

namespace {

// Reads the whole default configuration shipped in the data folder. It returns an empty array when
// the file cannot be opened, and init's size check of 256 then stops the test before any image
// arithmetic runs.
QByteArray shippedImage() {
    QFile file(QStringLiteral(DETVIK_DATA_DIR "/config/Default_PIR.pir"));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// Builds a test image from the shipped one: the byte at offset 122 gets productType, then the
// array is cut or padded with 0x11 bytes to size. imageOfType(9, 300) keeps all 256 shipped bytes,
// sets offset 122 to 9 and adds 44 padding bytes. imageOfType(9, 100) keeps only the first 100
// bytes.
QByteArray imageOfType(quint8 productType, int size = 256) {
    QByteArray bytes = shippedImage();
    bytes[122] = char(productType);
    bytes.resize(size, '\x11');
    return bytes;
}

// Returns the whole file, or an empty array when it cannot be opened, so a missing file compares
// unequal to any non-empty expectation.
QByteArray readAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Each test slot builds its own window over fresh folders and fresh scripted dialogs: init creates
// them and cleanup destroys them around every test function and every data row.
class TestFileCommands : public QObject {
    Q_OBJECT
private:
    // Temporary data and configuration folders, replaced for every test so files from one test
    // never reach the next.
    std::unique_ptr<Folders> folders;
    // Answers queued before a command runs are consumed in order, and every message and file
    // request shown is recorded for the checks.
    std::unique_ptr<ScriptedDialogs> dialogs;
    // The window under test. cleanup destroys it before the dialogs and folders it was built with.
    std::unique_ptr<TfrmEdit> w;

    // config() ends with a separator, so a name, or a relative path such as "gone/unit.pir", is
    // appended directly.
    QString configPath(const QString& name) const { return folders->config() + name; }
    // Writes the bytes into the configuration folder and returns the full path, so a test can
    // create a file and name it in one expression.
    QString put(const QString& name, const QByteArray& bytes) {
        writeFile(configPath(name), bytes);
        return configPath(name);
    }
    // Starts the window (first show included) and forgets start-up's dialogs.
    void start(bool withDefault = true) {
        // start(false) leaves the configuration folder without Default_PIR.pir, for the tests of a
        // start with no default to load.
        if (withDefault)
            put("Default_PIR.pir", shippedImage());
        // The window gets the folders and the scripted dialogs, so every chooser and message box
        // it opens is answered from the queue.
        w = makeWindow(*folders, *dialogs);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        // Clearing here makes later counts of messages and file requests refer only to the
        // commands the test itself triggers.
        dialogs->clear();
    }
    // An edit the user makes: a different number of bursts.
    void edit() {
        // Toggling between 7 and 8 always gives a text different from the current one, the shipped
        // 3 included, so every call counts as an edit. Two calls take the shipped 3 to 7 and then
        // to 8.
        const QString now = w->Document().Form.text("edtPIR_MaxBursts");
        w->Document().Form.setText("edtPIR_MaxBursts", now == "7" ? "8" : "7");
    }

private slots:
    // Runs before every test function and every data row, so each gets new folders and an empty
    // answer queue.
    void init() {
        folders = std::make_unique<Folders>();
        writeStandardLanguages(folders->data());
        // The language setting is written before any window is built, so the window starts in the
        // English language file.
        DetvikSettings(folders->data()).setValue(DetvikSettings::Key::Language, "English-1033.lang");
        dialogs = std::make_unique<ScriptedDialogs>();
        // Every raw comparison of 256 image bytes in these tests relies on the shipped default
        // being exactly that long.
        QCOMPARE(shippedImage().size(), 256);
    }
    // Torn down in reverse order of creation.
    void cleanup() {
        w.reset();
        dialogs.reset();
        folders.reset();
    }

    // A normal start: the default is loaded silently, with no file name, the default caption, a
    // status naming Default_PIR.pir and the shipped 3 bursts, and it does not count as changed.
    void startLoadsTheDefaultConfiguration() {
        start();
        QVERIFY(dialogs->messages.isEmpty());
        QCOMPARE(w->Document().Origin, qint32(OriginDefault));
        QVERIFY(w->Document().Data.FileName.isEmpty());
        QCOMPARE(w->windowTitle(), QStringLiteral("EN FORM_CAPTION-DEFAULT - Detvik"));
        QCOMPARE(w->StatusText(), QStringLiteral("STATUS-CONFIGURATION_NN_LOADED(Default_PIR.pir)"));
        QCOMPARE(w->Edit("edtPIR_MaxBursts")->text(), QStringLiteral("3"));
        QVERIFY(!w->IsConfigChanged());
    }

    // Installed: the first start copies the shipped default into the user's
    // configuration folder and shows it; the next start copies nothing.
    void firstStartCopiesTheShippedDefault() {
        // A separate folder stands in as the shipped location. It holds a copy of the shipped
        // default, and it is passed with a trailing separator like the other folders.
        QTemporaryDir shipped;
        QVERIFY(QFile::copy(QStringLiteral(DETVIK_DATA_DIR "/config/Default_PIR.pir"),
                            shipped.filePath("Default_PIR.pir")));
        StartOptions options;
        options.dataFolder = folders->data();
        options.configFolder = folders->config();
        options.dialogs = dialogs.get();
        options.readInstallCode = noInstallCode;
        options.shippedFolders = QStringList{shipped.path() + '/'};
        // Written into the configuration folder at the end of each pass. The second pass must find
        // this image, with 9 at offset 122, instead of a fresh copy of the shipped one, which has
        // 25.
        const QByteArray usersOwn = imageOfType(9);
        // Two starts with the same options. The first finds no default in the configuration folder
        // and must copy the shipped one. The second finds usersOwn, written at the end of the
        // first pass, and must leave it.
        for (int start = 0; start < 2; ++start) {
            w = std::make_unique<TfrmEdit>(options);
            w->show();
            QVERIFY(QTest::qWaitForWindowExposed(w.get()));
            QCOMPARE(readAll(configPath("Default_PIR.pir")), start == 0 ? shippedImage() : usersOwn);
            QCOMPARE(w->Document().Data.Image[122], quint8(start == 0 ? 25 : 9));
            QCOMPARE(w->Document().Origin, qint32(OriginDefault));
            QVERIFY(dialogs->messages.isEmpty());
            // The user changes the copy; the next start keeps it.
            writeFile(configPath("Default_PIR.pir"), usersOwn);
        }
    }

    // A configuration folder that cannot take the copy is told of; start-up goes on.
    void firstStartTellsWhenTheCopyFails() {
        QTemporaryDir shipped;
        QVERIFY(QFile::copy(QStringLiteral(DETVIK_DATA_DIR "/config/Default_PIR.pir"),
                            shipped.filePath("Default_PIR.pir")));
        StartOptions options;
        options.dataFolder = folders->data();
        // A configuration folder that does not exist, so copying the shipped default into it
        // fails.
        options.configFolder = folders->root.filePath("no/such/folder/");
        options.dialogs = dialogs.get();
        options.readInstallCode = noInstallCode;
        options.shippedFolders = QStringList{shipped.path() + '/'};
        // The error message's OK is queued before the window is built because the copy is tried
        // during start-up, before the test can act.
        dialogs->answerMessage(ResultOk);
        w = std::make_unique<TfrmEdit>(options);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        // Exactly one message: the copy failure, an error whose text starts with that key. The
        // window is still shown, with nothing loaded.
        QCOMPARE(dialogs->messages.size(), 1);
        QVERIFY2(dialogs->messages[0].text.startsWith("[FILE] 'MESSAGE-COULD_NOT_COPY_DEFAULT_CONFIG_NN_NN'"),
                 qPrintable(dialogs->messages[0].text));
        QCOMPARE(dialogs->messages[0].kind, int(KindError));
        QCOMPARE(w->Document().Origin, qint32(OriginNone));
        QVERIFY(w->isVisible());
    }

    // With no default in the configuration folder, start-up asks nothing and opens no chooser.
    // Nothing is loaded, so the title has an empty name part.
    void startWithTheDefaultMissingIsSilent() {
        start(false);
        QVERIFY(dialogs->messages.isEmpty());
        QVERIFY(dialogs->fileRequests.isEmpty());
        QCOMPARE(w->Document().Origin, qint32(OriginNone));
        QCOMPARE(w->windowTitle(), QStringLiteral(" - Detvik"));
        // Save acts as Save as, which reports the image's invalid product type.
        dialogs->answerMessage(ResultOk);
        // With no file and no valid image, Save reports the conversion error -2 as an error and
        // never reaches a chooser.
        w->MenuAction("mnuFileSave")->trigger();
        QCOMPARE(dialogs->messageTexts(),
                 QStringList{"MESSAGE-ENCOUNTERED_ERROR_NN_WHEN_CONVERTING_DATA(-2)"});
        QCOMPARE(dialogs->messages[0].kind, int(KindError));
        QVERIFY(dialogs->fileRequests.isEmpty());
    }

    // The default is deleted after start, so New finds it missing. It tells the user, then opens a
    // chooser that proposes Default_PIR.pir in the configuration folder. The file picked becomes
    // the default for the window and in the settings, and it is loaded.
    void newFromTheMenuWithTheDefaultDeletedChoosesAndLoadsANewDefault() {
        start();
        const QString other = put("other.pir", imageOfType(25));
        QFile::remove(configPath("Default_PIR.pir"));
        // Answers in the order the command needs them: OK to the not-found message, then other.pir
        // from the chooser.
        dialogs->answerMessage(ResultOk);
        dialogs->answerFile(other);
        w->MenuAction("mnuFileNew")->trigger();
        QCOMPARE(dialogs->messageTexts(), QStringList{"MESSAGE-CONFIG_NN_NOT_FOUND_SELECT_NEW_CONFIG(" +
                                                      configPath("Default_PIR.pir") + ")"});
        QCOMPARE(dialogs->fileRequests.size(), 1);
        QCOMPARE(dialogs->fileRequests[0].request.title, QStringLiteral("TITLE-SELECT_NEW_DEFAULT_CONFIG"));
        QCOMPARE(dialogs->fileRequests[0].request.fileName, QStringLiteral("Default_PIR.pir"));
        // The folder in this request has no trailing separator, so one is appended before
        // comparing with config().
        QCOMPARE(dialogs->fileRequests[0].request.folder + "/", folders->config());
        QCOMPARE(w->DefaultConfigPath(), other);
        QCOMPARE(iniValue(*folders, DetvikSettings::Key::DefaultPirConfig), other);
        QCOMPARE(w->Document().Origin, qint32(OriginDefault));
        QCOMPARE(w->StatusText(), QStringLiteral("STATUS-CONFIGURATION_NN_LOADED(other.pir)"));
    }

    // Two rounds with the same edit. Cancel at the question keeps the edit, and No discards it and
    // reloads the default, whose bursts field shows 3 again.
    void newAsksBeforeDiscardingEdits() {
        start();
        edit();
        dialogs->answerMessage(ResultCancel);
        w->MenuAction("mnuFileNew")->trigger();
        QCOMPARE(dialogs->messageTexts(), QStringList{"MESSAGE-CONFIG_NOT_SAVED_SAVE_IT_BEFORE_LOADING_NEW"});
        QCOMPARE(dialogs->messages[0].kind, int(KindInformation));
        // Yes, No and Cancel are offered: Yes saves first, No discards, Cancel keeps the edit.
        QCOMPARE(dialogs->messages[0].buttons, quint16(ButtonYes | ButtonNo | ButtonCancel));
        QVERIFY(w->IsConfigChanged()); // Cancel kept the edit

        dialogs->clear();
        dialogs->answerMessage(ResultNo);
        w->MenuAction("mnuFileNew")->trigger();
        QVERIFY(!w->IsConfigChanged()); // No reloaded the default
        QCOMPARE(w->Edit("edtPIR_MaxBursts")->text(), QStringLiteral("3"));
    }

    // Yes to the question, then the save chooser cancelled: New stops and the
    // edit stays.
    void newStopsWhenTheSaveItAskedForDoesNotHappen() {
        start();
        edit();
        const QString edited = w->Document().Form.text("edtPIR_MaxBursts");
        // Yes asks for a save. With no file open that is Save as, and the empty chooser answer
        // that follows stands for a cancelled chooser.
        dialogs->answerMessage(ResultYes);
        dialogs->answerFile(QString());
        w->MenuAction("mnuFileNew")->trigger();
        QCOMPARE(dialogs->messageTexts(), QStringList{"MESSAGE-CONFIG_NOT_SAVED_SAVE_IT_BEFORE_LOADING_NEW"});
        QCOMPARE(dialogs->fileRequests.size(), 1);
        // The one chooser shown is a save chooser, and after it was cancelled the edited text and
        // the changed state both remain.
        QVERIFY(dialogs->fileRequests[0].save);
        QCOMPARE(w->Document().Form.text("edtPIR_MaxBursts"), edited);
        QVERIFY(w->IsConfigChanged());
    }

    // The chooser returns a name without extension, and Open still finds unit7.pir beside it.
    void openFindsANameWithoutExtension() {
        start();
        const QString unit7 = put("unit7.pir", imageOfType(9));
        // configPath("unit7") names no existing file; only unit7.pir exists.
        dialogs->answerFile(configPath("unit7"));
        w->MenuAction("mnuFileOpen")->trigger();
        QCOMPARE(dialogs->fileRequests.size(), 1);
        const FileDialogRequest& r = dialogs->fileRequests[0].request;
        QCOMPARE(r.title, QStringLiteral("TITLE-OPEN"));
        QCOMPARE(r.filterName, QStringLiteral("PIR configuration file"));
        QCOMPARE(r.filterPattern, QStringLiteral("*.pir"));
        QCOMPARE(r.fileName, QString());
        QCOMPARE(r.folder, folders->config()); // OpenSaveDirectory
        QCOMPARE(w->Document().Data.FileName, unit7);
        QCOMPARE(w->Document().Origin, qint32(OriginOpened));
        QCOMPARE(w->windowTitle(), QStringLiteral("unit7.pir - Detvik"));
        QCOMPARE(w->StatusText(), QStringLiteral("STATUS-CONFIGURATION_NN_LOADED(unit7.pir)"));
        // A type-9 image shows this product name, which proves the opened file's bytes reached the
        // form.
        QCOMPARE(w->Edit("edtPIR_ProductName")->text(), QStringLiteral("BQT540"));
        QVERIFY(dialogs->messages.isEmpty());
    }

    // A chooser answer naming a file that does not exist brings the chooser back, proposing that
    // name. The second answer then opens unit.pir.
    void openShowsTheChooserAgainForAMissingFile() {
        start();
        const QString unit = put("unit.pir", imageOfType(25));
        // First answer: a path with no file behind it.
        dialogs->answerFile(configPath("missing.pir"));
        dialogs->answerFile(unit);
        w->MenuAction("mnuFileOpen")->trigger();
        QCOMPARE(dialogs->fileRequests.size(), 2);
        QCOMPARE(dialogs->fileRequests[1].request.fileName, QStringLiteral("missing.pir"));
        QCOMPARE(w->Document().Data.FileName, unit);
        // The next Open starts at the open file.
        dialogs->clear();
        // The empty answer cancels this chooser. The test only inspects what it proposed.
        dialogs->answerFile(QString());
        w->MenuAction("mnuFileOpen")->trigger();
        QCOMPARE(dialogs->fileRequests[0].request.fileName, QStringLiteral("unit.pir"));
        QCOMPARE(dialogs->fileRequests[0].request.folder + "/", folders->config());
    }

    // A 300-byte file is accepted by Open, which loads its first 256 bytes with 9 at offset 122. A
    // dropped 300-byte file is refused with a message, and the opened file stays loaded.
    void longFileOpenedLoadsItsFirstBytesButDroppedIsRefused() {
        start();
        const QString long300 = put("long.pir", imageOfType(9, 300));
        dialogs->answerFile(long300);
        w->MenuAction("mnuFileOpen")->trigger();
        QCOMPARE(w->Document().Data.FileName, long300);
        QCOMPARE(w->Document().Data.Image[122], quint8(9));

        dialogs->clear();
        dialogs->answerMessage(ResultOk);
        const QString other = put("long2.pir", imageOfType(25, 300));
        w->HandleDroppedFiles({other});
        QCOMPARE(dialogs->messageTexts(), QStringList{"MESSAGE-DROPPED_FILE_IS_NOT_A_PIR_CONFIG_FILE"});
        QCOMPARE(w->Document().Data.FileName, long300);
    }

    // A 1024-byte file is opened, but a save over it would cut it to 256 bytes:
    // Save says so and proposes Save as, which refuses that file as well.
    void longFileIsNeverSavedOver() {
        start();
        const QByteArray bytes = imageOfType(25, 1024);
        const QString big = put("big.pir", bytes);
        dialogs->answerFile(big);
        w->MenuAction("mnuFileOpen")->trigger();
        QCOMPARE(w->Document().Data.FileName, big);
        edit();
        dialogs->clear();
        // The message names the file and its 1024 bytes. The test expects it twice, once from Save
        // and once from Save as after the same file was chosen.
        const QString message = QStringLiteral("MESSAGE-FILE_NN_HOLDS_NN_BYTES_SAVE_AS(big.pir,1024)");
        // Queue, in order: OK to Save's message, big.pir from the Save as chooser, then OK to the
        // repeated message. Save as then gives up.
        dialogs->answerMessage(ResultOk);
        dialogs->answerFile(big); // the user insists on the same file
        dialogs->answerMessage(ResultOk);

        w->MenuAction("mnuFileSave")->trigger();

        QCOMPARE(dialogs->messageTexts(), (QStringList{message, message}));
        QCOMPARE(dialogs->fileRequests.size(), 1);
        QVERIFY(dialogs->fileRequests[0].save);
        // The Save as chooser proposes no name, and its folder has no trailing separator, hence
        // the appended "/" in the next check.
        QVERIFY(dialogs->fileRequests[0].request.fileName.isEmpty());
        QCOMPARE(dialogs->fileRequests[0].request.folder + "/", folders->config());
        // The 1024-byte file is untouched and the edit still counts as unsaved.
        QCOMPARE(readAll(big), bytes);
        QVERIFY(w->IsConfigChanged());

        // Another name saves the configuration, 256 bytes of it.
        dialogs->clear();
        // OK to Save's message again, then a new name from the chooser. The save then goes to
        // small.pir, which gets exactly 256 bytes and becomes the open file.
        dialogs->answerMessage(ResultOk);
        dialogs->answerFile(configPath("small.pir"));
        w->MenuAction("mnuFileSave")->trigger();
        QCOMPARE(readAll(configPath("small.pir")).size(), 256);
        QCOMPARE(readAll(big), bytes);
        QCOMPARE(w->Document().Data.FileName, configPath("small.pir"));
        QVERIFY(!w->IsConfigChanged());
    }

    // A 100-byte file is too short to load. The message names the file with native separators and
    // gives the reason with the size, and both the image and the origin stay as they were.
    void shortFileCannotBeLoadedAndNothingChanges() {
        start();
        // Snapshot of the 256 image bytes before the failed Open, for a byte-for-byte comparison
        // afterwards.
        const QByteArray before(reinterpret_cast<const char*>(w->Document().Data.Image), 256);
        dialogs->answerFile(put("short.pir", imageOfType(9, 100)));
        dialogs->answerMessage(ResultOk);
        w->MenuAction("mnuFileOpen")->trigger();
        QCOMPARE(dialogs->messageTexts(), QStringList{"MESSAGE-COULD_NOT_LOAD_SELECTED_CONFIGURATION\n\n" +
                                                      QDir::toNativeSeparators(configPath("short.pir")) +
                                                      ": REASON-FILE_TOO_SHORT_NN(100)"});
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(w->Document().Data.Image), 256), before);
        QCOMPARE(w->Document().Origin, qint32(OriginDefault));
    }

    // A 1024-byte file whose extension is in capitals goes through real drag enter and drop
    // events, unlike the tests that call HandleDroppedFiles directly.
    void droppedFileOf1024BytesWithCapitalExtensionIsLoaded() {
        start();
        const QString big = put("BIG.PIR", imageOfType(9, 1024));
        // Through the window's drop event, as the desktop delivers it, from a
        // source that proposes to move the file: it is only ever copied.
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(big)});
        // The source offers both copy and move. The window must accept the enter event and choose
        // copy.
        const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction;
        QDragEnterEvent enter(QPoint(10, 10), offered, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w.get(), &enter);
        QVERIFY(enter.isAccepted());
        QCOMPARE(enter.dropAction(), Qt::CopyAction);
        QDropEvent drop(QPointF(10, 10), offered, &mime, Qt::LeftButton, Qt::NoModifier);
        // The drop proposes a move, and after the event the window has set it back to copy.
        drop.setDropAction(Qt::MoveAction);
        QCoreApplication::sendEvent(w.get(), &drop);
        QVERIFY(drop.isAccepted());
        QCOMPARE(drop.dropAction(), Qt::CopyAction);
        // Loaded once the drop has completed, not inside it.
        QCOMPARE(w->Document().Origin, qint32(OriginDefault));
        // Processing pending events runs the deferred load, which then opens BIG.PIR with no
        // message and unchanged state.
        QCoreApplication::processEvents();
        QVERIFY(dialogs->messages.isEmpty());
        QCOMPARE(w->Document().Data.FileName, big);
        QCOMPARE(w->Document().Origin, qint32(OriginOpened));
        QCOMPARE(w->Document().Data.Image[122], quint8(9));
        QCOMPARE(w->windowTitle(), QStringLiteral("BIG.PIR - Detvik"));
        QVERIFY(!w->IsConfigChanged());
    }

    // Only the window takes files: the edits and lists leave the drop to it.
    void parameterControlsRefuseDrops() {
        // Every control the form lists refuses drops, so a file dragged over any of them reaches
        // the window itself.
        start();
        for (const ControlState& state : w->Document().Form.controls())
            QVERIFY2(!w->Control(state.name)->acceptDrops(), qPrintable(state.name));
        // A source that only moves files gets no drop at all.
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(configPath("Default_PIR.pir"))});
        // The only action offered is a move, which the window does not take, so the enter event
        // stays unaccepted.
        QDragEnterEvent enter(QPoint(10, 10), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w.get(), &enter);
        QVERIFY(!enter.isAccepted());
    }

    // "detvik FILE.pir", as the desktop opens a double-clicked file: opened once the
    // window is up, after the default configuration, as File Open opens a file; one
    // that cannot be read is named with the reason. "@" in a message stands for the
    // configuration folder.
    void fileOnTheCommandLineIsOpened_data() {
        // One row per command line: the arguments, the file expected to be opened, and the one
        // message expected, or empty for none.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("opened"); // empty: none
        QTest::addColumn<QString>("message");
        const QString couldNot = "MESSAGE-COULD_NOT_LOAD_SELECTED_CONFIGURATION\n\n@";
        // "-svcdetails" beside a file both opens the file and turns the service view on.
        QTest::newRow("a configuration") << QStringList{"-svcdetails", "unit.pir"} << "unit.pir"
                                         << "";
        // A file with another extension is still opened when it holds a valid image.
        QTest::newRow("a configuration of another name") << QStringList{"notes.txt"} << "notes.txt"
                                                         << "";
        QTest::newRow("a file that is not there")
            << QStringList{"missing.pir"} << "" << couldNot + "missing.pir: No such file or directory";
        QTest::newRow("a file too short")
            << QStringList{"short.pir"} << "" << couldNot + "short.pir: REASON-FILE_TOO_SHORT_NN(100)";
        // pipe.pir is a named pipe, created in the test body, and is refused as not a regular
        // file.
        QTest::newRow("a named pipe")
            << QStringList{"pipe.pir"} << "" << couldNot + "pipe.pir: REASON-NOT_A_REGULAR_FILE";
        // Two file arguments are refused with the same message as two dropped files, and neither
        // is opened.
        QTest::newRow("two files") << QStringList{"unit.pir", "notes.txt"} << ""
                                   << "MESSAGE-CANNOT_DRAG_DROP_MORE_THAN_ONE_CONFIG_FILE";
    }
    void fileOnTheCommandLineIsOpened() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, opened);
        QFETCH(QString, message);
        // Every row sets up all the files, so the same folder serves each set of arguments.
        put("Default_PIR.pir", shippedImage());
        put("unit.pir", imageOfType(9));
        put("notes.txt", imageOfType(9));
        put("short.pir", imageOfType(9, 100));
        // The named pipe must be made successfully, or the pipe row would test a missing file
        // instead.
        QVERIFY(FifoGuard::make(configPath("pipe.pir")));
        // '@' becomes the native configuration folder. Since that path ends with a separator, the
        // file name follows it directly.
        message.replace(u'@', QDir::toNativeSeparators(folders->config()));
        // Relative names are the current folder's.
        const QString before = QDir::currentPath();
        // The current folder is the configuration folder only while the window is built, and it is
        // restored before show. The relative arguments therefore have to be taken as paths during
        // construction, though the file opens later.
        QDir::setCurrent(folders->config());
        // An OK is queued only for rows that expect a message, so any other message would find no
        // answer.
        if (!message.isEmpty())
            dialogs->answerMessage(ResultOk);
        w = makeWindow(*folders, *dialogs, arguments);
        QDir::setCurrent(before);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        // QTRY waits because the file opens once the window is up. When it fails, the origin stays
        // the default loaded first.
        QTRY_COMPARE(w->Document().Origin, qint32(message.isEmpty() ? OriginOpened : OriginDefault));
        QTRY_COMPARE(dialogs->messageTexts(), message.isEmpty() ? QStringList() : QStringList{message});
        if (!opened.isEmpty()) {
            QCOMPARE(w->Document().Data.FileName, configPath(opened));
            QCOMPARE(w->windowTitle(), opened + " - Detvik");
        }
        // The service view is on exactly when "-svcdetails" is among the arguments.
        QCOMPARE(w->ServiceView(), arguments.contains("-svcdetails"));
    }

    // Two dropped files are refused with one message, and the default stays loaded.
    void twoDroppedFilesAreRefused() {
        start();
        dialogs->answerMessage(ResultOk);
        w->HandleDroppedFiles({put("a.pir", imageOfType(9)), put("b.pir", imageOfType(9))});
        QCOMPARE(dialogs->messageTexts(), QStringList{"MESSAGE-CANNOT_DRAG_DROP_MORE_THAN_ONE_CONFIG_FILE"});
        QCOMPARE(w->Document().Origin, qint32(OriginDefault));
    }

    // An image of type 7 is still loaded and named as the open file. The error message shows its
    // key reported as undefined in this language.
    void droppedFileWithInvalidTypeStaysLoadedAndIsReported() {
        start();
        dialogs->answerMessage(ResultOk);
        const QString bad = put("bad.pir", imageOfType(7));
        w->HandleDroppedFiles({bad});
        QCOMPARE(dialogs->messageTexts(),
                 QStringList{"[COMMON] 'MESSAGE-INVALID_PRODUCT_TYPE_NN' IS UNDEFINED"});
        QCOMPARE(dialogs->messages[0].kind, int(KindError));
        QCOMPARE(w->Document().Data.FileName, bad);
        QCOMPARE(w->Document().Origin, qint32(OriginOpened));
    }

    // Save as with a name lacking the suffix writes name.pir. It proposes no name, because no file
    // is open, and the written bytes equal the 256-byte image. After a second edit, Save writes to
    // the same file without a chooser.
    void saveAsWritesAndSaveThenWritesToTheSameFile() {
        start();
        edit();
        const QString target = configPath("unit7");
        dialogs->answerFile(target);
        w->MenuAction("mnuFileSaveAs")->trigger();
        const FileDialogRequest& r = dialogs->fileRequests[0].request;
        QCOMPARE(r.title, QStringLiteral("TITLE-SAVE_AS"));
        QCOMPARE(r.fileName, QString()); // no file yet: no name proposed
        QCOMPARE(r.filterPattern, QStringLiteral("*.pir"));
        QCOMPARE(w->Document().Data.FileName, target + ".pir");
        QCOMPARE(w->Document().Origin, qint32(OriginSaved));
        QCOMPARE(w->windowTitle(), QStringLiteral("unit7.pir - Detvik"));
        QCOMPARE(w->StatusText(), QStringLiteral("STATUS-CONFIGURATION_NN_SAVED(unit7.pir)"));
        QCOMPARE(readAll(target + ".pir"),
                 QByteArray(reinterpret_cast<const char*>(w->Document().Data.Image), 256));
        QVERIFY(!w->IsConfigChanged());

        edit();
        w->MenuAction("mnuFileSave")->trigger();
        QCOMPARE(dialogs->fileRequests.size(), 1); // no chooser for Save
        // Offset 21 of the saved file holds the bursts number as one byte: a text of "8" gives the
        // byte 8.
        QCOMPARE(readAll(target + ".pir").at(21), char(w->Document().Form.text("edtPIR_MaxBursts").toInt()));
        QVERIFY(!w->IsConfigChanged());
    }

    // Qt's file choosers write dates and sizes as the language in use does: the
    // desktop's own formats when it speaks that language, else the language's.
    void fileChooserLocale_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("desktop");
        QTest::addColumn<QString>("locale");
        // The language code in the file name picks the language, so Deutsch on an English desktop
        // gives de_DE. When the desktop already speaks that language, its own variant is kept:
        // de_AT stays de_AT.
        QTest::newRow("Deutsch on an English desktop") << "Deutsch-1031.lang"
                                                       << "en_US"
                                                       << "de_DE";
        QTest::newRow("Deutsch on an Austrian desktop") << "Deutsch-1031.lang"
                                                        << "de_AT"
                                                        << "de_AT";
        QTest::newRow("Svenska on a Finnish desktop") << "Svenska-1053.lang"
                                                      << "fi_FI"
                                                      << "sv_SE";
        QTest::newRow("English on a German desktop") << "English-1033.lang"
                                                     << "de_DE"
                                                     << "en_US";
        // A file name with no known language code leaves the desktop locale as it is.
        QTest::newRow("a language without a known code") << "Mine.lang"
                                                         << "sv_FI"
                                                         << "sv_FI";
    }
    void fileChooserLocale() {
        QFETCH(QString, file);
        QFETCH(QString, desktop);
        QFETCH(QString, locale);
        // LocaleOf takes the language file's name and the desktop locale and returns the locale
        // for Qt's choosers.
        QCOMPARE(QtTranslations::LocaleOf(file, QLocale(desktop)).name(), locale);
    }

    // Switching the language from the menu changes the locale of the next Open chooser.
    void fileChoosersFollowALanguageSwitch() {
        start();
        // Clears the record, cancels one Open chooser and returns its locale. QList::value(0)
        // gives a default-constructed request if no chooser was recorded, so a missing chooser
        // fails the comparison instead of crashing.
        const auto openLocale = [this] {
            dialogs->clear();
            dialogs->answerFile(QString());
            w->MenuAction("mnuFileOpen")->trigger();
            return dialogs->fileRequests.value(0).request.locale;
        };
        w->findChild<QAction*>("Language_0")->trigger(); // Deutsch
        QCOMPARE(openLocale(), QtTranslations::LocaleOf("Deutsch-1031.lang"));
        w->findChild<QAction*>("Language_2")->trigger(); // Svenska
        // For Svenska only the language is compared, and the next line pins that language as
        // Swedish.
        QCOMPARE(openLocale().language(), QtTranslations::LocaleOf("Svenska-1053.lang").language());
        QCOMPARE(QtTranslations::LocaleOf("Svenska-1053.lang").language(), QLocale::Swedish);
    }

    // An edit text the edit's filter would not have let in (here set as only the
    // program can set one), or a number field emptied with the keyboard (which
    // shows no value, and would be stored as 0), is never encoded: Save, Save as
    // and Write show the edit's range message instead, write nothing and bring the
    // edit into view. An empty text in the table is typed away with Ctrl+A and
    // BackSpace.
    void aRefusedTextIsNeverSavedOrWritten_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        for (const char* command : {"mnuFileSave", "mnuFileSaveAs", "mnuCommWriteToDevice"}) {
            QTest::addRow("%s, a letter O", command) << command << "edtPIR_StaticPowerSaveTime"
                                                     << "6O"
                                                     << "EN between 0 and 65535";
            QTest::addRow("%s, a minus sign", command) << command << "edtPIR_MaxBursts"
                                                       << "-1"
                                                       << "EN between 0 and 99";
            QTest::addRow("%s, bursts emptied", command) << command << "edtPIR_MaxBursts"
                                                         << ""
                                                         << "EN between 0 and 99";
            QTest::addRow("%s, equipment type emptied", command) << command << "edtPIR_EquipmentType"
                                                                 << ""
                                                                 << "EN between 0 and 255";
        }
    }
    void aRefusedTextIsNeverSavedOrWritten() {
        QFETCH(QString, command);
        QFETCH(QString, edit);
        QFETCH(QString, text);
        QFETCH(QString, message);
        start();
        // unit.pir is opened so that Save writes without a chooser. Its contents, compared at the
        // end, show that nothing was written.
        const QString unit = put("unit.pir", shippedImage());
        QVERIFY(w->OpenConfigFile(unit));
        // Tab 1 is shown so the edit is visible and takes keyboard focus.
        w->findChild<QTabWidget*>("pgcEdit")->setCurrentIndex(1);
        if (text.isEmpty()) {
            QLineEdit* field = w->Edit(edit);
            // Ctrl+A then BackSpace empties the field as a user would.
            field->setFocus();
            QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClick(field, Qt::Key_Backspace);
            QCOMPARE(field->text(), QString());
            // Tab 0 is brought forward so the last check proves that the command brings the edit's
            // tab back into view.
            w->findChild<QTabWidget*>("pgcEdit")->setCurrentIndex(0);
        } else {
            // IsDecoding is set only around setText, so the text goes in as the program's own
            // decoding puts it, past the edit's filter. It is reset at once so later handling of
            // the form is not affected.
            w->Document().Form.IsDecoding = true;
            w->Document().Form.setText(edit, text);
            w->Document().Form.IsDecoding = false;
        }
        dialogs->clear();
        // One OK for the range message. No chooser answer is queued, and the check after the
        // command proves none was asked for.
        dialogs->answerMessage(ResultOk);
        w->MenuAction(command)->trigger();
        QCOMPARE(dialogs->messageTexts(), QStringList{message});
        QVERIFY(dialogs->fileRequests.isEmpty());
        QCOMPARE(readAll(unit), shippedImage());
        // The refused text stays in the edit, and that edit gets the focus on the visible tab.
        QCOMPARE(w->Document().Form.text(edit), text);
        QCOMPARE(w->focusWidget(), w->Control(edit));
        QVERIFY(w->findChild<QTabWidget*>("pgcEdit")->currentWidget()->isAncestorOf(w->Control(edit)));
    }

    // A name with a wildcard, as the chooser returns a pattern taken for a name,
    // is never written: the user is told why, and the chooser comes again with
    // the name as typed, to be corrected.
    void saveAsNeverWritesAWildcardName_data() {
        // One row per wildcard character the name check must catch.
        QTest::addColumn<QString>("name");
        QTest::newRow("star") << "*.pir";
        QTest::newRow("question mark") << "unit?.pir";
    }
    void saveAsNeverWritesAWildcardName() {
        QFETCH(QString, name);
        start();
        // Queue, in order: the wildcard name, OK to its message, then a plain name, which gets the
        // suffix.
        dialogs->answerFile(configPath(name));
        dialogs->answerMessage(ResultOk);
        dialogs->answerFile(configPath("unit8"));
        w->MenuAction("mnuFileSaveAs")->trigger();
        QCOMPARE(dialogs->messageTexts(), QStringList{"MESSAGE-NAME_NN_HAS_WILDCARD(" + name + ")"});
        QCOMPARE(dialogs->messages[0].buttons, quint16(ButtonOk));
        QCOMPARE(dialogs->fileRequests.size(), 2);
        // The second chooser proposes the name exactly as typed, wildcard included, for
        // correction.
        QCOMPARE(dialogs->fileRequests[1].request.fileName, name);
        QCOMPARE(dialogs->fileRequests[1].request.folder + u'/', folders->config());
        // Only the default and unit8.pir are in the folder, so no file with a wildcard name was
        // written.
        QCOMPARE(QDir(folders->config()).entryList(QDir::Files),
                 (QStringList{"Default_PIR.pir", "unit8.pir"}));
        QCOMPARE(w->windowTitle(), QStringLiteral("unit8.pir - Detvik"));
        // The open file's name is proposed from now on.
        dialogs->answerFile(QString());
        w->MenuAction("mnuFileSaveAs")->trigger();
        QCOMPARE(dialogs->fileRequests[2].request.fileName, QStringLiteral("unit8.pir"));
    }

    // Every configuration is saved as a .pir file, so that Open lists it; typing
    // the same name in Open finds it again.
    void saveAsGivesEveryNameTheConfigurationSuffix_data() {
        // The suffix is added unless the name already ends in .pir, in any case. A ".pir" inside
        // the name does not count, so "unit7.pir.old" becomes "unit7.pir.old.pir".
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("saved");
        QTest::newRow("no suffix") << "unit7"
                                   << "unit7.pir";
        QTest::newRow("another suffix") << "site 3.unit8"
                                        << "site 3.unit8.pir";
        QTest::newRow("the suffix already") << "unit7.pir"
                                            << "unit7.pir";
        QTest::newRow("the suffix in capitals") << "UNIT7.PIR"
                                                << "UNIT7.PIR";
        QTest::newRow("the suffix inside the name") << "unit7.pir.old"
                                                    << "unit7.pir.old.pir";
    }
    void saveAsGivesEveryNameTheConfigurationSuffix() {
        QFETCH(QString, typed);
        QFETCH(QString, saved);
        start();
        edit();
        dialogs->answerFile(configPath(typed));
        w->MenuAction("mnuFileSaveAs")->trigger();
        QCOMPARE(w->Document().Data.FileName, configPath(saved));
        // Exactly two files: the default and the one just saved, so no file under the typed name
        // was written as well.
        QCOMPARE(QDir(folders->config()).entryList(QDir::Files).contains(saved), true);
        QCOMPARE(QDir(folders->config()).entryList(QDir::Files).size(), 2);
        // New after the save asks nothing and loads the default. The same typed name in Open then
        // finds the saved file, even where the suffix was added.
        w->MenuAction("mnuFileNew")->trigger();
        dialogs->answerFile(configPath(typed));
        w->MenuAction("mnuFileOpen")->trigger();
        QCOMPARE(w->Document().Data.FileName, configPath(saved));
        QCOMPARE(w->Document().Origin, qint32(OriginOpened));
    }

    // Save as onto an existing file, answered No: that file keeps its bytes, and the open file,
    // its title and the target of Save all stay opened.pir.
    void saveAsOntoAnExistingFileAnsweredNoWritesNothing() {
        start();
        const QString opened = put("opened.pir", imageOfType(25));
        dialogs->answerFile(opened);
        w->MenuAction("mnuFileOpen")->trigger();
        edit();
        const QByteArray existing = imageOfType(9);
        const QString other = put("existing.pir", existing);
        dialogs->clear();
        dialogs->answerFile(other);
        // The answer to the overwrite question.
        dialogs->answerMessage(ResultNo);
        w->MenuAction("mnuFileSaveAs")->trigger();
        QCOMPARE(dialogs->messageTexts(),
                 QStringList{"MESSAGE-FILE_NN_EXISTS_DO_YOU_WANT_TO_OVERWRITE(existing.pir)"});
        QCOMPARE(dialogs->messages[0].buttons, quint16(ButtonYes | ButtonNo));
        // Enter keeps the file: No is the default.
        QCOMPARE(dialogs->messages[0].defaultResult, int(ResultNo));
        QCOMPARE(readAll(other), existing);
        QCOMPARE(w->Document().Data.FileName, opened);
        QCOMPARE(w->windowTitle(), QStringLiteral("opened.pir - Detvik"));
        // Save writes to the file that was open before.
        w->MenuAction("mnuFileSave")->trigger();
        // The later Save reaches opened.pir, with the edited bursts number at offset 21.
        QCOMPARE(readAll(opened).at(21), char(w->Document().Form.text("edtPIR_MaxBursts").toInt()));
    }

    // Save as onto a read-only file refuses with an information message. The file keeps its bytes
    // and the origin stays the default.
    void saveAsOntoAReadOnlyFileWritesNothing() {
        start();
        const QByteArray existing = imageOfType(9);
        const QString locked = put("locked.pir", existing);
        // Read permission only, for owner, group and others.
        QFile::setPermissions(locked, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        dialogs->answerFile(locked);
        dialogs->answerMessage(ResultOk);
        w->MenuAction("mnuFileSaveAs")->trigger();
        QCOMPARE(dialogs->messageTexts(), QStringList{"MESSAGE-FILE_IS_READ_ONLY_COULD_NOT_SAVE"});
        QCOMPARE(dialogs->messages[0].kind, int(KindInformation));
        QCOMPARE(readAll(locked), existing);
        QCOMPARE(w->Document().Origin, qint32(OriginDefault));
    }

    // A failed save keeps the configuration counted as changed, so Exit still asks.
    void failedSaveLeavesTheConfigurationUnsaved() {
        start();
        // The folder is removed after the file in it is opened, so the later Save has nowhere to
        // write.
        QDir(folders->config()).mkdir("gone");
        const QString inGone = put("gone/unit.pir", imageOfType(25));
        dialogs->answerFile(inGone);
        w->MenuAction("mnuFileOpen")->trigger();
        edit();
        QVERIFY(QDir(folders->config() + "gone").removeRecursively());
        dialogs->clear();
        dialogs->answerMessage(ResultOk);
        w->MenuAction("mnuFileSave")->trigger();
        // The message gives the path with native separators and the system's reason after a colon.
        // The edit stays unsaved and the origin stays opened.
        QCOMPARE(dialogs->messageTexts(),
                 QStringList{"MESSAGE-COULD_NOT_SAVE_CONFIGURATION\n\n" + QDir::toNativeSeparators(inGone) +
                             ": No such file or directory"});
        QVERIFY(w->IsConfigChanged());
        QCOMPARE(w->Document().Origin, qint32(OriginOpened));
    }

    // A file command that fails shows its fixed message with the file and the
    // reason as a paragraph of details below it, and changes nothing. "@" stands
    // for the configuration folder.
    void fileProblemsShowTheReason_data() {
        // Four failing commands. Each message is the fixed text, a blank line, then the file and
        // the reason.
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("message");
        QTest::newRow("Save into a folder that went away")
            << "save"
            << "MESSAGE-COULD_NOT_SAVE_CONFIGURATION\n\n@gone/unit.pir: No such file or directory";
        QTest::newRow("Save as below a file")
            << "saveAs"
            << "MESSAGE-COULD_NOT_SAVE_CONFIGURATION\n\n@blocker/unit.pir: Not a directory";
        QTest::newRow("New from a default too short") << "new"
                                                      << "MESSAGE-COULD_NOT_LOAD_SELECTED_CONFIGURATION\n\n@"
                                                         "Default_PIR.pir: REASON-FILE_TOO_SHORT_NN(100)";
        QTest::newRow("Open a file too short")
            << "open"
            << "MESSAGE-COULD_NOT_LOAD_SELECTED_CONFIGURATION\n\n@short.pir: REASON-FILE_TOO_SHORT_NN(60)";
    }
    void fileProblemsShowTheReason() {
        QFETCH(QString, command);
        QFETCH(QString, message);
        start();
        // blocker is a plain file, so blocker/unit.pir asks for a folder below a file.
        put("blocker", "not a folder");
        QVERIFY(QDir(folders->config()).mkdir("gone"));
        const QString inGone = put("gone/unit.pir", imageOfType(25));
        // A 60-byte file for the Open row.
        put("short.pir", imageOfType(25, 60));
        // Only the Save row opens the file in gone and then removes the folder, so that Save has
        // an open file to fail on.
        if (command == "save") {
            dialogs->answerFile(inGone);
            w->MenuAction("mnuFileOpen")->trigger();
            QVERIFY(QDir(folders->config() + "gone").removeRecursively());
        }
        edit();
        // Taken after the edit. Only the load rows compare the image with it, as the comment
        // further down explains.
        const QByteArray shown(reinterpret_cast<const char*>(w->Document().Data.Image), 256);
        const QString fileBefore = w->Document().Data.FileName;
        // The New row replaces the default with a 100-byte file after start-up, so the reload
        // fails.
        if (command == "new")
            put("Default_PIR.pir", imageOfType(25, 100));
        dialogs->clear();
        // New asks about the unsaved edit first. No goes on to the failing load.
        if (command == "new")
            dialogs->answerMessage(ResultNo); // the edit is not to be saved
        if (command == "saveAs")
            dialogs->answerFile(configPath("blocker/unit.pir"));
        if (command == "open")
            dialogs->answerFile(configPath("short.pir"));
        // OK for the error message, which every row expects.
        dialogs->answerMessage(ResultOk);
        const QString action = command == "save"     ? "mnuFileSave"
                               : command == "saveAs" ? "mnuFileSaveAs"
                               : command == "new"    ? "mnuFileNew"
                                                     : "mnuFileOpen";
        w->MenuAction(action)->trigger();
        // The last message is checked because the New row shows the save question before the
        // error.
        const QStringList texts = dialogs->messageTexts();
        // On failure this reports how many choosers were shown, which helps tell where the command
        // stopped.
        QVERIFY2(!texts.isEmpty(),
                 qPrintable(QString::number(dialogs->fileRequests.size()) + " choosers, no message"));
        QCOMPARE(texts.last(), message.replace("@", QDir::toNativeSeparators(folders->config())));
        QCOMPARE(dialogs->messages.last().kind, int(KindError));
        // A failed load leaves the image as it was (a save has encoded the edit into it).
        if (command == "new" || command == "open")
            QCOMPARE(QByteArray(reinterpret_cast<const char*>(w->Document().Data.Image), 256), shown);
        // Every failure leaves the open file's name unchanged and the edit unsaved.
        QCOMPARE(w->Document().Data.FileName, fileBefore);
        QVERIFY(w->IsConfigChanged());
    }

    // Exit with no edit closes without asking. On closing, the open and save folder is written to
    // the settings.
    void exitAsksOnlyAfterEdits() {
        start();
        w->MenuAction("mnuFileExit")->trigger();
        QVERIFY(dialogs->messages.isEmpty());
        QVERIFY(!w->isVisible());
        QCOMPARE(iniValue(*folders, DetvikSettings::Key::OpenSaveDirectory), folders->config());
    }

    void exitWithEditsAsks_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closed");
        // The close-box row uses the Cancel answer, like the cancel row.
        QTest::newRow("no") << int(ResultNo) << true;
        QTest::newRow("cancel") << int(ResultCancel) << false;
        QTest::newRow("close box") << int(ResultCancel) << false;
    }
    // The setting is empty exactly when the window stayed open, so it is written only when the
    // program really closes.
    void exitWithEditsAsks() {
        QFETCH(int, answer);
        QFETCH(bool, closed);
        start();
        edit();
        dialogs->answerMessage(answer);
        w->MenuAction("mnuFileExit")->trigger();
        QCOMPARE(dialogs->messageTexts(), QStringList{"MESSAGE-DO_YOU_WANT_TO_SAVE_CHANGES"});
        QCOMPARE(dialogs->messages[0].buttons, quint16(ButtonYes | ButtonNo | ButtonCancel));
        QCOMPARE(!w->isVisible(), closed);
        QCOMPARE(iniValue(*folders, DetvikSettings::Key::OpenSaveDirectory).isEmpty(), !closed);
    }

    // After Save as the changed state is compared with the saved snapshot, so Exit closes without
    // a question.
    void exitComparesWithTheLastSnapshot() {
        start();
        edit();
        dialogs->answerFile(configPath("saved.pir"));
        w->MenuAction("mnuFileSaveAs")->trigger();
        dialogs->clear();
        w->MenuAction("mnuFileExit")->trigger();
        QVERIFY(dialogs->messages.isEmpty());
        QVERIFY(!w->isVisible());
    }

    // Yes, then the save chooser cancelled: the window stays open with the edit.
    void exitStopsWhenTheSaveItAskedForDoesNotHappen() {
        start();
        edit();
        // Yes, then an empty chooser answer: the save is cancelled, so the window stays open with
        // the edit.
        dialogs->answerMessage(ResultYes);
        dialogs->answerFile(QString());
        w->MenuAction("mnuFileExit")->trigger();
        QVERIFY(w->isVisible());
        QVERIFY(w->IsConfigChanged());
        // Yes and a completed save ends the program.
        dialogs->answerMessage(ResultYes);
        dialogs->answerFile(configPath("kept.pir"));
        w->MenuAction("mnuFileExit")->trigger();
        QVERIFY(!w->isVisible());
        QVERIFY(QFileInfo::exists(configPath("kept.pir")));
    }

    // close() returns false when Cancel refuses the close, and true after No. The question is
    // asked once per attempt, two in all.
    void closingTheWindowAsksAndMayBeRefused() {
        start();
        edit();
        dialogs->answerMessage(ResultCancel);
        QVERIFY(!w->close());
        QVERIFY(w->isVisible());
        dialogs->answerMessage(ResultNo);
        QVERIFY(w->close());
        QCOMPARE(dialogs->messages.size(), 2);
    }

    // Change default config sets and stores a valid type-9 file as the default but does not load
    // it. Offset 122 still holds the shipped 25.
    void changeDefaultConfigAcceptsAValidType() {
        start();
        const QString type9 = put("type9.pir", imageOfType(9));
        dialogs->answerFile(type9);
        w->MenuAction("mnuFileChangeDefaultConfig")->trigger();
        QVERIFY(dialogs->messages.isEmpty()); // the current default exists
        QCOMPARE(w->DefaultConfigPath(), type9);
        QCOMPARE(iniValue(*folders, DetvikSettings::Key::DefaultPirConfig), type9);
        QCOMPARE(w->StatusText(), QStringLiteral("STATUS-NEW_DEFAULT_CONFIG_IS_NOW_NN(type9.pir)"));
        // Not loaded by this command.
        QCOMPARE(w->Document().Data.Image[122], quint8(25));
    }

    // A changed default serves every New of this run; the next start goes back
    // to the configuration folder's own default.
    void changedDefaultLastsUntilTheProgramEnds() {
        // The changed default is used by New in this run.
        start();
        const QString type9 = put("type9.pir", imageOfType(9));
        dialogs->answerFile(type9);
        w->MenuAction("mnuFileChangeDefaultConfig")->trigger();
        w->MenuAction("mnuFileNew")->trigger();
        QCOMPARE(w->Document().Data.Image[122], quint8(9));
        QCOMPARE(w->StatusText(), QStringLiteral("STATUS-CONFIGURATION_NN_LOADED(type9.pir)"));

        // The window is destroyed and a new one started. Both the window and the settings then
        // point again at the configuration folder's Default_PIR.pir.
        w.reset();
        start();
        QCOMPARE(w->DefaultConfigPath(), configPath("Default_PIR.pir"));
        QCOMPARE(iniValue(*folders, DetvikSettings::Key::DefaultPirConfig), configPath("Default_PIR.pir"));
        QCOMPARE(w->Document().Data.Image[122], quint8(25));
        QCOMPARE(w->StatusText(), QStringLiteral("STATUS-CONFIGURATION_NN_LOADED(Default_PIR.pir)"));
    }

    void changeDefaultConfigWithAWrongType_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("choosers");
        // Cancel ends the command after one chooser. Yes shows the chooser again, and its empty
        // answer cancels it.
        QTest::newRow("cancel") << int(ResultCancel) << 1;
        QTest::newRow("yes shows the chooser again") << int(ResultYes) << 2;
    }
    void changeDefaultConfigWithAWrongType() {
        QFETCH(int, answer);
        QFETCH(int, choosers);
        start();
        const QString before = w->DefaultConfigPath();
        dialogs->answerFile(put("type7.pir", imageOfType(7)));
        dialogs->answerMessage(answer);
        if (choosers == 2)
            dialogs->answerFile(QString());
        // A status of "old" is set so the check can show that the failed command cleared it.
        w->SetStatusText("old");
        w->MenuAction("mnuFileChangeDefaultConfig")->trigger();
        // The error offers Yes and Cancel. After either answer the default is unchanged and the
        // status is empty.
        QCOMPARE(dialogs->messageTexts(),
                 QStringList{"MESSAGE-ERROR_SELECTED_CONFIG_FILE_NN_IS_INCORRECT_TYPE(type7.pir)"});
        QCOMPARE(dialogs->messages[0].kind, int(KindError));
        QCOMPARE(dialogs->messages[0].buttons, quint16(ButtonYes | ButtonCancel));
        QCOMPARE(dialogs->fileRequests.size(), choosers);
        QCOMPARE(w->DefaultConfigPath(), before);
        QCOMPARE(w->StatusText(), QString());
    }

    // A 100-byte file makes the chooser come again, proposing that name. The empty second answer
    // cancels it, and the default stays as it was.
    void changeDefaultConfigWithAShortFileThenCancel() {
        start();
        const QString before = w->DefaultConfigPath();
        dialogs->answerFile(put("short.pir", imageOfType(9, 100)));
        dialogs->answerFile(QString());
        w->MenuAction("mnuFileChangeDefaultConfig")->trigger();
        QCOMPARE(dialogs->fileRequests.size(), 2); // the chooser came again, then was cancelled
        QCOMPARE(dialogs->fileRequests[1].request.fileName, QStringLiteral("short.pir"));
        QCOMPARE(w->DefaultConfigPath(), before);
    }

    // With no valid image loaded, the command shows no message and no chooser.
    void changeDefaultConfigDoesNothingWithAnInvalidImage() {
        start(false);
        w->MenuAction("mnuFileChangeDefaultConfig")->trigger();
        QVERIFY(dialogs->messages.isEmpty());
        QVERIFY(dialogs->fileRequests.isEmpty());
    }

    // Typing real keys into the bursts field, with Save, New and a reopen, shows that the typed 9
    // reached the file. New asks nothing after the save, and no message answer is queued in this
    // test.
    void openEditSaveAndReopenShowsTheEdit() {
        start();
        const QString unit = put("unit.pir", imageOfType(25));
        dialogs->answerFile(unit);
        w->MenuAction("mnuFileOpen")->trigger();
        QLineEdit* bursts = w->Edit("edtPIR_MaxBursts");
        bursts->setFocus();
        bursts->selectAll();
        QTest::keyClicks(bursts, "9");
        w->MenuAction("mnuFileSave")->trigger();
        // Saved: New asks nothing.
        w->MenuAction("mnuFileNew")->trigger();
        QCOMPARE(bursts->text(), QStringLiteral("3"));
        dialogs->answerFile(unit);
        w->MenuAction("mnuFileOpen")->trigger();
        QCOMPARE(bursts->text(), QStringLiteral("9"));
        // The scripted dialogs' unexpected count must stay zero through the whole sequence.
        QCOMPARE(dialogs->unexpected, 0);
    }
};

// QTEST_MAIN creates the application and runs each private slot in order, with init and cleanup
// around each. The moc include is needed because this .cpp declares a Q_OBJECT class.
QTEST_MAIN(TestFileCommands)
#include "test_file_commands.moc"
