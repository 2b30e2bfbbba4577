// The decoder and encoder between a configuration image and the parameter form.
#include "ParamCodec.h"

#include "KeyFilters.h"
#include "ParamForm.h"
#include "ParamLists.h"
#include "ParamMap.h"
#include "lang/Listini.h"

#include <QLocale>

#include <optional>

using namespace ParamMap;

namespace {

constexpr int MinutesPerHour = 60;
constexpr int DipSwitchTextLength = 9;  // eight digits and a blank after the fourth
constexpr int ProductionDateLength = 6; // yymmdd
constexpr int XtalErrorLength = 4;
constexpr int SerialHexLength = 10;

// Pairs the image byte of one alarm type with the combo box that shows it; decoding selects the
// box by the byte's code and encoding writes the selected code back.
struct AlarmTypeField {
    int offset;
    Ctl combo;
};
// The encoder walks this table in order and reports only the last failure, so when several boxes
// have no selection the technical-failure offset wins over the earlier ones.
constexpr AlarmTypeField kAlarmTypes[] = {
    {AlarmTypeMovement, Ctl::cbbxPIR_AlarmTypeMovement},
    {AlarmTypeDoorOut, Ctl::cbbxPIR_AlarmTypeDoorOut},
    {AlarmTypeInactivity, Ctl::cbbxPIR_AlarmTypeInactivity},
    {AlarmTypeButtonShort, Ctl::cbbxPIR_AlarmTypeButtonShort},
    {AlarmTypeTestAlarm, Ctl::cbbxPIR_AlarmTypeTestAlarm},
    {AlarmTypeBatteryLow, Ctl::cbbxPIR_AlarmTypeBatteryLow},
    {AlarmTypeTechnicalFailure, Ctl::cbbxPIR_AlarmTypeTechnicalFailure},
};

// An interval is a 16-bit word of minutes in the image, shown in an edit whose unit box says
// whether the number is hours or minutes.
struct IntervalField {
    int offset;
    Ctl edit;
    Ctl units;
};
constexpr IntervalField kInactivity = {InactivityTime, Ctl::edtPIR_InactivityTime,
                                       Ctl::cbbxPIR_InactivityTimeUnits};
constexpr IntervalField kRadioTest = {RadioTestInterval, Ctl::edtPIR_RadioTestInterval,
                                      Ctl::cbbxPIR_RadioTestIntervalUnits};
constexpr IntervalField kBatteryCheck = {BatteryCheckInterval, Ctl::edtPIR_BatteryCheckInterval,
                                         Ctl::cbbxPIR_BatteryCheckIntervalUnits};

// A frequency band is stored as two 32-bit words, the low and high frequency, and shown as one
// combo box of listed bands.
struct BandField {
    int low;
    int high;
    Ctl combo;
};
constexpr BandField kAlarmBand = {AlarmBandLow, AlarmBandHigh, Ctl::cbbxPIR_AlarmFrequencyBand};
constexpr BandField kConfigBand = {ConfigBandLow, ConfigBandHigh, Ctl::cbbxPIR_ConfigFrequencyBand};

// Each threshold is one byte of tenths of a volt, shown and read back as one digit or two, the
// separator and one digit.
struct ThresholdField {
    int offset;
    Ctl edit;
};
constexpr ThresholdField kThresholds[] = {
    {LowBatteryThreshold, Ctl::edtPIR_LowBatteryThreshold},
    {EmptyBatteryThreshold, Ctl::edtPIR_EmptyBatteryThreshold},
    {PirDisableBatteryThreshold, Ctl::edtPIR_PirDisableBatteryThreshold},
};

// Tests one switch mask against the DIP switch byte; any set bit of the mask counts as on.
bool isOn(const quint8* image, quint8 dip) {
    return (image[DipSwitch] & dip) != 0;
}

// ---- decoding ----

class Decoder {
public:
    Decoder(const quint8* image, ParamForm& form, const ParamLists& lists)
        : image_(image), form_(form), lists_(lists) {}

    int run();

private:
    // The qint64 overload also takes the signed transmit power, so a negative byte value appears
    // with its minus sign.
    void show(Ctl edit, qint64 value) { form_.setText(edit, QString::number(value)); }
    void show(Ctl edit, const QString& text) { form_.setText(edit, text); }
    void select(Ctl combo, const QStringList& list, int code) {
        form_.setIndex(combo, ListIni::CodeToListIndex(list, code));
    }
    // Turns a switch state into the Yes or No code of the yes/no list, so switch-derived boxes
    // select the same entries as the stored override bytes.
    int yesNo(bool on) const { return on ? CodeYes : CodeNo; }

    void switchPresets();
    void overrideValues();
    void dipSwitchText();
    void interval(const IntervalField& field);
    void generalInformation();
    void radioPage();
    bool band(const BandField& field);
    QString batteryThreshold(quint8 tenths) const;

    const quint8* image_;
    ParamForm& form_;
    const ParamLists& lists_;
};

// The read-only preset column is derived from the DIP switches and the preset bytes, not from the
// override bytes that overrideValues() shows.
void Decoder::switchPresets() {
    // Switch 3 takes precedence over switch 2, and with neither on the mode is 1; with both on the
    // mode is 3.
    int mode = 1;
    if (isOn(image_, Dip3))
        mode = 3;
    else if (isOn(image_, Dip2))
        mode = 2;
    select(Ctl::cbbxPIR_ActiveMode_Read, lists_.ActiveModeItems, mode);
    show(Ctl::edtPIR_StaticPowerSaveTime_Read, ReadU16(image_, StaticPowerSaveTimePreset));
    // With switch 8 on the alarm delay preset shows 0, otherwise its byte.
    show(Ctl::edtPIR_StaticPowerSaveAlarmDelay_Read,
         isOn(image_, Dip8) ? 0 : image_[AlarmDelayPresetDip8Off]);
    // Switch 4 selects between a 16-bit preset and a one-byte preset at a different offset.
    show(Ctl::edtPIR_DoorOutPassageTime_Read, isOn(image_, Dip4)
                                                  ? ReadU16(image_, DoorOutPassageTimePresetDip4On)
                                                  : image_[DoorOutPassageTimePresetDip4Off]);
    show(Ctl::edtPIR_ExitCloseDoorTime_Read, image_[ExitCloseDoorTimePreset]);
    show(Ctl::edtPIR_MotionTimeWindow_Read, image_[MotionTimeWindowPreset]);
    // Switch 5 picks which of two preset bytes supplies the pulse count code.
    select(Ctl::cbbxPIR_PulseCount_Read, lists_.PulseCountItems,
           image_[isOn(image_, Dip5) ? PulseCountPresetDip5On : PulseCountPresetDip5Off]);
    show(Ctl::edtPIR_MovementTimeFrame_Read, image_[MovementTimeFramePreset]);
    select(Ctl::cbbxPIR_LedAfterAlarm_Read, lists_.YesNoItems, yesNo(isOn(image_, Dip6)));
    select(Ctl::cbbxPIR_LedAfterMovement_Read, lists_.YesNoItems, yesNo(isOn(image_, Dip7)));
    select(Ctl::cbbxPIR_DisableOffMode_Read, lists_.YesNoItems, yesNo(isOn(image_, Dip8)));
}

// Each override control shows its own byte or word directly; combo boxes are selected by the
// stored code.
void Decoder::overrideValues() {
    select(Ctl::cbbxPIR_ActiveMode, lists_.ActiveModeItems, image_[ActiveMode]);
    show(Ctl::edtPIR_StaticPowerSaveTime, ReadU16(image_, StaticPowerSaveTime));
    show(Ctl::edtPIR_StaticPowerSaveAlarmDelay, image_[AlarmDelay]);
    show(Ctl::edtPIR_DoorOutPassageTime, ReadU16(image_, DoorOutPassageTime));
    show(Ctl::edtPIR_ExitCloseDoorTime, image_[ExitCloseDoorTime]);
    show(Ctl::edtPIR_MotionTimeWindow, image_[MotionTimeWindow]);
    select(Ctl::cbbxPIR_PulseCount, lists_.PulseCountItems, image_[PulseCount]);
    show(Ctl::edtPIR_MovementTimeFrame, image_[MovementTimeFrame]);
    select(Ctl::cbbxPIR_LedAfterAlarm, lists_.YesNoItems, image_[LedAfterAlarm]);
    select(Ctl::cbbxPIR_LedAfterMovement, lists_.YesNoItems, image_[LedAfterMovement]);
    select(Ctl::cbbxPIR_DisableOffMode, lists_.YesNoItems, image_[DisableOffMode]);
}

// DIP1 first, a blank after DIP4: 0x81 shows "1000 0001".
void Decoder::dipSwitchText() {
    QString text;
    for (int bit = 0; bit < 8; ++bit) {
        // Bit 0 comes first, so the text reads DIP1 to DIP8 from left to right.
        text += (image_[DipSwitch] >> bit) & 1 ? u'1' : u'0';
        if (bit == 3)
            text += u' ';
    }
    show(Ctl::edtPIR_DipSwitch, text);
}

// Whole hours are shown as hours, anything else as minutes.
void Decoder::interval(const IntervalField& field) {
    const int minutes = ReadU16(image_, field.offset);
    // Zero is divisible by 60, so a stored 0 shows as 0 hours; 120 shows as 2 hours and 90 as 90
    // minutes.
    const bool hours = minutes % MinutesPerHour == 0;
    show(field.edit, hours ? minutes / MinutesPerHour : minutes);
    // The edit's length limit follows the chosen unit, so a switch between hours and minutes
    // changes how many digits can be typed.
    form_.setMaxLength(field.edit, hours ? HoursMaxLength : MinutesMaxLength);
    form_.setIndex(field.units, hours ? UnitsHours : UnitsMinutes);
}

void Decoder::generalInformation() {
    // Each date byte shows as two hex digits, giving the six characters that
    // Encoder::productionDate() reads back.
    show(Ctl::edtPIR_ProductionDate, ByteToHex(image_[ProductionYear]) + ByteToHex(image_[ProductionMonth]) +
                                         ByteToHex(image_[ProductionDay]));
    show(Ctl::edtPIR_Firmwaretype, image_[FirmwareType]);
    show(Ctl::edtPIR_FirmwareVersion, FirmwareVersionText(image_));
    show(Ctl::edtPIR_ProductName, ListIni::ListTextOfCode(lists_.ProductTypes, image_[ProductType]));
    show(Ctl::edtPIR_SerialNumber, SerialNumberText(image_));
    show(Ctl::edtPIR_WatchdogReset, ReadU16(image_, WatchdogReset));
}

// One decimal with the user's separator, built from integers so that 36 is
// exactly "3.6" and the encoder can read it back digit by digit.
QString Decoder::batteryThreshold(quint8 tenths) const {
    // Integer division and remainder split the byte: 36 gives "3", the separator and "6", and 255
    // gives "25.5", the largest value the voltage check accepts.
    return QString::number(tenths / 10) + QLocale().decimalPoint() + QString::number(tenths % 10);
}

// Both words must name the same listed band; otherwise the box shows nothing.
bool Decoder::band(const BandField& field) {
    // Each word is mapped to a band code on its own; a mismatched pair or a code not in the list
    // gives -1, which clears the box.
    const int low = BandCodeOfFrequency(ReadU32(image_, field.low));
    const int high = BandCodeOfFrequency(ReadU32(image_, field.high));
    const int position = low == high ? ListIni::CodeToListIndex(lists_.FrequencyBands, low) : -1;
    form_.setIndex(field.combo, position);
    return position >= 0;
}

void Decoder::radioPage() {
    interval(kRadioTest);
    show(Ctl::edtPIR_MissingAckBeforeSleep, image_[MissingAckBeforeSleep]);
    interval(kBatteryCheck);
    for (const ThresholdField& t : kThresholds)
        show(t.edit, batteryThreshold(image_[t.offset]));
    for (const AlarmTypeField& a : kAlarmTypes)
        select(a.combo, lists_.AlarmTypeItems, image_[a.offset]);
    show(Ctl::edtPIR_UnitIdCode, WordToHex(image_ + UnitIdCode));
    // The high nibble holds the short count and the low nibble the long count, so 0x35 shows 3 and
    // 5.
    show(Ctl::edtPIR_MaxShort, image_[ShortLongTransmissions] >> 4);
    show(Ctl::edtPIR_MaxLong, image_[ShortLongTransmissions] & 0x0F);
    show(Ctl::edtPIR_MaxBursts, image_[MaxBursts]);
    show(Ctl::edtPIR_TimeBetweenBursts, image_[TimeBetweenBursts]);
    // Only bit 0 of the byte decides the box, so the other bits never change what is shown.
    select(Ctl::cbbxPIR_IgnoreAck, lists_.YesNoItems, yesNo(image_[IgnoreAck] & 1));
    show(Ctl::edtPIR_RadioProtocol, ListIni::ListTextOfCode(lists_.RadioProtocols, image_[RadioProtocol]));
}

int Decoder::run() {
    // An unknown product type returns before IsDecoding is set or any control is written.
    if (!IsKnownProductType(image_[ProductType]))
        return ConvertInvalidProductType;
    form_.IsDecoding = true;
    int failure = ConvertSuccess;
    switchPresets();
    overrideValues();
    dipSwitchText();
    interval(kInactivity);
    generalInformation();
    radioPage();
    // Both band checks run; when both fail the config band's offset replaces the alarm band's,
    // because it is assigned later.
    if (!band(kAlarmBand))
        failure = kAlarmBand.low;
    if (!band(kConfigBand))
        failure = kConfigBand.low;
    select(Ctl::cbbxPIR_ExternalTransmitter, lists_.YesNoItems, image_[ExternalTransmitter]);
    show(Ctl::edtPIR_RadioXtalError,
         ByteToHex(image_[RadioXtalError]) + ByteToHex(image_[RadioXtalError + 1]));
    // The byte is read as signed, so 0xF6 shows as -10.
    show(Ctl::edtPIR_RadioTxPower, static_cast<qint8>(image_[RadioTxPower]));
    show(Ctl::edtPIR_EquipmentType, image_[EquipmentType]);
    // IsDecoding is cleared only on this path; the early return above never set it.
    form_.IsDecoding = false;
    return failure;
}

// ---- encoding ----

class Encoder {
public:
    Encoder(quint8* image, const ParamForm& form, const ParamLists& lists)
        : image_(image), form_(form), lists_(lists) {}

    int run();

private:
    // For a combo box the text is the visible entry, which code() turns back into a list code.
    QString text(Ctl control) const { return form_.text(control); }
    // A text that is no value (a character the edit's key filter drops, an empty
    // number, a voltage of another form) is never read as a number (which would
    // make it 0): the parameter fails with its bytes left as they were.
    bool refused(Ctl edit) const { return !IsValueText(edit, text(edit)); }
    // Returns no value for a refused text, so callers can fail the parameter without writing a 0
    // into its bytes.
    std::optional<int> number(Ctl edit) const {
        if (refused(edit))
            return std::nullopt;
        return NumberOfText(text(edit));
    }
    // An index below 0 means no entry is selected.
    bool hasSelection(Ctl combo) const { return form_.index(combo) >= 0; }
    int code(Ctl combo, const QStringList& list) const { return ListIni::TextToListCode(list, text(combo)); }
    // The cast keeps the low 8 bits, so a number above 255 is stored modulo 256.
    void storeByte(int offset, int value) { image_[offset] = static_cast<quint8>(value); }
    void storeU16(int offset, int value) { WriteU16(image_, offset, static_cast<quint16>(value)); }
    // An edit's number into one byte or 16 bits; a refused text fails there instead.
    void storeNumberByte(int offset, Ctl edit) {
        if (const auto value = number(edit))
            storeByte(offset, *value);
        else
            fail(offset);
    }
    void storeNumberU16(int offset, Ctl edit) {
        if (const auto value = number(edit))
            storeU16(offset, *value);
        else
            fail(offset);
    }
    // A combo box's code goes into its byte only when something is selected.
    bool storeSelection(int offset, Ctl combo, const QStringList& list) {
        if (!hasSelection(combo))
            return false;
        storeByte(offset, code(combo, list));
        return true;
    }
    // Later failures overwrite earlier ones, so run() returns the offset of the last failing
    // parameter.
    void fail(int offset) { failure_ = offset; }

    void dipSwitch();
    bool interval(const IntervalField& field);
    void productionDate();
    void firmwareVersion();
    void shortLong();
    void ignoreAck();
    bool band(const BandField& field);
    void xtalError();
    void serialNumber();

    quint8* image_;
    const ParamForm& form_;
    const ParamLists& lists_;
    int failure_ = ConvertSuccess;
};

// The fifth character of "1000 0001" is the blank and is skipped.
void Encoder::dipSwitch() {
    const QString t = text(Ctl::edtPIR_DipSwitch);
    quint8 bits = 0;
    // The text must be exactly nine characters; any other length stores 0 in the switch byte and
    // reports its offset.
    if (t.size() == DipSwitchTextLength) {
        for (int bit = 0; bit < 8; ++bit)
            if (t.at(bit < 4 ? bit : bit + 1) == u'1')
                bits |= static_cast<quint8>(1u << bit);
    } else {
        fail(DipSwitch);
    }
    storeByte(DipSwitch, bits);
}

// Hours are stored as minutes; more than 1092 hours, more than 65535 minutes, a
// negative number or no unit does not fit and leaves the stored value alone.
bool Encoder::interval(const IntervalField& field) {
    const std::optional<int> typed = number(field.edit);
    if (!typed)
        return false;
    const int value = *typed;
    const int units = form_.index(field.units);
    // Hours are checked against MaxIntervalHours before the multiplication, which keeps value
    // times 60 within 16 bits.
    if (units == UnitsMinutes && value >= 0 && value <= 0xFFFF) {
        storeU16(field.offset, value);
        return true;
    }
    if (units == UnitsHours && value >= 0 && value <= MaxIntervalHours) {
        storeU16(field.offset, value * MinutesPerHour);
        return true;
    }
    return false;
}

void Encoder::productionDate() {
    const QString t = text(Ctl::edtPIR_ProductionDate);
    // A date of any length other than six characters stores zero in all three bytes; it is never
    // reported as a failure.
    const bool whole = t.size() == ProductionDateLength;
    storeByte(ProductionYear, whole ? HexPairAt(t, 1) : 0);
    storeByte(ProductionMonth, whole ? HexPairAt(t, 3) : 0);
    storeByte(ProductionDay, whole ? HexPairAt(t, 5) : 0);
}

// "v1.2" or "v1.2 rc3" with a major and minor of a nibble each; anything else
// stores zeros.
void Encoder::firmwareVersion() {
    const QString t = text(Ctl::edtPIR_FirmwareVersion);
    const qsizetype length = t.size();
    // dot and rc are positions counted from 1, so 0 means not found. For "v1.2" dot is 3 and the
    // major is mid(1, 1), "1".
    const qsizetype dot = t.indexOf(u'.') + 1;               // from 1, 0 when absent
    const qsizetype rc = t.indexOf(QLatin1String("rc")) + 1; // from 1, 0 when absent
    const auto nibbles = [](int major, int minor) {
        // Major 1 and minor 2 pack to 0x12; a part above 15 or below 0 makes the whole version
        // byte 0.
        return major >= 0 && major <= 15 && minor >= 0 && minor <= 15 ? major * 16 + minor : 0;
    };
    int version = 0;
    int candidate = 0;
    if (t.startsWith(u'v') && dot != 0) {
        const int major = NumberOfText(t.mid(1, dot - 2));
        // Without "rc" the text must be 4 to 6 characters, "v1.2" up to "v15.15", and the minor is
        // everything after the dot.
        if (length >= 4 && length <= 6 && rc == 0) {
            version = nibbles(major, NumberOfText(t.mid(dot)));
        } else if (length >= 8 && rc != 0 && rc - dot - 2 >= 0) {
            version = nibbles(major, NumberOfText(t.mid(dot, rc - dot - 2)));
            candidate = NumberOfText(t.mid(rc + 1));
        }
    }
    storeByte(FirmwareVersion, version);
    storeByte(ReleaseCandidate, candidate);
}

// Counts that do not fit a nibble, or none at all, fall back to three of each.
void Encoder::shortLong() {
    // Both edits are checked before either is read, so the dereferences below always have a value.
    if (refused(Ctl::edtPIR_MaxShort) || refused(Ctl::edtPIR_MaxLong)) {
        fail(ShortLongTransmissions);
        return;
    }
    const int shortCount = *number(Ctl::edtPIR_MaxShort);
    const int longCount = *number(Ctl::edtPIR_MaxLong);
    const auto nibble = [](int count) { return count >= 0 && count <= 15; };
    // Zero short and zero long transmissions together also fall back to the default.
    if (!nibble(shortCount) || !nibble(longCount) || (shortCount == 0 && longCount == 0))
        storeByte(ShortLongTransmissions, DefaultShortLong);
    else
        storeByte(ShortLongTransmissions, shortCount * 16 + longCount);
}

void Encoder::ignoreAck() {
    // An empty box fails the byte and leaves it as it was; any other text stores 1 only when it
    // maps to the Yes code.
    if (text(Ctl::cbbxPIR_IgnoreAck).isEmpty()) {
        fail(IgnoreAck);
        return;
    }
    storeByte(IgnoreAck, code(Ctl::cbbxPIR_IgnoreAck, lists_.YesNoItems) == CodeYes ? 1 : 0);
}

// Words that already stand for the band shown are kept as they are: a file must
// not change under a save that changed nothing, and the table stores one pair per
// code (zeros for band 1, all ones for an unknown band) where a file may hold
// another pair that reads as the same band.
bool Encoder::band(const BandField& field) {
    // No selection fails the band and leaves both words untouched.
    if (!hasSelection(field.combo))
        return false;
    const int c = code(field.combo, lists_.FrequencyBands);
    const int low = BandCodeOfFrequency(ReadU32(image_, field.low));
    const int high = BandCodeOfFrequency(ReadU32(image_, field.high));
    // Words that already decode to the selected band are kept, so a save that changed nothing
    // leaves the bytes as they were.
    if (low == c && high == c)
        return true;
    WriteU32(image_, field.low, BandLowFrequency(c));
    WriteU32(image_, field.high, BandHighFrequency(c));
    return true;
}

void Encoder::xtalError() {
    const QString t = text(Ctl::edtPIR_RadioXtalError);
    // Four characters are written as two bytes by HexToWord; any other length zeroes both bytes
    // and fails.
    if (t.size() == XtalErrorLength) {
        HexToWord(t, image_ + RadioXtalError);
    } else {
        storeByte(RadioXtalError, 0);
        storeByte(RadioXtalError + 1, 0);
        fail(RadioXtalError);
    }
}

// Protocols 1-4 carry the product type as the first serial byte, so byte 122 is
// written here a second time and the serial digits win.
void Encoder::serialNumber() {
    const QString protocolText = text(Ctl::edtPIR_RadioProtocol);
    // An empty protocol text writes no serial byte and reports nothing.
    if (protocolText.isEmpty())
        return;
    const int protocol = ListIni::TextToListCode(lists_.RadioProtocols, protocolText);
    const QString serial = text(Ctl::edtPIR_SerialNumber);
    // The protocol is taken from the form's text, not from the image byte stored earlier in run().
    if (protocol >= 1 && protocol <= 4) {
        const bool whole = serial.size() == SerialHexLength;
        for (int i = 0; i < 5; ++i)
            storeByte(SerialHexBytes[i], whole ? HexPairAt(serial, 2 * i + 1) : 0);
    } else if (protocol == Protocol5) {
        const quint32 value = static_cast<quint32>(NumberOfText(serial));
        // A value above MaxProtocol5Serial stores 0 rather than being truncated.
        const quint32 stored = value <= MaxProtocol5Serial ? value : 0;
        for (int i = 0; i < 4; ++i)
            storeByte(SerialNumberBytes[i], static_cast<int>(stored >> (24 - 8 * i)));
    }
}

int Encoder::run() {
    if (!IsKnownProductType(image_[ProductType]))
        return ConvertInvalidProductType;
    // Active mode, pulse count and the LED and off-mode boxes keep their bytes when nothing is
    // selected and report no failure; the alarm type boxes do report it.
    if (hasSelection(Ctl::cbbxPIR_ActiveMode))
        storeByte(ActiveMode, code(Ctl::cbbxPIR_ActiveMode, lists_.ActiveModeItems));
    storeNumberU16(StaticPowerSaveTime, Ctl::edtPIR_StaticPowerSaveTime);
    storeNumberByte(AlarmDelay, Ctl::edtPIR_StaticPowerSaveAlarmDelay);
    storeNumberU16(DoorOutPassageTime, Ctl::edtPIR_DoorOutPassageTime);
    storeNumberByte(ExitCloseDoorTime, Ctl::edtPIR_ExitCloseDoorTime);
    storeNumberByte(MotionTimeWindow, Ctl::edtPIR_MotionTimeWindow);
    storeSelection(PulseCount, Ctl::cbbxPIR_PulseCount, lists_.PulseCountItems);
    storeNumberByte(MovementTimeFrame, Ctl::edtPIR_MovementTimeFrame);
    storeSelection(LedAfterAlarm, Ctl::cbbxPIR_LedAfterAlarm, lists_.YesNoItems);
    storeSelection(LedAfterMovement, Ctl::cbbxPIR_LedAfterMovement, lists_.YesNoItems);
    storeSelection(DisableOffMode, Ctl::cbbxPIR_DisableOffMode, lists_.YesNoItems);
    dipSwitch();
    if (!interval(kInactivity))
        fail(kInactivity.offset);
    productionDate();
    storeNumberByte(FirmwareType, Ctl::edtPIR_Firmwaretype);
    firmwareVersion();
    // The product type byte is rewritten from the product name; the check above read the byte as
    // it was before this write.
    storeByte(ProductType, ListIni::TextToListCode(lists_.ProductTypes, text(Ctl::edtPIR_ProductName)));
    storeNumberU16(WatchdogReset, Ctl::edtPIR_WatchdogReset);
    if (!interval(kRadioTest))
        fail(kRadioTest.offset);
    storeNumberByte(MissingAckBeforeSleep, Ctl::edtPIR_MissingAckBeforeSleep);
    if (!interval(kBatteryCheck))
        fail(kBatteryCheck.offset);
    for (const ThresholdField& t : kThresholds) {
        // A refused threshold keeps its byte; otherwise TenthsFromText turns "3.6" back into 36.
        if (refused(t.edit))
            fail(t.offset);
        else
            storeByte(t.offset, TenthsFromText(text(t.edit)));
    }
    for (const AlarmTypeField& a : kAlarmTypes)
        if (!storeSelection(a.offset, a.combo, lists_.AlarmTypeItems))
            fail(a.offset);
    if (refused(Ctl::edtPIR_UnitIdCode))
        fail(UnitIdCode);
    else
        HexToWord(text(Ctl::edtPIR_UnitIdCode), image_ + UnitIdCode);
    shortLong();
    storeNumberByte(MaxBursts, Ctl::edtPIR_MaxBursts);
    storeNumberByte(TimeBetweenBursts, Ctl::edtPIR_TimeBetweenBursts);
    ignoreAck();
    storeByte(RadioProtocol, ListIni::TextToListCode(lists_.RadioProtocols, text(Ctl::edtPIR_RadioProtocol)));
    if (!band(kAlarmBand))
        fail(kAlarmBand.low);
    if (!band(kConfigBand))
        fail(kConfigBand.low);
    // Written without a selection check, so the code of whatever text the box shows is stored.
    storeByte(ExternalTransmitter, code(Ctl::cbbxPIR_ExternalTransmitter, lists_.YesNoItems));
    xtalError();
    // Called after the protocol and product type bytes are written, so for protocols 1 to 4 its
    // serial bytes are the last to reach the image.
    serialNumber();
    storeNumberByte(RadioTxPower, Ctl::edtPIR_RadioTxPower);
    storeNumberByte(EquipmentType, Ctl::edtPIR_EquipmentType);
    return failure_;
}

} // namespace

int ConvertMemoryToForm(const quint8* image, ParamForm& form, const ParamLists& lists) {
    return Decoder(image, form, lists).run();
}

int ShowImageInForm(const quint8* image, ParamForm& form, const ParamLists& lists) {
    const int result = ConvertMemoryToForm(image, form, lists);
    // The handlers also run when a band could not be shown; only an unknown product type skips
    // them, leaving the form untouched.
    if (result != ConvertInvalidProductType)
        form.runActiveModeHandlers();
    return result;
}

int ConvertFormToMemory(quint8* image, const ParamForm& form, const ParamLists& lists) {
    return Encoder(image, form, lists).run();
}

QString FirmwareVersionText(const quint8* image) {
    const int major = image[FirmwareVersion] >> 4;
    const int minor = image[FirmwareVersion] & 0x0F;
    // The high nibble is the major and the low nibble the minor: 0x12 gives "v1.2".
    QString version = QStringLiteral("v%1.%2").arg(major).arg(minor);
    if (image[ReleaseCandidate] != 0)
        version += QStringLiteral(" rc%1").arg(image[ReleaseCandidate]);
    return version;
}

QString SerialNumberText(const quint8* image) {
    const int protocol = image[RadioProtocol];
    if (protocol >= 1 && protocol <= 4) {
        QString text;
        for (int offset : SerialHexBytes)
            text += ByteToHex(image[offset]);
        return text;
    }
    if (protocol == Protocol5) {
        quint32 value = 0;
        // Bytes are taken most significant first, so 00 01 E2 40 reads as 123456.
        for (int offset : SerialNumberBytes)
            value = (value << 8) | image[offset];
        return QString::number(value);
    }
    return QString();
}
