#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <optional>
#include <span>

// The registry of the main window's parameter controls: one row per control with
// every fact about it (name, kind, typing limit, key filter, change handler, list,
// units partner, active-mode group, row label, when its row is shown, the image
// bytes it shows). The parameter form, the key filters and checks, the combo
// fillers, the window's layout and texts and detvik-cli's control names are all
// derived from it, so a control is described once.

// Every parameter control, in the order the decoder fills them. The enumerator is
// the control's name, so code that names a control is checked by the compiler.
enum class Ctl : quint8 {
    cbbxPIR_ActiveMode_Read,
    edtPIR_StaticPowerSaveTime_Read,
    edtPIR_StaticPowerSaveAlarmDelay_Read,
    edtPIR_DoorOutPassageTime_Read,
    edtPIR_ExitCloseDoorTime_Read,
    edtPIR_MotionTimeWindow_Read,
    cbbxPIR_PulseCount_Read,
    edtPIR_MovementTimeFrame_Read,
    cbbxPIR_LedAfterAlarm_Read,
    cbbxPIR_LedAfterMovement_Read,
    cbbxPIR_DisableOffMode_Read,
    cbbxPIR_ActiveMode,
    edtPIR_StaticPowerSaveTime,
    edtPIR_StaticPowerSaveAlarmDelay,
    edtPIR_DoorOutPassageTime,
    edtPIR_ExitCloseDoorTime,
    edtPIR_MotionTimeWindow,
    cbbxPIR_PulseCount,
    edtPIR_MovementTimeFrame,
    cbbxPIR_LedAfterAlarm,
    cbbxPIR_LedAfterMovement,
    cbbxPIR_DisableOffMode,
    edtPIR_DipSwitch,
    edtPIR_InactivityTime,
    cbbxPIR_InactivityTimeUnits,
    edtPIR_ProductionDate,
    edtPIR_Firmwaretype,
    edtPIR_FirmwareVersion,
    edtPIR_ProductName,
    edtPIR_SerialNumber,
    edtPIR_WatchdogReset,
    edtPIR_RadioTestInterval,
    cbbxPIR_RadioTestIntervalUnits,
    edtPIR_MissingAckBeforeSleep,
    edtPIR_BatteryCheckInterval,
    cbbxPIR_BatteryCheckIntervalUnits,
    edtPIR_LowBatteryThreshold,
    edtPIR_EmptyBatteryThreshold,
    edtPIR_PirDisableBatteryThreshold,
    cbbxPIR_AlarmTypeMovement,
    cbbxPIR_AlarmTypeDoorOut,
    cbbxPIR_AlarmTypeInactivity,
    cbbxPIR_AlarmTypeButtonShort,
    cbbxPIR_AlarmTypeTestAlarm,
    cbbxPIR_AlarmTypeBatteryLow,
    cbbxPIR_AlarmTypeTechnicalFailure,
    edtPIR_UnitIdCode,
    edtPIR_MaxShort,
    edtPIR_MaxLong,
    edtPIR_MaxBursts,
    edtPIR_TimeBetweenBursts,
    cbbxPIR_IgnoreAck,
    edtPIR_RadioProtocol,
    cbbxPIR_AlarmFrequencyBand,
    cbbxPIR_ConfigFrequencyBand,
    cbbxPIR_ExternalTransmitter,
    edtPIR_RadioXtalError,
    edtPIR_RadioTxPower,
    edtPIR_EquipmentType,
};
constexpr int ControlCount = int(Ctl::edtPIR_EquipmentType) + 1;

enum class ControlKind : quint8 { Edit, Combo };

// The filter an edit puts typed characters through.
enum class KeyFilterKind : quint8 { None, Numeric, Decimal, RadioId };

// What runs when a control changes: an edit's change check, or a combo box's
// change handler (run by a user's pick only).
enum class ChangeHandler : quint8 {
    None,
    Range0To255,
    Range0To15,
    Range0To65535,
    UnitId,
    MotionTimeWindow,
    ActiveMode,
    ActiveModeRead,
    IntervalUnits,
};

// The code/text list a combo box shows.
enum class ComboList : quint8 { None, YesNo, ActiveModes, PulseCount, AlarmTypes, FrequencyBands, Units };

// The edits the active mode switches on and off: group A (static and power save)
// and group B (door out and motion).
enum class ModeGroup : quint8 { None, StaticPowerSave, DoorMotion };

// When the control's row is on the window.
enum class RowShown : quint8 { Always, ServiceView, ExternalTransmitter };

// The label that heads a control's row. A label without a language key keeps its
// design caption in every language.
struct RowLabel {
    const char* name = nullptr;
    const char* caption = nullptr;
    const char* section = nullptr; // "TAB_1" or "TAB_2"; null: design caption only
    const char* key = nullptr;
};

// A run of image bytes: the first offset and how many.
struct ByteSpan {
    int offset = 0;
    int count = 0;
};

struct ParamControl {
    Ctl id{};
    const char* name = nullptr; // objectName in the window, and the name detvik-cli knows
    int maxLength = 0;          // an edit's typing limit when the window is created; 0: none
    bool enabled = true;        // when the window is created
    KeyFilterKind filter = KeyFilterKind::None;
    ChangeHandler handler = ChangeHandler::None;
    ComboList list = ComboList::None;
    // An interval edit and its units box name each other; every other control itself.
    std::optional<Ctl> partner;
    ModeGroup group = ModeGroup::None;
    RowShown shown = RowShown::Always;
    RowLabel label;    // name null: the control shares the row of another
    ByteSpan bytes[3]; // the image bytes behind the control; a count of 0 ends the list

    // "cbbx" names a drop-down list, every other control is an edit.
    ControlKind kind() const;
};

namespace ParamControls {

std::span<const ParamControl> all();
const ParamControl& of(Ctl id);
QString nameOf(Ctl id);
// The control of that exact name, as the window and detvik-cli write it.
std::optional<Ctl> byName(QStringView name);
// Whether the image byte at `offset` is behind that control, or behind any control.
bool showsByte(Ctl control, int offset);
bool isShownByte(int offset);

} // namespace ParamControls
