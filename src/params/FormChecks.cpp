// The change checks of the parameter edits and the change handlers of the units
// and active-mode combo boxes.
#include "KeyFilters.h"
#include "ParamForm.h"
#include "ParamMap.h"
#include "lang/Listini.h"

#include <QLocale>

namespace {

// The ranges of the change checks.
struct NumberRange {
    int low;
    int high;
};
constexpr NumberRange ByteRange{0, 255};
constexpr NumberRange NibbleRange{0, 15};
constexpr NumberRange WordRange{0, 65535};
constexpr NumberRange MotionTimeWindowRange{3, 9};
// The unit id check refuses only the two codes the detector reserves.
const QString LowestUnitId = QStringLiteral("0001");
const QString HighestUnitId = QStringLiteral("FFFE");

ParamForm::Bounds boundsOf(NumberRange range) {
    return {QString::number(range.low), QString::number(range.high)};
}

using ParamMap::HoursMaxLength;
using ParamMap::MinutesMaxLength;
using ParamMap::UnitsHours;
using ParamMap::UnitsMinutes;

// The group of edits an active-mode item position switches on.
ModeGroup groupOfPosition(int position) {
    if (position == 1 || position == 2)
        return ModeGroup::StaticPowerSave;
    if (position == 3)
        return ModeGroup::DoorMotion;
    return ModeGroup::None;
}

} // namespace

void ParamForm::runChangeHandler(Ctl id, const QString& previous) {
    switch (ParamControls::of(id).handler) {
    case ChangeHandler::None:
        break;
    case ChangeHandler::Range0To255:
        edtCheck_0_to_255_Value(id, previous);
        break;
    case ChangeHandler::Range0To15:
        edtCheck_0_to_15_ValueChange(id, previous);
        break;
    case ChangeHandler::Range0To65535:
        edtCheck_0_to_65535_ValueChange(id, previous);
        break;
    case ChangeHandler::UnitId:
        edtCheck_0001_to_FFFE_ValueChange(id, previous);
        break;
    case ChangeHandler::MotionTimeWindow:
        edtPIR_MotionTimeWindowChange(id, previous);
        break;
    case ChangeHandler::ActiveMode:
        cbbxPIR_ActiveModeChange();
        break;
    case ChangeHandler::ActiveModeRead:
        cbbxPIR_ActiveMode_ReadChange();
        break;
    case ChangeHandler::IntervalUnits:
        applyIntervalUnits(id);
        break;
    }
}

ParamForm::Bounds ParamForm::rangeOf(Ctl edit) {
    const ParamControl& c = ParamControls::of(edit);
    switch (c.handler) {
    case ChangeHandler::Range0To255:
        return boundsOf(ByteRange);
    case ChangeHandler::Range0To15:
        return boundsOf(NibbleRange);
    case ChangeHandler::Range0To65535:
        return boundsOf(WordRange);
    case ChangeHandler::UnitId:
        return {LowestUnitId, HighestUnitId};
    case ChangeHandler::MotionTimeWindow:
        return boundsOf(MotionTimeWindowRange);
    default:
        break;
    }
    // Without a check: as many digits as can be typed, or a battery voltage of one
    // digit, the separator and one digit (the encoder reads no other form).
    if (c.filter == KeyFilterKind::Decimal) {
        const QString separator = QLocale().decimalPoint();
        return {u'0' + separator + u'0', u'9' + separator + u'9'};
    }
    return {QStringLiteral("0"), QString(qMax(c.maxLength, 1), u'9')};
}

LanguageMessage ParamForm::rangeMessage(Ctl edit) {
    const Bounds bounds = rangeOf(edit);
    return {QStringLiteral("COMMON"),
            QStringLiteral("MESSAGE-ENTERED_VALUE_MUST_BE_BETWEEN_N_AND_N"),
            {bounds.low, bounds.high},
            {}};
}

std::optional<Ctl> ParamForm::firstRefusedEdit() const {
    for (const ControlState& c : controls_)
        if (c.kind == ControlKind::Edit && !IsValueText(c.id, c.text))
            return c.id;
    return std::nullopt;
}

void ParamForm::showRangeMessage(Ctl edit) {
    if (!sink_)
        return;
    sink_(edit, rangeMessage(edit).text(language_ ? *language_ : ListIni()));
}

// The numeric range checks stand aside while an image is decoded: decoded values
// are shown as they are. A failure tells the range first and then puts back the
// text the edit held before the change (which passed), so the field never shows a
// value nobody chose, nor an empty one that would be stored as 0.
void ParamForm::checkRange(Ctl edit, int low, int high, const QString& previous) {
    if (IsDecoding)
        return;
    const QString value = text(edit);
    // Emptying a field is part of typing a new value; Save and Write refuse an
    // empty number (firstRefusedEdit).
    if (value.isEmpty())
        return;
    const int number = NumberOfText(value);
    if (number >= low && number <= high)
        return;
    showRangeMessage(edit);
    restoreText(edit, previous);
}

void ParamForm::edtCheck_0_to_255_Value(Ctl edit, const QString& previous) {
    checkRange(edit, ByteRange.low, ByteRange.high, previous);
}
void ParamForm::edtCheck_0_to_15_ValueChange(Ctl edit, const QString& previous) {
    checkRange(edit, NibbleRange.low, NibbleRange.high, previous);
}
void ParamForm::edtCheck_0_to_65535_ValueChange(Ctl edit, const QString& previous) {
    checkRange(edit, WordRange.low, WordRange.high, previous);
}

// Only the two texts the detector reserves are refused, letter case significant:
// a pasted "ffff" passes, and shorter texts such as "0" are left to the encoder.
void ParamForm::edtCheck_0001_to_FFFE_ValueChange(Ctl edit, const QString& previous) {
    if (IsDecoding)
        return;
    const QString value = text(edit);
    if (value != QLatin1String("0000") && value != QLatin1String("FFFF"))
        return;
    showRangeMessage(edit);
    restoreText(edit, previous);
}

// Runs while decoding too, so an image with a motion time window outside 3-9 is
// reported while it is shown, and the edit falls back to 3 (the text before the
// decoder's belongs to another configuration). A user's change outside the range
// puts back the text before it.
void ParamForm::edtPIR_MotionTimeWindowChange(Ctl edit, const QString& previous) {
    const QString value = text(edit);
    if (value.isEmpty())
        return;
    const int number = NumberOfText(value);
    if (number >= MotionTimeWindowRange.low && number <= MotionTimeWindowRange.high)
        return;
    showRangeMessage(edit);
    const bool restorable = !IsDecoding && IsValueText(edit, previous);
    if (restorable)
        restoreText(edit, previous);
    else
        setText(edit, QString::number(MotionTimeWindowRange.low));
}

// The text before a refused change passed its check when it came, or came from
// the decoder, which the checks let be; it is put back without another check, so
// that two refused texts can never hand the edit back and forth.
void ParamForm::restoreText(Ctl edit, const QString& previous) {
    ControlState& c = mutableControl(edit);
    if (c.text == previous)
        return;
    c.text = previous;
    emit controlChanged(edit);
}

// Switching units keeps the number: the same digits now count the other unit.
void ParamForm::applyIntervalUnits(Ctl units) {
    if (IsDecoding)
        return;
    const Ctl edit = *ParamControls::of(units).partner;
    const int position = index(units);
    if (position == UnitsHours)
        setMaxLength(edit, HoursMaxLength);
    else if (position == UnitsMinutes)
        setMaxLength(edit, MinutesMaxLength);
}

void ParamForm::cbbxPIR_InactivityTimeUnitsChange() {
    applyIntervalUnits(Ctl::cbbxPIR_InactivityTimeUnits);
}

void ParamForm::cbbxPIR_RadioTestIntervalUnitsChange() {
    applyIntervalUnits(Ctl::cbbxPIR_RadioTestIntervalUnits);
}

void ParamForm::cbbxPIR_BatteryCheckIntervalUnitsChange() {
    applyIntervalUnits(Ctl::cbbxPIR_BatteryCheckIntervalUnits);
}

// The edits of the chosen mode's group are switched on, those of the other group
// off. In the override column that means enabled and white, or disabled and
// greyed (they keep their values, and the encoder still stores them); the preset
// column is read-only, so there the mode only colours the edits.
void ParamForm::applyModeGroups(int position, bool overrides) {
    const ModeGroup chosen = groupOfPosition(position);
    for (const ParamControl& c : ParamControls::all()) {
        if (c.group == ModeGroup::None || c.enabled != overrides)
            continue;
        const bool on = c.group == chosen;
        if (overrides)
            setEnabled(c.id, on);
        setColour(c.id, on ? ColourRole::Window : ColourRole::InactiveCaption);
    }
}

void ParamForm::cbbxPIR_ActiveModeChange() {
    applyModeGroups(index(Ctl::cbbxPIR_ActiveMode), true);
}

void ParamForm::cbbxPIR_ActiveMode_ReadChange() {
    applyModeGroups(index(Ctl::cbbxPIR_ActiveMode_Read), false);
}

void ParamForm::runActiveModeHandlers() {
    cbbxPIR_ActiveMode_ReadChange();
    cbbxPIR_ActiveModeChange();
}
