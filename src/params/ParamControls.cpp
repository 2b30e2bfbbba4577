/*
 * Holds one constant table row per parameter control, with its name, typing limit, key filter,
 * change handler, combo list, units partner, mode group, row label and the image bytes behind it,
 * and answers lookups into that table. Compile-time checks require one row per Ctl enumerator,
 * each row at its enumerator's position, and units partners that name each other. Because of the
 * position check, of() reaches a row by plain indexing. byName() builds a name index once, on its
 * first call. showsByte() and isShownByte() test an image offset against the rows' byte spans.
 */
#include "ParamControls.h"

#include "ParamMap.h"

#include <QHash>

using namespace ParamMap;

namespace {

// The enumerator and the name come from one spelling.
#define CONTROL(control) .id = Ctl::control, .name = #control

// Short aliases for the two key filters most edits use; the unit id edit still spells out
// KeyFilterKind::RadioId.
constexpr KeyFilterKind Numeric = KeyFilterKind::Numeric;
constexpr KeyFilterKind Decimal = KeyFilterKind::Decimal;
// Section names for RowLabel. Rows that give only a label name and caption, such as
// cbbxPIR_ExternalTransmitter and edtPIR_RadioXtalError, carry no section or key and keep their
// design caption.
constexpr const char* Tab1 = "TAB_1";
constexpr const char* Tab2 = "TAB_2";

// Members a row leaves out take their defaults; GCC 12 still warns about that for
// designated initializers.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

// Every parameter control, in decoding order. Design captions are the window's
// texts before a language is applied; every row label has its text in the
// language files, the service view's included.
constexpr ParamControl kControls[] = {
    // The switch presets: the left column of the settings group, read-only.
    {CONTROL(cbbxPIR_ActiveMode_Read), .enabled = false, .handler = ChangeHandler::ActiveModeRead,
     .list = ComboList::ActiveModes, .bytes = {{DipSwitch, 1}}},
    {CONTROL(edtPIR_StaticPowerSaveTime_Read), .enabled = false, .group = ModeGroup::StaticPowerSave,
     .bytes = {{StaticPowerSaveTimePreset, 2}}},
    {CONTROL(edtPIR_StaticPowerSaveAlarmDelay_Read), .enabled = false, .group = ModeGroup::StaticPowerSave,
     .bytes = {{DipSwitch, 1}, {AlarmDelayPresetDip8Off, 1}}},
    {CONTROL(edtPIR_DoorOutPassageTime_Read), .enabled = false, .group = ModeGroup::DoorMotion,
     .bytes = {{DipSwitch, 1}, {DoorOutPassageTimePresetDip4Off, 3}}},
    {CONTROL(edtPIR_ExitCloseDoorTime_Read), .enabled = false, .group = ModeGroup::DoorMotion,
     .bytes = {{ExitCloseDoorTimePreset, 1}}},
    {CONTROL(edtPIR_MotionTimeWindow_Read), .enabled = false, .group = ModeGroup::DoorMotion,
     .bytes = {{MotionTimeWindowPreset, 1}}},
    {CONTROL(cbbxPIR_PulseCount_Read), .enabled = false, .list = ComboList::PulseCount,
     .bytes = {{DipSwitch, 1}, {PulseCountPresetDip5Off, 2}}},
    {CONTROL(edtPIR_MovementTimeFrame_Read), .enabled = false, .bytes = {{MovementTimeFramePreset, 1}}},
    {CONTROL(cbbxPIR_LedAfterAlarm_Read), .enabled = false, .list = ComboList::YesNo,
     .bytes = {{DipSwitch, 1}}},
    {CONTROL(cbbxPIR_LedAfterMovement_Read), .enabled = false, .list = ComboList::YesNo,
     .bytes = {{DipSwitch, 1}}},
    {CONTROL(cbbxPIR_DisableOffMode_Read), .enabled = false, .list = ComboList::YesNo,
     .bytes = {{DipSwitch, 1}}},

    // The override values: the right column, used when DIP1 is on.
    {CONTROL(cbbxPIR_ActiveMode), .handler = ChangeHandler::ActiveMode, .list = ComboList::ActiveModes,
     .label = {"lblPIR_ActiveMode", "active mode", Tab1, "LABEL-ACTIVE_MODE"}, .bytes = {{ActiveMode, 1}}},
    {CONTROL(edtPIR_StaticPowerSaveTime), .maxLength = 5, .filter = Numeric,
     .handler = ChangeHandler::Range0To65535, .group = ModeGroup::StaticPowerSave,
     .label = {"lblPIR_StaticPowerSaveTime", "static, power save time (s)", Tab1,
               "LABEL-STATIC_POWER_SAVE_TIME"},
     .bytes = {{StaticPowerSaveTime, 2}}},
    {CONTROL(edtPIR_StaticPowerSaveAlarmDelay), .maxLength = 3, .filter = Numeric,
     .handler = ChangeHandler::Range0To255, .group = ModeGroup::StaticPowerSave,
     .label = {"lblPIR_AlarmDelay", "alam delay (s)", Tab1, "LABEL-ALARM_DELAY"}, .bytes = {{AlarmDelay, 1}}},
    {CONTROL(edtPIR_DoorOutPassageTime), .maxLength = 5, .filter = Numeric,
     .handler = ChangeHandler::Range0To65535, .group = ModeGroup::DoorMotion,
     .label = {"lblPIR_DoorOutPassageTime", "door out passage time (s)", Tab1, "LABEL-DOOR_OUT_PASSAGE_TIME"},
     .bytes = {{DoorOutPassageTime, 2}}},
    {CONTROL(edtPIR_ExitCloseDoorTime), .maxLength = 3, .filter = Numeric,
     .handler = ChangeHandler::Range0To255, .group = ModeGroup::DoorMotion,
     .label = {"lblPIR_ExitCloseDoorTime", "exit and close door time (s)", Tab1,
               "LABEL-EXIT_CLOSE_DOOR_TIME"},
     .bytes = {{ExitCloseDoorTime, 1}}},
    {CONTROL(edtPIR_MotionTimeWindow), .maxLength = 1, .filter = Numeric,
     .handler = ChangeHandler::MotionTimeWindow, .group = ModeGroup::DoorMotion,
     .label = {"lblPIR_MotionTimeWindow", "motion time window (s)", Tab1, "LABEL-MOTION_TIME_WINDOW"},
     .bytes = {{MotionTimeWindow, 1}}},
    {CONTROL(cbbxPIR_PulseCount), .list = ComboList::PulseCount,
     .label = {"lblPIR_Sensitivity", "pulse count (sensitivity)", Tab1, "LABEL-SENSITIVITY"},
     .bytes = {{PulseCount, 1}}},
    {CONTROL(edtPIR_MovementTimeFrame), .maxLength = 2, .filter = Numeric,
     .label = {"lblPIR_MovementTimeFrame", "movement time frame(s)", Tab1, "LABEL-MOVEMENT_TIME_FRAME"},
     .bytes = {{MovementTimeFrame, 1}}},
    {CONTROL(cbbxPIR_LedAfterAlarm), .list = ComboList::YesNo,
     .label = {"lblPIR_OperationLedAfterAlarm", "operation led after alarm", Tab1,
               "LABEL-OPERATION_LED_AFTER_ALARM"},
     .bytes = {{LedAfterAlarm, 1}}},
    {CONTROL(cbbxPIR_LedAfterMovement), .list = ComboList::YesNo,
     .label = {"lblPIR_DetectionLedAfterMovement", "detection led after movement", Tab1,
               "LABEL-DETECTION_LED_AFTER_MOVEMENT"},
     .bytes = {{LedAfterMovement, 1}}},
    {CONTROL(cbbxPIR_DisableOffMode), .list = ComboList::YesNo,
     .label = {"lblPIR_DisableOffMode", "disable off button/mode", Tab1, "LABEL-DISABLE_OFF_MODE"},
     .bytes = {{DisableOffMode, 1}}},

    // The switches, the passive mode and the general information.
    {CONTROL(edtPIR_DipSwitch), .enabled = false,
     .label = {"lblPIR_DipSwitches", "dip switches (dip1-dip8)", Tab1, "LABEL-DIP_SWITCHES"},
     .bytes = {{DipSwitch, 1}}},
    {CONTROL(edtPIR_InactivityTime), .maxLength = 5, .filter = Numeric,
     .handler = ChangeHandler::Range0To65535, .partner = Ctl::cbbxPIR_InactivityTimeUnits,
     .label = {"lblPIR_InactivityAlarmTime", "inactivity alarm time (0=off)", Tab1,
               "LABEL-INACTIVITY_ALARM_TIME"},
     .bytes = {{InactivityTime, 2}}},
    {CONTROL(cbbxPIR_InactivityTimeUnits), .handler = ChangeHandler::IntervalUnits, .list = ComboList::Units,
     .partner = Ctl::edtPIR_InactivityTime, .bytes = {{InactivityTime, 2}}},
    {CONTROL(edtPIR_ProductionDate), .enabled = false,
     .label = {"lblPIR_ProductionDate", "production date (yymmdd)", Tab1, "LABEL-PRODUCTION_DATE"},
     .bytes = {{ProductionYear, 3}}},
    {CONTROL(edtPIR_Firmwaretype), .enabled = false,
     .label = {"lblPIR_FirmwareType", "firmware type", Tab1, "LABEL-FIRMWARE_TYPE"},
     .bytes = {{FirmwareType, 1}}},
    {CONTROL(edtPIR_FirmwareVersion), .enabled = false,
     .label = {"lblPIR_FirmwareVersion", "firmware version", Tab1, "LABEL-FIRMWARE_VERSION"},
     .bytes = {{FirmwareVersion, 2}}},
    {CONTROL(edtPIR_ProductName), .enabled = false,
     .label = {"lblPIR_ProductName", "product Name", Tab1, "LABEL-PRODUCT_NAME"},
     .bytes = {{ProductType, 1}}},
    {CONTROL(edtPIR_SerialNumber), .enabled = false,
     .label = {"lblPIR_SerialNumber", "serial number", Tab1, "LABEL-SERIAL_NUMBER"},
     .bytes = {{RadioProtocol, 1}, {SerialByte2, 6}}},
    {CONTROL(edtPIR_WatchdogReset), .enabled = false, .shown = RowShown::ServiceView,
     .label = {"lblPIR_WatchdogReset", "Watchdog reset counter", Tab1, "LABEL-WATCHDOG_RESET_COUNTER"},
     .bytes = {{WatchdogReset, 2}}},

    // Supervision.
    {CONTROL(edtPIR_RadioTestInterval), .maxLength = 5, .filter = Numeric,
     .handler = ChangeHandler::Range0To65535, .partner = Ctl::cbbxPIR_RadioTestIntervalUnits,
     .label = {"lblPIR_RadioTestAlarmInterval", "radio test alarm interval (0=off)", Tab2,
               "LABEL-RADIO_TEST_ALARM_INTERVAL"},
     .bytes = {{RadioTestInterval, 2}}},
    {CONTROL(cbbxPIR_RadioTestIntervalUnits), .handler = ChangeHandler::IntervalUnits,
     .list = ComboList::Units, .partner = Ctl::edtPIR_RadioTestInterval, .bytes = {{RadioTestInterval, 2}}},
    {CONTROL(edtPIR_MissingAckBeforeSleep), .maxLength = 3, .filter = Numeric,
     .handler = ChangeHandler::Range0To255,
     .label = {"lblPIR_MissingAckBeforeSleep", "missing ACK before sleep", Tab2,
               "LABEL-NUMBER_OF_MISSED_ACK_BEFORE_SLEEP"},
     .bytes = {{MissingAckBeforeSleep, 1}}},
    {CONTROL(edtPIR_BatteryCheckInterval), .maxLength = 5, .filter = Numeric,
     .handler = ChangeHandler::Range0To65535, .partner = Ctl::cbbxPIR_BatteryCheckIntervalUnits,
     .label = {"lblPIR_BatteryCheckInterval", "battery check interval (0=off)", Tab2,
               "LABEL-BATTERY_CHECK_INTERVAL"},
     .bytes = {{BatteryCheckInterval, 2}}},
    {CONTROL(cbbxPIR_BatteryCheckIntervalUnits), .handler = ChangeHandler::IntervalUnits,
     .list = ComboList::Units, .partner = Ctl::edtPIR_BatteryCheckInterval,
     .bytes = {{BatteryCheckInterval, 2}}},
    {CONTROL(edtPIR_LowBatteryThreshold), .maxLength = 3, .filter = Decimal, .shown = RowShown::ServiceView,
     .label = {"lblPIR_LowBatteryThreshold", "Low battery threshold (V)", Tab2,
               "LABEL-LOW_BATTERY_THRESHOLD"},
     .bytes = {{LowBatteryThreshold, 1}}},
    {CONTROL(edtPIR_EmptyBatteryThreshold), .maxLength = 3, .filter = Decimal, .shown = RowShown::ServiceView,
     .label = {"lblPIR_EmptyBatteryThreshold", "Empty battery threshold (V)", Tab2,
               "LABEL-EMPTY_BATTERY_THRESHOLD"},
     .bytes = {{EmptyBatteryThreshold, 1}}},
    {CONTROL(edtPIR_PirDisableBatteryThreshold), .maxLength = 3, .filter = Decimal,
     .shown = RowShown::ServiceView,
     .label = {"lblPIR_PirDisableBatteryThreshold", "PIR disable battery threshold (V)", Tab2,
               "LABEL-PIR_DISABLE_BATTERY_THRESHOLD"},
     .bytes = {{PirDisableBatteryThreshold, 1}}},

    // Alarm types; their keys join "LABEL" with "_", not "-".
    {CONTROL(cbbxPIR_AlarmTypeMovement), .list = ComboList::AlarmTypes,
     .label = {"lblPIR_AlarmTypeMovement", "movement", Tab2, "LABEL_MOVEMENT"},
     .bytes = {{AlarmTypeMovement, 1}}},
    {CONTROL(cbbxPIR_AlarmTypeDoorOut), .list = ComboList::AlarmTypes,
     .label = {"lblPIR_AlarmTypeDoorOut", "door out", Tab2, "LABEL_DOOR_OUT"},
     .bytes = {{AlarmTypeDoorOut, 1}}},
    {CONTROL(cbbxPIR_AlarmTypeInactivity), .list = ComboList::AlarmTypes,
     .label = {"lblPIR_AlarmInactivity", "inactivity", Tab2, "LABEL_INACTIVITY"},
     .bytes = {{AlarmTypeInactivity, 1}}},
    {CONTROL(cbbxPIR_AlarmTypeButtonShort), .list = ComboList::AlarmTypes,
     .label = {"lblPIR_AlarmTypeButtonShort", "button short press", Tab2, "LABEL_BUTTON_SHORT"},
     .bytes = {{AlarmTypeButtonShort, 1}}},
    {CONTROL(cbbxPIR_AlarmTypeTestAlarm), .list = ComboList::AlarmTypes,
     .label = {"lblPIR_AlarmTypeTest", "test alarm", Tab2, "LABEL_TEST_ALARM"},
     .bytes = {{AlarmTypeTestAlarm, 1}}},
    {CONTROL(cbbxPIR_AlarmTypeBatteryLow), .list = ComboList::AlarmTypes,
     .label = {"lblPIR_AlarmTypeBatteryLow", "battery low", Tab2, "LABEL_BATTERY_LOW"},
     .bytes = {{AlarmTypeBatteryLow, 1}}},
    {CONTROL(cbbxPIR_AlarmTypeTechnicalFailure), .list = ComboList::AlarmTypes,
     .shown = RowShown::ServiceView,
     .label = {"lblPIR_AlarmTypeTechnicalFailure", "Technical failure", Tab2, "LABEL_TECHNICAL_FAILURE"},
     .bytes = {{AlarmTypeTechnicalFailure, 1}}},

    // The radio transmitter and plug-n-play.
    {CONTROL(edtPIR_UnitIdCode), .maxLength = 4, .filter = KeyFilterKind::RadioId,
     .handler = ChangeHandler::UnitId,
     .label = {"lblPIR_UnitIdCode", "unit id code", Tab2, "LABEL-UNIT_ID_CODE"}, .bytes = {{UnitIdCode, 2}}},
    {CONTROL(edtPIR_MaxShort), .maxLength = 2, .filter = Numeric, .handler = ChangeHandler::Range0To15,
     .label = {"lblPIR_MaxShort", "max number of short transmissions", Tab2,
               "LABEL-MAX_NUMBER_OF_SHORT_TRANSMISSIONS"},
     .bytes = {{ShortLongTransmissions, 1}}},
    {CONTROL(edtPIR_MaxLong), .maxLength = 2, .filter = Numeric, .handler = ChangeHandler::Range0To15,
     .label = {"lblPIR_MaxLong", "max number for long transmissions", Tab2,
               "LABEL-MAX_NUMBER_OF_LONG_TRANSMISSIONS"},
     .bytes = {{ShortLongTransmissions, 1}}},
    {CONTROL(edtPIR_MaxBursts), .maxLength = 2, .filter = Numeric,
     .label = {"lblPIR_MaxBursts", "max number of bursts", Tab2, "LABEL-MAX_NUMBER_OF_BURSTS"},
     .bytes = {{MaxBursts, 1}}},
    {CONTROL(edtPIR_TimeBetweenBursts), .maxLength = 2, .filter = Numeric,
     .label = {"lblPIR_TimeBetweenBursts", "time between bursts", Tab2, "LABEL-TIME_BETWEEN_BURSTS"},
     .bytes = {{TimeBetweenBursts, 1}}},
    {CONTROL(cbbxPIR_IgnoreAck), .list = ComboList::YesNo,
     .label = {"lblPIR_IgnoreReceivedAck", "ignore received ack", Tab2, "LABEL-IGNORE_RECEIVED_ACKNOWLEDGE"},
     .bytes = {{IgnoreAck, 1}}},
    {CONTROL(edtPIR_RadioProtocol), .enabled = false,
     .label = {"lblPIR_RadioProtocol", "radio protocol", Tab2, "LABEL-RADIO_PROTOCOL"},
     .bytes = {{RadioProtocol, 1}}},
    {CONTROL(cbbxPIR_AlarmFrequencyBand), .enabled = false, .list = ComboList::FrequencyBands,
     .label = {"lblPIR_TransmitFrequency", "alarm frequency band", Tab2, "LABEL-ALARM_FREQUENCY_BAND"},
     .bytes = {{AlarmBandLow, 8}}},
    {CONTROL(cbbxPIR_ConfigFrequencyBand), .enabled = false, .list = ComboList::FrequencyBands,
     .shown = RowShown::ServiceView, .label = {"lblPIR_ConfigFrequencyBand", "Config frequency band"},
     .bytes = {{ConfigBandLow, 8}}},
    {CONTROL(cbbxPIR_ExternalTransmitter), .list = ComboList::YesNo, .shown = RowShown::ExternalTransmitter,
     .label = {"lblExternalTransmitter", "External transmitter"}, .bytes = {{ExternalTransmitter, 1}}},
    {CONTROL(edtPIR_RadioXtalError), .enabled = false, .shown = RowShown::ServiceView,
     .label = {"lblPIR_RadioXtalError", "Radio XTAL error"}, .bytes = {{RadioXtalError, 2}}},
    {CONTROL(edtPIR_RadioTxPower), .enabled = false, .shown = RowShown::ServiceView,
     .label = {"lblPIR_RadioTxPower", "Radio TX power (dBm)"}, .bytes = {{RadioTxPower, 1}}},
    {CONTROL(edtPIR_EquipmentType), .maxLength = 3, .filter = Numeric, .handler = ChangeHandler::Range0To255,
     .label = {"lblPIR_EquipmentType", "equipment type", Tab2, "LABEL-EQUIPMENT_TYPE"},
     .bytes = {{EquipmentType, 1}}},
};
#undef CONTROL
#pragma GCC diagnostic pop

// Row n describes control n, so a lookup is an index.
constexpr bool rowsInEnumOrder() {
    // Runs at compile time through the static_assert below. Row i must carry enumerator i; for
    // example row 11 must be cbbxPIR_ActiveMode, the first override row after the eleven read-only
    // preset rows. A row inserted out of place fails the build here.
    for (int i = 0; i < ControlCount; ++i)
        if (int(kControls[i].id) != i)
            return false;
    // Every row sits at its enumerator's position, so int(id) can index kControls directly.
    return true;
}
// A missing or extra row fails here. A new enumerator needs its row at the same position in the
// table, or the next assertion fails.
static_assert(std::size(kControls) == ControlCount, "one row per control");
// of(), partnersPaired() and ParamForm's controls().at(int(id)) all rely on this ordering.
static_assert(rowsInEnumOrder(), "rows in the order of Ctl");

// Units boxes and their edits name each other.
constexpr bool partnersPaired() {
    // Only controls with a partner are checked; all others leave it empty. Indexing kControls by
    // the partner's enumerator is valid because of the order assertion above. Example:
    // edtPIR_InactivityTime names cbbxPIR_InactivityTimeUnits, whose row must name
    // edtPIR_InactivityTime back.
    for (const ParamControl& c : kControls)
        if (c.partner && kControls[int(*c.partner)].partner != c.id)
            return false;
    // Each named partner points back, so an interval edit and its units box can each find the
    // other from either side.
    return true;
}
// A one-sided pair, such as a units box naming an edit that names nothing, stops the build.
static_assert(partnersPaired(), "interval edits and units boxes name each other");

} // namespace

// Derived from the name, so the table needs no kind column. ParamForm copies the result into each
// ControlState when it is built.
ControlKind ParamControl::kind() const {
    // Only the prefix counts: "cbbxPIR_PulseCount" gives Combo, and "edtPIR_MaxBursts" or any
    // other name gives Edit. Every row gets a non-null name from the CONTROL macro.
    return QLatin1String(name).startsWith(QLatin1String("cbbx")) ? ControlKind::Combo : ControlKind::Edit;
}

namespace ParamControls {

// The span covers the static table, so it stays valid for the whole run. Its rows are in Ctl
// order, which ParamForm's constructor and FillParamCombos walk.
std::span<const ParamControl> all() {
    return kControls;
}

// A plain index with no range check. id must be one of the declared enumerators, 0 to ControlCount
// - 1, which the order assertion maps to its own row.
const ParamControl& of(Ctl id) {
    return kControls[int(id)];
}

// A new QString built from the row's Latin-1 name on each call, equal to the enumerator's
// spelling.
QString nameOf(Ctl id) {
    return QString::fromLatin1(of(id).name);
}

// Matches the exact, case-sensitive name only. ParamForm::idOf stops the program when this returns
// no control.
std::optional<Ctl> byName(QStringView name) {
    // A function-local static, so the hash is built on the first call only, and C++ makes that
    // first initialisation run once even with concurrent callers.
    static const QHash<QString, Ctl> index = [] {
        QHash<QString, Ctl> names;
        // Names are unique because each one is the spelling of a distinct enumerator, so no insert
        // overwrites another.
        for (const ParamControl& c : kControls)
            names.insert(QString::fromLatin1(c.name), c.id);
        return names;
    }();
    // The view is copied into a QString to look it up in the QString-keyed hash.
    const auto it = index.constFind(name.toString());
    // An unknown name, or an empty one, gives an empty optional rather than some other control.
    if (it == index.constEnd())
        return std::nullopt;
    return it.value();
}

// Each span covers the half-open run [offset, offset + count). A span {10, 3} covers 10, 11 and 12
// but not 13. Spans with a count of 0, the defaults of unused slots, match nothing.
bool showsByte(Ctl control, int offset) {
    // All three span slots are scanned. edtPIR_SerialNumber, for instance, uses two, the
    // RadioProtocol byte and six bytes from SerialByte2, so an offset in either run counts.
    for (const ByteSpan& span : of(control).bytes)
        if (span.count > 0 && offset >= span.offset && offset < span.offset + span.count)
            return true;
    // No span covers the offset, which includes every offset when all three counts are 0.
    return false;
}

// A byte behind several controls, such as DipSwitch, which many read-only rows show, still just
// yields true.
bool isShownByte(int offset) {
    // A linear scan of every row, at most three spans each; the first match returns.
    for (const ParamControl& c : kControls)
        if (showsByte(c.id, offset))
            return true;
    // No control shows that byte.
    return false;
}

} // namespace ParamControls
