// The read, write and identification workflows against the simulated KOB on a
// virtual clock, with a scripted host answering their questions.
#include "CommTestSupport.h"
#include "ScriptedTransferHost.h"
#include "TestFiles.h"
#include "UnpluggingKobDriver.h"
#include "comm/KobFrames.h"
#include "comm/KobLink.h"
#include "comm/KobTraceLog.h"
#include "comm/Transaction.h"
#include "lang/Listini.h"
#include "params/ParamCodec.h"
#include "params/ParamForm.h"
#include "params/ParamLists.h"
#include "params/ParamMap.h"
#include "transfer/ConfigHistory.h"
#include "transfer/Workflows.h"

#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <array>

namespace {

using Memory = std::array<quint8, 256>;

// The English lists and a form filled from them, as both programs have them.
struct Shown {
    // The language file the lists and the form are filled from; it is loaded before anything else
    // in the constructor reads it.
    ListIni language;
    ParamLists lists;
    ParamForm form;
    QStringList rangeMessages;

    // Builds the window's state in a fixed order: the language first, then the lists from it, then
    // the form's combo boxes from both. Only after that does the form get the language and a
    // message sink.
    Shown() {
        language.LoadLanguageFile(QStringLiteral(DETVIK_DATA_DIR "/lang/English-1033.lang"));
        lists.FillAll(language);
        FillParamCombos(form, lists, language);
        form.setLanguage(&language);
        // Each message the form raises through the sink is appended to rangeMessages, which
        // write_tidiesWhatTheEncoderTidies counts. The lambda holds this, so a Shown must stay
        // where it was built: a copy would keep appending to the original's list.
        form.setMessageSink([this](Ctl, const QString& message) { rangeMessages.append(message); });
    }
    // Shows an image as loading a file does.
    void show(ProgData& data, const Memory& image) {
        // Copies all 256 bytes of the test image into the program's image before converting it, so
        // the form is filled from exactly these bytes.
        std::copy(image.begin(), image.end(), data.Image);
        // The two active-mode handlers run after the conversion and in this order, as loading a
        // file runs them, so the fields that depend on the mode match the image.
        ConvertMemoryToForm(data.Image, form, lists);
        form.cbbxPIR_ActiveMode_ReadChange();
        form.cbbxPIR_ActiveModeChange();
    }
};

// The time history entries are named by, set by the test.
const QDateTime FirstSecond(QDate(2026, 3, 15), QTime(10, 15, 0));

// One test's world: the simulated KOB and its detectors, the scripted host, the window's state and
// a history in a temporary folder. Members are built in declaration order, so `dir` exists before
// `history` takes its path, and `now` is set before the history's clock reads it.
struct Setup {
    SimulatedSetup sim;
    TransferRequest request;
    ScriptedTransferHost host;
    Shown shown;
    ProgData data;
    QTemporaryDir dir;
    QDateTime now = FirstSecond;
    // The history asks this lambda for the time on each save, so setting `s.now` later moves the
    // clock for every entry saved after that.
    ConfigHistory history{dir.path() + "/History", [this] { return now; }};

    // A context without a history: a write then runs the unit id check instead of reading the
    // whole configuration first.
    TransferContext context() { return {sim.link, request, host}; }
    // The same context with the history, so reads are kept as entries and a write first reads and
    // keeps the detector's configuration.
    TransferContext keepingHistory() { return {sim.link, request, host, &history}; }
    QString entry(const QString& serial, const QString& name) const {
        return dir.path() + "/History/" + serial + u'/' + name;
    }
    // The memory of the simulated detector at this 16-bit address; changes made through the
    // reference are what the detector answers from then on.
    Memory& detector(quint16 serial) { return sim.kob->detector(serial).memory; }
    // A write is a 'Q' payload whose characters 11-12 are "01", the same test `requests()` uses to
    // tell "write" from "read". Payloads shorter than 13 characters are never counted.
    bool anyWrite() const {
        for (const QByteArray& payload : sim.kob->payloads)
            if (payload.size() >= 13 && payload.startsWith('Q') && payload.mid(11, 2) == "01")
                return true;
        return false;
    }
    // The block requests the KOB received, as "read 16+3" or "write 20+9".
    QStringList requests() const {
        // Decodes each 'Q' payload of at least 19 characters. Characters 13-16 are the start
        // offset in hex and 17-18 the byte count in hex, so offset "0010" with count "03" gives
        // "read 16+3".
        QStringList list;
        for (const QByteArray& payload : sim.kob->payloads)
            if (payload.size() >= 19 && payload.startsWith('Q'))
                list.append(QStringLiteral("%1 %2+%3")
                                .arg(payload.mid(11, 2) == "01" ? "write" : "read")
                                .arg(payload.mid(13, 4).toInt(nullptr, 16))
                                .arg(payload.mid(17, 2).toInt(nullptr, 16)));
        return list;
    }
};

// "KEY(a,b)" for a message, with an empty string for no message at all. A message present with an
// empty key and no arguments gives "()", which is how a cleared status is checked.
QString keyOf(const std::optional<LanguageMessage>& message) {
    return message ? message->key + u'(' + message->arguments.join(u',') + u')' : QString();
}

// A message without a key is listed by its fixed text, such as an operating-system reason, and any
// other by keyOf.
QStringList keysOf(const QList<LanguageMessage>& messages) {
    QStringList keys;
    for (const LanguageMessage& message : messages)
        keys.append(message.key.isEmpty() ? message.fixedText : keyOf(message));
    return keys;
}

// The bytes a read fetches (0-66, 112-136), the others zero: what a history entry holds.
QByteArray readArea(const Memory& memory) {
    // Bytes 0-66 and 112-136 (67 + 25 = 92 bytes) are copied, and the other 164 stay zero. This
    // matches an entry whatever the image held outside the read area.
    QByteArray bytes(256, '\0');
    for (int i = 0; i < 256; ++i)
        if (i <= 66 || (i >= 112 && i <= 136))
            bytes[i] = char(memory[size_t(i)]);
    return bytes;
}

// The marks a session started with, as the ranges of `mark` they cover ("20-28").
QStringList markedRanges(const QByteArray& marks, quint8 mark) {
    // Walks the marks once, joining each run of equal marks. For marks set at 20-28 and 32-66 it
    // gives {"20-28", "32-66"}; an unmarked gap ends a run.
    QStringList ranges;
    for (int i = 0; i < marks.size(); ++i) {
        if (quint8(marks[i]) != mark)
            continue;
        int last = i;
        while (last + 1 < marks.size() && quint8(marks[last + 1]) == mark)
            ++last;
        ranges.append(QStringLiteral("%1-%2").arg(i).arg(last));
        // Skips to the end of the run so that the loop's ++i starts looking after it.
        i = last;
    }
    return ranges;
}

} // namespace

// These types are registered so that QFETCH and addColumn can carry them in the data-driven tests
// below.
Q_DECLARE_METATYPE(TransferOutcome)
Q_DECLARE_METATYPE(QList<int>)
Q_DECLARE_METATYPE(ReadReuse)

class TestWorkflows : public QObject {
    Q_OBJECT
private slots:
    // Each name_data slot fills the table that the slot of the same name without the suffix runs
    // once per row.
    void read_bringsTheDetectorsBytesAndShowsThem();
    void read_failures_data();
    void read_failures();
    void read_unknownProductType_keepsTheBytesAndReportsIt();
    void read_cancelled_opensNothing();

    void write_sendsTheParameterArea();
    void write_tidiesWhatTheEncoderTidies();
    void write_refusesWhatTheWindowRefuses_data();
    void write_refusesWhatTheWindowRefuses();
    void write_unitIdAnswers_data();
    void write_unitIdAnswers();
    void write_failedUnitIdCheck_writesNothing();

    void read_keepsWhatItReadInTheHistory_data();
    void read_keepsWhatItReadInTheHistory();
    void read_historyNotWritable_stillShowsTheRead();
    void write_keepsTheDetectorsConfigurationBeforeWriting();
    void write_backupFailure_writesNothing_data();
    void write_backupFailure_writesNothing();
    void history_entriesOfOneSecondDoNotOverwriteEachOther();
    void write_verify_data();
    void write_verify();
    void write_detectorOfAnotherProductType_data();
    void write_detectorOfAnotherProductType();
    void write_freshReadStandsForTheBackup_data();
    void write_freshReadStandsForTheBackup();
    void write_cancelledAtTheUnitIdQuestion_keepsAPlainRead();
    void progress_coversTheWholeTransfer_data();
    void progress_coversTheWholeTransfer();

    void unpluggedMidTransfer_keepsNothingHalfDone_data();
    void unpluggedMidTransfer_keepsNothingHalfDone();

    void identify_data();
    void identify();

    void read_answeredByAnotherDetector_keepsNothing_data();
    void read_answeredByAnotherDetector_keepsNothing();
    void read_digitsAboveTheAddress_areTheDetectorsOwn_data();
    void read_digitsAboveTheAddress_areTheDetectorsOwn();
    void read_memoryWithoutSerialNumber_isTaken_data();
    void read_memoryWithoutSerialNumber_isTaken();
    void write_backupAnsweredByAnotherDetector_writesNothing();
    void write_keptReadOfAnotherDetector_isNotReused();
    void write_ofAnyKind_endsTheFreshnessOfEarlierReads_data();
    void write_ofAnyKind_endsTheFreshnessOfEarlierReads();
    void write_kobLostWithoutHistory_saysItMayBePartlyWritten();
    void trace_namesTheTransferAndEndsWithItsOutcome_data();
    void trace_namesTheTransferAndEndsWithItsOutcome();
};

// The default detector at 0x1234 (4660) answers the default entry. The image is prefilled with
// 0x5A so that bytes outside the read area can be seen to be left alone.
void TestWorkflows::read_bringsTheDetectorsBytesAndShowsThem() {
    Setup s;
    std::fill(std::begin(s.data.Image), std::end(s.data.Image), quint8(0x5A));
    // Byte 200 lies outside both read ranges, so it must never reach the image.
    s.detector(0x1234)[200] = 0x77; // beyond the read area

    const TransferResult result = RunReadWorkflow(s.data, s.shown.form, s.shown.lists, s.context());

    QCOMPARE(result.outcome, TransferOutcome::Done);
    QVERIFY(!result.error);
    QCOMPARE(keyOf(result.status), QStringLiteral("STATUS-DEVICE_NNNN_READ_OK(4660)"));
    QVERIFY(result.imageReplaced);
    QVERIFY(result.imageShown);
    const Memory& memory = s.detector(0x1234);
    for (int i = 0; i < 256; ++i) {
        // The same two ranges readArea uses: inside them the image holds the detector's byte, and
        // outside it keeps 0x5A.
        const bool read = i <= 66 || (i >= 112 && i <= 136);
        QCOMPARE(s.data.Image[i], read ? memory[size_t(i)] : quint8(0x5A));
    }
    QCOMPARE(s.shown.form.text(Ctl::edtPIR_UnitIdCode), QStringLiteral("1234"));
    // The form shows the serial number as hex digits: product type 25 is 0x19, followed by the
    // address 0x1234.
    QCOMPARE(s.shown.form.text(Ctl::edtPIR_SerialNumber), QStringLiteral("1900001234"));
    QCOMPARE(s.host.calls,
             (QStringList{"choose read", "start Read: STATUS-READING_FROM_DEVICE_WITH_SERIAL_NUMBER_NN(4660)",
                          "end Read"}));
    // The workflow writes the address it used and the direction back into the request, 0x1234 with
    // isWrite 0 for a read.
    QCOMPARE(s.request.serial, 0x1234u);
    QCOMPARE(s.request.isWrite, quint8(0));
}

// Each row names a fault to set on the simulated KOB, the entry the host types, and the outcome
// and error key expected. The port named in messages is the simulated one.
void TestWorkflows::read_failures_data() {
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<TransferOutcome>("outcome");
    QTest::addColumn<QString>("message");
    QTest::newRow("no KOB") << "unplugged"
                            << "4660" << TransferOutcome::KobNotFound << "MESSAGE-KOB_NOT_FOUND()";
    QTest::newRow("KOB this user may not open")
        << "access denied"
        << "4660" << TransferOutcome::KobNotFound << "MESSAGE-KOB_ACCESS_DENIED_NN(/dev/ttyUSB0)";
    QTest::newRow("KOB firmware refused")
        << "old firmware"
        << "4660" << TransferOutcome::KobFirmwareRefused << "MESSAGE-PLEASE_UPGRADE_KOB_FIRMWARE()";
    // No detector answers at 999, so the read times out, and the message keeps the entry exactly
    // as typed, leading zero included.
    QTest::newRow("time-out names the entry as typed")
        << ""
        << "0999" << TransferOutcome::TimedOut << "MESSAGE-READ_WRITE_TIMEOUT(0999)";
    QTest::newRow("KOB lost after the first run")
        << "lost"
        << "4660" << TransferOutcome::KobNotFound << "MESSAGE-KOB_NOT_FOUND()";
    QTest::newRow("KOB held by another program")
        << "in use"
        << "4660" << TransferOutcome::KobNotFound << "MESSAGE-KOB_IN_USE_NN(/dev/ttyUSB0)";
    // An acknowledgement without data is no read: tried as any faulty reply, then given up.
    QTest::newRow("read answered by a write's acknowledgement")
        << "no data"
        << "4660" << TransferOutcome::TimedOut << "MESSAGE-READ_WRITE_TIMEOUT(4660)";
    // Data that is no hex digits is no data: tried again, then given up.
    QTest::newRow("data that is no hex digits")
        << "no hex data"
        << "4660" << TransferOutcome::TimedOut << "MESSAGE-READ_WRITE_TIMEOUT(4660)";
    // A port where nothing answers as a KOB is no KOB, however old: named as such.
    QTest::newRow("no KOB answers the identification")
        << "garbage identification"
        << "4660" << TransferOutcome::KobNotFound << "MESSAGE-NO_KOB_ANSWERS_AT_NN(/dev/ttyUSB0)";
    // With the port name cleared, the message without a port is chosen instead of the one that
    // names it.
    QTest::newRow("no KOB answers at a port without a name")
        << "silent identification, no port"
        << "4660" << TransferOutcome::KobNotFound << "MESSAGE-NO_KOB_ANSWERS()";
}

// A read that does not bring every byte leaves the image and the form as they were.
void TestWorkflows::read_failures() {
    // Every row starts from an image of another detector (0x5678) already shown, so any change
    // made by the failing read would be visible.
    QFETCH(QString, fault);
    QFETCH(QString, entry);
    QFETCH(TransferOutcome, outcome);
    QFETCH(QString, message);
    Setup s;
    // The fault string picks one setting of the simulated KOB. An empty string sets nothing, so
    // only the entry makes that row fail.
    if (fault == "unplugged")
        s.sim.kob->attached = false;
    else if (fault == "access denied")
        s.sim.kob->accessDenied = true;
    else if (fault == "old firmware")
        s.sim.kob->identification = "16-1 SIMKOB";
    else if (fault == "lost")
        s.sim.kob->unplugAfterOpens = 1;
    else if (fault == "in use")
        s.sim.kob->inUse = true;
    else if (fault == "no data")
        s.sim.kob->addRule({SimulatedKob::Command::Poll, SimulatedKob::Action::NoData, {}, 0, -1});
    else if (fault == "no hex data")
        s.sim.kob->addRule({SimulatedKob::Command::Poll, SimulatedKob::Action::NonHexData, "0G", 0, -1});
    else if (fault == "garbage identification")
        s.sim.kob->addRule({SimulatedKob::Command::Version, SimulatedKob::Action::Raw, "\x7F\x7F", 0, -1});
    else if (fault == "silent identification, no port") {
        // Silence on the identification together with no port name selects MESSAGE-NO_KOB_ANSWERS
        // with no arguments.
        s.sim.kob->addRule({SimulatedKob::Command::Version, SimulatedKob::Action::Silence, {}, 0, -1});
        s.sim.kob->port.clear();
    }
    s.host.device = DeviceChoice{entry, 0};
    const Memory before = SimulatedKob::typicalMemory(0x5678, 25);
    s.shown.show(s.data, before);

    // Run with the history so that it can be checked that a failed read leaves no entry behind.
    const TransferResult result = RunReadWorkflow(s.data, s.shown.form, s.shown.lists, s.keepingHistory());

    QCOMPARE(result.outcome, outcome);
    QCOMPARE(keyOf(result.error), message);
    QVERIFY(!result.status);
    QVERIFY(!result.imageReplaced);
    // The image, the form's serial number and the absence of a kept entry together show the read
    // changed nothing.
    QVERIFY(std::equal(before.begin(), before.end(), s.data.Image));
    QCOMPARE(s.shown.form.text(Ctl::edtPIR_SerialNumber), QStringLiteral("1900005678"));
    QCOMPARE(s.host.calls.last(), QStringLiteral("end Read"));
    // The link is closed again whatever the failure, the host's last call being "end Read".
    QVERIFY(!s.sim.link.handle);
    // Nothing was read, so nothing is kept.
    QVERIFY(s.history.detectors().isEmpty());
    QVERIFY(result.keptEntry.isEmpty());
}

// Entry 2576 is 0x0A10, the simulated detector whose product type is 10. That type is unknown, so
// the bytes are taken into the image but not shown.
void TestWorkflows::read_unknownProductType_keepsTheBytesAndReportsIt() {
    Setup s;
    const Memory before = SimulatedKob::typicalMemory(0x5678, 25);
    s.shown.show(s.data, before);
    s.host.device = DeviceChoice{QStringLiteral("2576"), 0};

    const TransferResult result = RunReadWorkflow(s.data, s.shown.form, s.shown.lists, s.context());

    QCOMPARE(result.outcome, TransferOutcome::InvalidData);
    QCOMPARE(keyOf(result.error), QStringLiteral("MESSAGE-INVALID_PRODUCT_TYPE_NN(10)"));
    QVERIFY(result.imageReplaced);
    // The form still names the earlier detector 0x5678, because showing the unknown type is
    // skipped.
    QVERIFY(!result.imageShown);
    QCOMPARE(s.data.Image[ParamMap::ProductType], quint8(10));
    QCOMPARE(s.shown.form.text(Ctl::edtPIR_SerialNumber), QStringLiteral("1900005678"));
}

// With no device chosen the host is asked once and the workflow returns before the KOB is ever
// opened.
void TestWorkflows::read_cancelled_opensNothing() {
    Setup s;
    s.host.device.reset();
    const TransferResult result = RunReadWorkflow(s.data, s.shown.form, s.shown.lists, s.context());
    QCOMPARE(result.outcome, TransferOutcome::Cancelled);
    QVERIFY(!result.error);
    QVERIFY(!result.status);
    QCOMPARE(s.sim.kob->opens, 0);
    QCOMPARE(s.host.calls, QStringList{"choose read"});
}

// The unit id code is read first, then the parameter area goes out; the battery
// thresholds and the external transmitter only as the options say.
void TestWorkflows::write_sendsTheParameterArea() {
    // The image names detector 0x1234 with three changed bytes. Only MaxBursts and, because the
    // option is set, the external transmitter are expected to reach it.
    Setup s;
    Memory image = SimulatedKob::typicalMemory(0x1234, 25);
    image[ParamMap::MaxBursts] = 7;
    image[ParamMap::LowBatteryThreshold] = 35;
    image[ParamMap::ExternalTransmitter] = 1;
    s.shown.show(s.data, image);
    WriteOptions options;
    options.externalTransmitter = true;

    const TransferResult result = RunWriteWorkflow(s.data, s.shown.form, s.shown.lists, options, s.context());

    QCOMPARE(result.outcome, TransferOutcome::Done);
    QCOMPARE(keyOf(result.status), QStringLiteral("STATUS-DEVICE_NNNN_WRITE_OK(4660)"));
    const Memory& memory = s.detector(0x1234);
    QCOMPARE(memory[ParamMap::MaxBursts], quint8(7));
    QCOMPARE(memory[ParamMap::ExternalTransmitter], quint8(1));
    // The detector keeps its own threshold, 36, instead of the image's 35, because battery
    // thresholds are written only as the options say.
    QCOMPARE(memory[ParamMap::LowBatteryThreshold], quint8(36)); // not written
    // Without a history the write opens with the unit id check, then writes, then reads back, each
    // session announced with its own status.
    QCOMPARE(
        s.host.calls,
        (QStringList{
            "choose write", "start UnitIdCheck: STATUS-WRITING_TO_DEVICE_WITH_SERIAL_NUMBER_NN(4660)",
            "end UnitIdCheck", "start Write: STATUS-WRITING_TO_DEVICE_WITH_SERIAL_NUMBER_NN(4660)",
            "end Write", "start Verify: STATUS-VERIFYING_DEVICE_WITH_SERIAL_NUMBER_NN(4660)", "end Verify"}));
    // The write session started with 20-28, 32-66 marked, and nothing else; the
    // read-back reads exactly those bytes.
    QCOMPARE(s.host.sessionMarks.size(), 3);
    // The sessions are the unit id check, the write and the read-back, so index 1 is the write,
    // marked only to write, and index 2 the read-back, marked only to read.
    QCOMPARE(markedRanges(s.host.sessionMarks[1], ProgData::MarkToWrite), (QStringList{"20-28", "32-66"}));
    QCOMPARE(markedRanges(s.host.sessionMarks[1], ProgData::MarkToRead), QStringList());
    QCOMPARE(markedRanges(s.host.sessionMarks[2], ProgData::MarkToRead), (QStringList{"20-28", "32-66"}));
}

// A file not made by the window reaches the detector as the window would send it.
void TestWorkflows::write_tidiesWhatTheEncoderTidies() {
    // Three bytes are set to values the window would not send; each must arrive as the encoder
    // turns it: 0 becomes 0x33, 0xFF becomes 1 and 12 becomes 3.
    Setup s;
    Memory image = SimulatedKob::typicalMemory(0x1234, 25);
    image[ParamMap::ShortLongTransmissions] = 0;
    image[ParamMap::IgnoreAck] = 0xFF;
    image[ParamMap::MotionTimeWindow] = 12;
    s.shown.show(s.data, image);

    const TransferResult result =
        RunWriteWorkflow(s.data, s.shown.form, s.shown.lists, WriteOptions(), s.context());

    QCOMPARE(result.outcome, TransferOutcome::Done);
    const Memory& memory = s.detector(0x1234);
    QCOMPARE(memory[ParamMap::ShortLongTransmissions], quint8(0x33));
    QCOMPARE(memory[ParamMap::IgnoreAck], quint8(1));
    QCOMPARE(memory[ParamMap::MotionTimeWindow], quint8(3));
    // Exactly one range message is raised, while the image is shown, and none while the workflow
    // runs.
    QCOMPARE(s.shown.rangeMessages.size(), 1); // the motion time window, while it was shown
}

// An offset of -1 means the image is left as it is and only the text column is applied to one
// edit.
void TestWorkflows::write_refusesWhatTheWindowRefuses_data() {
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("text"); // "edit=text" set after the image is shown
    QTest::addColumn<QString>("message");
    // Byte 34 holding 99 has no entry in its list, and the message names the value first and the
    // offset second.
    QTest::newRow("unlisted alarm type") << 34 << 99 << ""
                                         << "MESSAGE-ERROR_CONVERTING_DATA(99,34)";
    // Byte 122 holds the product type: 10 is unknown and 0 is none, and both are refused before
    // the radio is used.
    QTest::newRow("unknown product type") << 122 << 10 << ""
                                          << "MESSAGE-INVALID_PRODUCT_TYPE_NN(10)";
    QTest::newRow("no product type") << 122 << 0 << ""
                                     << "MESSAGE-INVALID_PRODUCT_TYPE_NN(0)";
    // A text no user could have typed there is never sent as a number.
    QTest::newRow("a letter in an interval") << -1 << 0 << "edtPIR_RadioTestInterval=1x"
                                             << "MESSAGE-ENTERED_VALUE_MUST_BE_BETWEEN_N_AND_N(0,65535)";
    // The range of a battery voltage is printed with the locale's decimal point, so the expected
    // text is built with it too.
    QTest::newRow("letters for a battery voltage")
        << -1 << 0 << "edtPIR_LowBatteryThreshold=abc"
        << "MESSAGE-ENTERED_VALUE_MUST_BE_BETWEEN_N_AND_N(0" + QLocale().decimalPoint() + "0,9" +
               QLocale().decimalPoint() + "9)";
}

void TestWorkflows::write_refusesWhatTheWindowRefuses() {
    QFETCH(int, offset);
    QFETCH(int, value);
    QFETCH(QString, text);
    QFETCH(QString, message);
    Setup s;
    Memory image = SimulatedKob::typicalMemory(0x1234, 25);
    // Only rows with a real offset change the image before it is shown.
    if (offset >= 0)
        image[size_t(offset)] = quint8(value);
    s.shown.show(s.data, image);
    if (!text.isEmpty()) {
        // IsDecoding is raised only around this one setText and lowered again before the workflow
        // reads the form.
        s.shown.form.IsDecoding = true;
        s.shown.form.setText(text.section(u'=', 0, 0), text.section(u'=', 1));
        s.shown.form.IsDecoding = false;
    }
    // A copy of the detector's memory, so that the whole of it can be compared once the refused
    // write is done.
    const Memory before = s.detector(0x1234);

    const TransferResult result =
        RunWriteWorkflow(s.data, s.shown.form, s.shown.lists, WriteOptions(), s.context());

    QCOMPARE(result.outcome, TransferOutcome::InvalidData);
    QCOMPARE(keyOf(result.error), message);
    // The host is never called, not even to choose the device, and the KOB is never opened.
    QVERIFY(s.host.calls.isEmpty()); // refused before the device is chosen
    QCOMPARE(s.sim.kob->opens, 0);
    QVERIFY(s.detector(0x1234) == before);
}

// The detector holds unit id code 0x1234 and the image 0xABCD. Each row gives the answer to the
// question and the code the detector is expected to hold afterwards.
void TestWorkflows::write_unitIdAnswers_data() {
    QTest::addColumn<UnitIdAnswer>("answer");
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("written");
    QTest::newRow("yes") << UnitIdAnswer::Yes << 0xABCD << true;
    QTest::newRow("no") << UnitIdAnswer::No << 0x1234 << true;
    QTest::newRow("cancel") << UnitIdAnswer::Cancel << 0x1234 << false;
}

void TestWorkflows::write_unitIdAnswers() {
    QFETCH(UnitIdAnswer, answer);
    QFETCH(int, code);
    QFETCH(bool, written);
    Setup s;
    Memory image = SimulatedKob::typicalMemory(0x1234, 25);
    // Bytes 16 and 17 hold the unit id code, high byte first, as ReadU16 reads it back below.
    image[16] = 0xAB;
    image[17] = 0xCD;
    image[ParamMap::MaxBursts] = 9;
    s.shown.show(s.data, image);
    s.host.unitIdAnswers.enqueue(answer);

    const TransferResult result =
        RunWriteWorkflow(s.data, s.shown.form, s.shown.lists, WriteOptions(), s.context());

    QVERIFY(s.host.calls.contains("unit id 1234 -> ABCD"));
    const Memory& memory = s.detector(0x1234);
    QCOMPARE(ParamMap::ReadU16(memory.data(), 16), quint16(code));
    // The typical memory holds 3 in MaxBursts, so 9 shows that the write went out and 3 that it
    // did not.
    QCOMPARE(memory[ParamMap::MaxBursts], quint8(written ? 9 : 3));
    QCOMPARE(s.anyWrite(), written);
    if (answer == UnitIdAnswer::Cancel) {
        QCOMPARE(result.outcome, TransferOutcome::Cancelled);
        // Cancelling leaves a status that is present but empty, "()", and sets no error.
        QCOMPARE(keyOf(result.status), QStringLiteral("()")); // the status is cleared
        QVERIFY(!result.error);
    } else {
        QCOMPARE(result.outcome, TransferOutcome::Done);
    }
}

// Entry 999 names no detector, so the unit id check times out and the workflow stops before any
// write request.
void TestWorkflows::write_failedUnitIdCheck_writesNothing() {
    Setup s;
    s.shown.show(s.data, SimulatedKob::typicalMemory(0x1234, 25));
    s.host.device = DeviceChoice{QStringLiteral("999"), 0};
    const TransferResult result =
        RunWriteWorkflow(s.data, s.shown.form, s.shown.lists, WriteOptions(), s.context());
    QCOMPARE(result.outcome, TransferOutcome::TimedOut);
    QCOMPARE(keyOf(result.error), QStringLiteral("MESSAGE-READ_WRITE_TIMEOUT(999)"));
    QVERIFY(!s.anyWrite());
    QCOMPARE(s.host.calls.last(), QStringLiteral("end UnitIdCheck"));
}

// The folder an entry goes to depends on the detector's radio protocol: protocol 1 gives the full
// hex serial number, protocol 5 the decimal address, and protocol 0 the entry as typed, "04660".
void TestWorkflows::read_keepsWhatItReadInTheHistory_data() {
    QTest::addColumn<int>("protocol");
    QTest::addColumn<QString>("folder");
    QTest::newRow("serial number from the detector") << 1 << "1900001234";
    QTest::newRow("protocol 5: the decimal serial number") << 5 << "4660";
    QTest::newRow("no serial number: the entry as typed") << 0 << "04660";
}

// The entry holds the bytes read and zeros elsewhere, whatever the image held.
void TestWorkflows::read_keepsWhatItReadInTheHistory() {
    QFETCH(int, protocol);
    QFETCH(QString, folder);
    Setup s;
    // Only the radio protocol byte is changed, so the same detector answers in every row and only
    // the folder name differs.
    s.detector(0x1234)[ParamMap::RadioProtocol] = quint8(protocol);
    s.detector(0x1234)[200] = 0x77; // beyond the read area
    std::fill(std::begin(s.data.Image), std::end(s.data.Image), quint8(0x5A));
    s.host.device = DeviceChoice{QStringLiteral("04660"), 0};

    const TransferResult result = RunReadWorkflow(s.data, s.shown.form, s.shown.lists, s.keepingHistory());

    QCOMPARE(result.outcome, TransferOutcome::Done);
    // The file name is the clock's second in the history's year-month-day-hour-minute-second form,
    // followed by "-read.pir".
    const QString path = s.entry(folder, "20260315-101500-read.pir");
    QCOMPARE(fileBytes(path), readArea(s.detector(0x1234)));
    // A kept entry is made read-only for its owner, which is why the tests that edit one must
    // first grant write permission.
    QVERIFY(!(QFile::permissions(path) & QFile::WriteOwner));
    const QList<HistoryEntry> entries = s.history.entries(folder);
    QCOMPARE(entries.size(), 1);
    QCOMPARE(entries[0].kind, HistoryKind::Read);
    QCOMPARE(entries[0].time, FirstSecond);
}

// A plain file is put where the history folder would be created, so the save fails while the read
// itself succeeds.
void TestWorkflows::read_historyNotWritable_stillShowsTheRead() {
    Setup s;
    // A file where the history folder should be.
    QFile blocker(s.dir.path() + "/History");
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    s.shown.show(s.data, SimulatedKob::typicalMemory(0x5678, 25));

    const TransferResult result = RunReadWorkflow(s.data, s.shown.form, s.shown.lists, s.keepingHistory());

    // The read is still taken and shown. The outcome and error report only that it was not kept,
    // and the details hold the folder's native path and a second line.
    QCOMPARE(result.outcome, TransferOutcome::HistoryNotSaved);
    QCOMPARE(keyOf(result.error), QStringLiteral("MESSAGE-READ_NOT_KEPT_IN_HISTORY_NN(4660)"));
    QCOMPARE(result.details.size(), 2);
    QCOMPARE(keyOf(result.details[0]), QStringLiteral("MESSAGE-HISTORY_NOT_SAVED_IN_NN(%1)")
                                           .arg(QDir::toNativeSeparators(s.dir.path() + "/History")));
    QVERIFY(result.imageReplaced);
    QCOMPARE(s.shown.form.text(Ctl::edtPIR_SerialNumber), QStringLiteral("1900001234"));
}

// The whole configuration is read and kept before the first byte goes out.
void TestWorkflows::write_keepsTheDetectorsConfigurationBeforeWriting() {
    // `before` is the detector's memory and the image differs from it only in MaxBursts, so the
    // backup must equal readArea(before) and not the image.
    Setup s;
    const Memory before = s.detector(0x1234);
    Memory image = before;
    image[ParamMap::MaxBursts] = 7;
    s.shown.show(s.data, image);

    const TransferResult result =
        RunWriteWorkflow(s.data, s.shown.form, s.shown.lists, WriteOptions(), s.keepingHistory());

    QCOMPARE(result.outcome, TransferOutcome::Done);
    // With a history there is no separate unit id check: the backup read of the whole
    // configuration stands first.
    QCOMPARE(s.host.calls,
             (QStringList{
                 "choose write", "start BackupRead: STATUS-SAVING_CURRENT_CONFIGURATION()", "end BackupRead",
                 "start Write: STATUS-WRITING_TO_DEVICE_WITH_SERIAL_NUMBER_NN(4660)", "end Write",
                 "start Verify: STATUS-VERIFYING_DEVICE_WITH_SERIAL_NUMBER_NN(4660)", "end Verify"}));
    // The backup session is marked to read exactly the read area, 0-66 and 112-136.
    QCOMPARE(markedRanges(s.host.sessionMarks[0], ProgData::MarkToRead), (QStringList{"0-66", "112-136"}));
    QCOMPARE(fileBytes(s.entry("1900001234", "20260315-101500-before-write.pir")), readArea(before));
    QCOMPARE(s.detector(0x1234)[ParamMap::MaxBursts], quint8(7));
}

// Each row names a fault in the backup read. The details say what happened first, and the history
// row's folder and reason are masked because they depend on the machine.
void TestWorkflows::write_backupFailure_writesNothing_data() {
    QTest::addColumn<QString>("fault");
    QTest::addColumn<TransferOutcome>("outcome");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("details");
    // What happened first, then that nothing was written.
    QTest::newRow("detector silent") << "silent" << TransferOutcome::TimedOut
                                     << "MESSAGE-READ_WRITE_TIMEOUT(999)"
                                     << QStringList{"MESSAGE-CURRENT_CONFIGURATION_NOT_SAVED_NN(999)"};
    QTest::newRow("read answered without data")
        << "no data" << TransferOutcome::TimedOut << "MESSAGE-READ_WRITE_TIMEOUT(4660)"
        << QStringList{"MESSAGE-CURRENT_CONFIGURATION_NOT_SAVED_NN(4660)"};
    QTest::newRow("history not writable")
        << "history" << TransferOutcome::BackupFailed << "MESSAGE-CURRENT_CONFIGURATION_NOT_SAVED_NN(4660)"
        << QStringList{"MESSAGE-HISTORY_NOT_SAVED_IN_NN(<history>)", "<reason>"};
    // unplugAfterOpens = 2 lets the KOB go after two opens, which falls during the backup read of
    // four runs. This row adds no details beyond KOB_NOT_FOUND.
    QTest::newRow("KOB lost during the backup read")
        << "lost" << TransferOutcome::KobNotFound << "MESSAGE-KOB_NOT_FOUND()" << QStringList();
}

void TestWorkflows::write_backupFailure_writesNothing() {
    QFETCH(QString, fault);
    QFETCH(TransferOutcome, outcome);
    QFETCH(QString, message);
    QFETCH(QStringList, details);
    Setup s;
    Memory image = s.detector(0x1234);
    image[ParamMap::MaxBursts] = 7;
    s.shown.show(s.data, image);
    const Memory before = s.detector(0x1234);
    const QString folder = s.dir.path() + "/History";
    if (fault == "silent") {
        s.host.device = DeviceChoice{QStringLiteral("999"), 0};
    } else if (fault == "history") {
        // The blocker is created as a file and closed when it goes out of scope; it stays on disk,
        // so the history folder cannot be made.
        QFile blocker(folder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
    } else if (fault == "lost") {
        s.sim.kob->unplugAfterOpens = 2;
    } else if (fault == "no data") {
        s.sim.kob->addRule({SimulatedKob::Command::Poll, SimulatedKob::Action::NoData, {}, 0, -1});
    }
    // Even without the read-back nothing goes out.
    WriteOptions options;
    // The read-back is turned off, so the only thing that can stop the write is the failed backup.
    options.verify = false;

    const TransferResult result =
        RunWriteWorkflow(s.data, s.shown.form, s.shown.lists, options, s.keepingHistory());

    QCOMPARE(result.outcome, outcome);
    QCOMPARE(keyOf(result.error), message);
    QStringList got = keysOf(result.details);
    if (fault == "history") {
        QCOMPARE(got.size(), 2);
        // The history row's first detail holds the temporary folder's native path and the second
        // the system's reason, so both are masked before comparing.
        got[0].replace(QDir::toNativeSeparators(folder), "<history>");
        QVERIFY(!got[1].isEmpty());
        got[1] = "<reason>";
    }
    QCOMPARE(got, details);
    QVERIFY(!s.anyWrite());
    QVERIFY(s.detector(0x1234) == before);
    // The last session the host saw is the backup read, so the write session never started.
    QCOMPARE(s.host.calls.last(), QStringLiteral("end BackupRead"));
    QVERIFY(s.history.detectors().isEmpty());
}

// Names that would fall in one second get a sequence number, across both kinds.
void TestWorkflows::history_entriesOfOneSecondDoNotOverwriteEachOther() {
    // Two reads, a write and a read all run while the clock stays at one second, and then one more
    // read runs a second later. Each name that would collide gets "-2", "-3", "-4", counted across
    // reads, backups and read-backs alike.
    Setup s;
    Memory& detector = s.detector(0x1234);
    detector[ParamMap::MaxBursts] = 4;
    QCOMPARE(RunReadWorkflow(s.data, s.shown.form, s.shown.lists, s.keepingHistory()).outcome,
             TransferOutcome::Done);
    // The first read's entry must keep MaxBursts 4 even though later entries of the same second
    // are saved after it.
    const QByteArray first = readArea(detector);
    detector[ParamMap::MaxBursts] = 5;
    QCOMPARE(RunReadWorkflow(s.data, s.shown.form, s.shown.lists, s.keepingHistory()).outcome,
             TransferOutcome::Done);
    const QByteArray second = readArea(detector);
    // The write sends 6 from the form, and the backup kept just before it holds the second read's
    // bytes, MaxBursts 5.
    s.shown.form.setText(Ctl::edtPIR_MaxBursts, QStringLiteral("6"));
    QCOMPARE(
        RunWriteWorkflow(s.data, s.shown.form, s.shown.lists, WriteOptions(), s.keepingHistory()).outcome,
        TransferOutcome::Done);
    // From here the clock moves on one second, so the last read's name needs no sequence number.
    s.now = FirstSecond.addSecs(1);
    QCOMPARE(RunReadWorkflow(s.data, s.shown.form, s.shown.lists, s.keepingHistory()).outcome,
             TransferOutcome::Done);

    QCOMPARE(fileBytes(s.entry("1900001234", "20260315-101500-read.pir")), first);
    QCOMPARE(fileBytes(s.entry("1900001234", "20260315-101500-read-2.pir")), second);
    QCOMPARE(fileBytes(s.entry("1900001234", "20260315-101500-before-write-3.pir")), second);
    QCOMPARE(fileBytes(s.entry("1900001234", "20260315-101501-read.pir")), readArea(detector));
    // What the write left, as its read-back found it.
    QCOMPARE(fileBytes(s.entry("1900001234", "20260315-101500-read-back-4.pir")), readArea(detector));
    QStringList order;
    for (const HistoryEntry& entry : s.history.entries(QStringLiteral("1900001234")))
        order.append(QFileInfo(entry.path).fileName());
    // Entries are listed newest first: by time, then by sequence number within one second.
    QCOMPARE(order, (QStringList{"20260315-101501-read.pir", "20260315-101500-read-back-4.pir",
                                 "20260315-101500-before-write-3.pir", "20260315-101500-read-2.pir",
                                 "20260315-101500-read.pir"}));
    const QList<HistoryDetector> detectors = s.history.detectors();
    QCOMPARE(detectors.size(), 1);
    QCOMPARE(detectors[0].serial, QStringLiteral("1900001234"));
    QCOMPARE(detectors[0].entries, 5);
    // The one detector has five entries, and its last entry's time is the read a second later.
    QCOMPARE(detectors[0].lastEntry, FirstSecond.addSecs(1));
}

// Each row names the offsets the simulated detector stores wrongly, whether to verify, whether the
// detector falls silent once verifying begins, and the expected outcome and key.
void TestWorkflows::write_verify_data() {
    QTest::addColumn<QList<int>>("storedWrongly");
    QTest::addColumn<bool>("verify");
    QTest::addColumn<bool>("silentAfterWrite");
    QTest::addColumn<TransferOutcome>("outcome");
    QTest::addColumn<QString>("message");
    QTest::newRow("stored as sent") << QList<int>() << true << false << TransferOutcome::Done << "";
    QTest::newRow("one wrong byte in the last run")
        << QList<int>{65} << true << false << TransferOutcome::VerifyFailed
        << "MESSAGE-VERIFY_FAILED_NN_AT_NN(4660,65)";
    // Seven wrong offsets: the first five are named, joined with ", ", and the remaining two are
    // counted.
    QTest::newRow("five named, the rest counted")
        << QList<int>{20, 21, 22, 33, 34, 35, 66} << true << false << TransferOutcome::VerifyFailed
        << "MESSAGE-VERIFY_FAILED_NN_AT_NN_AND_NN_MORE(4660,20, 21, 22, 33, 34,2)";
    // With verification off the wrong byte at 65 is never read back, so the write counts as done.
    QTest::newRow("without verification the fault goes unseen")
        << QList<int>{65} << false << false << TransferOutcome::Done << "";
    // Written, but nothing confirms it: neither done nor "nothing happened".
    QTest::newRow("read-back unanswered")
        << QList<int>() << true << true << TransferOutcome::WrittenNotVerified
        << "MESSAGE-WRITTEN_BUT_NOT_VERIFIED_NN(4660)";
}

void TestWorkflows::write_verify() {
    QFETCH(QList<int>, storedWrongly);
    QFETCH(bool, verify);
    QFETCH(bool, silentAfterWrite);
    QFETCH(TransferOutcome, outcome);
    QFETCH(QString, message);
    Setup s;
    if (silentAfterWrite)
        s.host.onSessionStart = [&s](SessionKind kind) {
            if (kind == SessionKind::Verify)
                s.sim.kob->detector(0x1234).answers = false;
        };
    // Thresholds the write leaves alone differ from the file's: the read-back
    // compares what was written, and only that.
    s.detector(0x1234)[ParamMap::LowBatteryThreshold] = 30;
    // Both thresholds differ from the image's, but the default options do not write them, so the
    // read-back has to skip them to come out equal.
    s.detector(0x1234)[ParamMap::PirDisableBatteryThreshold] = 30;
    s.sim.kob->detector(0x1234).storesWrong = storedWrongly;
    s.shown.show(s.data, SimulatedKob::typicalMemory(0x1234, 25));
    WriteOptions options;
    options.verify = verify;

    const TransferResult result = RunWriteWorkflow(s.data, s.shown.form, s.shown.lists, options, s.context());

    QCOMPARE(result.outcome, outcome);
    QCOMPARE(keyOf(result.error), message);
    // A silent read-back yields WRITTEN_BUT_NOT_VERIFIED, with the timeout behind it as the only
    // detail.
    QCOMPARE(keysOf(result.details),
             silentAfterWrite ? QStringList{"MESSAGE-READ_WRITE_TIMEOUT(4660)"} : QStringList());
    QCOMPARE(s.host.calls.contains("end Verify"), verify);
    QVERIFY(s.anyWrite());
    if (outcome == TransferOutcome::Done)
        QCOMPARE(keyOf(result.status), QStringLiteral("STATUS-DEVICE_NNNN_WRITE_OK(4660)"));
    else
        QVERIFY(!result.status);
}

// Every row writes a product-type-25 image to the detector at 0x0A10, whose product type is 10.
// The columns are the expected block requests and the folder of any read kept.
void TestWorkflows::write_detectorOfAnotherProductType_data() {
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("keepHistory");
    QTest::addColumn<QStringList>("requests");
    QTest::addColumn<QString>("keptRead");
    // The serial number typed in full names the product type: refused without radio traffic.
    QTest::newRow("full serial number") << "0A00000A10" << true << QStringList() << "";
    QTest::newRow("full serial number, no history") << "0A00000A10" << false << QStringList() << "";
    // The read kept before a write holds byte 122; what it read is kept as the read it was.
    QTest::newRow("decimal entry: the backup read tells")
        << "2576" << true << QStringList{"read 0+32", "read 32+32", "read 64+3", "read 112+25"}
        << "0A00000A10";
    // Without a history the unit id check asks for byte 122 as well.
    QTest::newRow("decimal entry, no history: the unit id check tells")
        << "2576" << false << QStringList{"read 16+3", "read 122+1"} << "";
}

// A product-type-25 configuration never reaches the product-type-10 detector.
void TestWorkflows::write_detectorOfAnotherProductType() {
    QFETCH(QString, entry);
    QFETCH(bool, keepHistory);
    QFETCH(QStringList, requests);
    QFETCH(QString, keptRead);
    Setup s;
    s.shown.show(s.data, SimulatedKob::typicalMemory(0x1234, 25));
    s.host.device = DeviceChoice{entry, 0};
    // The other detector's memory before the attempt, so it can be shown to be untouched and to
    // equal the read that was kept.
    const Memory before = s.detector(0x0A10);

    const TransferResult result = RunWriteWorkflow(s.data, s.shown.form, s.shown.lists, WriteOptions(),
                                                   keepHistory ? s.keepingHistory() : s.context());

    QCOMPARE(result.outcome, TransferOutcome::InvalidData);
    QCOMPARE(keyOf(result.error),
             QStringLiteral("MESSAGE-PRODUCT_TYPE_OF_DEVICE_NN_IS_NN_NOT_NN(%1,10,25)").arg(entry));
    QVERIFY(result.details.isEmpty());
    QCOMPARE(s.requests(), requests);
    QVERIFY(s.detector(0x0A10) == before);
    // Each block request is its own transaction with its own open, so the opens equal the
    // requests: none, four or two.
    QCOMPARE(s.sim.kob->opens, requests.size());
    const QList<HistoryDetector> kept = s.history.detectors();
    QCOMPARE(kept.size(), keptRead.isEmpty() ? 0 : 1);
    if (!keptRead.isEmpty()) {
        // The refused write's backup is kept as a Read, under the other detector's full serial
        // number.
        const QList<HistoryEntry> entries = s.history.entries(keptRead);
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries[0].kind, HistoryKind::Read);
        QCOMPARE(fileBytes(entries[0].path), readArea(before));
    }
}

// Each row decides whether an earlier read may stand in for the backup. A read stands if it is
// under ten minutes old, not from the future, with no write since, and is either the newest read
// or the window's own read. The last column is the number of transactions the write opens.
void TestWorkflows::write_freshReadStandsForTheBackup_data() {
    QTest::addColumn<ReadReuse>("reuse");
    QTest::addColumn<QString>("ownRead");
    QTest::addColumn<int>("age");
    QTest::addColumn<bool>("writeSince");
    QTest::addColumn<bool>("unitIdChanged");
    QTest::addColumn<int>("transactions");
    // 1 + 3 + 3: the unit id check, the write, the read-back.
    QTest::newRow("detvik-cli: the newest read, five minutes old")
        << ReadReuse::NewestRead << "" << 300 << false << false << 7;
    QTest::newRow("just under ten minutes") << ReadReuse::NewestRead << "" << 599 << false << false << 7;
    QTest::newRow("the window's own read") << ReadReuse::OwnRead << "kept" << 300 << false << false << 7;
    // 4 + 3 + 3: the whole configuration is read again.
    QTest::newRow("ten minutes old") << ReadReuse::NewestRead << "" << 600 << false << false << 10;
    QTest::newRow("kept in the future (clock set back)")
        << ReadReuse::NewestRead << "" << -60 << false << false << 10;
    QTest::newRow("the window: another read than its own")
        << ReadReuse::OwnRead << "other" << 300 << false << false << 10;
    QTest::newRow("the window: no read of its own")
        << ReadReuse::OwnRead << "" << 300 << false << false << 10;
    QTest::newRow("no reuse") << ReadReuse::None << "" << 300 << false << false << 10;
    QTest::newRow("a write kept since the read") << ReadReuse::NewestRead << "" << 300 << true << false << 10;
    // The unit id code read disagrees with the read: the detector changed since.
    QTest::newRow("unit id code changed since the read")
        << ReadReuse::NewestRead << "" << 300 << false << true << 11;
}

void TestWorkflows::write_freshReadStandsForTheBackup() {
    QFETCH(ReadReuse, reuse);
    QFETCH(QString, ownRead);
    QFETCH(int, age);
    QFETCH(bool, writeSince);
    QFETCH(bool, unitIdChanged);
    QFETCH(int, transactions);
    Setup s;
    // A read with the history, saved at the first second, is the read the write may reuse.
    const TransferResult read = RunReadWorkflow(s.data, s.shown.form, s.shown.lists, s.keepingHistory());
    QCOMPARE(read.outcome, TransferOutcome::Done);
    QCOMPARE(QFileInfo(read.keptEntry).fileName(), QStringLiteral("20260315-101500-read.pir"));
    if (writeSince) {
        s.now = FirstSecond.addSecs(1);
        // A backup saved a second later, standing for a write kept since the read.
        QVERIFY(!s.history.save("1900001234", HistoryKind::BeforeWrite, s.data.Image).isEmpty());
    }
    if (unitIdChanged) {
        // Byte 17 changes the detector's unit id code from 0x1234 to 0x1235, so it disagrees with
        // the read. The two No answers keep the detector's code for this write and the one at the
        // end.
        s.detector(0x1234)[17] = 0x35;
        s.host.unitIdAnswers.enqueue(UnitIdAnswer::No); // this write and the next
        s.host.unitIdAnswers.enqueue(UnitIdAnswer::No);
    }
    const Memory detectorBefore = s.detector(0x1234);
    // The age is measured from the read's time, so a negative age puts the read in the future.
    s.now = FirstSecond.addSecs(age);
    s.shown.form.setText(Ctl::edtPIR_MaxBursts, QStringLiteral("7"));
    const int opens = s.sim.kob->opens;
    s.sim.kob->payloads.clear();
    // "kept" passes the read's own path, "other" a path in folder 4660 that no read was saved to,
    // and "" passes nothing.
    const QString own = ownRead == "kept"    ? read.keptEntry
                        : ownRead == "other" ? s.entry("4660", "x.pir")
                                             : "";

    s.host.progress.clear();

    const TransferResult result = RunWriteWorkflow(s.data, s.shown.form, s.shown.lists, WriteOptions(),
                                                   {s.sim.link, s.request, s.host, &s.history, reuse, own});

    QCOMPARE(result.outcome, TransferOutcome::Done);
    // Only the opens of this write are counted, from the count taken before it.
    QCOMPARE(s.sim.kob->opens - opens, transactions);
    // The progress planned what ran (a kept read that no longer holds adds the
    // read of the whole configuration once it is found out) and ends full.
    QCOMPARE(s.host.progress.first().planned, unitIdChanged ? transactions - 4 : transactions);
    QCOMPARE(s.host.progress.last(),
             (TransferProgress{TransferPhase::Verifying, transactions, transactions}));
    // A write that reads the whole configuration starts at 0+32, while one reusing a read starts
    // with the unit id check at 16+3.
    QCOMPARE(s.requests().first(),
             transactions == 10 ? QStringLiteral("read 0+32") : QStringLiteral("read 16+3"));
    QCOMPARE(s.detector(0x1234)[ParamMap::MaxBursts], quint8(7));
    // Every write keeps what it replaced, whether read now or taken from the fresh read.
    const QList<HistoryEntry> entries = s.history.entries(QStringLiteral("1900001234"));
    // The BeforeWrite saved by the test itself at the first second plus one is skipped, so that
    // only the entry this write kept is found.
    const auto kept = std::find_if(entries.begin(), entries.end(), [](const HistoryEntry& e) {
        return e.kind == HistoryKind::BeforeWrite && e.time != FirstSecond.addSecs(1);
    });
    QVERIFY(kept != entries.end());
    QCOMPARE(fileBytes(kept->path), readArea(detectorBefore));
    // ...so that the next write finds no fresh read and reads the detector whole.
    s.sim.kob->payloads.clear();
    // The second write runs with the same context; the entry kept by the first write ends the
    // read's freshness, so the whole configuration is read again.
    QCOMPARE(RunWriteWorkflow(s.data, s.shown.form, s.shown.lists, WriteOptions(),
                              {s.sim.link, s.request, s.host, &s.history, reuse, own})
                 .outcome,
             TransferOutcome::Done);
    QCOMPARE(s.requests().first(), QStringLiteral("read 0+32"));
}

// Nothing was written, so what was read before the question is kept as a read.
void TestWorkflows::write_cancelledAtTheUnitIdQuestion_keepsAPlainRead() {
    // The image's unit id code, 0x1235, differs from the detector's, so the host is asked and
    // cancels after the backup read has already taken the configuration.
    Setup s;
    Memory image = SimulatedKob::typicalMemory(0x1234, 25);
    image[17] = 0x35;
    s.shown.show(s.data, image);
    s.host.unitIdAnswers.enqueue(UnitIdAnswer::Cancel);

    const TransferResult result =
        RunWriteWorkflow(s.data, s.shown.form, s.shown.lists, WriteOptions(), s.keepingHistory());

    QCOMPARE(result.outcome, TransferOutcome::Cancelled);
    QVERIFY(!s.anyWrite());
    const QList<HistoryEntry> entries = s.history.entries(QStringLiteral("1900001234"));
    QCOMPARE(entries.size(), 1);
    // That backup is kept as a plain read with no sequence number, and it is the only entry of the
    // detector.
    QCOMPARE(QFileInfo(entries[0].path).fileName(), QStringLiteral("20260315-101500-read.pir"));
    QCOMPARE(fileBytes(entries[0].path), readArea(s.detector(0x1234)));
}

// The frames a transaction sends: "v", the block request's "h", "q" and "Q...", and
// three polls; the first of a transfer also asks for the band ("b").
constexpr int FramesOfFirstTransaction = 8;
// Frames are counted from the start of a transfer, so the first transaction's extra band frame
// shifts every later one. Four reading transactions take 8 + 3 × 7 = 29 frames.
constexpr int FramesOfTransaction = 7;

void TestWorkflows::unpluggedMidTransfer_keepsNothingHalfDone_data() {
    QTest::addColumn<bool>("writing");
    QTest::addColumn<int>("frame");
    QTest::addColumn<TransferOutcome>("outcome");
    QTest::addColumn<QStringList>("messages");
    // The history entries of detector 1900001234 afterwards.
    QTest::addColumn<QStringList>("kept");
    // The write runs that reached the detector.
    QTest::addColumn<int>("runsWritten");
    // Each row gives the frame at which the driver unplugs, the expected outcome and messages, the
    // kinds of entry kept, and how many write runs reached the detector.
    const QStringList notFound{"MESSAGE-KOB_NOT_FOUND()"};
    QTest::newRow("read, in the first exchange")
        << false << 1 << TransferOutcome::KobNotFound << notFound << QStringList() << 0;
    // 8 + 2 × 7 + 6 = 28 lands in the polls of the fourth and last read run, so not one byte is
    // taken although three runs completed.
    QTest::newRow("read, polling the last run")
        << false << FramesOfFirstTransaction + 2 * FramesOfTransaction + 6 << TransferOutcome::KobNotFound
        << notFound << QStringList() << 0;
    // Frame 11 falls in the second run of the backup, before anything has been kept.
    QTest::newRow("write, reading the configuration first")
        << true << FramesOfFirstTransaction + 3 << TransferOutcome::KobNotFound << notFound << QStringList()
        << 0;
    // The detector's configuration was kept whole before the first byte went out.
    const int backup = FramesOfFirstTransaction + 3 * FramesOfTransaction;
    // The detector may hold part of the write: said so, with the entry kept before
    // ("<ENTRY>" stands for its path).
    QTest::newRow("write, during the second run")
        << true << backup + FramesOfTransaction + 4 << TransferOutcome::KobNotFound
        << QStringList{"MESSAGE-WRITE_INTERRUPTED_PARTLY_WRITTEN_NN(4660)", "MESSAGE-KOB_NOT_FOUND()",
                       "MESSAGE-BEFORE_WRITE_KEPT_AS_NN(<ENTRY>)"}
        << QStringList{"before-write"} << 1;
    // backup + 5 = 34 is within the first write transaction. The error says the detector may be
    // partly written, and the details name the backup's path.
    QTest::newRow("write, sending its first run")
        << true << backup + 5 << TransferOutcome::KobNotFound
        << QStringList{"MESSAGE-WRITE_INTERRUPTED_PARTLY_WRITTEN_NN(4660)", "MESSAGE-KOB_NOT_FOUND()",
                       "MESSAGE-BEFORE_WRITE_KEPT_AS_NN(<ENTRY>)"}
        << QStringList{"before-write"} << 0;
    // 29 + 21 + 2 = 52 falls in the first read-back run, after all three write runs arrived. The
    // write is reported as unverified, and the backup has no path detail.
    QTest::newRow("write, reading back")
        << true << backup + 3 * FramesOfTransaction + 2 << TransferOutcome::WrittenNotVerified
        << QStringList{"MESSAGE-WRITTEN_BUT_NOT_VERIFIED_NN(4660)", "MESSAGE-KOB_NOT_FOUND()"}
        << QStringList{"before-write"} << 3;
}

// A KOB pulled out in the middle of a transfer ends it as a KOB that is not there,
// at once, and leaves nothing half done behind: the image as it was, no entry of
// a read that did not complete; a write keeps only the whole configuration it
// replaced.
void TestWorkflows::unpluggedMidTransfer_keepsNothingHalfDone() {
    QFETCH(bool, writing);
    QFETCH(int, frame);
    QFETCH(TransferOutcome, outcome);
    QFETCH(QStringList, messages);
    QFETCH(QStringList, kept);
    QFETCH(int, runsWritten);
    Setup s;
    // The driver wraps the simulated one, passes frames on and unplugs at the given frame. A
    // separate KobLink over it is what the context uses.
    auto driver = std::make_shared<UnpluggingKobDriver>(s.sim.driver, frame);
    KobLink link(driver);
    const TransferContext context{link, s.request, s.host, &s.history};
    Memory image = s.detector(0x1234);
    image[ParamMap::MaxBursts] = 7;
    image[ParamMap::AlarmDelay] = 30;
    s.shown.show(s.data, image);
    // `before` is the detector's unchanged memory; the image was a copy with MaxBursts and
    // AlarmDelay changed, so the two differ.
    const Memory before = s.detector(0x1234);

    const TransferResult result =
        writing ? RunWriteWorkflow(s.data, s.shown.form, s.shown.lists, WriteOptions(), context)
                : RunReadWorkflow(s.data, s.shown.form, s.shown.lists, context);

    QVERIFY(driver->unplugged());
    // The driver has written exactly the frame number of the row, which shows the workflow stopped
    // at once.
    QCOMPARE(driver->framesWritten, frame);
    QCOMPARE(result.outcome, outcome);
    QStringList expected = messages;
    // The backup path in the message is native, so the placeholder is replaced with the native
    // form of keptEntry.
    expected.replaceInStrings(QStringLiteral("<ENTRY>"), QDir::toNativeSeparators(result.keptEntry));
    QCOMPARE(QStringList{keyOf(result.error)} + keysOf(result.details), expected);
    QVERIFY(!result.imageReplaced);
    // The image keeps what was shown for reads and writes alike, as imageReplaced being false
    // says.
    QVERIFY(std::equal(image.begin(), image.end(), s.data.Image));
    QVERIFY(!link.handle);
    QStringList kinds;
    for (const HistoryEntry& entry : s.history.entries("1900001234"))
        kinds.append(ConfigHistory::kindToken(entry.kind));
    QCOMPARE(kinds, kept);
    if (!kept.isEmpty())
        QCOMPARE(fileBytes(s.history.entries("1900001234").first().path), readArea(before));
    QCOMPARE(s.history.detectors().size(), kept.isEmpty() ? 0 : 1);
    // Block requests whose function code marks them as writes are counted as the runs that reached
    // the detector.
    const QStringList written = s.requests().filter("write");
    QCOMPARE(written.size(), runsWritten);
}

// The progress a host is told: a step as each session starts and as each of its
// transactions completes ("K4/10": keeping the current configuration, 4 of 10
// done), over the whole transfer from its first session on.
void TestWorkflows::progress_coversTheWholeTransfer_data() {
    // Each row names the transfer to run and the steps the host should see, one per session start
    // and one per transaction done.
    QTest::addColumn<QString>("transfer");
    QTest::addColumn<QStringList>("steps");
    // Steps of one phase from `first` to `last` done, the phase's start told at `first`.
    const auto phase = [](char initial, int first, int last, int planned) {
        QStringList list;
        for (int done = first; done <= last; ++done)
            list.append(QStringLiteral("%1%2/%3").arg(QLatin1Char(initial)).arg(done).arg(planned));
        return list;
    };
    QTest::newRow("read: four runs") << "read" << phase('R', 0, 4, 4);
    QTest::newRow("write: keep, write, check")
        << "write" << phase('K', 0, 4, 10) + phase('W', 4, 7, 10) + phase('V', 7, 10, 10);
    QTest::newRow("write without verifying")
        << "write, no verify" << phase('K', 0, 4, 7) + phase('W', 4, 7, 7);
    // The unit id code is a run of its own, written and checked: two more once agreed.
    QTest::newRow("write with a new unit id code")
        << "write, new unit id" << phase('K', 0, 4, 10) + phase('W', 4, 8, 12) + phase('V', 8, 12, 12);
    // Without a history only the unit id code and the product type are read first.
    QTest::newRow("write without a history")
        << "write, no history" << phase('W', 0, 2, 8) + phase('W', 2, 5, 8) + phase('V', 5, 8, 8);
    // A silent detector leaves only the step told when the read session starts.
    QTest::newRow("read without an answer") << "read, silent" << QStringList{"R0/4"};
}

void TestWorkflows::progress_coversTheWholeTransfer() {
    QFETCH(QString, transfer);
    QFETCH(QStringList, steps);
    Setup s;
    s.shown.show(s.data, SimulatedKob::typicalMemory(0x1234, 25));
    // The "silent" suffix turns the detector's answers off; any other read runs normally.
    if (transfer.startsWith("read")) {
        s.sim.kob->detector(0x1234).answers = !transfer.endsWith("silent");
        RunReadWorkflow(s.data, s.shown.form, s.shown.lists, s.keepingHistory());
    } else {
        WriteOptions options;
        options.verify = !transfer.endsWith("no verify");
        // A new code typed into the form together with a queued Yes makes the unit id code a run
        // of its own.
        if (transfer.endsWith("new unit id")) {
            s.shown.form.setText(Ctl::edtPIR_UnitIdCode, QStringLiteral("ABCD"));
            s.host.unitIdAnswers.enqueue(UnitIdAnswer::Yes);
        }
        const TransferResult result =
            RunWriteWorkflow(s.data, s.shown.form, s.shown.lists, options,
                             transfer.endsWith("no history") ? s.context() : s.keepingHistory());
        QCOMPARE(result.outcome, TransferOutcome::Done);
    }
    QCOMPARE(s.host.progressSteps(), steps);
}

// Each row names a fault, whether the link could be opened, and the identification text expected.
void TestWorkflows::identify_data() {
    QTest::addColumn<QString>("fault");
    QTest::addColumn<bool>("opened");
    QTest::addColumn<QString>("text");
    QTest::newRow("KOB attached") << "" << true << "17-1 SIMKOB";
    QTest::newRow("no KOB") << "unplugged" << false << "";
    QTest::newRow("no identification") << "silent" << true << "";
}

// One question, without the reset pulse a transfer starts with; the link is closed after.
void TestWorkflows::identify() {
    QFETCH(QString, fault);
    QFETCH(bool, opened);
    QFETCH(QString, text);
    // A bare simulated setup without the host or the window, since identification uses only the
    // link.
    SimulatedSetup sim;
    if (fault == "unplugged")
        sim.kob->attached = false;
    else if (fault == "silent")
        sim.kob->addRule({SimulatedKob::Command::Version, SimulatedKob::Action::Silence});
    // The link is closed afterwards and DTR is left low, so no reset pulse was given.
    const KobIdentification identification = IdentifyKob(sim.link);
    QCOMPARE(identification.opened, opened);
    QCOMPARE(identification.text, text);
    QVERIFY(!sim.link.handle);
    QVERIFY(!sim.driver->dtr);
    // Exactly one identification request goes out whenever the link opened, even when it gets no
    // answer.
    QCOMPARE(sim.kob->count(SimulatedKob::Command::Version), opened ? 1 : 0);
}

// A memory image of the detector at `serial` as another detector's would come back.
void TestWorkflows::read_answeredByAnotherDetector_keepsNothing_data() {
    // Each row gives the entry, what the memory at address 0x1234 is replaced by, and the serial
    // number the error is expected to name for the detector that answered.
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("change"); // what the memory at address 1234 holds
    QTest::addColumn<QString>("answering");
    QTest::newRow("a type-9 detector for 4660") << "4660"
                                                << "090000ABCD"
                                                << "090000ABCD";
    QTest::newRow("the full serial number typed") << "1900001234"
                                                  << "1900005678"
                                                  << "1900005678";
    // The memory is that of 0x5678 with radio protocol 5, so the detector that answered is named
    // by its decimal address, 22136.
    QTest::newRow("radio protocol 5: its decimal number") << "4660"
                                                          << "protocol 5"
                                                          << "22136";
    QTest::newRow("no radio protocol: the memory's hex digits") << "4660"
                                                                << "protocol 0"
                                                                << "1900005678";
}

// Nothing is kept under either serial number, the image and the form stay as
// they were, and the answer counts as none from the detector asked.
void TestWorkflows::read_answeredByAnotherDetector_keepsNothing() {
    QFETCH(QString, entry);
    QFETCH(QString, change);
    QFETCH(QString, answering);
    Setup s;
    // A reference, so replacing the whole array changes what the detector at 0x1234 answers.
    Memory& memory = s.detector(0x1234);
    if (change == "byte 121") {
        memory[ParamMap::SerialByte3] = 0x01;
    } else if (change.startsWith("protocol")) {
        memory = SimulatedKob::typicalMemory(0x5678, 25);
        // The protocol number is the last character of the row's text, "protocol 5" or "protocol
        // 0".
        memory[ParamMap::RadioProtocol] = quint8(change.back().digitValue());
    } else {
        // The rest of the rows name a memory in hex: the last four digits are the address and the
        // first two the product type, so "090000ABCD" is 0xABCD with type 9.
        memory = SimulatedKob::typicalMemory(quint16(change.right(4).toUInt(nullptr, 16)),
                                             quint8(change.left(2).toUInt(nullptr, 16)));
    }
    s.host.device = DeviceChoice{entry, 0};
    // The image shown beforehand names 0x2001, so any trace left by the answer would show in the
    // image or the form.
    const Memory before = SimulatedKob::typicalMemory(0x2001, 25);
    s.shown.show(s.data, before);

    const TransferResult result = RunReadWorkflow(s.data, s.shown.form, s.shown.lists, s.keepingHistory());

    QCOMPARE(result.outcome, TransferOutcome::AnsweredByAnother);
    QCOMPARE(keyOf(result.error),
             QStringLiteral("MESSAGE-ANSWERED_BY_OTHER_DEVICE_NN_NN(%1,%2)").arg(entry, answering));
    QVERIFY(!result.status);
    QVERIFY(!result.imageReplaced);
    QVERIFY(!result.imageShown);
    QVERIFY(std::equal(before.begin(), before.end(), s.data.Image));
    QCOMPARE(s.shown.form.text(Ctl::edtPIR_SerialNumber), QStringLiteral("1900002001"));
    QVERIFY(result.keptEntry.isEmpty());
    // The history folder is never even created, which is stronger than an empty list of detectors.
    QVERIFY(!QFileInfo::exists(s.dir.path() + "/History"));
}

// The request reaches a detector by the low 16 bits of its serial number; a
// detector whose serial number has other digits above them is the one asked for.
void TestWorkflows::read_digitsAboveTheAddress_areTheDetectorsOwn_data() {
    // Each row sets bytes 120 and 121 above the 16-bit address. In the second row they match the
    // typed full serial number 1912341234.
    QTest::addColumn<QString>("entry");
    QTest::addColumn<int>("byte120");
    QTest::addColumn<int>("byte121");
    QTest::newRow("a decimal entry, byte 121 set") << "4660" << 0x00 << 0x01;
    QTest::newRow("the full serial number 1912341234") << "1912341234" << 0x12 << 0x34;
}

void TestWorkflows::read_digitsAboveTheAddress_areTheDetectorsOwn() {
    QFETCH(QString, entry);
    QFETCH(int, byte120);
    QFETCH(int, byte121);
    Setup s;
    // Byte 120 is set directly and byte 121 through its name; together they are the digits above
    // the address.
    s.detector(0x1234)[120] = quint8(byte120);
    s.detector(0x1234)[size_t(ParamMap::SerialByte3)] = quint8(byte121);
    s.host.device = DeviceChoice{entry, 0};

    const TransferResult result = RunReadWorkflow(s.data, s.shown.form, s.shown.lists, s.keepingHistory());

    QCOMPARE(result.outcome, TransferOutcome::Done);
    QVERIFY(!result.error);
    QVERIFY(result.imageShown);
    QCOMPARE(fileBytes(result.keptEntry), readArea(s.detector(0x1234)));
}

void TestWorkflows::read_memoryWithoutSerialNumber_isTaken_data() {
    // The fill goes into bytes 120, 121, 123, 124 and 125. Byte 122, the product type, keeps 25,
    // so the read is never refused for its type.
    QTest::addColumn<int>("fill"); // the serial bytes 120-125; -1: the detector's own
    QTest::addColumn<QString>("status");
    QTest::newRow("never set: zeros") << 0x00 << "STATUS-DEVICE_NN_READ_OK_NO_SERIAL_NUMBER(4660)";
    QTest::newRow("never set: erased") << 0xFF << "STATUS-DEVICE_NN_READ_OK_NO_SERIAL_NUMBER(4660)";
    QTest::newRow("its own") << -1 << "STATUS-DEVICE_NNNN_READ_OK(4660)";
}

// A memory that names no detector tells nothing of who answered: the read is
// taken, and says that the detector holds no serial number.
void TestWorkflows::read_memoryWithoutSerialNumber_isTaken() {
    QFETCH(int, fill);
    QFETCH(QString, status);
    Setup s;
    // A fill of -1 writes nothing, leaving the detector's own serial number for the row compared
    // against.
    if (fill >= 0)
        for (int offset : {120, 121, 123, 124, 125})
            s.detector(0x1234)[size_t(offset)] = quint8(fill);

    const TransferResult result = RunReadWorkflow(s.data, s.shown.form, s.shown.lists, s.keepingHistory());

    QCOMPARE(result.outcome, TransferOutcome::Done);
    QVERIFY(!result.error);
    // A memory with no serial number changes the status key, but the read is still done and kept.
    QCOMPARE(keyOf(result.status), status);
    QVERIFY(result.imageReplaced);
    QCOMPARE(fileBytes(result.keptEntry), readArea(s.detector(0x1234)));
}

// The copy kept before a write must be this detector's: another's memory is no
// backup, and nothing is written over it.
void TestWorkflows::write_backupAnsweredByAnotherDetector_writesNothing() {
    Setup s;
    s.shown.show(s.data, SimulatedKob::typicalMemory(0x1234, 25));
    // The detector at address 0x1234 now holds 0xABCD's memory, which the backup read finds naming
    // 190000ABCD.
    s.detector(0x1234) = SimulatedKob::typicalMemory(0xABCD, 25);
    const Memory before = s.detector(0x1234);

    const TransferResult result =
        RunWriteWorkflow(s.data, s.shown.form, s.shown.lists, WriteOptions(), s.keepingHistory());

    QCOMPARE(result.outcome, TransferOutcome::AnsweredByAnother);
    QCOMPARE(keyOf(result.error), QStringLiteral("MESSAGE-ANSWERED_BY_OTHER_DEVICE_NN_NN(4660,190000ABCD)"));
    // The details say that the configuration was not saved, and nothing is kept under either
    // serial number.
    QCOMPARE(keysOf(result.details), QStringList{"MESSAGE-CURRENT_CONFIGURATION_NOT_SAVED_NN(4660)"});
    QVERIFY(!s.anyWrite());
    QVERIFY(s.detector(0x1234) == before);
    QVERIFY(result.keptEntry.isEmpty());
    QVERIFY(s.history.detectors().isEmpty());
}

// A fresh read whose file was changed to name another detector stands for nothing:
// the detector's configuration is read whole, and that is what is kept.
void TestWorkflows::write_keptReadOfAnotherDetector_isNotReused() {
    Setup s;
    // A fresh read saved at the first second, whose file is then edited to name another detector.
    const TransferResult read = RunReadWorkflow(s.data, s.shown.form, s.shown.lists, s.keepingHistory());
    QCOMPARE(read.outcome, TransferOutcome::Done);
    QByteArray edited = fileBytes(read.keptEntry);
    edited[ParamMap::SerialByte5] = char(0x35);
    // Kept entries are read-only, so write permission is granted before the edited bytes are
    // written over the entry.
    QFile::setPermissions(read.keptEntry, QFile::ReadOwner | QFile::WriteOwner);
    writeFile(read.keptEntry, edited);
    // Sixty seconds later the read would still be fresh by its age alone.
    s.now = FirstSecond.addSecs(60);
    s.sim.kob->payloads.clear();

    const TransferResult result =
        RunWriteWorkflow(s.data, s.shown.form, s.shown.lists, WriteOptions(),
                         {s.sim.link, s.request, s.host, &s.history, ReadReuse::NewestRead});

    QCOMPARE(result.outcome, TransferOutcome::Done);
    QCOMPARE(s.requests().first(), QStringLiteral("read 0+32"));
    // The entry kept by this write is a BeforeWrite holding the detector's real bytes, not the
    // edited read.
    QCOMPARE(ConfigHistory::parseEntryFileName(QFileInfo(result.keptEntry).fileName())->kind,
             HistoryKind::BeforeWrite);
    QCOMPARE(fileBytes(result.keptEntry), readArea(SimulatedKob::typicalMemory(0x1234, 25)));
}

void TestWorkflows::write_ofAnyKind_endsTheFreshnessOfEarlierReads_data() {
    // Each row is a write of another kind between the read and the third write: without a history,
    // without verifying, or both.
    QTest::addColumn<bool>("keepHistory");
    QTest::addColumn<bool>("verify");
    QTest::newRow("a write keeping no history") << false << true;
    QTest::newRow("a write keeping no history, not verified") << false << false;
    QTest::newRow("a write keeping the history, not verified") << true << false;
}

// Read A, write B, write C: the third finds no fresh read, reads the detector whole
// and keeps B, what the detector held, as the configuration it replaces.
void TestWorkflows::write_ofAnyKind_endsTheFreshnessOfEarlierReads() {
    QFETCH(bool, keepHistory);
    QFETCH(bool, verify);
    Setup s;
    QCOMPARE(RunReadWorkflow(s.data, s.shown.form, s.shown.lists, s.keepingHistory()).outcome,
             TransferOutcome::Done);

    s.now = FirstSecond.addSecs(30);
    s.shown.form.setText(Ctl::edtPIR_MaxBursts, QStringLiteral("7"));
    // The second write may keep no history. writeMarks still points at the history, so even that
    // write leaves its mark there.
    TransferContext second(s.sim.link, s.request, s.host, keepHistory ? &s.history : nullptr,
                           ReadReuse::NewestRead);
    second.writeMarks = &s.history;
    WriteOptions options;
    options.verify = verify;
    QCOMPARE(RunWriteWorkflow(s.data, s.shown.form, s.shown.lists, options, second).outcome,
             TransferOutcome::Done);
    // B, the configuration the second write left on the detector.
    const Memory holdingB = s.detector(0x1234);
    QCOMPARE(holdingB[ParamMap::MaxBursts], quint8(7));

    s.now = FirstSecond.addSecs(60);
    s.shown.form.setText(Ctl::edtPIR_MaxBursts, QStringLiteral("5"));
    s.sim.kob->payloads.clear();
    // The third write finds the read no longer fresh because a write followed it, so it reads the
    // detector whole and keeps B.
    const TransferResult third =
        RunWriteWorkflow(s.data, s.shown.form, s.shown.lists, WriteOptions(),
                         {s.sim.link, s.request, s.host, &s.history, ReadReuse::NewestRead});

    QCOMPARE(third.outcome, TransferOutcome::Done);
    QCOMPARE(s.requests().first(), QStringLiteral("read 0+32"));
    QCOMPARE(fileBytes(third.keptEntry), readArea(holdingB));
    QCOMPARE(s.detector(0x1234)[ParamMap::MaxBursts], quint8(5));
    // The note is no entry of the history.
    for (const HistoryEntry& entry : s.history.entries("1900001234"))
        QVERIFY(entry.path.endsWith(".pir"));
}

// Without a history there is no entry to name; the rest is said all the same.
void TestWorkflows::write_kobLostWithoutHistory_saysItMayBePartlyWritten() {
    Setup s;
    // The unit id check and the product type (two runs), then the write's request.
    auto driver = std::make_shared<UnpluggingKobDriver>(s.sim.driver,
                                                        FramesOfFirstTransaction + FramesOfTransaction + 5);
    KobLink link(driver);
    s.shown.show(s.data, s.detector(0x1234));
    s.shown.form.setText(Ctl::edtPIR_MaxBursts, QStringLiteral("7"));

    const TransferResult result =
        RunWriteWorkflow(s.data, s.shown.form, s.shown.lists, WriteOptions(), {link, s.request, s.host});

    QVERIFY(driver->unplugged());
    QCOMPARE(result.outcome, TransferOutcome::KobNotFound);
    // Without a history there is no path to name, so the details stop at KOB_NOT_FOUND.
    QCOMPARE(QStringList{keyOf(result.error)} + keysOf(result.details),
             (QStringList{"MESSAGE-WRITE_INTERRUPTED_PARTLY_WRITTEN_NN(4660)", "MESSAGE-KOB_NOT_FOUND()"}));
    QCOMPARE(s.host.calls.last(), QStringLiteral("end Write"));
}

// Each row gives the transfer, the name the log gives it, every heading that starts a session, and
// the closing outcome line with <ENTRY> standing for the kept path.
void TestWorkflows::trace_namesTheTransferAndEndsWithItsOutcome_data() {
    QTest::addColumn<QString>("transfer");
    QTest::addColumn<QString>("named");
    QTest::addColumn<QStringList>("headings");
    QTest::addColumn<QString>("outcome");
    QTest::newRow("read")
        << "read"
        << "Read of detector 4660"
        << QStringList{"== Read: detector 4660, band asked from the KOB, bytes 0-66, 112-136"}
        << "== Outcome: done; STATUS-DEVICE_NNNN_READ_OK(4660); history entry <ENTRY>";
    // With the default options the write and the read-back leave out byte 62, whereas
    // write_sendsTheParameterArea, with externalTransmitter set, marks 32-66 whole.
    QTest::newRow("write")
        << "write"
        << "Write to detector 4660"
        << QStringList{"== Read before write: detector 4660, band asked from the KOB, bytes "
                       "0-66, 112-136",
                       "== Write: detector 4660, band asked from the KOB, bytes 20-28, "
                       "32-61, 63-66",
                       "== Read-back: detector 4660, band asked from the KOB, bytes 20-28, "
                       "32-61, 63-66"}
        << "== Outcome: done; STATUS-DEVICE_NNNN_WRITE_OK(4660); history entry <ENTRY>";
    // The read that found the product type stays in the trace, and the refusal ends it.
    QTest::newRow("write refused for the product type")
        << "write to 2576"
        << "Write to detector 2576"
        << QStringList{"== Read before write: detector 2576, band asked from the KOB, bytes 0-66, 112-136"}
        << "== Outcome: invalid data; MESSAGE-PRODUCT_TYPE_OF_DEVICE_NN_IS_NN_NOT_NN(2576, 10, 25); history "
           "entry <ENTRY>";
}

void TestWorkflows::trace_namesTheTransferAndEndsWithItsOutcome() {
    QFETCH(QString, transfer);
    QFETCH(QString, named);
    QFETCH(QStringList, headings);
    QFETCH(QString, outcome);
    Setup s;
    s.shown.show(s.data, SimulatedKob::typicalMemory(0x1234, 25));
    if (transfer.endsWith("2576"))
        s.host.device = DeviceChoice{QStringLiteral("2576"), 0};
    KobTraceLog log;
    TransferResult result;
    {
        // The recording lives only inside this block, so it has ended before the log's lines are
        // read below.
        KobTraceRecording recording(log, s.sim.link.clock());
        result = transfer == "read" ? RunReadWorkflow(s.data, s.shown.form, s.shown.lists, s.keepingHistory())
                                    : RunWriteWorkflow(s.data, s.shown.form, s.shown.lists, WriteOptions(),
                                                       s.keepingHistory());
    }
    QStringList lines;
    for (const KobTraceLog::Line& line : log.lines())
        lines.append(line.text);
    QCOMPARE(log.transfer, named);
    // Lines starting "== " other than the outcome are the session headings, and the first line of
    // the log is the first of them.
    QCOMPARE(lines.filter(QRegularExpression("^== (?!Outcome)")), headings);
    QCOMPARE(lines.first(), headings.first());
    QCOMPARE(lines.last(), QString(outcome).replace("<ENTRY>", result.keptEntry));
    // The replies in between, whole: the first identification among them.
    const QByteArray identification = SimulatedKob::frame("17-1 SIMKOB");
    QVERIFY(
        lines.contains("Received: " + TraceBytes(identification.constData(), int(identification.size()))));
}

QTEST_GUILESS_MAIN(TestWorkflows)
#include "test_workflows.moc"
