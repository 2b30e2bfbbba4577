#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// What every named byte of a detector's 256-byte configuration image means. The
// decoder and the encoder both address the image only through these names, so an
// offset is written down once. Numbers wider than a byte are big-endian.
namespace ParamMap {

// Frequency bands: a low and a high frequency word (u32, hertz) per band.
constexpr int ConfigBandLow = 0;
constexpr int ConfigBandHigh = 4;
constexpr int AlarmBandLow = 8;
constexpr int AlarmBandHigh = 12;

constexpr int UnitIdCode = 16;             // u16, 0 = none
constexpr int RadioProtocol = 18;          // code of RadioProtocols
constexpr int RadioTxPower = 19;           // s8, dBm
constexpr int ShortLongTransmissions = 20; // high nibble short, low nibble long
constexpr int MaxBursts = 21;
constexpr int TimeBetweenBursts = 22;
constexpr int IgnoreAck = 23;         // bit 0
constexpr int RadioTestInterval = 24; // u16, minutes
constexpr int MissingAckBeforeSleep = 26;
constexpr int BatteryCheckInterval = 27; // u16, minutes
constexpr int LowBatteryThreshold = 29;  // tenths of a volt
constexpr int EmptyBatteryThreshold = 30;
constexpr int PirDisableBatteryThreshold = 31;

// Alarm types, one byte each, in this order.
constexpr int AlarmTypeMovement = 32;
constexpr int AlarmTypeDoorOut = 33;
constexpr int AlarmTypeInactivity = 34;
constexpr int AlarmTypeButtonShort = 35;
constexpr int AlarmTypeTestAlarm = 36;
constexpr int AlarmTypeBatteryLow = 37;
constexpr int AlarmTypeTechnicalFailure = 38;

// Override values (used when DIP1 is on) and the switch presets beside them.
constexpr int ActiveMode = 39;
constexpr int StaticPowerSaveTime = 40;       // u16
constexpr int StaticPowerSaveTimePreset = 42; // u16
constexpr int InactivityTime = 44;            // u16, minutes
constexpr int PulseCount = 46;
constexpr int PulseCountPresetDip5Off = 47;
constexpr int PulseCountPresetDip5On = 48;
constexpr int LedAfterAlarm = 49;
constexpr int LedAfterMovement = 50;
constexpr int DoorOutPassageTime = 51;              // u16
constexpr int DoorOutPassageTimePresetDip4Off = 53; // u8
constexpr int DoorOutPassageTimePresetDip4On = 54;  // u16
constexpr int ExitCloseDoorTime = 56;
constexpr int ExitCloseDoorTimePreset = 57;
constexpr int MotionTimeWindow = 58;
constexpr int MotionTimeWindowPreset = 59;
constexpr int DisableOffMode = 60;
constexpr int EquipmentType = 61;
constexpr int ExternalTransmitter = 62;
constexpr int AlarmDelay = 63;
constexpr int AlarmDelayPresetDip8Off = 64;
constexpr int MovementTimeFrame = 65;
constexpr int MovementTimeFramePreset = 66;

// Identification and diagnostics.
constexpr int DipSwitch = 112; // bit 0 = DIP1 ... bit 7 = DIP8
constexpr int FirmwareType = 114;
constexpr int FirmwareVersion = 115;  // high nibble major, low nibble minor
constexpr int ReleaseCandidate = 116; // 0 for a release
constexpr int ProductionYear = 117;   // BCD
constexpr int ProductionMonth = 118;
constexpr int ProductionDay = 119;
constexpr int ProductType = 122;
constexpr int RadioXtalError = 126; // two bytes, byte 126 first
constexpr int WatchdogReset = 128;  // u16

// The serial number bytes. Protocols 1-4 show ten hex digits from five bytes, the
// first pair being the product type; protocol 5 a 32-bit number from four bytes,
// most significant first.
constexpr int SerialByte2 = 120;
constexpr int SerialByte3 = 121;   // bits 16-23 for protocol 5
constexpr int SerialTopByte = 123; // protocol 5 only: bits 24-31
constexpr int SerialByte4 = 124;   // bits 8-15 for protocol 5
constexpr int SerialByte5 = 125;   // bits 0-7 for protocol 5
constexpr int SerialHexBytes[5] = {ProductType, SerialByte2, SerialByte3, SerialByte4, SerialByte5};
constexpr int SerialNumberBytes[4] = {SerialTopByte, SerialByte3, SerialByte4, SerialByte5};
constexpr quint32 MaxProtocol5Serial = 0x04FFFFFF;
constexpr int Protocol5 = 5;

// Bits of the switch byte.
constexpr quint8 Dip2 = 1u << 1;
constexpr quint8 Dip3 = 1u << 2;
constexpr quint8 Dip4 = 1u << 3;
constexpr quint8 Dip5 = 1u << 4;
constexpr quint8 Dip6 = 1u << 5;
constexpr quint8 Dip7 = 1u << 6;
constexpr quint8 Dip8 = 1u << 7;

// The only product types the program decodes and encodes.
constexpr quint8 ProductTypeBqt540 = 9;
constexpr quint8 ProductTypePir = 25;
inline bool IsKnownProductType(quint8 type) {
    return type == ProductTypeBqt540 || type == ProductTypePir;
}

// Three short and three long transmissions, stored when the counts are unusable.
constexpr quint8 DefaultShortLong = 0x33;
// Intervals are stored in minutes; 1092 hours are 65520 minutes, the most that fit.
constexpr int MaxIntervalHours = 1092;
// Item positions of the units combo boxes, and the typing limit of the interval
// edit for each: 4 digits hold every storable number of hours, 5 of minutes.
constexpr int UnitsMinutes = 0;
constexpr int UnitsHours = 1;
constexpr int MinutesMaxLength = 5;
constexpr int HoursMaxLength = 4;
// The codes of the "YesNo" list.
constexpr int CodeNo = 0;
constexpr int CodeYes = 1;

quint16 ReadU16(const quint8* image, int offset);
quint32 ReadU32(const quint8* image, int offset);
void WriteU16(quint8* image, int offset, quint16 value);
void WriteU32(quint8* image, int offset, quint32 value);

} // namespace ParamMap

// One row of the band table: a band code and the two frequency words it uses.
struct FrequencyBandRow {
    quint8 code;
    quint32 low;
    quint32 high;
};
// Searched from the first row down; the row with code 0 ends it.
extern const FrequencyBandRow FrequencyBandTable[];
// Stored for a band the table does not know ("0= KOB Standard").
constexpr quint32 UnknownBandFrequency = 0xFFFFFFFF;

// The code of the first row whose low or high frequency equals the word; 0 for none.
int BandCodeOfFrequency(quint32 frequency);
// The low/high frequency of the first row with that code; 0xFFFFFFFF for none.
quint32 BandLowFrequency(int code);
quint32 BandHighFrequency(int code);

// The fixed code/text lists, entries "code=text".
QStringList RadioProtocolList();
QStringList ProductTypeList();
QStringList FrequencyBandList();
// The codes of FrequencyBandList, in ascending order.
QList<int> FrequencyBandCodes();

// Text conversions. Of each character of a text only its low byte counts, as the
// detector's own tools treat these fields as byte strings.
QString ByteToHex(quint8 value);
// Empty when both bytes are 0, else four upper-case hex digits.
QString WordToHex(const quint8* bytes);
// 1 to 4 characters are read as "%x" reads them (leading hex digits, 0 for none)
// and stored big-endian into two bytes; an empty or longer text stores 0 and 0.
void HexToWord(const QString& text, quint8* bytes);
// The byte of the hex characters at position p and p + 1 (counted from 1); a
// character that is no hex digit counts 0, a text too short gives 0.
quint8 HexPairAt(const QString& text, int position);
// "3.6" gives 36 and "25.5" (as the decoder shows the byte 255) gives 255: the
// digits before the last two characters count whole volts, the last one tenths,
// kept to 8 bits; the separator before the tenths is not looked at. A text of
// another length than 3 or 4, or whose volts are no digits, gives 0 (callers
// check the form with IsValueText).
quint8 TenthsFromText(const QString& text);
// A text read as a whole signed integer; 0 when it is empty or not a number.
int NumberOfText(const QString& text);
