// The change checks of the parameter edits and the change handlers of the units
// and active-mode combo boxes.
#include "ParamForm.h"
#include "ParamMap.h"
#include "lang/Listini.h"
#include "lang/TextFormat.h"

namespace {

using ParamMap::HoursMaxLength;
using ParamMap::MinutesMaxLength;
using ParamMap::UnitsHours;
using ParamMap::UnitsMinutes;

// Active-mode item positions and the edits each group of modes switches on.
const char* const kGroupA[] = {"edtPIR_StaticPowerSaveTime", "edtPIR_StaticPowerSaveAlarmDelay"};
const char* const kGroupB[] = {"edtPIR_DoorOutPassageTime", "edtPIR_ExitCloseDoorTime",
                               "edtPIR_MotionTimeWindow"};
const char* const kGroupARead[] = {"edtPIR_StaticPowerSaveTime_Read",
                                   "edtPIR_StaticPowerSaveAlarmDelay_Read"};
const char* const kGroupBRead[] = {"edtPIR_DoorOutPassageTime_Read", "edtPIR_ExitCloseDoorTime_Read",
                                   "edtPIR_MotionTimeWindow_Read"};

enum class ModeGroup { None, A, B };

ModeGroup groupOfPosition(int position) {
    if (position == 1 || position == 2)
        return ModeGroup::A;
    if (position == 3)
        return ModeGroup::B;
    return ModeGroup::None;
}

enum class Check { None, Range0To255, Range0To15, Range0To65535, UnitId, MotionTimeWindow };

Check checkOf(const QString& name) {
    static const QHash<QString, Check> checks = {
        {QStringLiteral("edtPIR_StaticPowerSaveTime"), Check::Range0To65535},
        {QStringLiteral("edtPIR_StaticPowerSaveAlarmDelay"), Check::Range0To255},
        {QStringLiteral("edtPIR_DoorOutPassageTime"), Check::Range0To65535},
        {QStringLiteral("edtPIR_ExitCloseDoorTime"), Check::Range0To255},
        {QStringLiteral("edtPIR_MotionTimeWindow"), Check::MotionTimeWindow},
        {QStringLiteral("edtPIR_InactivityTime"), Check::Range0To65535},
        {QStringLiteral("edtPIR_RadioTestInterval"), Check::Range0To65535},
        {QStringLiteral("edtPIR_MissingAckBeforeSleep"), Check::Range0To255},
        {QStringLiteral("edtPIR_BatteryCheckInterval"), Check::Range0To65535},
        {QStringLiteral("edtPIR_UnitIdCode"), Check::UnitId},
        {QStringLiteral("edtPIR_MaxShort"), Check::Range0To15},
        {QStringLiteral("edtPIR_MaxLong"), Check::Range0To15},
        {QStringLiteral("edtPIR_EquipmentType"), Check::Range0To255},
    };
    return checks.value(name, Check::None);
}

} // namespace

void ParamForm::runChangeCheck(const QString& name) {
    switch (checkOf(name)) {
    case Check::None:
        break;
    case Check::Range0To255:
        edtCheck_0_to_255_Value(name);
        break;
    case Check::Range0To15:
        edtCheck_0_to_15_ValueChange(name);
        break;
    case Check::Range0To65535:
        edtCheck_0_to_65535_ValueChange(name);
        break;
    case Check::UnitId:
        edtCheck_0001_to_FFFE_ValueChange(name);
        break;
    case Check::MotionTimeWindow:
        edtPIR_MotionTimeWindowChange(name);
        break;
    }
}

void ParamForm::showRangeMessage(const QString& low, const QString& high) {
    if (!sink_)
        return;
    const QString pattern =
        language_ ? language_->LookupText(QStringLiteral("COMMON"),
                                          QStringLiteral("MESSAGE-ENTERED_VALUE_MUST_BE_BETWEEN_N_AND_N"))
                  : ListIni().LookupText(QStringLiteral("COMMON"),
                                         QStringLiteral("MESSAGE-ENTERED_VALUE_MUST_BE_BETWEEN_N_AND_N"));
    sink_(FormatText(pattern, {low, high}));
}

// The numeric range checks stand aside while an image is decoded: decoded values
// are shown as they are. A failure tells the range first and then empties the
// edit, which runs the check once more on the empty text (and passes).
void ParamForm::checkRange(const QString& name, int low, int high) {
    if (IsDecoding)
        return;
    const int number = NumberOfText(text(name));
    if (number >= low && number <= high)
        return;
    showRangeMessage(QString::number(low), QString::number(high));
    setText(name, QString());
}

void ParamForm::edtCheck_0_to_255_Value(const QString& name) {
    checkRange(name, 0, 255);
}
void ParamForm::edtCheck_0_to_15_ValueChange(const QString& name) {
    checkRange(name, 0, 15);
}
void ParamForm::edtCheck_0_to_65535_ValueChange(const QString& name) {
    checkRange(name, 0, 65535);
}

// Only the two texts the detector reserves are refused, letter case significant:
// a pasted "ffff" passes, and shorter texts such as "0" are left to the encoder.
void ParamForm::edtCheck_0001_to_FFFE_ValueChange(const QString& name) {
    if (IsDecoding)
        return;
    const QString value = text(name);
    if (value != QLatin1String("0000") && value != QLatin1String("FFFF"))
        return;
    showRangeMessage(QStringLiteral("0001"), QStringLiteral("FFFE"));
    setText(name, QString());
}

// Runs while decoding too, so an image with a motion time window outside 3-9 is
// reported while it is shown, and the edit falls back to 3.
void ParamForm::edtPIR_MotionTimeWindowChange(const QString& name) {
    const QString value = text(name);
    if (value.isEmpty())
        return;
    const int number = NumberOfText(value);
    if (number >= 3 && number <= 9)
        return;
    showRangeMessage(QStringLiteral("3"), QStringLiteral("9"));
    setText(name, QStringLiteral("3"));
}

// Switching units keeps the number: the same digits now count the other unit.
void ParamForm::applyIntervalUnits(const QString& units, const QString& edit) {
    if (IsDecoding)
        return;
    const int position = index(units);
    if (position == UnitsHours)
        setMaxLength(edit, HoursMaxLength);
    else if (position == UnitsMinutes)
        setMaxLength(edit, MinutesMaxLength);
}

void ParamForm::cbbxPIR_InactivityTimeUnitsChange() {
    applyIntervalUnits(QStringLiteral("cbbxPIR_InactivityTimeUnits"),
                       QStringLiteral("edtPIR_InactivityTime"));
}

void ParamForm::cbbxPIR_RadioTestIntervalUnitsChange() {
    applyIntervalUnits(QStringLiteral("cbbxPIR_RadioTestIntervalUnits"),
                       QStringLiteral("edtPIR_RadioTestInterval"));
}

void ParamForm::cbbxPIR_BatteryCheckIntervalUnitsChange() {
    applyIntervalUnits(QStringLiteral("cbbxPIR_BatteryCheckIntervalUnits"),
                       QStringLiteral("edtPIR_BatteryCheckInterval"));
}

// The chosen mode's time edits are editable; the others keep their values (the
// encoder still stores them) but are greyed out and locked.
void ParamForm::cbbxPIR_ActiveModeChange() {
    const ModeGroup group = groupOfPosition(index(QStringLiteral("cbbxPIR_ActiveMode")));
    const auto apply = [this](const char* edit, bool on) {
        const QString name = QString::fromLatin1(edit);
        setEnabled(name, on);
        setColour(name, on ? ColourRole::Window : ColourRole::InactiveCaption);
    };
    for (const char* edit : kGroupA)
        apply(edit, group == ModeGroup::A);
    for (const char* edit : kGroupB)
        apply(edit, group == ModeGroup::B);
}

// The preset column is read-only: the switch-selected mode only colours its edits.
void ParamForm::cbbxPIR_ActiveMode_ReadChange() {
    const ModeGroup group = groupOfPosition(index(QStringLiteral("cbbxPIR_ActiveMode_Read")));
    const auto paint = [this](const char* edit, bool on) {
        setColour(QString::fromLatin1(edit), on ? ColourRole::Window : ColourRole::InactiveCaption);
    };
    for (const char* edit : kGroupARead)
        paint(edit, group == ModeGroup::A);
    for (const char* edit : kGroupBRead)
        paint(edit, group == ModeGroup::B);
}
