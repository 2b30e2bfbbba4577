#include "ParamForm.h"

namespace {

struct ControlDefault {
    const char* name;
    ControlKind kind;
    int maxLength; // edits only; 0 for no limit
    bool enabled;
};

constexpr ControlKind E = ControlKind::Edit;
constexpr ControlKind C = ControlKind::Combo;

// Every parameter control in the order the decoder fills them, with the maximum
// length and enabled state it has when the window is created.
constexpr ControlDefault kControls[] = {
    {"cbbxPIR_ActiveMode_Read", C, 0, false},
    {"edtPIR_StaticPowerSaveTime_Read", E, 0, false},
    {"edtPIR_StaticPowerSaveAlarmDelay_Read", E, 0, false},
    {"edtPIR_DoorOutPassageTime_Read", E, 0, false},
    {"edtPIR_ExitCloseDoorTime_Read", E, 0, false},
    {"edtPIR_MotionTimeWindow_Read", E, 0, false},
    {"cbbxPIR_PulseCount_Read", C, 0, false},
    {"edtPIR_MovementTimeFrame_Read", E, 0, false},
    {"cbbxPIR_LedAfterAlarm_Read", C, 0, false},
    {"cbbxPIR_LedAfterMovement_Read", C, 0, false},
    {"cbbxPIR_DisableOffMode_Read", C, 0, false},
    {"cbbxPIR_ActiveMode", C, 0, true},
    {"edtPIR_StaticPowerSaveTime", E, 5, true},
    {"edtPIR_StaticPowerSaveAlarmDelay", E, 3, true},
    {"edtPIR_DoorOutPassageTime", E, 5, true},
    {"edtPIR_ExitCloseDoorTime", E, 3, true},
    {"edtPIR_MotionTimeWindow", E, 1, true},
    {"cbbxPIR_PulseCount", C, 0, true},
    {"edtPIR_MovementTimeFrame", E, 2, true},
    {"cbbxPIR_LedAfterAlarm", C, 0, true},
    {"cbbxPIR_LedAfterMovement", C, 0, true},
    {"cbbxPIR_DisableOffMode", C, 0, true},
    {"edtPIR_DipSwitch", E, 0, false},
    {"edtPIR_InactivityTime", E, 5, true},
    {"cbbxPIR_InactivityTimeUnits", C, 0, true},
    {"edtPIR_ProductionDate", E, 0, false},
    {"edtPIR_Firmwaretype", E, 0, false},
    {"edtPIR_FirmwareVersion", E, 0, false},
    {"edtPIR_ProductName", E, 0, false},
    {"edtPIR_SerialNumber", E, 0, false},
    {"edtPIR_WatchdogReset", E, 0, false},
    {"edtPIR_RadioTestInterval", E, 5, true},
    {"cbbxPIR_RadioTestIntervalUnits", C, 0, true},
    {"edtPIR_MissingAckBeforeSleep", E, 3, true},
    {"edtPIR_BatteryCheckInterval", E, 5, true},
    {"cbbxPIR_BatteryCheckIntervalUnits", C, 0, true},
    {"edtPIR_LowBatteryThreshold", E, 3, true},
    {"edtPIR_EmptyBatteryThreshold", E, 3, true},
    {"edtPIR_PirDisableBatteryThreshold", E, 3, true},
    {"cbbxPIR_AlarmTypeMovement", C, 0, true},
    {"cbbxPIR_AlarmTypeDoorOut", C, 0, true},
    {"cbbxPIR_AlarmTypeInactivity", C, 0, true},
    {"cbbxPIR_AlarmTypeButtonShort", C, 0, true},
    {"cbbxPIR_AlarmTypeTestAlarm", C, 0, true},
    {"cbbxPIR_AlarmTypeBatteryLow", C, 0, true},
    {"cbbxPIR_AlarmTypeTechnicalFailure", C, 0, true},
    {"edtPIR_UnitIdCode", E, 4, true},
    {"edtPIR_MaxShort", E, 2, true},
    {"edtPIR_MaxLong", E, 2, true},
    {"edtPIR_MaxBursts", E, 2, true},
    {"edtPIR_TimeBetweenBursts", E, 2, true},
    {"cbbxPIR_IgnoreAck", C, 0, true},
    {"edtPIR_RadioProtocol", E, 0, false},
    {"cbbxPIR_AlarmFrequencyBand", C, 0, false},
    {"cbbxPIR_ConfigFrequencyBand", C, 0, false},
    {"cbbxPIR_ExternalTransmitter", C, 0, true},
    {"edtPIR_RadioXtalError", E, 0, false},
    {"edtPIR_RadioTxPower", E, 0, false},
    {"edtPIR_EquipmentType", E, 3, true},
};

} // namespace

QString ControlState::currentText() const {
    if (kind == ControlKind::Edit)
        return text;
    return index >= 0 && index < items.size() ? items.at(index) : QString();
}

ParamForm::ParamForm(QObject* parent) : QObject(parent) {
    for (const ControlDefault& initial : kControls) {
        ControlState state;
        state.name = QString::fromLatin1(initial.name);
        state.kind = initial.kind;
        if (initial.maxLength > 0)
            state.maxLength = initial.maxLength;
        state.enabled = initial.enabled;
        byName_.insert(state.name, controls_.size());
        controls_.append(state);
    }
}

QStringList ParamForm::controlNames() const {
    QStringList names;
    for (const ControlState& c : controls_)
        names.append(c.name);
    return names;
}

const ControlState& ParamForm::control(const QString& name) const {
    const auto it = byName_.constFind(name);
    Q_ASSERT_X(it != byName_.constEnd(), "ParamForm", qPrintable(name));
    return controls_.at(it.value());
}

ControlState& ParamForm::mutableControl(const QString& name) {
    const auto it = byName_.constFind(name);
    Q_ASSERT_X(it != byName_.constEnd(), "ParamForm", qPrintable(name));
    return controls_[it.value()];
}

void ParamForm::setText(const QString& name, const QString& text) {
    ControlState& c = mutableControl(name);
    if (c.kind != ControlKind::Edit || c.text == text)
        return; // like an edit, an unchanged text fires no change event
    c.text = text;
    emit controlChanged(name);
    runChangeCheck(name);
}

template <typename T> void ParamForm::assign(const QString& name, T ControlState::*field, const T& value) {
    ControlState& c = mutableControl(name);
    if (c.*field == value)
        return;
    c.*field = value;
    emit controlChanged(name);
}

void ParamForm::setIndex(const QString& name, int index) {
    const qsizetype count = control(name).items.size();
    assign(name, &ControlState::index, index >= 0 && index < count ? index : -1);
}

void ParamForm::setMaxLength(const QString& name, int maxLength) {
    assign(name, &ControlState::maxLength, maxLength);
}

void ParamForm::setEnabled(const QString& name, bool enabled) {
    assign(name, &ControlState::enabled, enabled);
}

void ParamForm::setColour(const QString& name, ColourRole colour) {
    assign(name, &ControlState::colour, colour);
}

void ParamForm::refillCombo(const QString& name, const QStringList& texts) {
    ControlState& c = mutableControl(name);
    const int position = c.index;
    c.items = texts;
    c.index = position >= 0 && position < texts.size() ? position : -1;
    emit controlChanged(name);
}

void ParamForm::pickItem(const QString& name, int index) {
    setIndex(name, index);
    if (name == QLatin1String("cbbxPIR_ActiveMode"))
        cbbxPIR_ActiveModeChange();
    else if (name == QLatin1String("cbbxPIR_ActiveMode_Read"))
        cbbxPIR_ActiveMode_ReadChange();
    else if (name == QLatin1String("cbbxPIR_InactivityTimeUnits"))
        cbbxPIR_InactivityTimeUnitsChange();
    else if (name == QLatin1String("cbbxPIR_RadioTestIntervalUnits"))
        cbbxPIR_RadioTestIntervalUnitsChange();
    else if (name == QLatin1String("cbbxPIR_BatteryCheckIntervalUnits"))
        cbbxPIR_BatteryCheckIntervalUnitsChange();
}
