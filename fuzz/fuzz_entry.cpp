// What users type and paste: the serial-number entry of the select-device dialog,
// the key filters of the parameter edits, and the edits' change checks, fed text
// character by character through the edit's key filter within its maximum length
// (typing) or whole through the same filter (pasting: a text with one character
// the filter drops, or that is longer than the edit takes, does not go in).
// Nothing may crash; every check either passes the text or reports the range and
// puts back the text before (the motion time window may fall back to 3); no
// character the key filter drops ever goes in.
#include "FuzzSupport.h"
#include "lang/Listini.h"
#include "lang/TextFormat.h"
#include "params/KeyFilters.h"
#include "params/ParamForm.h"
#include "params/ParamLists.h"
#include "params/ParamMap.h"
#include "params/SerialNumber.h"

#include <QLocale>

#include <limits>

namespace {

using Filter = KeyFilterKind;
enum class Check { None, Range, UnitId, MotionTimeWindow };

// The edits users change, with the key filter the window puts on each and the
// change check the form runs for each.
struct EditRule {
    const char* name;
    Filter filter;
    Check check;
    int low;
    int high;
    const char* units; // the units box of an interval
};

constexpr EditRule kEdits[] = {
    {"edtPIR_StaticPowerSaveTime", Filter::Numeric, Check::Range, 0, 65535, nullptr},
    {"edtPIR_StaticPowerSaveAlarmDelay", Filter::Numeric, Check::Range, 0, 255, nullptr},
    {"edtPIR_DoorOutPassageTime", Filter::Numeric, Check::Range, 0, 65535, nullptr},
    {"edtPIR_ExitCloseDoorTime", Filter::Numeric, Check::Range, 0, 255, nullptr},
    {"edtPIR_MotionTimeWindow", Filter::Numeric, Check::MotionTimeWindow, 3, 9, nullptr},
    {"edtPIR_MovementTimeFrame", Filter::Numeric, Check::None, 0, 0, nullptr},
    {"edtPIR_InactivityTime", Filter::Numeric, Check::Range, 0, 65535, "cbbxPIR_InactivityTimeUnits"},
    {"edtPIR_RadioTestInterval", Filter::Numeric, Check::Range, 0, 65535, "cbbxPIR_RadioTestIntervalUnits"},
    {"edtPIR_MissingAckBeforeSleep", Filter::Numeric, Check::Range, 0, 255, nullptr},
    {"edtPIR_BatteryCheckInterval", Filter::Numeric, Check::Range, 0, 65535,
     "cbbxPIR_BatteryCheckIntervalUnits"},
    {"edtPIR_LowBatteryThreshold", Filter::Decimal, Check::None, 0, 0, nullptr},
    {"edtPIR_EmptyBatteryThreshold", Filter::Decimal, Check::None, 0, 0, nullptr},
    {"edtPIR_PirDisableBatteryThreshold", Filter::Decimal, Check::None, 0, 0, nullptr},
    {"edtPIR_UnitIdCode", Filter::RadioId, Check::UnitId, 0, 0, nullptr},
    {"edtPIR_MaxShort", Filter::Numeric, Check::Range, 0, 15, nullptr},
    {"edtPIR_MaxLong", Filter::Numeric, Check::Range, 0, 15, nullptr},
    {"edtPIR_MaxBursts", Filter::Numeric, Check::None, 0, 0, nullptr},
    {"edtPIR_TimeBetweenBursts", Filter::Numeric, Check::None, 0, 0, nullptr},
    {"edtPIR_EquipmentType", Filter::Numeric, Check::Range, 0, 255, nullptr},
};
constexpr int EditCount = int(std::size(kEdits));

struct Context {
    ListIni english;
    ParamLists lists;
    QString rangePattern;
    Context() {
        require(english.LoadLanguageFile(QStringLiteral(DETVIK_DATA_DIR "/lang/English-1033.lang")),
                "the English language file loads");
        lists.FillAll(english);
        rangePattern = english.LookupText(QStringLiteral("COMMON"),
                                          QStringLiteral("MESSAGE-ENTERED_VALUE_MUST_BE_BETWEEN_N_AND_N"));
        require(rangePattern.contains(QLatin1String("%1:s")), "the English range message has placeholders");
        // The table above is every edit a user can change; an edit the form gains
        // stops the fuzzer here until it has its row.
        QStringList editable;
        const ParamForm form;
        for (const ControlState& c : form.controls())
            if (c.kind == ControlKind::Edit && c.enabled)
                editable.append(c.name);
        QStringList listed;
        for (const EditRule& rule : kEdits) {
            listed.append(QString::fromLatin1(rule.name));
            require(ParamControls::of(ParamForm::idOf(QString::fromLatin1(rule.name))).filter == rule.filter,
                    "the window puts on each edit the key filter the table gives it",
                    [&] { return QString::fromLatin1(rule.name); });
        }
        editable.sort();
        listed.sort();
        require(editable == listed, "the fuzzer knows every edit a user can change",
                [&] { return editable.join(u' ') + QStringLiteral(" / ") + listed.join(u' '); });
    }
};

Context& context() {
    static Context c;
    return c;
}

bool isEditingKey(char16_t c) {
    return c == KeyCopy || c == KeyBackspace || c == KeyPaste || c == KeyCut;
}

QChar expectedFilterResult(Filter filter, QChar key) {
    const char16_t c = key.unicode();
    const bool digit = c >= u'0' && c <= u'9';
    switch (filter) {
    case Filter::None:
        return key;
    case Filter::Numeric:
        return digit || isEditingKey(c) ? key : QChar();
    case Filter::Decimal: {
        const QString separator = QLocale().decimalPoint();
        const bool isSeparator = separator.size() == 1 && separator.at(0) == key;
        return digit || isSeparator || isEditingKey(c) ? key : QChar();
    }
    case Filter::RadioId:
        if (c >= u'a' && c <= u'f')
            return QChar(char16_t(c - u'a' + u'A'));
        return digit || (c >= u'A' && c <= u'F') || isEditingKey(c) ? key : QChar();
    }
    return QChar();
}

void checkKeyFilters(QChar key) {
    for (const Filter filter : {Filter::Numeric, Filter::Decimal, Filter::RadioId}) {
        const QChar got = FilterKey(filter, key);
        require(got == expectedFilterResult(filter, key), "a key filter lets through exactly its keys", [&] {
            return QStringLiteral("filter %1, key U+%2")
                .arg(int(filter))
                .arg(key.unicode(), 4, 16, QLatin1Char('0'));
        });
    }
    require(IsDigitKey(key) == !expectedFilterResult(Filter::Numeric, key).isNull(),
            "IsDigitKey as its filter");
    require(IsDecimalKey(key) == !expectedFilterResult(Filter::Decimal, key).isNull(),
            "IsDecimalKey as its filter");
    require(IsHexKey(key) == !expectedFilterResult(Filter::RadioId, key).isNull(), "IsHexKey as its filter");
    // A text is filtered as its characters are; control characters never belong to one.
    for (const Filter filter : {Filter::Numeric, Filter::Decimal, Filter::RadioId}) {
        const QString text = QStringLiteral("1") + key;
        const std::optional<QString> filtered = FilterText(filter, text);
        const QChar expected =
            key.unicode() < 0x20 || key.unicode() == 0x7F ? QChar() : FilterKey(filter, key);
        require(filtered.has_value() == !expected.isNull() &&
                    (!filtered || *filtered == QStringLiteral("1") + expected),
                "a text is filtered as its characters are", [&] {
                    return QStringLiteral("filter %1, key U+%2")
                        .arg(int(filter))
                        .arg(key.unicode(), 4, 16, QLatin1Char('0'));
                });
    }
}

// The serial entry: the contract of SerialNumber.h on any text.
void checkSerialEntry(const QString& entry) {
    const qint64 integer = IntegerOfEntry(entry);
    require(integer == -1 || (integer >= std::numeric_limits<qint32>::min() &&
                              integer <= std::numeric_limits<qint32>::max()),
            "IntegerOfEntry gives a 32-bit integer or -1", [&] { return entry; });
    require(SerialEntryAccepted(entry) == (entry.size() <= 10 && (entry.size() == 10 || integer > 0)),
            "an entry is accepted with 10 characters or as an integer above 0", [&] { return entry; });
    const quint32 serial = SerialFromEntry(entry);
    require(serial <= 0xFFFF, "a serial from an entry has 16 bits", [&] { return entry; });
    if (entry.size() != 10)
        require(serial == (integer == -1 ? 0u : quint32(integer) & 0xFFFF),
                "a short entry counts its low 16 bits", [&] { return entry; });
}

// A number written in each way the entry takes reads back as itself when it has 32 bits.
void checkSerialNumber(qint64 value) {
    const bool negative = value < 0;
    const quint64 magnitude = negative ? 0 - quint64(value) : quint64(value);
    const QString sign = negative ? QStringLiteral("-") : QString();
    const QString hex = QString::number(magnitude, 16);
    const qint64 expected =
        value >= std::numeric_limits<qint32>::min() && value <= std::numeric_limits<qint32>::max() ? value
                                                                                                   : -1;
    for (const QString& entry :
         {sign + QString::number(magnitude), sign + u'$' + hex, sign + u'$' + hex.toUpper(),
          sign + QStringLiteral("0x") + hex, sign + QStringLiteral("0X") + hex.toUpper()}) {
        require(IntegerOfEntry(entry) == expected, "a number written as an entry reads back as itself",
                [&] { return QStringLiteral("%1 gave %2").arg(entry).arg(IntegerOfEntry(entry)); });
        checkSerialEntry(entry);
    }
    if (!negative)
        require(IntegerOfEntry(u'+' + QString::number(magnitude)) == expected, "a plus sign changes nothing");
}

class EditSession {
public:
    EditSession() {
        form_.setLanguage(&context().english);
        form_.setMessageSink([this](Ctl, const QString& message) { messages_.append(message); });
        FillParamCombos(form_, context().lists, context().english);
    }

    void pickUnits(const EditRule& rule, int position) {
        if (!rule.units)
            return;
        const QString edit = QString::fromLatin1(rule.name);
        const int before = form_.maxLength(edit);
        form_.pickItem(QString::fromLatin1(rule.units), position);
        // While an image is shown the units follow the value, not the other way round.
        const int expected = form_.IsDecoding                   ? before
                             : position == ParamMap::UnitsHours ? ParamMap::HoursMaxLength
                                                                : ParamMap::MinutesMaxLength;
        require(form_.maxLength(edit) == expected, "the units box sets the interval's typing limit",
                [&] { return QStringLiteral("%1 at units %2").arg(edit).arg(position); });
    }

    // As QLineEdit takes a typed character: through the key filter the window puts
    // on the edit, then backspace removes the last character and any other
    // character is added while it fits.
    void type(const EditRule& rule, QChar key) {
        const QString name = QString::fromLatin1(rule.name);
        const QChar filtered = FilterKey(ParamControls::of(ParamForm::idOf(name)).filter, key);
        if (filtered.isNull())
            return;
        const QString before = form_.text(name);
        if (filtered.unicode() == KeyBackspace) {
            if (!before.isEmpty())
                edit(rule, before.chopped(1));
            return;
        }
        if (isEditingKey(filtered.unicode()) || !filtered.isPrint())
            return;
        if (before.size() < form_.maxLength(name))
            edit(rule, before + filtered);
    }

    // As the window's edit takes a paste over everything it holds: whole or not at
    // all, refused when it is longer than the edit takes or holds a character the
    // key filter drops.
    void paste(const EditRule& rule, const QString& text) {
        const QString name = QString::fromLatin1(rule.name);
        if (text.size() > form_.maxLength(name))
            return;
        const std::optional<QString> filtered = FilterText(rule.filter, text);
        if (filtered)
            edit(rule, *filtered);
    }

    void setDecoding(bool decoding) { form_.IsDecoding = decoding; }

private:
    // What the check must do with the text: true when it refuses it.
    bool refuses(const EditRule& rule, const QString& text) const {
        switch (rule.check) {
        case Check::None:
            return false;
        case Check::Range: {
            if (form_.IsDecoding)
                return false;
            const int number = NumberOfText(text);
            return number < rule.low || number > rule.high;
        }
        case Check::UnitId:
            return !form_.IsDecoding && (text == QLatin1String("0000") || text == QLatin1String("FFFF"));
        case Check::MotionTimeWindow: {
            if (text.isEmpty())
                return false;
            const int number = NumberOfText(text);
            return number < 3 || number > 9;
        }
        }
        return false;
    }

    // A refused change puts back the text before it; the motion time window
    // falls back to 3 where that text is no value or belongs to the image decoded.
    QString fallback(const EditRule& rule, const QString& before) const {
        if (rule.check == Check::MotionTimeWindow &&
            (form_.IsDecoding || !IsValueText(ParamForm::idOf(QString::fromLatin1(rule.name)), before)))
            return QStringLiteral("3");
        return before;
    }

    QString rangeMessage(const EditRule& rule) const {
        if (rule.check == Check::UnitId)
            return FormatText(context().rangePattern, {QStringLiteral("0001"), QStringLiteral("FFFE")});
        return FormatText(context().rangePattern, {QString::number(rule.low), QString::number(rule.high)});
    }

    void edit(const EditRule& rule, const QString& text) {
        const QString name = QString::fromLatin1(rule.name);
        const QString before = form_.text(name);
        const bool changes = before != text;
        messages_.clear();
        form_.setText(name, text);
        const QString now = form_.text(name);
        const auto detail = [&] {
            return QStringLiteral("%1: '%2' gave '%3', messages: %4")
                .arg(name, text, now, messages_.join(u'|'));
        };
        if (changes && refuses(rule, text)) {
            require(messages_ == QStringList{rangeMessage(rule)},
                    "a refused text is reported once with its range", detail);
            require(now == fallback(rule, before), "a refused text leaves the edit's fallback", detail);
        } else {
            require(messages_.isEmpty(), "a passed text is not reported", detail);
            require(now == text, "a passed text stays as it was set", detail);
        }
        // Save and Write refuse what is not yet a value (an empty number, a voltage
        // half typed); a character the key filter drops never goes in.
        require(FilterText(rule.filter, now).has_value(), "a text that went in passes its key filter",
                detail);
    }

    ParamForm form_;
    QStringList messages_;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const quint8* data, size_t size) {
    context();
    ByteReader in(data, size);
    EditSession session;
    for (int steps = 0; steps < 64 && !in.atEnd(); ++steps) {
        switch (in.u8() % 6) {
        case 0:
            checkSerialEntry(in.text(32));
            break;
        case 1: {
            quint64 bits = 0;
            for (int i = 0; i < 8; ++i)
                bits = bits << 8 | in.u8();
            checkSerialNumber(qint64(bits));
            // Near the 32-bit limits, where a wrong comparison shows.
            checkSerialNumber(qint64(qint32(bits)) + qint64(in.u8() % 5) - 2);
            break;
        }
        case 2:
            checkKeyFilters(QChar(in.u16()));
            break;
        case 3: {
            const EditRule& rule = kEdits[in.u8() % EditCount];
            session.pickUnits(rule, in.u8() % 2);
            const QString text = in.text(24);
            for (const QChar key : text)
                session.type(rule, key);
            break;
        }
        case 4: {
            const EditRule& rule = kEdits[in.u8() % EditCount];
            session.paste(rule, in.text(24));
            break;
        }
        case 5:
            session.setDecoding(in.u8() & 1);
            break;
        }
    }
    return 0;
}
