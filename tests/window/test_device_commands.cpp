// Read from device, Write to device and the About box, driven through the main
// window against the simulated KOB on a virtual clock, with every modal window
// answered in advance.
#include "CommTestSupport.h"
#include "TestFiles.h"
#include "ThreadWatchingKobDriver.h"
#include "UnpluggingKobDriver.h"
#include "WindowFixture.h"
#include "about/About.h"
#include "accessibility/StatusNotice.h"
#include "comm/SerialKobDriver.h"
#include "dialogs/ComWait.h"
#include "dialogs/SelectDevice.h"
#include "dialogs/WindowPlacement.h"
#include "params/ParamCodec.h"
#include "params/ParamMap.h"
#include "register/Register.h"
#include "window/Compare.h"
#include "window/History.h"
#include "window/RegisterWindow.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QTreeWidget>

using namespace fixture;

namespace {

const char* const CommonTexts = "MESSAGE-KOB_NOT_FOUND=No KOB\n"
                                "MESSAGE-KOB_IN_USE_NN=KOB at %s in use\n"
                                "MESSAGE-PLEASE_UPGRADE_KOB_FIRMWARE=Upgrade the KOB\n"
                                "MESSAGE-INVALID_PRODUCT_TYPE_NN=Unknown product type %s\n"
                                "CAPTION-CONFIRMATION=Confirm\n";

const char* const DeviceSections =
    "[COMMUNICATION]\n"
    "TITLE-READ_FROM_DEVICE=Read title\n"
    "TITLE-WRITE_TO_DEVICE=Write title\n"
    "GROUP-DEVICE_INFORMATION=Device information\n"
    "LABEL-DEVICE_SERIAL_NUMBER=Serial number\n"
    "BUTTON-READ=Read\n"
    "BUTTON-WRITE=Write\n"
    "MEMO-INSTRUCTIONS=Type the serial number~then press %s.\n"
    "STATUS-READING_FROM_DEVICE_WITH_SERIAL_NUMBER_NN=Reading from %s\n"
    "STATUS-WRITING_TO_DEVICE_WITH_SERIAL_NUMBER_NN=Writing to %s\n"
    "STATUS-DEVICE_NNNN_READ_OK=Device %s read\n"
    "STATUS-DEVICE_NNNN_WRITE_OK=Device %s written\n"
    "MESSAGE-READ_WRITE_TIMEOUT=No answer from %s\n"
    "MESSAGE-ERROR_A_TOTAL_OF_NN_PARAMETERS_WAS_NOT_READ=%s not read\n"
    "MESSAGE-ERROR_A_TOTAL_OF_NN_PARAMETERS_WAS_NOT_WRITTEN=%s not written\n"
    "MESSAGE-DO_YOU_WANT_TO_CHANGE_ID_CODE_FROM_XXXX_TO_YYYY=Change the id code from %0:s to %1:s?\n"
    "STATUS-SAVING_CURRENT_CONFIGURATION=Keeping the old configuration\n"
    "STATUS-VERIFYING_DEVICE_WITH_SERIAL_NUMBER_NN=Checking %s\n"
    "MESSAGE-VERIFY_FAILED_NN_AT_NN=%0:s holds other bytes at %1:s\n"
    "MESSAGE-VERIFY_FAILED_NN_AT_NN_AND_NN_MORE=%0:s holds other bytes at %1:s and %2:s more\n"
    "MESSAGE-CURRENT_CONFIGURATION_NOT_SAVED_NN=Nothing written to %s\n"
    "MESSAGE-HISTORY_NOT_SAVED_IN_NN=History in %s\n"
    "MESSAGE-READ_NOT_KEPT_IN_HISTORY_NN=%s read but not kept\n"
    "MESSAGE-WRITTEN_BUT_NOT_VERIFIED_NN=%s written but not checked\n"
    "MESSAGE-PRODUCT_TYPE_OF_DEVICE_NN_IS_NN_NOT_NN=%0:s is of type %1:s, not %2:s\n"
    "LABEL-NO_KOB_CONNECTED=Plug the KOB in\n"
    "STATUS-KOB_CONNECTED=KOB here\n"
    "STATUS-KOB_CONNECTED_AT_NN=KOB at %s\n"
    "STATUS-NO_KOB_CONNECTED=No KOB here\n"
    "STATUS-KOB_SIMULATED=Simulated KOB\n"
    "MESSAGE-WRITE_INTERRUPTED_PARTLY_WRITTEN_NN=%s may hold part of the write; write again\n"
    "MESSAGE-BEFORE_WRITE_KEPT_AS_NN=Kept before as %s\n"
    "TITLE-SAVE_TRACE=Save trace\n"
    "FILTER-TRACE_FILE=Trace\n"
    "STATUS-TRACE_SAVED_NN=Trace saved in %s\n"
    "MESSAGE-TRACE_NOT_SAVED_NN=Trace not saved in %s\n"
    "MESSAGE-NO_TRACE_YET=No trace yet\n"
    "TEXT-PHASE_READING=reading\n"
    "TEXT-PHASE_KEEPING_CURRENT=keeping\n"
    "TEXT-PHASE_WRITING=writing\n"
    "TEXT-PHASE_VERIFYING=checking\n"
    "TEXT-PROGRESS_NN_NN_OF_NN=%0:s %1:s/%2:s\n"
    "STATUS-UNIT_ID_CODE_QUESTION_NN=Question about %s\n"
    "[HISTORY]\n"
    "MESSAGE-CANNOT_SHOW_NN_OF_PRODUCT_TYPE_NN=%0:s holds product type %1:s\n"
    "TITLE-HISTORY=History\n"
    "TEXT-KIND_READ=read\n"
    "TEXT-KIND_BEFORE_WRITE=before write\n"
    "TEXT-KIND_READ_BACK=read back\n"
    "TEXT-FILE_NN=File %s\n"
    "[HELP-ABOUT]\n"
    "FORM-CAPTION_ABOUT=About this program\n"
    "TEXT-KOB_INFO=KOB:\n"
    "TEXT-NOT_FOUND=not found\n"
    "MEMO-CONTACT=Tarv Electronics~Service~www.example.com\n";

QByteArray deviceLanguage() {
    QByteArray text = languageText("EN", englishLists(), {});
    text.replace("[COMMON]\n", QByteArray("[COMMON]\n") + CommonTexts);
    return text + DeviceSections;
}

// The configuration the window shows before a command: detector 0x5678's, with
// unit id code 4321 and a motion time window of 7 seconds.
std::array<quint8, 256> startImage() {
    auto image = SimulatedKob::typicalMemory(0x5678, 25);
    image[16] = 0x43;
    image[17] = 0x21;
    image[ParamMap::MotionTimeWindow] = 7;
    return image;
}

// The state of the windows, seen each time the link let the windows process events.
struct BusySample {
    bool mainEnabled;
    bool waitShown;
    QString waitText;
    QPoint waitPos;
    bool hourglass;
    QString progress; // the phase and count under the wait window's text, while its bar shows
};

// A block request the KOB received: direction, start address and length.
struct Block {
    bool write;
    int address;
    int length;
    bool operator==(const Block& other) const = default;
};

} // namespace

Q_DECLARE_METATYPE(Block)

namespace QTest {
template <> char* toString(const Block& block) {
    return qstrdup(QStringLiteral("%1 %2+%3")
                       .arg(block.write ? "write" : "read")
                       .arg(block.address)
                       .arg(block.length)
                       .toLatin1()
                       .constData());
}
} // namespace QTest

// The time the history's entries are named by.
const QDateTime FirstSecond(QDate(2026, 3, 15), QTime(10, 15, 0));

// A main window on temporary folders with its three companion windows, whose KOB
// is simulated on a virtual clock; the history's clock stands still until a test moves it.
struct DeviceWindow {
    Folders folders;
    ScriptedDialogs dialogs;
    QDateTime now = FirstSecond;
    std::unique_ptr<TfrmEdit> window;
    std::unique_ptr<CompanionWindows> companions;
    TfrmSelectDevice* selectDevice = nullptr;
    TfrmWait* wait = nullptr;
    TfrmAbout* about = nullptr;

    VirtualKobClock clock;
    std::shared_ptr<SimulatedKob> kob = std::make_shared<SimulatedKob>();
    std::shared_ptr<SimulatedKobDriver> driver = std::make_shared<SimulatedKobDriver>(kob, clock);
    // The driver the window's link uses: the simulated KOB's, watched for calls on
    // the window's thread, with a look at the window during each wait.
    std::shared_ptr<ThreadWatchingKobDriver> watched = std::make_shared<ThreadWatchingKobDriver>(driver);

    // What the select-device dialog is answered with; an empty entry cancels it.
    QString entry = QStringLiteral("4660");
    // Runs on the window's thread during each wait for the KOB in a session.
    std::function<void()> duringSession;
    int dialogUses = 0;
    QString dialogTitle;
    QList<BusySample> samples;

    explicit DeviceWindow(const QStringList& arguments = {}) {
        writeFile(folders.data() + "English-1033.lang", deviceLanguage());
        window = makeWindow(folders, dialogs, arguments, noInstallCode, [this] { return now; });
        companions = std::make_unique<CompanionWindows>(*window);
        selectDevice = companions->selectDevice.get();
        wait = companions->wait.get();
        about = companions->about.get();
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));

        kob->loadDefaultDetectors();
        watched->duringWait = [this] { sample(); };
        window->Link().setDriver(watched);
        selectDevice->setModalHook([this](TfrmSelectDevice& dialog) {
            ++dialogUses;
            dialogTitle = dialog.windowTitle();
            if (entry.isEmpty()) {
                dialog.reject();
            } else {
                dialog.edtSerialNumber->setText(entry);
                dialog.btnWriteOrReadClick();
            }
            return dialog.result();
        });
        show(startImage());
    }

    void show(const std::array<quint8, 256>& image) {
        std::copy(image.begin(), image.end(), window->Document().Data.Image);
        QCOMPARE(ConvertMemoryToForm(window->Document().Data.Image, window->Document().Form,
                                     window->Document().Lists),
                 ConvertSuccess);
        window->Document().Form.cbbxPIR_ActiveMode_ReadChange();
        window->Document().Form.cbbxPIR_ActiveModeChange();
        // As a file shows it: nothing unsaved that a read would ask about.
        window->Document().Data.TakeSnapshot();
    }

    void sample() {
        if (duringSession)
            duringSession();
        const QCursor* cursor = QApplication::overrideCursor();
        const BusySample now{window->isEnabled(),
                             wait->isVisible(),
                             wait->lblInformation->text(),
                             wait->pos(),
                             cursor && cursor->shape() == Qt::WaitCursor,
                             wait->pbWait->isVisibleTo(wait) ? wait->lblProgress->text() : QString()};
        if (samples.isEmpty() || samples.last().mainEnabled != now.mainEnabled ||
            samples.last().waitShown != now.waitShown || samples.last().waitText != now.waitText ||
            samples.last().progress != now.progress)
            samples.append(now);
    }

    QString text(const char* control) const { return window->Document().Form.text(QLatin1String(control)); }
    QString status() const { return window->StatusText(); }

    QList<Block> blocks() const {
        QList<Block> list;
        for (const QByteArray& payload : kob->payloads) {
            if (payload.size() >= 19 && payload.startsWith('Q'))
                list.append({payload.mid(11, 2) == "01", payload.mid(13, 4).toInt(nullptr, 16),
                             payload.mid(17, 2).toInt(nullptr, 16)});
        }
        return list;
    }
    QList<Block> writes() const {
        QList<Block> list;
        for (const Block& block : blocks())
            if (block.write)
                list.append(block);
        return list;
    }

    QString historyEntry(const QString& name) const {
        return folders.config() + "History/1900001234/" + name;
    }
    // The progress the wait window showed during the sessions, each once as it changed.
    QStringList progressTexts() const {
        QStringList texts;
        for (const BusySample& s : samples)
            if (texts.isEmpty() || texts.last() != s.progress)
                texts.append(s.progress);
        return texts;
    }
    // The texts the wait window showed, each once as it changed.
    QStringList waitTexts() const {
        QStringList texts;
        for (const BusySample& s : samples)
            if (texts.isEmpty() || texts.last() != s.waitText)
                texts.append(s.waitText);
        return texts;
    }
    void setChecked(const char* action, bool on) {
        if (window->MenuAction(action)->isChecked() != on)
            window->MenuAction(action)->trigger();
    }

    // The window's state once a command is over: enabled, no wait window, normal cursor.
    void verifyIdle() const {
        QVERIFY(window->isEnabled());
        QVERIFY(!wait->isVisible());
        QVERIFY(!QApplication::overrideCursor());
    }

    // Where a window goes over the main window: centred by its outer frame (which,
    // before it is first shown, is taken to be the main window's).
    QPoint centred(const QWidget* over) const {
        const QRect main = window->frameGeometry();
        const QSize size = over->size().grownBy(WindowFrame(over, window.get()));
        return {main.left() + (main.width() - size.width()) / 2,
                main.top() + (main.height() - size.height()) / 2};
    }
};

class TestDeviceCommands : public QObject {
    Q_OBJECT

private slots:
    void transfers_neverCallTheDriverOnTheWindowThread();
    void read_showsTheDetectorAndMarksTheOrigin();
    void read_isRecordedAndAnUnreachableRegisterOnlyWaits();
    void registerWindow_opensOrComparesARecordedRead_data();
    void registerWindow_opensOrComparesARecordedRead();
    void registerWindow_aServerOutOfReachNeverStallsTheWindow();
    void read_failureLeavesWindowAndImageAsTheyWere_data();
    void read_failureLeavesWindowAndImageAsTheyWere();
    void read_unknownProductTypeChangesNothingButIsKept();
    void save_afterAReadProposesTheDetectorsName();
    void read_serialNumberEntry_data();
    void read_serialNumberEntry();
    void read_withUnsavedChangesAsksFirst_data();
    void read_withUnsavedChangesAsksFirst();
    void read_afterAnUnchangedReadAsksNothing();
    void read_cancelledInTheDialogDoesNothing();
    void read_closingTheWindowWaitsForTheRead();
    void commands_withAnUnknownProductType();

    void prepareSelectDevice_setsTheTextsForTheCommand();
    void prepareSelectDevice_bandChoiceInServiceView();

    void write_unitIdQuestion_data();
    void write_unitIdQuestion();
    void write_optionalRowsOnlyWhenShown_data();
    void write_optionalRowsOnlyWhenShown();
    void write_withoutUnitIdCodeAsksNothing();
    void write_failedFirstReadWritesNothing_data();
    void write_failedFirstReadWritesNothing();
    void write_kobLostAfterTheFirstReadIsReported();
    void write_kobPulledOutWhileWriting_saysItMayBePartlyWritten();
    void write_showsEachStepAndKeepsTheOldConfiguration();
    void write_verifyAfterWrite_data();
    void write_verifyAfterWrite();
    void settings_comeFromDetvikIniAndGoBack_data();
    void settings_comeFromDetvikIniAndGoBack();
    void withoutHistory_nothingIsKept();
    void history_openTheOlderEntryAndWriteItBack();
    void historyWindow_keyboard();
    void read_endsTheComparison();
    void transferEnding_returnsTheFocusAndSpeaksTheOutcome_data();
    void transferEnding_returnsTheFocusAndSpeaksTheOutcome();
    void write_encodingErrorStopsBeforeTheDialog();

    void about_showsTheKobIdentification_data();
    void about_showsTheKobIdentification();

    void trainingMode_usesTheSimulatedKob_data();
    void trainingMode_usesTheSimulatedKob();
    void trainingMode_saysSoAndKeepsItsOwnHistory_data();
    void trainingMode_saysSoAndKeepsItsOwnHistory();
    void write_detectorOfAnotherProductType();
    void serialDriver_takesTheKobPortSetting();

    void kobPresence_inTheStatusBar();
    void kobPresence_notLookedForDuringATransfer();
    void selectDevice_saysWhenNoKobIsConnected_data();
    void selectDevice_saysWhenNoKobIsConnected();
    void saveTrace_beforeAnyTransfer();
    void saveTrace_ofTheLastTransfer_data();
    void saveTrace_ofTheLastTransfer();
    void saveTrace_target_data();
    void saveTrace_target();
};

void TestDeviceCommands::read_showsTheDetectorAndMarksTheOrigin() {
    DeviceWindow w;
    QCOMPARE(w.text("edtPIR_UnitIdCode"), QStringLiteral("4321"));
    w.window->mnuCommReadFromDeviceClick();

    QCOMPARE(w.dialogUses, 1);
    QCOMPARE(w.dialogTitle, QStringLiteral("Read title"));
    QCOMPARE(w.text("edtPIR_UnitIdCode"), QStringLiteral("1234"));
    QCOMPARE(w.text("edtPIR_MotionTimeWindow"), QStringLiteral("5"));
    QCOMPARE(w.text("edtPIR_SerialNumber"), QStringLiteral("1900001234"));
    QCOMPARE(w.window->Edit(QStringLiteral("edtPIR_UnitIdCode"))->text(), QStringLiteral("1234"));
    QCOMPARE(w.status(), QStringLiteral("Device 4660 read"));
    QCOMPARE(w.window->Document().Origin, qint32(OriginDevice));
    QCOMPARE(w.window->windowTitle(), QStringLiteral("EN FORM_CAPTION-READ_FROM_DEVICE - Detvik"));
    QVERIFY(w.dialogs.messages.isEmpty());
    // A configuration from a detector counts as unsaved.
    QVERIFY(!std::equal(w.window->Document().Data.Image, w.window->Document().Data.Image + 256,
                        w.window->Document().Data.SavedImage));

    // Four runs read, in a busy window that kept processing events.
    QCOMPARE(w.blocks(), (QList<Block>{{false, 0, 32}, {false, 32, 32}, {false, 64, 3}, {false, 112, 25}}));
    QVERIFY(!w.samples.isEmpty());
    for (const BusySample& s : w.samples) {
        QVERIFY(!s.mainEnabled);
        QVERIFY(s.waitShown);
        QVERIFY(s.hourglass);
        QCOMPARE(s.waitText, QStringLiteral("Reading from 4660"));
        QCOMPARE(s.waitPos, w.centred(w.wait));
    }
    // The bar moved as each run arrived; it ended full.
    QCOMPARE(w.progressTexts(), (QStringList{"reading 0/4", "reading 1/4", "reading 2/4", "reading 3/4"}));
    QCOMPARE(w.wait->pbWait->value(), 4);
    QCOMPARE(w.wait->pbWait->maximum(), 4);
    w.verifyIdle();
}

// Each read is recorded in the register with what it brought; a register that
// cannot be reached changes nothing of the read: its event waits in the outbox, and
// the status bar says so until the register takes it with the next transfer.
void TestDeviceCommands::read_isRecordedAndAnUnreachableRegisterOnlyWaits() {
    DeviceWindow w;
    QVERIFY(w.window->WriteSetting(DetvikSettings::Key::RegisterUrl,
                                   QStringLiteral("postgresql://tech@127.0.0.1:1/detvik?connect_timeout=2")));
    w.window->mnuCommReadFromDeviceClick();
    QCOMPARE(w.text("edtPIR_SerialNumber"), QStringLiteral("1900001234"));
    QCOMPARE(w.status(), QStringLiteral("Device 4660 read"));
    QVERIFY(w.dialogs.messages.isEmpty());
    auto* notice = w.window->findChild<QLabel*>(QStringLiteral("lblRegisterNotice"));
    QVERIFY(notice);
    QVERIFY(notice->isVisible());
    // (The test's language names its keys.)
    QVERIFY2(notice->text().contains(QLatin1String("STATUS-NN_EVENTS_WAIT")), qPrintable(notice->text()));
    QVERIFY(notice->toolTip().contains(QLatin1String("MESSAGE-REGISTER_NN_NOT_OPENED_NN")));
    QCOMPARE(notice->accessibleName(), notice->text());
    QVERIFY(!QFile::exists(w.folders.config() + "Register.sqlite"));

    // A new start with the register in the configuration folder: the waiting read
    // goes there with the next one.
    auto second = std::make_unique<DeviceWindow>();
    Register reg;
    const QString file = second->folders.config() + "Register.sqlite";
    QVERIFY(QFile::copy(w.folders.config() + "Register-outbox.sqlite",
                        second->folders.config() + "Register-outbox.sqlite"));
    second->window->mnuCommReadFromDeviceClick();
    auto* secondNotice = second->window->findChild<QLabel*>(QStringLiteral("lblRegisterNotice"));
    QVERIFY(!secondNotice || secondNotice->isHidden());
    QVERIFY(reg.open(std::get<RegisterLocation>(ParseRegisterLocation(file, QString()))));
    const auto events = reg.events({});
    QVERIFY(events);
    QCOMPARE(events->size(), 2);
    for (const RegisterEvent& e : *events) {
        QCOMPARE(e.serial, QStringLiteral("1900001234"));
        QCOMPARE(e.kind, RegisterEventKind::Read);
        QCOMPARE(e.outcome, QStringLiteral("done"));
        QCOMPARE(e.sha256().size(), 64);
        QVERIFY(QFileInfo(e.historyEntry).isAbsolute());
    }
}

namespace {

// Runs `use` on the register window once File > Register... has shown it.
void whenRegisterWindowShown(TfrmEdit& window, const std::function<void(TfrmRegister&)>& use) {
    auto* poll = new QTimer(&window);
    QObject::connect(poll, &QTimer::timeout, &window, [&window, poll, use] {
        auto* shown = window.findChild<TfrmRegister*>();
        if (!shown || !shown->isVisible())
            return;
        poll->deleteLater();
        poll->stop();
        use(*shown);
    });
    poll->start(10);
}

} // namespace

// A configuration the register holds opens on the window as the file it was kept
// as, or is compared with the one shown, which stays.
void TestDeviceCommands::registerWindow_opensOrComparesARecordedRead_data() {
    QTest::addColumn<bool>("compare");
    QTest::newRow("open") << false;
    QTest::newRow("compare") << true;
}

void TestDeviceCommands::registerWindow_opensOrComparesARecordedRead() {
    QFETCH(bool, compare);
    DeviceWindow w;
    w.window->mnuCommReadFromDeviceClick();
    QCOMPARE(w.text("edtPIR_SerialNumber"), QStringLiteral("1900001234"));
    Register reg;
    QVERIFY(reg.open(std::get<RegisterLocation>(
        ParseRegisterLocation(w.folders.config() + "Register.sqlite", QString()))));
    const auto events = reg.events({});
    QVERIFY(events && events->size() == 1);
    const QString entry = events->first().historyEntry;
    QVERIFY(QFileInfo(entry).isFile());

    w.show(startImage());
    const QString shownSerial = w.text("edtPIR_SerialNumber");
    QVERIFY(shownSerial != QStringLiteral("1900001234"));
    w.window->CompareWindow().setModalHook([](TfrmCompare& c) {
        c.reject();
        return c.result();
    });
    bool shown = false;
    whenRegisterWindowShown(*w.window, [&](TfrmRegister& registerWindow) {
        shown = true;
        QPushButton* button = compare ? registerWindow.btnCompare : registerWindow.btnOpen;
        QVERIFY(button->isEnabled());
        button->click();
    });
    w.window->mnuFileRegisterClick();
    QVERIFY(shown);
    QVERIFY2(w.dialogs.messages.isEmpty(), qPrintable(w.dialogs.messageTexts().join(u'|')));
    if (compare) {
        QCOMPARE(w.text("edtPIR_SerialNumber"), shownSerial);
        QVERIFY(!w.window->Compare().Marks().isEmpty());
    } else {
        QCOMPARE(w.text("edtPIR_SerialNumber"), QStringLiteral("1900001234"));
        QCOMPARE(w.window->Document().Origin, qint32(OriginOpened));
        QCOMPARE(w.window->Document().Data.FileName, entry);
    }
}

// A server that takes the connection and never answers: File > Register waits out
// the connection time-out off the window's thread, which goes on turning, and then
// says why the register could not be opened.
void TestDeviceCommands::registerWindow_aServerOutOfReachNeverStallsTheWindow() {
    QTcpServer silent;
    QVERIFY(silent.listen(QHostAddress::LocalHost));
    QList<QTcpSocket*> held;
    connect(&silent, &QTcpServer::newConnection, &silent, [&] {
        while (QTcpSocket* socket = silent.nextPendingConnection())
            held.append(socket);
    });
    DeviceWindow w(
        {QStringLiteral("--register"),
         QStringLiteral("postgresql://tech@127.0.0.1:%1/detvik?connect_timeout=2").arg(silent.serverPort())});
    w.dialogs.clear();
    w.dialogs.answerMessage(Dialog::ResultOk);
    QElapsedTimer clock;
    qint64 longestGap = 0;
    qint64 last = 0;
    QTimer ticks;
    connect(&ticks, &QTimer::timeout, &ticks, [&] {
        longestGap = qMax(longestGap, clock.elapsed() - last);
        last = clock.elapsed();
    });
    clock.start();
    ticks.start(20);
    w.window->mnuFileRegisterClick();
    ticks.stop();
    longestGap = qMax(longestGap, clock.elapsed() - last);
    QVERIFY2(clock.elapsed() >= 1500, "the server was expected to hold the connection until its time-out");
    QVERIFY2(longestGap < 1000,
             qPrintable(QStringLiteral("the window stood still for %1 ms").arg(longestGap)));
    QCOMPARE(w.dialogs.messages.size(), 1);
    QVERIFY2(w.dialogs.messages.first().text.contains(QLatin1String("MESSAGE-REGISTER_NN_NOT_OPENED_NN")),
             qPrintable(w.dialogs.messages.first().text));
    QVERIFY(!w.window->findChild<TfrmRegister*>());
}

void TestDeviceCommands::read_failureLeavesWindowAndImageAsTheyWere_data() {
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("message");
    QTest::newRow("KOB missing") << "unplugged"
                                 << "4660"
                                 << "No KOB";
    QTest::newRow("KOB firmware refused") << "old firmware"
                                          << "4660"
                                          << "Upgrade the KOB";
    QTest::newRow("time-out names the entry as typed") << ""
                                                       << "0999"
                                                       << "No answer from 0999";
    QTest::newRow("KOB lost after the first run") << "lost"
                                                  << "4660"
                                                  << "No KOB";
    QTest::newRow("KOB held by another program") << "in use"
                                                 << "4660"
                                                 << "KOB at /dev/ttyUSB0 in use";
    QTest::newRow("KOB pulled out while polling") << "pulled out"
                                                  << "4660"
                                                  << "No KOB";
}

void TestDeviceCommands::read_failureLeavesWindowAndImageAsTheyWere() {
    QFETCH(QString, fault);
    QFETCH(QString, entry);
    QFETCH(QString, message);
    DeviceWindow w;
    if (fault == "unplugged")
        w.kob->attached = false;
    else if (fault == "old firmware")
        w.kob->identification = "16-1 SIMKOB";
    else if (fault == "lost")
        w.kob->unplugAfterOpens = 1;
    else if (fault == "in use")
        w.kob->inUse = true;
    else if (fault == "pulled out") // in the second run's first poll
        w.window->Link().setDriver(std::make_shared<UnpluggingKobDriver>(w.driver, 8 + 4));
    w.entry = entry;
    w.dialogs.answerMessage(Dialog::ResultOk);
    const auto before = startImage();
    const QString caption = w.window->windowTitle();
    const qint32 origin = w.window->Document().Origin;

    w.window->mnuCommReadFromDeviceClick();

    QCOMPARE(w.status(), message);
    QCOMPARE(w.dialogs.messages.size(), 1);
    QCOMPARE(w.dialogs.messages[0].text, message);
    QCOMPARE(w.dialogs.messages[0].kind, int(Dialog::KindError));
    QCOMPARE(w.dialogs.messages[0].buttons, quint16(Dialog::ButtonOk));
    // The status bar showed the reading text first; the wait window took it over.
    QCOMPARE(w.wait->lblInformation->text(), QStringLiteral("Reading from ") + entry);
    QVERIFY(std::equal(before.begin(), before.end(), w.window->Document().Data.Image));
    QCOMPARE(w.text("edtPIR_UnitIdCode"), QStringLiteral("4321"));
    QCOMPARE(w.window->windowTitle(), caption);
    QCOMPARE(w.window->Document().Origin, origin);
    // Nothing of a read that did not complete is kept.
    QVERIFY(!QDir(w.folders.config() + "History").exists());
    w.verifyIdle();
}

// A detector the window cannot show leaves the window wholly as it was, as a
// failed read does; the read is kept in the history all the same, and opening that
// entry says why it is not shown and changes nothing either.
void TestDeviceCommands::read_unknownProductTypeChangesNothingButIsKept() {
    DeviceWindow w;
    const QString file = w.folders.config() + "siteA.pir";
    const auto before = startImage();
    writeFile(file, QByteArray(reinterpret_cast<const char*>(before.data()), 256));
    QVERIFY(w.window->LoadConfigFile(file));
    const QString caption = w.window->windowTitle();
    w.entry = QStringLiteral("2576");
    w.dialogs.answerMessage(Dialog::ResultOk);

    w.window->mnuCommReadFromDeviceClick();

    QCOMPARE(w.dialogs.messageTexts(), QStringList{"Unknown product type 10"});
    QCOMPARE(w.dialogs.messages[0].kind, int(Dialog::KindError));
    // The status bar tells why, rather than keep saying that the read is going on.
    QCOMPARE(w.status(), QStringLiteral("Unknown product type 10"));
    QVERIFY(std::equal(before.begin(), before.end(), w.window->Document().Data.Image));
    QCOMPARE(w.text("edtPIR_UnitIdCode"), QStringLiteral("4321"));
    QCOMPARE(w.text("edtPIR_MotionTimeWindow"), QStringLiteral("7"));
    QCOMPARE(w.window->Document().Origin, qint32(OriginOpened));
    QCOMPARE(w.window->Document().Data.FileName, file);
    QCOMPARE(w.window->windowTitle(), caption);
    QVERIFY(!w.window->IsConfigChanged());
    w.verifyIdle();

    // Kept: the detector's own bytes, under its own serial number.
    const auto detector = w.kob->detector(0x0A10).memory;
    const QList<HistoryDetector> detectors = w.window->History().detectors();
    QCOMPARE(detectors.size(), 1);
    const QList<HistoryEntry> entries = w.window->History().entries(detectors[0].serial);
    QCOMPARE(entries.size(), 1);
    QFile kept(entries[0].path);
    QVERIFY(kept.open(QIODevice::ReadOnly));
    QCOMPARE(kept.readAll().mid(0, 67), QByteArray(reinterpret_cast<const char*>(detector.data()), 67));

    w.dialogs.clear();
    w.dialogs.answerMessage(Dialog::ResultOk);
    w.window->HistoryWindow().setModalHook([](TfrmHistory& h) {
        h.btnOpen->click();
        return h.result();
    });
    w.window->mnuFileHistoryClick();
    QCOMPARE(w.dialogs.messageTexts(),
             QStringList{QFileInfo(entries[0].path).fileName() + QStringLiteral(" holds product type 10")});
    QCOMPARE(w.dialogs.messages[0].kind, int(Dialog::KindError));
    QVERIFY(std::equal(before.begin(), before.end(), w.window->Document().Data.Image));
    QCOMPARE(w.window->Document().Data.FileName, file);
    QCOMPARE(w.window->Document().Origin, qint32(OriginOpened));
    QCOMPARE(w.window->windowTitle(), caption);
}

// After Open siteA.pir and a read of another detector, Save proposes the
// detector's own name in the folder of the files; Enter, Enter never overwrites a
// file, since the overwrite question's default is No.
void TestDeviceCommands::save_afterAReadProposesTheDetectorsName() {
    DeviceWindow w;
    const QString siteA = w.folders.config() + "siteA.pir";
    const auto before = startImage();
    const QByteArray siteBytes(reinterpret_cast<const char*>(before.data()), 256);
    writeFile(siteA, siteBytes);
    QVERIFY(w.window->LoadConfigFile(siteA));
    w.window->mnuCommReadFromDeviceClick();
    QCOMPARE(w.text("edtPIR_SerialNumber"), QStringLiteral("1900001234"));

    const QString named = w.folders.config() + "1900001234.pir";
    writeFile(named, "an older file of the same detector, kept as it is");
    w.dialogs.answerFile(named);
    w.dialogs.answerMessage(Dialog::ResultNo);
    w.window->MenuAction(QStringLiteral("mnuFileSave"))->trigger();

    QCOMPARE(w.dialogs.fileRequests.size(), 1);
    QCOMPARE(w.dialogs.fileRequests[0].request.fileName, QStringLiteral("1900001234.pir"));
    QCOMPARE(w.dialogs.fileRequests[0].request.folder, w.window->OpenSaveDirectory());
    QCOMPARE(w.dialogs.messages.size(), 1);
    QCOMPARE(w.dialogs.messages[0].defaultResult, int(Dialog::ResultNo));
    QFile older(named);
    QVERIFY(older.open(QIODevice::ReadOnly));
    QCOMPARE(older.readAll(), QByteArray("an older file of the same detector, kept as it is"));
    QFile site(siteA);
    QVERIFY(site.open(QIODevice::ReadOnly));
    QCOMPARE(site.readAll(), siteBytes);
    QCOMPARE(w.window->Document().Origin, qint32(OriginDevice));
}

void TestDeviceCommands::read_serialNumberEntry_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QByteArray>("serialDigits");
    QTest::newRow("ten characters: the last four in hex") << "0000001234" << QByteArray("001234");
    QTest::newRow("decimal") << "4660" << QByteArray("001234");
    QTest::newRow("decimal beyond 16 bits") << "70000" << QByteArray("001170");
}

void TestDeviceCommands::read_serialNumberEntry() {
    QFETCH(QString, entry);
    QFETCH(QByteArray, serialDigits);
    DeviceWindow w;
    w.entry = entry;
    // Whether a detector answers at that number is not the point here.
    w.dialogs.allowUnanswered = true;
    w.window->mnuCommReadFromDeviceClick();
    QCOMPARE(w.window->Request().serial, quint32(serialDigits.toUInt(nullptr, 16)));
    bool sent = false;
    for (const QByteArray& payload : w.kob->payloads)
        sent = sent || (payload.size() >= 19 && payload.startsWith('Q') && payload.mid(5, 6) == serialDigits);
    QVERIFY(sent);
    // The entry stays for the next use.
    QCOMPARE(w.selectDevice->edtSerialNumber->text(), entry);
}

// The window manager's close request reaches the disabled window during a read;
// it is refused without a question, and the read ends as it would have.
void TestDeviceCommands::read_closingTheWindowWaitsForTheRead() {
    DeviceWindow w;
    w.window->Document().Data.TakeSnapshot();
    w.window->Document().Form.setText(QStringLiteral("edtPIR_MaxBursts"), QStringLiteral("9")); // unsaved
    int requests = 0;
    w.duringSession = [&] {
        if (requests < 3 && !w.window->close())
            ++requests;
    };
    w.window->mnuCommReadFromDeviceClick();
    w.duringSession = nullptr;

    QCOMPARE(requests, 3);
    QVERIFY(w.window->isVisible());
    QVERIFY(w.dialogs.messages.isEmpty());
    QCOMPARE(w.status(), QStringLiteral("Device 4660 read"));
    QCOMPARE(w.text("edtPIR_UnitIdCode"), QStringLiteral("1234"));
    QCOMPARE(w.window->Document().Data.Image[16], quint8(0x12));
    QVERIFY(w.clock.nowMs() > 4 * KobLink::DtrHighMs); // a session of several runs and polls
    w.verifyIdle();
    // Afterwards closing asks about the unread changes as always.
    w.dialogs.answerMessage(Dialog::ResultCancel);
    QVERIFY(!w.window->close());
    QCOMPARE(w.dialogs.messages.size(), 1);
}

// A read replaces what the window shows: changes never saved are offered for
// saving first, as New does, and Enter keeps them (Yes saves them).
void TestDeviceCommands::read_withUnsavedChangesAsksFirst_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("read");
    QTest::newRow("cancelled, the changes stay") << int(Dialog::ResultCancel) << false;
    QTest::newRow("no, the changes go") << int(Dialog::ResultNo) << true;
    QTest::newRow("yes, but the save is cancelled") << int(Dialog::ResultYes) << false;
}

void TestDeviceCommands::read_withUnsavedChangesAsksFirst() {
    QFETCH(int, answer);
    QFETCH(bool, read);
    DeviceWindow w;
    w.window->Document().Origin = OriginOpened;
    QLineEdit* bursts = w.window->Edit(QStringLiteral("edtPIR_MaxBursts"));
    bursts->setFocus();
    bursts->selectAll();
    QTest::keyClicks(bursts, QStringLiteral("42"));
    w.dialogs.answerMessage(answer);
    if (answer == Dialog::ResultYes)
        w.dialogs.answerFile(QString()); // the save chooser, cancelled
    w.window->mnuCommReadFromDeviceClick();
    QCOMPARE(w.dialogs.messageTexts().value(0),
             QStringLiteral("MESSAGE-CONFIG_NOT_SAVED_SAVE_IT_BEFORE_LOADING_NEW"));
    QCOMPARE(w.dialogs.messages[0].defaultResult, int(Dialog::ResultYes));
    QCOMPARE(w.dialogUses, read ? 1 : 0);
    QCOMPARE(w.text("edtPIR_MaxBursts") == QLatin1String("42"), !read);
    QCOMPARE(w.window->Document().Origin == OriginDevice, read);
}

// A read shown as it came is replaced by the next read without a question;
// once a value is changed, the next read asks.
void TestDeviceCommands::read_afterAnUnchangedReadAsksNothing() {
    DeviceWindow w;
    w.window->mnuCommReadFromDeviceClick();
    w.window->mnuCommReadFromDeviceClick();
    QCOMPARE(w.dialogUses, 2);
    QVERIFY(w.dialogs.messages.isEmpty());
    w.window->Document().Form.setText(QStringLiteral("edtPIR_MaxBursts"), QStringLiteral("42"));
    w.dialogs.answerMessage(Dialog::ResultCancel);
    w.window->mnuCommReadFromDeviceClick();
    QCOMPARE(w.dialogUses, 2);
    QCOMPARE(w.dialogs.messageTexts(),
             QStringList{QStringLiteral("MESSAGE-CONFIG_NOT_SAVED_SAVE_IT_BEFORE_LOADING_NEW")});
    QCOMPARE(w.text("edtPIR_MaxBursts"), QStringLiteral("42"));
}

void TestDeviceCommands::read_cancelledInTheDialogDoesNothing() {
    DeviceWindow w;
    w.window->SetStatusText(QStringLiteral("before"));
    w.entry.clear();
    w.window->mnuCommReadFromDeviceClick();
    QCOMPARE(w.dialogUses, 1);
    QCOMPARE(w.kob->opens, 0);
    QCOMPARE(w.status(), QStringLiteral("before"));
    QVERIFY(w.dialogs.messages.isEmpty());
    w.verifyIdle();
}

// A read replaces the image, so it runs whatever the image holds; a write of an
// image of unknown product type says why it does nothing.
void TestDeviceCommands::commands_withAnUnknownProductType() {
    DeviceWindow w;
    w.window->Document().Data.Image[ParamMap::ProductType] = 0;
    w.window->mnuCommReadFromDeviceClick();
    QCOMPARE(w.dialogUses, 1);
    QCOMPARE(w.status(), QStringLiteral("Device 4660 read"));

    w.window->Document().Data.Image[ParamMap::ProductType] = 0;
    w.kob->payloads.clear();
    w.dialogs.answerMessage(Dialog::ResultOk);
    TraceCapture traces;
    w.window->mnuCommWriteToDeviceClick();
    QCOMPARE(traces.lines, QStringList{QStringLiteral("mnuCommWriteToDevice(): Invalid product type")});
    QCOMPARE(w.dialogUses, 1);
    QVERIFY(w.kob->payloads.isEmpty());
    QCOMPARE(w.dialogs.messageTexts(), QStringList{QStringLiteral("Unknown product type 0")});
    QCOMPARE(w.status(), QStringLiteral("Unknown product type 0"));
    w.verifyIdle();
}

void TestDeviceCommands::prepareSelectDevice_setsTheTextsForTheCommand() {
    DeviceWindow w;
    TfrmSelectDevice& d = *w.selectDevice;
    w.window->PrepareSelectDevice(true);
    QCOMPARE(d.windowTitle(), QStringLiteral("Write title"));
    QCOMPARE(d.gbSelectDeviceInfo->title(), QStringLiteral("Device information"));
    QCOMPARE(d.lblSerialNumber->text(), QStringLiteral("Serial number"));
    QCOMPARE(d.btnWriteOrRead->text(), QStringLiteral("Write"));
    QCOMPARE(d.btnCancel->text(), QStringLiteral("EN BUTTON-CANCEL"));
    QCOMPARE(d.mmoInstructions->toPlainText(), QStringLiteral("Type the serial number\nthen press Write."));
    QVERIFY(d.cbbxFrequencyBand->isHidden());
    QVERIFY(d.lblFrequencyBand->isHidden());
    QCOMPARE(d.pos(), w.centred(&d));

    // A second use replaces the memo's lines rather than adding to them.
    w.window->PrepareSelectDevice(false);
    QCOMPARE(d.windowTitle(), QStringLiteral("Read title"));
    QCOMPARE(d.mmoInstructions->toPlainText(), QStringLiteral("Type the serial number\nthen press Read."));
    QCOMPARE(d.lblFrequencyBand->text(), QStringLiteral("Config frequency band"));
}

void TestDeviceCommands::prepareSelectDevice_bandChoiceInServiceView() {
    DeviceWindow w({QStringLiteral("-svcdetails")});
    TfrmSelectDevice& d = *w.selectDevice;
    w.window->PrepareSelectDevice(false);
    QVERIFY(!d.cbbxFrequencyBand->isHidden());
    QVERIFY(!d.lblFrequencyBand->isHidden());
    QCOMPARE(d.cbbxFrequencyBand->count(), 7);
    QCOMPARE(d.cbbxFrequencyBand->currentIndex(), 0);

    // The first band asks the KOB for its own.
    w.window->mnuCommReadFromDeviceClick();
    QVERIFY(w.kob->count(SimulatedKob::Command::Band) > 0);

    // A band chosen once stays chosen and goes to the KOB without asking.
    const int band3 = ListIni::CodeToListIndex(w.window->Document().Lists.FrequencyBands, 3);
    d.cbbxFrequencyBand->setCurrentIndex(band3);
    w.kob->payloads.clear();
    w.window->mnuCommReadFromDeviceClick();
    QCOMPARE(d.cbbxFrequencyBand->currentIndex(), band3);
    QVERIFY(w.kob->payloads.contains("q03040006"));
    QVERIFY(!w.kob->payloads.contains("b"));
}

void TestDeviceCommands::transferEnding_returnsTheFocusAndSpeaksTheOutcome_data() {
    QTest::addColumn<bool>("writing");
    QTest::addColumn<QString>("entry");     // empty: the select-device dialog is cancelled
    QTest::addColumn<int>("question");      // the answer to the unit id question; 0: none is asked
    QTest::addColumn<QString>("message");   // the error shown, if any
    QTest::addColumn<QString>("focused");   // the control that has the focus before
    QTest::addColumn<QString>("refocused"); // the control that has it after
    QTest::addColumn<QString>("spoken");    // the status text announced; empty: none
    QTest::newRow("read") << false << "4660" << 0 << ""
                          << "edtPIR_MaxBursts"
                          << "edtPIR_MaxBursts"
                          << "Device 4660 read";
    QTest::newRow("read without an answer") << false << "999" << 0 << "No answer from 999"
                                            << "edtPIR_MaxBursts"
                                            << "edtPIR_MaxBursts"
                                            << "";
    QTest::newRow("read cancelled in the dialog") << false << "" << 0 << ""
                                                  << "cbbxPIR_IgnoreAck"
                                                  << "cbbxPIR_IgnoreAck"
                                                  << "";
    // The read switches the door times off (the detector is in static mode).
    QTest::newRow("read switching the control off") << false << "4660" << 0 << ""
                                                    << "edtPIR_DoorOutPassageTime"
                                                    << "cbbxPIR_ActiveMode"
                                                    << "Device 4660 read";
    QTest::newRow("write, the unit id changed") << true << "4660" << int(Dialog::ResultYes) << ""
                                                << "edtPIR_MaxBursts"
                                                << "edtPIR_MaxBursts"
                                                << "Device 4660 written";
    QTest::newRow("write, the unit id kept") << true << "4660" << int(Dialog::ResultNo) << ""
                                             << "edtPIR_UnitIdCode"
                                             << "edtPIR_UnitIdCode"
                                             << "Device 4660 written";
    QTest::newRow("write cancelled at the unit id question")
        << true << "4660" << int(Dialog::ResultCancel) << ""
        << "edtPIR_MaxBursts"
        << "edtPIR_MaxBursts"
        << "";
    QTest::newRow("write cancelled in the dialog") << true << "" << 0 << ""
                                                   << "edtPIR_MaxBursts"
                                                   << "edtPIR_MaxBursts"
                                                   << "";
    QTest::newRow("write without an answer")
        << true << "999" << 0 << "No answer from 999\n\nNothing written to 999"
        << "edtPIR_EquipmentType"
        << "edtPIR_EquipmentType"
        << "";
}

// However a transfer ends, the focus goes back where it was, on its page; the
// outcome of one that ran is spoken, a failure by its message box.
void TestDeviceCommands::transferEnding_returnsTheFocusAndSpeaksTheOutcome() {
    QFETCH(bool, writing);
    QFETCH(QString, entry);
    QFETCH(int, question);
    QFETCH(QString, message);
    QFETCH(QString, focused);
    QFETCH(QString, refocused);
    QFETCH(QString, spoken);
    DeviceWindow w;
    TfrmEdit& window = *w.window;
    window.Document().Form.pickItem(Ctl::cbbxPIR_ActiveMode, 3); // door out: the door times are on
    if (question)
        w.dialogs.answerMessage(question);
    if (!message.isEmpty())
        w.dialogs.answerMessage(Dialog::ResultOk);
    w.entry = entry;
    auto* pages = window.findChild<QTabWidget*>(QStringLiteral("pgcEdit"));
    QWidget* control = window.Control(focused);
    const int page =
        pages->indexOf(pages->widget(0)->isAncestorOf(control) ? pages->widget(0) : pages->widget(1));
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    pages->setCurrentIndex(page);
    control->setFocus();
    QCOMPARE(QApplication::focusWidget(), control);
    QSignalSpy announced(window.findChild<StatusNotice*>(QStringLiteral("sbStatusText")),
                         &StatusNotice::announced);

    if (writing)
        window.mnuCommWriteToDeviceClick();
    else
        window.mnuCommReadFromDeviceClick();

    QCOMPARE(w.dialogs.messageTexts().contains(message), !message.isEmpty());
    QCOMPARE(pages->currentIndex(), page);
    QCOMPARE(window.focusWidget(), window.Control(refocused));
    QTRY_COMPARE(QApplication::focusWidget(), window.Control(refocused));
    if (spoken.isEmpty()) {
        QTest::qWait(20);
        QCOMPARE(announced.count(), 0);
    } else {
        QTRY_COMPARE(announced.count(), 1);
        QCOMPARE(announced.at(0).at(0).toString(), spoken);
    }
    w.verifyIdle();
}

void TestDeviceCommands::write_unitIdQuestion_data() {
    QTest::addColumn<int>("answer");
    QTest::addColumn<QByteArray>("detectorCode");
    QTest::newRow("yes") << int(Dialog::ResultYes) << QByteArray("\xAB\xCD");
    QTest::newRow("no") << int(Dialog::ResultNo) << QByteArray("\x12\x34");
    QTest::newRow("cancel") << int(Dialog::ResultCancel) << QByteArray("\x12\x34");
}

void TestDeviceCommands::write_unitIdQuestion() {
    QFETCH(int, answer);
    QFETCH(QByteArray, detectorCode);
    DeviceWindow w;
    w.window->mnuCommReadFromDeviceClick();
    w.window->Document().Form.setText(QStringLiteral("edtPIR_UnitIdCode"), QStringLiteral("ABCD"));
    w.window->Document().Form.setText(QStringLiteral("edtPIR_MaxBursts"), QStringLiteral("7"));
    w.kob->payloads.clear();
    w.samples.clear();
    w.dialogs.answerMessage(answer);
    QString statusAtQuestion;
    QString waitAtQuestion;
    w.dialogs.onMessage = [&](const ScriptedDialogs::Message&) {
        statusAtQuestion = w.status();
        waitAtQuestion = w.wait->isVisible() ? w.wait->lblInformation->text() : QString();
    };

    w.window->mnuCommWriteToDeviceClick();

    // While the question waits, the status bar and the wait window behind it name its subject.
    QCOMPARE(statusAtQuestion, QStringLiteral("Question about 4660"));
    QCOMPARE(waitAtQuestion, QStringLiteral("Question about 4660"));
    QCOMPARE(w.dialogTitle, QStringLiteral("Write title"));
    QCOMPARE(w.dialogs.messages.size(), 1);
    QCOMPARE(w.dialogs.messages[0].text, QStringLiteral("Change the id code from 1234 to ABCD?"));
    QCOMPARE(w.dialogs.messages[0].kind, int(Dialog::KindConfirmation));
    QCOMPARE(w.dialogs.messages[0].buttons,
             quint16(Dialog::ButtonYes | Dialog::ButtonNo | Dialog::ButtonCancel));
    const auto& memory = w.kob->detector(0x1234).memory;
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(&memory[16]), 2), detectorCode);
    // The read just made stands for the detector's configuration: only the unit id
    // code was read again first, in the busy window.
    QCOMPARE(w.blocks().first(), (Block{false, 16, 3}));
    QVERIFY(!w.samples.isEmpty());
    QCOMPARE(w.samples.first().waitText, QStringLiteral("Writing to 4660"));
    QVERIFY(!w.samples.first().mainEnabled);

    const QList<HistoryEntry> kept = w.window->History().entries(QStringLiteral("1900001234"));
    if (answer == Dialog::ResultCancel) {
        QVERIFY(w.writes().isEmpty());
        QCOMPARE(memory[ParamMap::MaxBursts], quint8(3));
        QCOMPARE(w.status(), QString());
        // Nothing was written: the history holds the read alone.
        QCOMPARE(kept.size(), 1);
        QCOMPARE(kept[0].kind, HistoryKind::Read);
    } else {
        // Before the write, and what the detector holds after it.
        QCOMPARE(kept.size(), 3);
        QCOMPARE(kept[0].kind, HistoryKind::ReadBack);
        QCOMPARE(kept[1].kind, HistoryKind::BeforeWrite);
        QCOMPARE(memory[ParamMap::MaxBursts], quint8(7));
        QCOMPARE(w.status(), QStringLiteral("Device 4660 written"));
        QCOMPARE(w.writes().first().address, answer == Dialog::ResultYes ? 16 : 20);
    }
    w.verifyIdle();
}

void TestDeviceCommands::write_optionalRowsOnlyWhenShown_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QList<Block>>("writes");
    QTest::newRow("rows hidden: not 29-31, not 62")
        << QStringList() << QList<Block>{{true, 20, 9}, {true, 32, 30}, {true, 63, 4}};
    QTest::newRow("external transmitter: 62")
        << QStringList{"-externaltransmitter"} << QList<Block>{{true, 20, 9}, {true, 32, 32}, {true, 64, 3}};
    QTest::newRow("service view: all of 20-66")
        << QStringList{"-SVCDETAILS"} << QList<Block>{{true, 20, 32}, {true, 52, 15}};
}

void TestDeviceCommands::write_optionalRowsOnlyWhenShown() {
    QFETCH(QStringList, arguments);
    QFETCH(QList<Block>, writes);
    DeviceWindow w(arguments);
    w.window->mnuCommReadFromDeviceClick();
    w.kob->payloads.clear();
    w.window->mnuCommWriteToDeviceClick();
    // Same unit id code in window and detector: no question.
    QVERIFY(w.dialogs.messages.isEmpty());
    QCOMPARE(w.writes(), writes);
    QCOMPARE(w.status(), QStringLiteral("Device 4660 written"));
}

void TestDeviceCommands::write_withoutUnitIdCodeAsksNothing() {
    DeviceWindow w;
    w.entry = QStringLiteral("22136");
    w.window->mnuCommReadFromDeviceClick();
    QCOMPARE(w.text("edtPIR_UnitIdCode"), QString());
    w.kob->payloads.clear();
    w.window->mnuCommWriteToDeviceClick();
    QVERIFY(w.dialogs.messages.isEmpty());
    QCOMPARE(w.writes().first().address, 20);
    QCOMPARE(w.status(), QStringLiteral("Device 22136 written"));
}

void TestDeviceCommands::write_failedFirstReadWritesNothing_data() {
    QTest::addColumn<bool>("keepHistory");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("status");
    // What happened comes first; that nothing was written follows.
    QTest::newRow("the configuration to keep") << true << "No answer from 999\n\nNothing written to 999"
                                               << "No answer from 999";
    QTest::newRow("without a history, the unit id code") << false << "No answer from 999"
                                                         << "No answer from 999";
}

void TestDeviceCommands::write_failedFirstReadWritesNothing() {
    QFETCH(bool, keepHistory);
    QFETCH(QString, message);
    QFETCH(QString, status);
    DeviceWindow w;
    w.setChecked("mnuCommKeepHistory", keepHistory);
    w.window->Document().Form.setText(QStringLiteral("edtPIR_UnitIdCode"), QStringLiteral("ABCD"));
    w.entry = QStringLiteral("999");
    w.dialogs.answerMessage(Dialog::ResultOk);
    w.window->mnuCommWriteToDeviceClick();
    QCOMPARE(w.dialogs.messages.size(), 1);
    QCOMPARE(w.dialogs.messages[0].text, message);
    QCOMPARE(w.status(), status);
    QVERIFY(w.writes().isEmpty());
    QCOMPARE(w.blocks().first(), (keepHistory ? Block{false, 0, 32} : Block{false, 16, 3}));
    QVERIFY(!QDir(w.folders.config() + "History").exists());
    w.verifyIdle();
}

void TestDeviceCommands::write_kobLostAfterTheFirstReadIsReported() {
    DeviceWindow w;
    // The same unit id code as the detector's, so no question comes between the
    // first read and the write; the KOB answers that read and is gone for the write.
    w.window->Document().Form.setText(QStringLiteral("edtPIR_UnitIdCode"), QStringLiteral("1234"));
    w.kob->unplugAfterOpens = 4;
    w.dialogs.answerMessage(Dialog::ResultOk);
    w.window->mnuCommWriteToDeviceClick();

    QCOMPARE(w.blocks(), (QList<Block>{{false, 0, 32}, {false, 32, 32}, {false, 64, 3}, {false, 112, 25}}));
    QCOMPARE(w.dialogs.messages.size(), 1);
    QCOMPARE(w.dialogs.messages[0].text, QStringLiteral("No KOB"));
    QCOMPARE(w.dialogs.messages[0].kind, int(Dialog::KindError));
    QCOMPARE(w.dialogs.messages[0].buttons, quint16(Dialog::ButtonOk));
    QCOMPARE(w.status(), QStringLiteral("No KOB"));
    // The write started in the busy window with its own status text, which the
    // wait window took over; the KOB's absence ended it before any wait.
    QVERIFY(!w.samples.isEmpty());
    QCOMPARE(w.samples.last().waitText, QStringLiteral("Keeping the old configuration"));
    QCOMPARE(w.wait->lblInformation->text(), QStringLiteral("Writing to 4660"));
    w.verifyIdle();
}

// A KOB pulled out while the write goes out leaves a detector that may hold part
// of it: the error says so, asks to write again and names what was kept before.
void TestDeviceCommands::write_kobPulledOutWhileWriting_saysItMayBePartlyWritten() {
    DeviceWindow w;
    w.window->Document().Form.setText(QStringLiteral("edtPIR_UnitIdCode"), QStringLiteral("1234"));
    // The read before the write (8 + 3 * 7 frames), the first run written, the
    // second run's request lost on the way.
    w.window->Link().setDriver(std::make_shared<UnpluggingKobDriver>(w.driver, 8 + 3 * 7 + 7 + 5));
    w.dialogs.answerMessage(Dialog::ResultOk);
    w.window->mnuCommWriteToDeviceClick();

    const QString kept = w.folders.config() + "History/1900001234/20260315-101500-before-write.pir";
    QVERIFY(QFile::exists(kept));
    QCOMPARE(w.dialogs.messages.size(), 1);
    QCOMPARE(w.dialogs.messages[0].text,
             "4660 may hold part of the write; write again\n\nNo KOB\nKept before as " +
                 QDir::toNativeSeparators(kept));
    QCOMPARE(w.dialogs.messages[0].kind, int(Dialog::KindError));
    QCOMPARE(w.status(), QStringLiteral("4660 may hold part of the write; write again"));
    w.verifyIdle();
}

void TestDeviceCommands::write_encodingErrorStopsBeforeTheDialog() {
    DeviceWindow w;
    // A list without a choice cannot be encoded.
    w.window->Document().Form.setIndex(QStringLiteral("cbbxPIR_IgnoreAck"), -1);
    w.dialogs.answerMessage(Dialog::ResultOk);
    w.window->mnuCommWriteToDeviceClick();

    const QString expected = QStringLiteral("MESSAGE-ERROR_CONVERTING_DATA(%1,%2)")
                                 .arg(startImage()[ParamMap::IgnoreAck])
                                 .arg(int(ParamMap::IgnoreAck));
    QCOMPARE(w.dialogUses, 0);
    QCOMPARE(w.kob->opens, 0);
    QCOMPARE(w.dialogs.messages.size(), 1);
    QCOMPARE(w.dialogs.messages[0].text, expected);
    QCOMPARE(w.dialogs.messages[0].kind, int(Dialog::KindError));
    QCOMPARE(w.dialogs.messages[0].buttons, quint16(Dialog::ButtonOk));
    QCOMPARE(w.status(), expected);
    w.verifyIdle();
}

// The window's thread paints and answers questions; the KOB is talked to on the
// transfer's own thread only, in every command that reaches it.
void TestDeviceCommands::transfers_neverCallTheDriverOnTheWindowThread() {
    DeviceWindow w;
    w.about->setModalHook([](TfrmAbout& box) {
        box.btnOk->click();
        return box.result();
    });
    w.window->mnuCommReadFromDeviceClick();
    QCOMPARE(w.status(), QStringLiteral("Device 4660 read"));
    w.window->Document().Form.setText(QStringLiteral("edtPIR_MaxBursts"), QStringLiteral("7"));
    w.window->mnuCommWriteToDeviceClick();
    QVERIFY2(w.status().startsWith(QStringLiteral("Device 4660 written")), qPrintable(w.status()));
    const int identifications = w.kob->count(SimulatedKob::Command::Version);
    w.window->mnuHelpAboutClick();
    QCOMPARE(w.about->lblKobInfo->text(), QStringLiteral("KOB: 17-1 SIMKOB"));

    QVERIFY(w.kob->count(SimulatedKob::Command::Params) > 0);
    QCOMPARE(w.kob->count(SimulatedKob::Command::Version), identifications + 1);
    QCOMPARE(w.watched->callsOnApplicationThread(), QStringList());
    // The watch would see a call there: a call made on the window's thread is noted.
    w.watched->raiseDtr();
    QCOMPARE(w.watched->callsOnApplicationThread(), QStringList{QStringLiteral("raiseDtr")});
}

void TestDeviceCommands::about_showsTheKobIdentification_data() {
    QTest::addColumn<bool>("attached");
    QTest::addColumn<QString>("kobInfo");
    QTest::newRow("KOB attached") << true << "KOB: 17-1 SIMKOB";
    QTest::newRow("no KOB") << false << "KOB: not found";
}

void TestDeviceCommands::about_showsTheKobIdentification() {
    QFETCH(bool, attached);
    QFETCH(QString, kobInfo);
    DeviceWindow w;
    w.kob->attached = attached;
    bool shownModally = false;
    w.about->setModalHook([&](TfrmAbout& box) {
        shownModally = true;
        box.btnOk->click();
        return box.result();
    });
    w.window->mnuHelpAboutClick();

    QVERIFY(shownModally);
    QCOMPARE(w.about->lblKobInfo->text(), kobInfo);
    QCOMPARE(w.about->windowTitle(), QStringLiteral("About this program"));
    QCOMPARE(w.about->lblApplicationName->text(), QStringLiteral("Detvik"));
    QVERIFY(w.about->lblApplicationVersion->text().startsWith(QStringLiteral("Version ")));
    QCOMPARE(w.about->mmoInfo->toPlainText(), QStringLiteral("Tarv Electronics\nService\nwww.example.com"));
    QCOMPARE(w.about->btnOk->text(), QStringLiteral("EN BUTTON-OK"));
    QCOMPARE(w.about->pos(), w.centred(w.about));
    // One identification question and no reset pulse before it.
    QCOMPARE(w.kob->count(SimulatedKob::Command::Version), attached ? 1 : 0);
    QVERIFY(w.clock.nowMs() < KobLink::DtrHighMs);
    QVERIFY(!w.window->Link().handle);
}

void TestDeviceCommands::trainingMode_usesTheSimulatedKob_data() {
    QTest::addColumn<QString>("argument");
    QTest::addColumn<bool>("simulated");
    QTest::newRow("-simulatekob") << "-simulatekob" << true;
    QTest::newRow("any letter case") << "-SimulateKOB" << true;
    QTest::newRow("no switch") << "" << false;
    QTest::newRow("with a value") << "-simulatekob=1" << false;
}

void TestDeviceCommands::serialDriver_takesTheKobPortSetting() {
    Folders folders;
    ScriptedDialogs dialogs;
    writeFile(folders.data() + "English-1033.lang", deviceLanguage());
    writeFile(folders.data() + "Detvik.ini", "[Detvik]\nKobPort=/dev/ttyKOB7\n");
    const auto window = makeWindow(folders, dialogs);
    auto* driver = dynamic_cast<SerialKobDriver*>(&window->Link().driver());
    QVERIFY(driver);
    QCOMPARE(driver->portName(), QStringLiteral("/dev/ttyKOB7"));
}

void TestDeviceCommands::trainingMode_usesTheSimulatedKob() {
    QFETCH(QString, argument);
    QFETCH(bool, simulated);
    Folders folders;
    ScriptedDialogs dialogs;
    writeFile(folders.data() + "English-1033.lang", deviceLanguage());
    const auto window =
        makeWindow(folders, dialogs, argument.isEmpty() ? QStringList() : QStringList{argument});
    auto* driver = dynamic_cast<SimulatedKobDriver*>(&window->Link().driver());
    QCOMPARE(driver != nullptr, simulated);
    if (!simulated)
        return;
    // The training KOB answers in real time and reaches the default detectors.
    QCOMPARE(driver->kob().identification, QByteArray(SimulatedKob::DefaultIdentification));
    QVERIFY(driver->kob().detectors.contains(0x1234));
    QVERIFY(dynamic_cast<SystemKobClock*>(&driver->clock()));
}

void TestDeviceCommands::trainingMode_saysSoAndKeepsItsOwnHistory_data() {
    QTest::addColumn<bool>("training");
    QTest::addColumn<QString>("history");
    QTest::newRow("training mode") << true << "Training/History/";
    QTest::newRow("real detectors") << false << "History/";
}

// A screenshot of training mode never passes for a real detector's, and what the
// simulated detectors held is kept apart from what real ones held.
void TestDeviceCommands::trainingMode_saysSoAndKeepsItsOwnHistory() {
    QFETCH(bool, training);
    QFETCH(QString, history);
    DeviceWindow w(training ? QStringList{QStringLiteral("-simulatekob")} : QStringList());
    w.window->mnuCommReadFromDeviceClick();

    const QString caption = QStringLiteral("EN FORM_CAPTION-READ_FROM_DEVICE - Detvik");
    QCOMPARE(w.window->windowTitle(),
             training ? caption + QStringLiteral(" - EN TEXT-TRAINING_MODE") : caption);
    auto* label = w.window->findChild<QLabel*>(QStringLiteral("sbTrainingMode"));
    QVERIFY(label);
    QCOMPARE(label->isVisible(), training);
    if (training)
        QCOMPARE(label->text(), QStringLiteral("EN TEXT-TRAINING_MODE"));
    QCOMPARE(w.window->History().folder(), QDir::cleanPath(w.folders.config() + history));
    QVERIFY(QFile::exists(w.folders.config() + history + "1900001234/20260315-101500-read.pir"));
    QCOMPARE(QDir(w.folders.config() + "History").exists(), !training);

    // File > History shows that history.
    QStringList detectors;
    QString entryTold;
    QString fileLine;
    w.window->HistoryWindow().setModalHook([&](TfrmHistory& h) {
        for (int i = 0; i < h.lvDetectors->topLevelItemCount(); ++i)
            detectors.append(h.lvDetectors->topLevelItem(i)->text(0));
        // The file line under the lists is told with the entry a screen reader is on.
        QAccessibleInterface* list = QAccessible::queryAccessibleInterface(h.lvEntries);
        QAccessibleInterface* entry = list->tableInterface()->cellAt(0, 0);
        entryTold = entry ? entry->text(QAccessible::Description) : QString();
        fileLine = h.lblPath->text();
        return int(QDialog::Rejected);
    });
    w.window->mnuFileHistoryClick();
    QCOMPARE(detectors, QStringList{"1900001234"});
    QVERIFY2(fileLine.endsWith(QStringLiteral(".pir")), qPrintable(fileLine));
    QCOMPARE(entryTold, fileLine);
}

// The product type the full serial number names differs from the configuration's:
// refused before the KOB is even opened.
void TestDeviceCommands::write_detectorOfAnotherProductType() {
    DeviceWindow w;
    w.entry = QStringLiteral("0A00000A10");
    w.dialogs.answerMessage(Dialog::ResultOk);
    w.window->mnuCommWriteToDeviceClick();

    QCOMPARE(w.dialogs.messageTexts(), QStringList{"0A00000A10 is of type 10, not 25"});
    QCOMPARE(w.status(), QStringLiteral("0A00000A10 is of type 10, not 25"));
    QCOMPARE(w.kob->opens, 0);
    w.verifyIdle();
}

// The wait window tells each step: keeping the detector's configuration, writing,
// checking; what the detector held is kept before the first byte goes out.
void TestDeviceCommands::write_showsEachStepAndKeepsTheOldConfiguration() {
    DeviceWindow w;
    const auto before = w.kob->detector(0x1234).memory;
    w.window->Document().Form.setText(QStringLiteral("edtPIR_UnitIdCode"), QStringLiteral("1234"));
    w.window->mnuCommWriteToDeviceClick();

    QCOMPARE(w.waitTexts(),
             (QStringList{"Keeping the old configuration", "Writing to 4660", "Checking 4660"}));
    for (const BusySample& sample : w.samples)
        QVERIFY(!sample.mainEnabled);
    // One bar over the whole write, 4 + 3 + 3 transactions, each phase named; it
    // moved as each transaction completed, seen while the next one waited.
    QCOMPARE(w.progressTexts(), (QStringList{"keeping 0/10", "keeping 1/10", "keeping 2/10", "keeping 3/10",
                                             "writing 4/10", "writing 5/10", "writing 6/10", "checking 7/10",
                                             "checking 8/10", "checking 9/10"}));
    QCOMPARE(w.wait->lblProgress->text(), QStringLiteral("checking 10/10"));
    QCOMPARE(w.wait->pbWait->value(), w.wait->pbWait->maximum());
    QCOMPARE(w.status(), QStringLiteral("Device 4660 written"));
    QFile entry(w.historyEntry("20260315-101500-before-write.pir"));
    QVERIFY(entry.open(QIODevice::ReadOnly));
    const QByteArray kept = entry.readAll();
    QCOMPARE(kept.mid(0, 67), QByteArray(reinterpret_cast<const char*>(before.data()), 67));
    QCOMPARE(kept.mid(112, 25), QByteArray(reinterpret_cast<const char*>(before.data()) + 112, 25));
    QCOMPARE(w.kob->detector(0x1234).memory[ParamMap::MotionTimeWindow], quint8(7));
    w.verifyIdle();
}

void TestDeviceCommands::write_verifyAfterWrite_data() {
    QTest::addColumn<bool>("verify");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("status");
    QTest::newRow("verified: the wrong byte is named")
        << true << QStringList{"4660 holds other bytes at 65"} << "4660 holds other bytes at 65";
    QTest::newRow("not verified: the fault goes unseen") << false << QStringList{} << "Device 4660 written";
}

// The detector stores one byte of the last run wrongly.
void TestDeviceCommands::write_verifyAfterWrite() {
    QFETCH(bool, verify);
    QFETCH(QStringList, messages);
    QFETCH(QString, status);
    DeviceWindow w;
    auto image = SimulatedKob::typicalMemory(0x1234, 25);
    image[ParamMap::MaxBursts] = 7;
    const QString file = w.folders.config() + "bursts.pir";
    writeFile(file, QByteArray(reinterpret_cast<const char*>(image.data()), 256));
    QVERIFY(w.window->LoadConfigFile(file));
    w.kob->detector(0x1234).storesWrong = {ParamMap::MovementTimeFramePreset - 1};
    w.setChecked("mnuCommVerifyAfterWrite", verify);
    for (int i = 0; i < messages.size(); ++i)
        w.dialogs.answerMessage(Dialog::ResultOk);

    w.window->mnuCommWriteToDeviceClick();

    QCOMPARE(w.dialogs.messageTexts(), messages);
    for (const auto& message : w.dialogs.messages)
        QCOMPARE(message.kind, int(Dialog::KindError));
    QCOMPARE(w.status(), status);
    QCOMPARE(w.window->Document().Origin, qint32(OriginOpened));
    QCOMPARE(w.window->Document().Data.FileName, file);
    // The read-back follows the last write, run by run.
    const QList<Block> blocks = w.blocks();
    const QList<Block> readBack{{false, 20, 9}, {false, 32, 30}, {false, 63, 4}};
    QCOMPARE(blocks.mid(blocks.size() - 3) == readBack, verify);
    w.verifyIdle();
}

void TestDeviceCommands::settings_comeFromDetvikIniAndGoBack_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("on");
    QTest::newRow("never set") << "" << true;
    QTest::newRow("on") << "1" << true;
    QTest::newRow("off") << "0" << false;
    QTest::newRow("anything else keeps the safeguard") << "no" << true;
}

void TestDeviceCommands::settings_comeFromDetvikIniAndGoBack() {
    QFETCH(QString, stored);
    QFETCH(bool, on);
    Folders folders;
    ScriptedDialogs dialogs;
    writeFile(folders.data() + "English-1033.lang", deviceLanguage());
    if (!stored.isEmpty())
        writeFile(folders.data() + "Detvik.ini",
                  QStringLiteral("[Detvik]\nVerifyAfterWrite=%1\nKeepHistory=%1\n").arg(stored).toUtf8());
    const auto window = makeWindow(folders, dialogs);
    QCOMPARE(window->VerifyAfterWrite(), on);
    QCOMPARE(window->KeepHistory(), on);

    window->MenuAction("mnuCommVerifyAfterWrite")->trigger();
    window->MenuAction("mnuCommKeepHistory")->trigger();
    QCOMPARE(iniValue(folders, DetvikSettings::Key::VerifyAfterWrite),
             on ? QStringLiteral("0") : QStringLiteral("1"));
    QCOMPARE(iniValue(folders, DetvikSettings::Key::KeepHistory),
             on ? QStringLiteral("0") : QStringLiteral("1"));
    QCOMPARE(window->VerifyAfterWrite(), !on);

    // A value written elsewhere in the program shows in the menu at once.
    QVERIFY(window->Settings().setValue(DetvikSettings::Key::KeepHistory, DetvikSettings::switchText(on)));
    QCOMPARE(window->KeepHistory(), on);
    QCOMPARE(window->MenuAction("mnuCommKeepHistory")->isChecked(), on);
}

void TestDeviceCommands::withoutHistory_nothingIsKept() {
    DeviceWindow w;
    w.setChecked("mnuCommKeepHistory", false);
    w.window->mnuCommReadFromDeviceClick();
    w.kob->payloads.clear();
    w.window->mnuCommWriteToDeviceClick();
    QCOMPARE(w.status(), QStringLiteral("Device 4660 written"));
    QCOMPARE(w.blocks().first(), (Block{false, 16, 3}));
    QVERIFY(!QDir(w.folders.config() + "History").exists());
}

// A configuration overwritten by mistake comes back: read, change, write; the
// history then holds two entries, and the older one written back restores the detector.
void TestDeviceCommands::history_openTheOlderEntryAndWriteItBack() {
    DeviceWindow w;
    const auto original = w.kob->detector(0x1234).memory;
    w.window->mnuCommReadFromDeviceClick();
    w.window->Document().Form.setText(QStringLiteral("edtPIR_MaxBursts"), QStringLiteral("7"));
    w.now = FirstSecond.addSecs(60);
    w.window->mnuCommWriteToDeviceClick();
    QCOMPARE(w.kob->detector(0x1234).memory[ParamMap::MaxBursts], quint8(7));

    QStringList detectors;
    QStringList entries;
    w.window->HistoryWindow().setModalHook([&](TfrmHistory& h) {
        for (int i = 0; i < h.lvDetectors->topLevelItemCount(); ++i)
            detectors.append(h.lvDetectors->topLevelItem(i)->text(0) + u'|' +
                             h.lvDetectors->topLevelItem(i)->text(1));
        for (int i = 0; i < h.lvEntries->topLevelItemCount(); ++i)
            entries.append(h.lvEntries->topLevelItem(i)->text(0) + u'|' +
                           h.lvEntries->topLevelItem(i)->text(1));
        h.lvEntries->setCurrentItem(h.lvEntries->topLevelItem(2));
        h.btnOpen->click();
        return h.result();
    });
    w.window->mnuFileHistoryClick();

    QCOMPARE(detectors, QStringList{"1900001234|2026-03-15  10:16:00"});
    QCOMPARE(entries, (QStringList{"2026-03-15  10:16:00|read back", "2026-03-15  10:16:00|before write",
                                   "2026-03-15  10:15:00|read"}));
    // Opened as File Open opens a file.
    const QString older = w.historyEntry("20260315-101500-read.pir");
    QCOMPARE(w.window->Document().Data.FileName, older);
    QCOMPARE(w.window->Document().Origin, qint32(OriginOpened));
    QCOMPARE(w.window->windowTitle(), QStringLiteral("20260315-101500-read.pir - Detvik"));
    QCOMPARE(w.text("edtPIR_MaxBursts"), QStringLiteral("3"));
    // Save never writes over an entry: it asks where to save instead.
    w.dialogs.answerFile(QString());
    w.window->mnuFileSaveClick();
    QCOMPARE(w.dialogs.fileRequests.size(), 1);
    QVERIFY(w.dialogs.fileRequests[0].save);
    QCOMPARE(w.dialogs.fileRequests[0].request.folder, w.window->OpenSaveDirectory());

    w.now = FirstSecond.addSecs(120);
    w.window->mnuCommWriteToDeviceClick();
    QCOMPARE(w.status(), QStringLiteral("Device 4660 written"));
    w.window->mnuCommReadFromDeviceClick();
    QCOMPARE(w.text("edtPIR_MaxBursts"), QStringLiteral("3"));
    const auto& restored = w.kob->detector(0x1234).memory;
    QVERIFY(std::equal(original.begin() + 20, original.begin() + 67, restored.begin() + 20));
    // Nothing kept was changed on the way; the write kept what it overwrote.
    QFile olderFile(older);
    QVERIFY(olderFile.open(QIODevice::ReadOnly));
    QCOMPARE(olderFile.readAll().mid(0, 67), QByteArray(reinterpret_cast<const char*>(original.data()), 67));
    QCOMPARE(w.window->History().entries(QStringLiteral("1900001234")).size(), 6);
    w.verifyIdle();
}

// Tab runs through both lists and the two buttons; Enter opens the chosen entry,
// Escape closes without loading anything.
void TestDeviceCommands::historyWindow_keyboard() {
    DeviceWindow w;
    w.window->mnuCommReadFromDeviceClick();
    w.now = FirstSecond.addSecs(1);
    w.kob->detector(0x1234).memory[ParamMap::MaxBursts] = 9;
    w.window->mnuCommReadFromDeviceClick();
    w.window->Document().Form.setText(QStringLiteral("edtPIR_MaxBursts"), QStringLiteral("5"));

    QStringList chain;
    bool escaped = false;
    w.window->HistoryWindow().setModalHook([&](TfrmHistory& h) {
        h.show();
        if (!QTest::qWaitForWindowActive(&h))
            return int(QDialog::Rejected);
        if (chain.isEmpty()) {
            h.lvDetectors->setFocus();
            for (int i = 0; i < 4 && h.focusWidget(); ++i) {
                chain.append(h.focusWidget()->objectName());
                QTest::keyClick(h.focusWidget(), Qt::Key_Tab);
            }
            h.lvEntries->setFocus();
            QTest::keyClick(h.lvEntries, Qt::Key_Down); // the older entry
            QTest::keyClick(h.lvEntries, Qt::Key_Return);
        } else {
            QTest::keyClick(h.focusWidget() ? h.focusWidget() : &h, Qt::Key_Escape);
            escaped = true;
        }
        return h.result();
    });
    w.window->mnuFileHistoryClick();
    QCOMPARE(chain, (QStringList{"lvDetectors", "lvEntries", "btnOpen", "btnClose"}));
    QCOMPARE(w.window->Document().Data.FileName, w.historyEntry("20260315-101500-read.pir"));
    QCOMPARE(w.text("edtPIR_MaxBursts"), QStringLiteral("3"));
    QVERIFY(!w.window->HistoryWindow().isVisible());

    w.window->Document().Form.setText(QStringLiteral("edtPIR_MaxBursts"), QStringLiteral("6"));
    w.window->mnuFileHistoryClick();
    QVERIFY(escaped);
    QCOMPARE(w.window->HistoryWindow().result(), int(QDialog::Rejected));
    QCOMPARE(w.text("edtPIR_MaxBursts"), QStringLiteral("6"));
}

// A read shows another configuration, so the marks of a comparison go.
void TestDeviceCommands::read_endsTheComparison() {
    DeviceWindow w;
    auto image = startImage();
    image[ParamMap::MaxBursts] = 9;
    const QString other = w.folders.config() + "other.pir";
    writeFile(other, QByteArray(reinterpret_cast<const char*>(image.data()), 256));
    w.dialogs.answerFile(other);
    w.window->CompareWindow().setModalHook([](TfrmCompare&) { return int(QDialog::Accepted); });
    w.window->mnuFileCompareClick();
    QVERIFY(w.window->IsMarked(Ctl::edtPIR_MaxBursts));
    QVERIFY(!w.window->Edit(QStringLiteral("edtPIR_MaxBursts"))->toolTip().isEmpty());

    w.window->mnuCommReadFromDeviceClick();
    QVERIFY(!w.window->IsMarked(Ctl::edtPIR_MaxBursts));
    QVERIFY(w.window->Edit(QStringLiteral("edtPIR_MaxBursts"))->toolTip().isEmpty());
}

namespace {

// What the status bar's KOB indicator says after a look; empty while it is hidden.
QString lookedForKob(DeviceWindow& w) {
    w.window->KobWatch().lookNow();
    const QLabel* presence = w.window->findChild<QLabel*>(QStringLiteral("sbKobPresence"));
    return presence && presence->isVisibleTo(w.window.get()) ? presence->text() : QString();
}

} // namespace

// The status bar says whether a KOB is connected and where, follows it being
// plugged in or out, speaks the language in use, and leaves the status text alone.
void TestDeviceCommands::kobPresence_inTheStatusBar() {
    DeviceWindow w;
    w.window->SetStatusText(QStringLiteral("Configuration loaded"));
    QCOMPARE(lookedForKob(w), QStringLiteral("KOB at /dev/ttyUSB0"));
    w.kob->attached = false;
    QCOMPARE(lookedForKob(w), QStringLiteral("No KOB here"));
    w.kob->port = QStringLiteral("/dev/ttyUSB3");
    w.kob->attached = true;
    QCOMPARE(lookedForKob(w), QStringLiteral("KOB at /dev/ttyUSB3"));
    QCOMPARE(w.status(), QStringLiteral("Configuration loaded"));

    QByteArray swedish = deviceLanguage();
    swedish.replace("KOB at %s", "KOB på %s");
    writeFile(w.folders.data() + "Svenska-1053.lang", swedish);
    w.window->ApplyLanguage(w.folders.data() + "Svenska-1053.lang");
    const QLabel* presence = w.window->findChild<QLabel*>(QStringLiteral("sbKobPresence"));
    QCOMPARE(presence->text(), QStringLiteral("KOB på /dev/ttyUSB3"));

    // Training mode's KOB is always there, at no port, and is no real one.
    Folders folders;
    ScriptedDialogs dialogs;
    writeFile(folders.data() + "English-1033.lang", deviceLanguage());
    const auto training = makeWindow(folders, dialogs, {QStringLiteral("-simulatekob")});
    training->show();
    training->KobWatch().lookNow();
    QCOMPARE(training->findChild<QLabel*>(QStringLiteral("sbKobPresence"))->text(),
             QStringLiteral("Simulated KOB"));
}

// A transfer holds the KOB: no look runs meanwhile, and one runs as it ends.
void TestDeviceCommands::kobPresence_notLookedForDuringATransfer() {
    DeviceWindow w;
    QCOMPARE(lookedForKob(w), QStringLiteral("KOB at /dev/ttyUSB0"));
    QStringList during;
    w.duringSession = [&] {
        // What a look would find now.
        w.kob->port = QStringLiteral("/dev/ttyUSB7");
        w.window->KobWatch().lookNow();
        during.append(w.window->findChild<QLabel*>(QStringLiteral("sbKobPresence"))->text());
    };
    w.window->mnuCommReadFromDeviceClick();
    QCOMPARE(w.status(), QStringLiteral("Device 4660 read"));
    QVERIFY(!during.isEmpty());
    for (const QString& text : during)
        QCOMPARE(text, QStringLiteral("KOB at /dev/ttyUSB0"));
    QCOMPARE(w.window->findChild<QLabel*>(QStringLiteral("sbKobPresence"))->text(),
             QStringLiteral("KOB at /dev/ttyUSB7"));
}

void TestDeviceCommands::selectDevice_saysWhenNoKobIsConnected_data() {
    QTest::addColumn<bool>("attached");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("no KOB, then plugged in") << false << QStringList{"Plug the KOB in", ""};
    QTest::newRow("KOB connected, then pulled out") << true << QStringList{"", "Plug the KOB in"};
}

// The dialog says that no KOB is connected before a serial number is typed, and
// stops saying it once the KOB is plugged in (and the other way round).
void TestDeviceCommands::selectDevice_saysWhenNoKobIsConnected() {
    QFETCH(bool, attached);
    QFETCH(QStringList, lines);
    DeviceWindow w;
    w.kob->attached = attached;
    QStringList seen;
    w.selectDevice->setModalHook([&](TfrmSelectDevice& dialog) {
        const auto line = [&dialog] {
            return dialog.lblNoKob->isHidden() ? QString() : dialog.lblNoKob->text();
        };
        seen.append(line());
        w.kob->attached = !attached;
        w.window->KobWatch().lookNow();
        seen.append(line());
        dialog.reject();
        return dialog.result();
    });
    w.window->mnuCommReadFromDeviceClick();
    QCOMPARE(seen, lines);
    QVERIFY(w.kob->payloads.isEmpty());
}

void TestDeviceCommands::saveTrace_beforeAnyTransfer() {
    DeviceWindow w;
    w.dialogs.answerMessage(Dialog::ResultOk);
    w.window->mnuHelpSaveTraceClick();
    QCOMPARE(w.dialogs.messageTexts(), QStringList{"No trace yet"});
    QCOMPARE(w.dialogs.messages[0].kind, int(Dialog::KindInformation));
    QVERIFY(w.dialogs.fileRequests.isEmpty());
}

void TestDeviceCommands::saveTrace_ofTheLastTransfer_data() {
    QTest::addColumn<QString>("commands");
    QTest::addColumn<QString>("identification");
    QTest::addColumn<QString>("transfer");
    // The trace's headings, the outcome last (without the history entry it names).
    QTest::addColumn<QStringList>("headings");
    const QString read4660 = "== Read: detector 4660, band asked from the KOB, bytes 0-66, 112-136";
    const QStringList read{read4660, "== Outcome: done; STATUS-DEVICE_NNNN_READ_OK(4660)"};
    QTest::newRow("a read") << "read"
                            << "17-1 SIMKOB"
                            << "Read of detector 4660" << read;
    QTest::newRow("a read whose KOB is missing")
        << "unplugged read"
        << "none"
        << "Read of detector 4660"
        << QStringList{read4660, "== Outcome: KOB not found or not answering; MESSAGE-KOB_NOT_FOUND()"};
    QTest::newRow("a command cancelled after a read keeps the read's") << "read, cancelled write"
                                                                       << "17-1 SIMKOB"
                                                                       << "Read of detector 4660" << read;
    QTest::newRow("a detector that does not answer")
        << "silent read"
        << "17-1 SIMKOB"
        << "Read of detector 999"
        << QStringList{"== Read: detector 999, band asked from the KOB, bytes 0-66, 112-136",
                       "== Outcome: no answer from the detector; MESSAGE-READ_WRITE_TIMEOUT(999)"};
    // The read that found the detector's product type is the refused write's trace.
    QTest::newRow("a write refused for the product type")
        << "read, refused write"
        << "17-1 SIMKOB"
        << "Write to detector 2576"
        << QStringList{
               "== Read before write: detector 2576, band asked from the KOB, bytes 0-66, 112-136",
               "== Outcome: invalid data; MESSAGE-PRODUCT_TYPE_OF_DEVICE_NN_IS_NN_NOT_NN(2576, 10, 25)"};
}

// The trace of the last transfer, with its header naming it, goes to the file the
// user chooses in the save dialog.
void TestDeviceCommands::saveTrace_ofTheLastTransfer() {
    QFETCH(QString, commands);
    QFETCH(QString, identification);
    QFETCH(QString, transfer);
    QFETCH(QStringList, headings);
    DeviceWindow w;
    if (commands == "unplugged read") {
        w.kob->attached = false;
        w.dialogs.answerMessage(Dialog::ResultOk);
    } else if (commands == "silent read") {
        w.entry = QStringLiteral("999");
        w.dialogs.answerMessage(Dialog::ResultOk);
    }
    w.window->mnuCommReadFromDeviceClick();
    if (commands.contains("cancelled write")) {
        w.now = FirstSecond.addSecs(60);
        w.entry.clear();
        w.window->mnuCommWriteToDeviceClick();
    } else if (commands.contains("refused write")) {
        w.now = FirstSecond.addSecs(60);
        w.entry = QStringLiteral("2576");
        w.dialogs.answerMessage(Dialog::ResultOk);
        w.window->mnuCommWriteToDeviceClick();
    }
    const QString target = w.folders.root.path() + "/support";
    w.dialogs.answerFile(target);
    w.window->mnuHelpSaveTraceClick();

    QCOMPARE(w.dialogs.fileRequests.size(), 1);
    const FileDialogRequest request = w.dialogs.fileRequests[0].request;
    QVERIFY(w.dialogs.fileRequests[0].save);
    QCOMPARE(request.title, QStringLiteral("Save trace"));
    QCOMPARE(request.filterName, QStringLiteral("Trace"));
    QCOMPARE(request.filterPattern, QStringLiteral("*.txt"));
    QCOMPARE(request.fileName, commands.contains("refused")
                                   ? QStringLiteral("detvik-trace-20260315-101600.txt")
                                   : QStringLiteral("detvik-trace-20260315-101500.txt"));
    QCOMPARE(w.status(), QStringLiteral("Trace saved in ") + QDir::toNativeSeparators(target + ".txt"));
    const QStringList file = QString::fromUtf8(fileBytes(target + ".txt")).split(u'\n');
    QCOMPARE(
        file.mid(0, 5),
        (QStringList{"Detvik communication trace", "Program: " + VersionResource::Embedded().nameAndVersion(),
                     "Transfer: " + transfer, "KOB identification: " + identification,
                     QStringLiteral("KOB port: ") + (identification == "none" ? "none" : "/dev/ttyUSB0")}));
    // The time the transfer started, with its offset from UTC.
    QVERIFY2(
        QRegularExpression(QStringLiteral("^Transfer started: 2026-03-15T10:1[56]:00(Z|[+-]\\d\\d:\\d\\d)$"))
            .match(file[5])
            .hasMatch(),
        qPrintable(file[5]));
    QCOMPARE(file.last(), QString()); // the last line ends with a line feed
    QStringList texts;
    for (const QString& line : file.mid(8, file.size() - 9))
        texts.append(line.section(QStringLiteral(" ms  "), 1));
    QCOMPARE(file[6], QStringLiteral("Trace lines: %1").arg(texts.size()));
    QStringList found;
    for (const QString& text : texts.filter(QRegularExpression("^==")))
        found.append(text.section(QStringLiteral("; history entry "), 0, 0));
    QCOMPARE(found, headings);
    QCOMPARE(texts.first(), headings.first());
    QVERIFY(texts.last().startsWith("== Outcome: "));
}

void TestDeviceCommands::saveTrace_target_data() {
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QString>("message");
    QTest::newRow("a new file") << "new.txt" << QList<int>() << true << "";
    QTest::newRow("an existing file, replaced") << "old.txt" << QList<int>{Dialog::ResultYes} << true
                                                << "MESSAGE-FILE_NN_EXISTS_DO_YOU_WANT_TO_OVERWRITE(old.txt)";
    QTest::newRow("an existing file, kept") << "old.txt" << QList<int>{Dialog::ResultNo} << false
                                            << "MESSAGE-FILE_NN_EXISTS_DO_YOU_WANT_TO_OVERWRITE(old.txt)";
    QTest::newRow("a folder") << "folder.txt" << QList<int>{Dialog::ResultOk} << false
                              << "Trace not saved in ";
    QTest::newRow("chooser cancelled") << "" << QList<int>() << false << "";
}

// What is there at the chosen name is replaced only when the user agrees, and a
// name that cannot take a file is refused with the reason.
void TestDeviceCommands::saveTrace_target() {
    QFETCH(QString, chosen);
    QFETCH(QList<int>, answers);
    QFETCH(bool, saved);
    QFETCH(QString, message);
    DeviceWindow w;
    const QString folder = w.folders.root.path() + u'/';
    QVERIFY(QDir(folder).mkdir("folder.txt"));
    writeFile(folder + "old.txt", "old");
    w.window->mnuCommReadFromDeviceClick();
    const QString status = w.status();

    w.dialogs.answerFile(chosen.isEmpty() ? QString() : folder + chosen);
    for (int answer : answers)
        w.dialogs.answerMessage(answer);
    w.window->mnuHelpSaveTraceClick();

    if (message.isEmpty())
        QVERIFY(w.dialogs.messages.isEmpty());
    else
        QVERIFY2(w.dialogs.messages[0].text.startsWith(message), qPrintable(w.dialogs.messages[0].text));
    if (chosen == "old.txt") {
        // A question, whose default keeps the file.
        QCOMPARE(w.dialogs.messages[0].kind, int(Dialog::KindConfirmation));
        QCOMPARE(w.dialogs.messages[0].defaultResult, int(Dialog::ResultNo));
    }
    if (chosen == "folder.txt") {
        // The reason follows on a line of its own.
        QCOMPARE(w.dialogs.messages[0].kind, int(Dialog::KindError));
        QCOMPARE(w.dialogs.messages[0].text.count(u'\n'), 2);
        QVERIFY(QFileInfo(folder + chosen).isDir());
    }
    const QByteArray old = fileBytes(folder + "old.txt");
    QCOMPARE(old == "old", !(saved && chosen == "old.txt"));
    if (saved) {
        QVERIFY(fileBytes(folder + chosen).startsWith("Detvik communication trace\n"));
        QVERIFY(w.status().startsWith(QStringLiteral("Trace saved in ")));
    } else if (chosen != "folder.txt") {
        QCOMPARE(w.status(), status);
    }
}

QTEST_MAIN(TestDeviceCommands)
#include "test_device_commands.moc"
