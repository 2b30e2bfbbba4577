// The change checks, the units and active-mode rules and the key filters.
#include "params/KeyFilters.h"
#include "params/ParamForm.h"
#include "params/ParamLists.h"

#include "lang/Listini.h"

#include <QtTest>

namespace {

// A small in-memory language gives the range message, with its %0:s and %1:s slots that become
// "between 0 and 255", two unit words, and four active modes. Their indices 0 to 3 are the
// positions the active-mode rows pick.
const char kLanguage[] = "[COMMON]\n"
                         "MESSAGE-ENTERED_VALUE_MUST_BE_BETWEEN_N_AND_N=between %0:s and %1:s\n"
                         "TEXT-MINUTES=min\n"
                         "TEXT-HOURS=h\n"
                         "[ActiveModes]\n0=Passive\n1=Static\n2=Power save\n3=Door out\n";

// A form with a language and a sink that records each message together with the
// edit's text at that moment, so the order "message, then reset" shows.
struct CheckedForm {
    // The order matters: the language is loaded before the lists and combos are filled from it,
    // and the sink is installed last, so setup raises no messages.
    CheckedForm() {
        language.LoadFromBytes(QByteArray(kLanguage));
        lists.FillAll(language);
        FillParamCombos(form, lists, language);
        form.setLanguage(&language);
        // The lambda captures this, so a CheckedForm must stay where it was built. Because the
        // sink reads the watched edit's text when called, "between 0 and 255 | 256" shows the
        // message came while the refused text was still in place.
        form.setMessageSink([this](Ctl, const QString& message) {
            messages.append(message + QLatin1String(" | ") + form.text(watched));
        });
    }
    // Types the text one character at a time, as the window's edit does.
    void type(const QString& edit, const QString& text) {
        // Each prefix is set in turn, so the check runs on every step: "256" is checked as "2",
        // "25" and "256".
        watched = edit;
        for (qsizetype i = 1; i <= text.size(); ++i)
            form.setText(edit, form.text(edit) + text.at(i - 1));
    }
    void paste(const QString& edit, const QString& text) {
        // One setText means the check runs once, on the whole text.
        watched = edit;
        form.setText(edit, text);
    }

    ListIni language;
    ParamLists lists;
    ParamForm form;
    // This is the edit whose current text the sink appends to each message. type() and paste() set
    // it, and it stays empty until one of them is called.
    QString watched;
    QStringList messages;
};

} // namespace

class TestFormChecks : public QObject {
    Q_OBJECT
private slots:
    void typedValues_data();
    void typedValues();
    void pastedValues_data();
    void pastedValues();
    void whileDecoding_onlyMotionTimeWindowChecks_data();
    void whileDecoding_onlyMotionTimeWindowChecks();
    void noSink_failureStillResets();
    void refusedChangeAfterRefusedDecodedText_restoresOnce();
    void unitsPick_setsMaxLengthAndKeepsNumber_data();
    void unitsPick_setsMaxLengthAndKeepsNumber();
    void unitsPick_whileDecoding_doesNothing();
    void activeMode_enablesChosenGroup_data();
    void activeMode_enablesChosenGroup();
    void activeModeRead_onlyColours_data();
    void activeModeRead_onlyColours();
    void keyFilters_data();
    void keyFilters();
    void decimalKey_followsUserSeparator();
    void filterText_data();
    void filterText();
    void rangeOf_data();
    void rangeOf();
    void firstRefusedEdit_data();
    void firstRefusedEdit();
};

// Each row types a text one character at a time and expects the listed messages and the text left
// afterwards. Only the first prefix outside the range raises a message, because the reset undoes
// it.
void TestFormChecks::typedValues_data() {
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("finalText");
    // A refused change puts back the text before it: 256 goes back to 25.
    QTest::newRow("255 limit: 2,25 pass, 256 fails")
        << "edtPIR_ExitCloseDoorTime"
        << "256" << QStringList{"between 0 and 255 | 256"} << "25";
    QTest::newRow("alarm delay 300 goes back to 30")
        << "edtPIR_StaticPowerSaveAlarmDelay"
        << "300" << QStringList{"between 0 and 255 | 300"} << "30";
    QTest::newRow("255 limit passes 255") << "edtPIR_EquipmentType"
                                          << "255" << QStringList{} << "255";
    // The motion window's low bound is 3, so "2" is refused and the edit is expected to end at 3.
    QTest::newRow("motion window 2 resets to 3") << "edtPIR_MotionTimeWindow"
                                                 << "2" << QStringList{"between 3 and 9 | 2"} << "3";
    QTest::newRow("motion window 9 passes") << "edtPIR_MotionTimeWindow"
                                            << "9" << QStringList{} << "9";
    // "FFF" passes and only the fourth character brings the text outside 0001 to FFFE.
    QTest::newRow("unit id FFFF after fourth character")
        << "edtPIR_UnitIdCode"
        << "FFFF" << QStringList{"between 0001 and FFFE | FFFF"} << "FFF";
    // Together with the next row, this shows that "000" is accepted while the full-length "0000"
    // is refused.
    QTest::newRow("unit id 0000") << "edtPIR_UnitIdCode"
                                  << "0000" << QStringList{"between 0001 and FFFE | 0000"} << "000";
    QTest::newRow("unit id 000 passes") << "edtPIR_UnitIdCode"
                                        << "000" << QStringList{} << "000";
    // "1" passes, "16" is refused, and the text returns to "1".
    QTest::newRow("max short 16") << "edtPIR_MaxShort"
                                  << "16" << QStringList{"between 0 and 15 | 16"} << "1";
    QTest::newRow("max long 15") << "edtPIR_MaxLong"
                                 << "15" << QStringList{} << "15";
    // 99999 is over the 16-bit limit of 65535, so the fifth digit is undone.
    QTest::newRow("inactivity 99999 minutes")
        << "edtPIR_InactivityTime"
        << "99999" << QStringList{"between 0 and 65535 | 99999"} << "9999";
    QTest::newRow("inactivity 9999 hours passes here") << "edtPIR_InactivityTime"
                                                       << "9999" << QStringList{} << "9999";
    // This edit has no range check, so 99 stays with no message.
    QTest::newRow("no check on movement time frame") << "edtPIR_MovementTimeFrame"
                                                     << "99" << QStringList{} << "99";
}

// Each row gets its own CheckedForm, so no messages or texts carry over between rows.
void TestFormChecks::typedValues() {
    QFETCH(QString, edit);
    QFETCH(QString, typed);
    QFETCH(QStringList, messages);
    QFETCH(QString, finalText);
    CheckedForm f;
    f.type(edit, typed);
    QCOMPARE(f.messages, messages);
    QCOMPARE(f.form.text(edit), finalText);
}

// Each row pastes "5" first and then the given text in one change. It expects the number of
// messages and the text left.
void TestFormChecks::pastedValues_data() {
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<int>("messageCount");
    QTest::addColumn<QString>("finalText");
    QTest::newRow("lower-case ffff passes") << "edtPIR_UnitIdCode"
                                            << "ffff" << 0 << "ffff";
    QTest::newRow("negative fails") << "edtPIR_MissingAckBeforeSleep"
                                    << "-1" << 1 << "5";
    // Letters are taken as 0 by this check, which is inside the range, so "abc" stays with no
    // message.
    QTest::newRow("letters count 0 and pass") << "edtPIR_StaticPowerSaveTime"
                                              << "abc" << 0 << "abc";
    QTest::newRow("65536 fails") << "edtPIR_DoorOutPassageTime"
                                 << "65536" << 1 << "5";
    QTest::newRow("motion window letters fail") << "edtPIR_MotionTimeWindow"
                                                << "x" << 1 << "5";
    // Emptying an edit raises no message and is not undone. Refusing empty texts is left to
    // firstRefusedEdit.
    QTest::newRow("emptying a number is quiet") << "edtPIR_MaxShort"
                                                << "" << 0 << "";
    QTest::newRow("emptying motion window is quiet") << "edtPIR_MotionTimeWindow"
                                                     << "" << 0 << "";
}

// The first paste gives a refused paste a known text to return to, here "5". Clearing the messages
// keeps its own check out of the count.
void TestFormChecks::pastedValues() {
    QFETCH(QString, edit);
    QFETCH(QString, pasted);
    QFETCH(int, messageCount);
    QFETCH(QString, finalText);
    CheckedForm f;
    f.paste(edit, QStringLiteral("5"));
    f.messages.clear();
    f.paste(edit, pasted);
    QCOMPARE(f.messages.size(), messageCount);
    QCOMPARE(f.form.text(edit), finalText);
}

// While IsDecoding is set, only the motion window is checked. Out-of-range decoded texts elsewhere
// are shown as they are.
void TestFormChecks::whileDecoding_onlyMotionTimeWindowChecks_data() {
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("messageCount");
    QTest::addColumn<QString>("finalText");
    QTest::newRow("unit id FFFF shown") << "edtPIR_UnitIdCode"
                                        << "FFFF" << 0 << "FFFF";
    QTest::newRow("300 shown") << "edtPIR_ExitCloseDoorTime"
                               << "300" << 0 << "300";
    QTest::newRow("16 shown") << "edtPIR_MaxShort"
                              << "16" << 0 << "16";
    QTest::newRow("motion window 12 resets") << "edtPIR_MotionTimeWindow"
                                             << "12" << 1 << "3";
}

void TestFormChecks::whileDecoding_onlyMotionTimeWindowChecks() {
    QFETCH(QString, edit);
    QFETCH(QString, text);
    QFETCH(int, messageCount);
    QFETCH(QString, finalText);
    CheckedForm f;
    // IsDecoding is a public flag that the test sets directly, just as the decoding code would
    // around its setText calls.
    f.form.IsDecoding = true;
    f.paste(edit, text);
    QCOMPARE(f.messages.size(), messageCount);
    QCOMPARE(f.form.text(edit), finalText);
}

// A bare form with no language and no sink still undoes the refused "99", so the reset does not
// depend on a message being shown.
void TestFormChecks::noSink_failureStillResets() {
    ParamForm form;
    form.setText(QStringLiteral("edtPIR_MaxShort"), QStringLiteral("7"));
    form.setText(QStringLiteral("edtPIR_MaxShort"), QStringLiteral("99"));
    QCOMPARE(form.text(QStringLiteral("edtPIR_MaxShort")), QStringLiteral("7"));
}

// A decoded text the check would refuse is put back as it was when the user's
// change is refused too, without the two being handed back and forth.
void TestFormChecks::refusedChangeAfterRefusedDecodedText_restoresOnce() {
    // FFFF goes in unchecked while decoding. Then "0000" is refused, and the edit returns to FFFF
    // with exactly one message, even though FFFF itself would fail the check.
    CheckedForm f;
    f.form.IsDecoding = true;
    f.paste(QStringLiteral("edtPIR_UnitIdCode"), QStringLiteral("FFFF"));
    f.form.IsDecoding = false;
    f.paste(QStringLiteral("edtPIR_UnitIdCode"), QStringLiteral("0000"));
    QCOMPARE(f.messages, QStringList{"between 0001 and FFFE | 0000"});
    QCOMPARE(f.form.text(QStringLiteral("edtPIR_UnitIdCode")), QStringLiteral("FFFF"));
}

// Each row pairs a units combo with the number edit whose maximum length it sets.
void TestFormChecks::unitsPick_setsMaxLengthAndKeepsNumber_data() {
    QTest::addColumn<QString>("units");
    QTest::addColumn<QString>("edit");
    QTest::newRow("inactivity") << "cbbxPIR_InactivityTimeUnits"
                                << "edtPIR_InactivityTime";
    QTest::newRow("radio test") << "cbbxPIR_RadioTestIntervalUnits"
                                << "edtPIR_RadioTestInterval";
    QTest::newRow("battery check") << "cbbxPIR_BatteryCheckIntervalUnits"
                                   << "edtPIR_BatteryCheckInterval";
}

// Index 1 limits the edit to 4 characters and index 0 to 5. The longer text "12345" already in the
// edit is kept, not cut.
void TestFormChecks::unitsPick_setsMaxLengthAndKeepsNumber() {
    QFETCH(QString, units);
    QFETCH(QString, edit);
    CheckedForm f;
    f.paste(edit, QStringLiteral("12345"));
    f.form.pickItem(units, 1);
    QCOMPARE(f.form.maxLength(edit), 4);
    QCOMPARE(f.form.text(edit), QStringLiteral("12345"));
    f.form.pickItem(units, 0);
    QCOMPARE(f.form.maxLength(edit), 5);
    // No selection leaves the length alone.
    f.form.pickItem(units, 1);
    // An index of -1 is picked after 1, so the length expected is the 4 that index 1 left.
    f.form.pickItem(units, -1);
    QCOMPARE(f.form.maxLength(edit), 4);
}

// During decoding a units pick leaves the length at 5, the value a fresh form has.
void TestFormChecks::unitsPick_whileDecoding_doesNothing() {
    CheckedForm f;
    f.form.IsDecoding = true;
    f.form.pickItem(QStringLiteral("cbbxPIR_InactivityTimeUnits"), 1);
    QCOMPARE(f.form.maxLength(QStringLiteral("edtPIR_InactivityTime")), 5);
}

namespace {
// Group A holds the edits used in static and power-save mode; group B holds those used in door-out
// mode.
const QStringList kGroupA = {"edtPIR_StaticPowerSaveTime", "edtPIR_StaticPowerSaveAlarmDelay"};
const QStringList kGroupB = {"edtPIR_DoorOutPassageTime", "edtPIR_ExitCloseDoorTime",
                             "edtPIR_MotionTimeWindow"};
} // namespace

// Positions 0 to 3 follow the ActiveModes order in kLanguage. Position -1 is no selection and
// enables neither group.
void TestFormChecks::activeMode_enablesChosenGroup_data() {
    QTest::addColumn<int>("position");
    QTest::addColumn<bool>("groupA");
    QTest::addColumn<bool>("groupB");
    QTest::newRow("passive: none") << 0 << false << false;
    QTest::newRow("static: A") << 1 << true << false;
    QTest::newRow("power save: A") << 2 << true << false;
    QTest::newRow("door out: B") << 3 << false << true;
    QTest::newRow("no selection: none") << -1 << false << false;
}

// Mode 3 is door out and mode 1 is static, so the first pick puts group A in the state opposite to
// the one the row expects.
void TestFormChecks::activeMode_enablesChosenGroup() {
    QFETCH(int, position);
    QFETCH(bool, groupA);
    QFETCH(bool, groupB);
    CheckedForm f;
    // Start from the opposite state so that every edit has to change.
    f.form.pickItem(QStringLiteral("cbbxPIR_ActiveMode"), groupA ? 3 : 1);
    f.form.pickItem(QStringLiteral("cbbxPIR_ActiveMode"), position);
    // Enabled and colour must agree: Window when on, InactiveCaption when off.
    const auto expect = [&](const QStringList& edits, bool on) {
        for (const QString& edit : edits) {
            QCOMPARE(f.form.control(edit).enabled, on);
            QCOMPARE(f.form.control(edit).colour, on ? ColourRole::Window : ColourRole::InactiveCaption);
        }
    };
    expect(kGroupA, groupA);
    expect(kGroupB, groupB);
}

// The readout uses the same rows and positions as the editable combo.
void TestFormChecks::activeModeRead_onlyColours_data() {
    activeMode_enablesChosenGroup_data();
}

// The index is set without a pick, and then the change handler is called directly. Each group's
// _Read edit must stay disabled, and only its colour follows the mode.
void TestFormChecks::activeModeRead_onlyColours() {
    QFETCH(int, position);
    QFETCH(bool, groupA);
    QFETCH(bool, groupB);
    CheckedForm f;
    f.form.setIndex(QStringLiteral("cbbxPIR_ActiveMode_Read"), position);
    f.form.cbbxPIR_ActiveMode_ReadChange();
    const auto expect = [&](const QStringList& edits, bool on) {
        for (const QString& edit : edits) {
            const QString preset = edit + QLatin1String("_Read");
            QVERIFY(!f.form.control(preset).enabled);
            QCOMPARE(f.form.control(preset).colour, on ? ColourRole::Window : ColourRole::InactiveCaption);
        }
    };
    expect(kGroupA, groupA);
    expect(kGroupB, groupB);
}

// A null QChar stands for a dropped key. Backspace and the control codes 3, 22 and 24 (copy, paste
// and cut, as the rows name them) pass unchanged. Only ASCII digits count as digits, so the
// Arabic-Indic three is dropped.
void TestFormChecks::keyFilters_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QChar>("typed");
    QTest::addColumn<QChar>("inserted");
    const QChar dropped;
    QTest::newRow("numeric digit") << "numeric" << QChar(u'7') << QChar(u'7');
    QTest::newRow("numeric letter dropped") << "numeric" << QChar(u'a') << dropped;
    QTest::newRow("numeric minus dropped") << "numeric" << QChar(u'-') << dropped;
    QTest::newRow("numeric separator dropped") << "numeric" << QChar(u'.') << dropped;
    QTest::newRow("numeric backspace") << "numeric" << QChar(u'\b') << QChar(u'\b');
    QTest::newRow("numeric paste key") << "numeric" << QChar(char16_t(22)) << QChar(char16_t(22));
    QTest::newRow("numeric Arabic-Indic digit dropped") << "numeric" << QChar(char16_t(0x0663)) << dropped;
    QTest::newRow("decimal digit") << "decimal" << QChar(u'3') << QChar(u'3');
    QTest::newRow("decimal letter dropped") << "decimal" << QChar(u'e') << dropped;
    QTest::newRow("decimal cut key") << "decimal" << QChar(char16_t(24)) << QChar(char16_t(24));
    QTest::newRow("radio id f upper-cased") << "radioid" << QChar(u'f') << QChar(u'F');
    QTest::newRow("radio id A") << "radioid" << QChar(u'A') << QChar(u'A');
    QTest::newRow("radio id 9") << "radioid" << QChar(u'9') << QChar(u'9');
    QTest::newRow("radio id g dropped") << "radioid" << QChar(u'g') << dropped;
    QTest::newRow("radio id copy key") << "radioid" << QChar(char16_t(3)) << QChar(char16_t(3));
}

// Any filter name other than "numeric" or "decimal" goes to the radio id filter.
void TestFormChecks::keyFilters() {
    QFETCH(QString, filter);
    QFETCH(QChar, typed);
    QFETCH(QChar, inserted);
    QChar result;
    if (filter == QLatin1String("numeric"))
        result = ValidateNumericKeyPress(typed);
    else if (filter == QLatin1String("decimal"))
        result = ValidateDecimalKeyPress(typed);
    else
        result = ValidateRadioIdKeyPress(typed);
    QCOMPARE(result, inserted);
}

// Both locales are read before any check, and the saved default is restored first. A failing
// QVERIFY returns early, so this order keeps German from staying the default for later tests.
void TestFormChecks::decimalKey_followsUserSeparator() {
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const bool comma = IsDecimalKey(u',');
    const bool point = IsDecimalKey(u'.');
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const bool pointEnglish = IsDecimalKey(u'.');
    const bool commaEnglish = IsDecimalKey(u',');
    QLocale::setDefault(saved);
    QVERIFY(comma);
    QVERIFY(!point);
    QVERIFY(pointEnglish);
    QVERIFY(!commaEnglish);
}

// A whole text as the filter lets it in: each character filtered, or nothing when
// the filter drops any of them.
void TestFormChecks::filterText_data() {
    // "REFUSED" marks a row where FilterText returns no text. The separator is taken from the
    // current locale, so the voltage rows hold in any locale.
    QTest::addColumn<int>("filter");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("filtered"); // "REFUSED": none
    const int numeric = int(KeyFilterKind::Numeric);
    const int decimal = int(KeyFilterKind::Decimal);
    const int radioId = int(KeyFilterKind::RadioId);
    const QString separator = QLocale().decimalPoint();
    QTest::newRow("digits") << numeric << "0123456789"
                            << "0123456789";
    QTest::newRow("empty") << numeric << ""
                           << "";
    QTest::newRow("a letter O") << numeric << "6O"
                                << "REFUSED";
    QTest::newRow("a minus sign") << numeric << "-1"
                                  << "REFUSED";
    QTest::newRow("a blank") << numeric << "1 2"
                             << "REFUSED";
    // A backspace inside a pasted text is refused, although the key filter lets a typed backspace
    // through.
    QTest::newRow("backspace inside a text") << numeric << "1\b2"
                                             << "REFUSED";
    QTest::newRow("an Arabic-Indic digit") << numeric << "\u0663"
                                           << "REFUSED";
    QTest::newRow("a fullwidth digit") << numeric << "\uFF11"
                                       << "REFUSED";
    QTest::newRow("voltage") << decimal << "3" + separator + "6"
                             << "3" + separator + "6";
    QTest::newRow("letters for a voltage") << decimal << "abc"
                                           << "REFUSED";
    QTest::newRow("hex upper-cased") << radioId << "1a2f"
                                     << "1A2F";
    QTest::newRow("not hex") << radioId << "1z"
                             << "REFUSED";
    // With no filter, every character is kept, including blanks and punctuation.
    QTest::newRow("no filter takes anything") << int(KeyFilterKind::None) << "v1.2 rc3"
                                              << "v1.2 rc3";
}

void TestFormChecks::filterText() {
    QFETCH(int, filter);
    QFETCH(QString, text);
    QFETCH(QString, filtered);
    // An empty optional means a character was dropped. A value holds the filtered text, for
    // example "1a2f" becomes "1A2F".
    const std::optional<QString> result = FilterText(KeyFilterKind(filter), text);
    QCOMPARE(result.has_value(), filtered != "REFUSED");
    if (result)
        QCOMPARE(*result, filtered);
}

// The bounds the range message names for a text the edit refuses: its check's, or
// what its filter and typing limit let in.
void TestFormChecks::rangeOf_data() {
    // The bounds come from the edit's check where it has one. Otherwise they come from its filter
    // and typing limit, as in 0 to 99 for two digits, or 0.0 to 9.9 with the locale separator for
    // a voltage.
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("low");
    QTest::addColumn<QString>("high");
    const QString separator = QLocale().decimalPoint();
    QTest::newRow("a byte") << "edtPIR_EquipmentType"
                            << "0"
                            << "255";
    QTest::newRow("16 bits") << "edtPIR_StaticPowerSaveTime"
                             << "0"
                             << "65535";
    QTest::newRow("a nibble") << "edtPIR_MaxLong"
                              << "0"
                              << "15";
    QTest::newRow("unit id") << "edtPIR_UnitIdCode"
                             << "0001"
                             << "FFFE";
    QTest::newRow("motion time window") << "edtPIR_MotionTimeWindow"
                                        << "3"
                                        << "9";
    QTest::newRow("two digits without a check") << "edtPIR_MaxBursts"
                                                << "0"
                                                << "99";
    QTest::newRow("a battery voltage") << "edtPIR_PirDisableBatteryThreshold"
                                       << "0" + separator + "0"
                                       << "9" + separator + "9";
}

// The static bounds are checked first. Then the message is built with the test language, whose %0
// and %1 slots must come out as low and high.
void TestFormChecks::rangeOf() {
    QFETCH(QString, edit);
    QFETCH(QString, low);
    QFETCH(QString, high);
    const ParamForm::Bounds bounds = ParamForm::rangeOf(ParamForm::idOf(edit));
    QCOMPARE(bounds.low, low);
    QCOMPARE(bounds.high, high);
    CheckedForm f;
    QCOMPARE(ParamForm::rangeMessage(ParamForm::idOf(edit)).text(f.language),
             QStringLiteral("between %1 and %2").arg(low, high));
}

// Each row sets texts by name and expects the name of the first refused edit, or nothing.
void TestFormChecks::firstRefusedEdit_data() {
    QTest::addColumn<QStringList>("texts"); // "name=text"
    QTest::addColumn<QString>("refused");   // empty: none
    const QString separator = QLocale().decimalPoint();
    QTest::newRow("clean") << QStringList{"edtPIR_MaxShort=3", "edtPIR_UnitIdCode=1A2B"} << "";
    // An empty number would be stored as 0; an empty unit id code means no code.
    QTest::newRow("empty number") << QStringList{"edtPIR_MaxShort="} << "edtPIR_MaxShort";
    QTest::newRow("empty motion time window")
        << QStringList{"edtPIR_MotionTimeWindow="} << "edtPIR_MotionTimeWindow";
    QTest::newRow("empty unit id code passes") << QStringList{"edtPIR_UnitIdCode="} << "";
    // A battery voltage is one digit, the separator and one digit; the decoder
    // shows a byte above 99 tenths with two digits, which reads back as it was.
    for (const char* voltage : {"33", "124", ".5", "3", "", "3..", "25.6", "99.9"})
        QTest::addRow("voltage '%s'", voltage)
            << QStringList{"edtPIR_LowBatteryThreshold=" +
                           QString::fromLatin1(voltage).replace(u'.', separator)}
            << "edtPIR_LowBatteryThreshold";
    // "25.5" passes while "25.6" was refused above, which fits at most 255 tenths read back from a
    // byte.
    for (const char* voltage : {"3.6", "0.0", "9.9", "25.5"})
        QTest::addRow("voltage '%s'", voltage)
            << QStringList{"edtPIR_LowBatteryThreshold=" +
                           QString::fromLatin1(voltage).replace(u'.', separator)}
            << "";
    QTest::newRow("lower-case hex passes") << QStringList{"edtPIR_UnitIdCode=ab12"} << "";
    QTest::newRow("an edit without a filter takes anything")
        << QStringList{"edtPIR_FirmwareVersion=v1.2 rc3", "edtPIR_RadioTxPower=-10"} << "";
    QTest::newRow("one letter") << QStringList{"edtPIR_EquipmentType=1x"} << "edtPIR_EquipmentType";
    // Although EquipmentType is set first, StaticPowerSaveTime is expected: the search follows the
    // form's own order, not the order the texts were set in.
    QTest::newRow("the first in decoding order")
        << QStringList{"edtPIR_EquipmentType=1x", "edtPIR_StaticPowerSaveTime=6O"}
        << "edtPIR_StaticPowerSaveTime";
    // A disabled edit is still checked, so a bad hidden value is caught too.
    QTest::newRow("a disabled edit too")
        << QStringList{"edtPIR_DoorOutPassageTime=-5"} << "edtPIR_DoorOutPassageTime";
}

// Texts are set with IsDecoding on, so no check undoes them. Each numeric edit starts at "5" and
// each decimal edit at one digit, the separator and one digit, so only the row's own texts can be
// refused. The flag is cleared before the search, as after decoding.
void TestFormChecks::firstRefusedEdit() {
    QFETCH(QStringList, texts);
    QFETCH(QString, refused);
    CheckedForm f;
    f.form.IsDecoding = true; // as the program sets texts, without the checks
    // Every edit first holds a value, as after decoding.
    for (const ControlState& c : f.form.controls())
        if (c.kind == ControlKind::Edit && ParamControls::of(c.id).filter == KeyFilterKind::Numeric)
            f.form.setText(c.id, QStringLiteral("5"));
        else if (c.kind == ControlKind::Edit && ParamControls::of(c.id).filter == KeyFilterKind::Decimal)
            f.form.setText(c.id, u'1' + QLocale().decimalPoint() + u'0');
    for (const QString& t : texts)
        f.form.setText(t.section(u'=', 0, 0), t.section(u'=', 1));
    f.form.IsDecoding = false;
    const std::optional<Ctl> found = f.form.firstRefusedEdit();
    QCOMPARE(found.has_value(), !refused.isEmpty());
    if (found)
        QCOMPARE(ParamControls::nameOf(*found), refused);
}

// Runs the form checks without a GUI application, since the form is tested through its state
// alone.
QTEST_GUILESS_MAIN(TestFormChecks)
#include "test_formchecks.moc"
