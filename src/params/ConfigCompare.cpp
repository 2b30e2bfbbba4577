/*
 * Compares two configurations in two steps. The first adds a ParamDifference for each control
 * whose shown value differs. Units boxes are skipped there and compared with their interval's
 * edit, in minutes when both sides convert. The second step adds each image byte that differs and
 * that no marked control shows. CompareImages first decodes both images into new forms, and the
 * label functions name the rows for display.
 */
#include "ConfigCompare.h"

#include "ParamCodec.h"
#include "ParamForm.h"
#include "ParamLists.h"
#include "ParamMap.h"
#include "config/Progdata.h"
#include "lang/Listini.h"
#include "lang/TextFormat.h"

namespace {

constexpr int MinutesPerHour = 60;
const QLatin1String PresetSuffix("_Read");

// An interval in minutes, or nothing when its number or unit is not one the
// encoder would store (then the texts themselves are compared).
std::optional<int> intervalMinutes(const ParamForm& form, Ctl edit, Ctl units) {
    bool ok = false;
    const int number = form.text(edit).toInt(&ok);
    // A text that does not parse, or a negative number, has no minute value.
    if (!ok || number < 0)
        return std::nullopt;
    const int unit = form.index(units);
    // Minutes count up to 0xFFFF and hours up to MaxIntervalHours; 2 hours gives 120, which equals
    // an edit holding 120 in minutes.
    if (unit == ParamMap::UnitsMinutes && number <= 0xFFFF)
        return number;
    if (unit == ParamMap::UnitsHours && number <= ParamMap::MaxIntervalHours)
        return number * MinutesPerHour;
    return std::nullopt;
}

// An interval as a sentence says it: "2 hours", and "1 hour" with the singular.
QString intervalText(const ParamForm& form, Ctl edit, Ctl units, const ListIni& language) {
    QString unit = form.text(units);
    // With no unit text only the number is shown.
    if (unit.isEmpty())
        return form.text(edit);
    bool ok = false;
    // The singular is used only when the text parses to exactly 1 and the unit is minutes or
    // hours: "1" in hours gives "1" and then the COMMON TEXT-HOUR text.
    if (form.text(edit).toInt(&ok) == 1 && ok) {
        const int index = form.index(units);
        if (index == ParamMap::UnitsMinutes || index == ParamMap::UnitsHours)
            unit = language.LookupText(QStringLiteral("COMMON"), index == ParamMap::UnitsHours
                                                                     ? QStringLiteral("TEXT-HOUR")
                                                                     : QStringLiteral("TEXT-MINUTE"));
    }
    return form.text(edit) + u' ' + unit;
}

std::optional<ParamDifference> compareInterval(const ParamForm& form, const ParamForm& other, Ctl edit,
                                               Ctl units, const ListIni& language) {
    const auto minutes = intervalMinutes(form, edit, units);
    const auto otherMinutes = intervalMinutes(other, edit, units);
    // When either side has no minute value, the edit texts and unit indexes must both be equal.
    const bool same = minutes && otherMinutes
                          ? *minutes == *otherMinutes
                          : form.text(edit) == other.text(edit) && form.index(units) == other.index(units);
    if (same)
        return std::nullopt;
    return ParamDifference{edit,
                           {edit, units},
                           intervalText(form, edit, units, language),
                           intervalText(other, edit, units, language)};
}

std::optional<ParamDifference> compareControl(const ParamForm& form, const ParamForm& other, Ctl id) {
    const QString value = form.text(id);
    const QString otherValue = other.text(id);
    if (value == otherValue)
        return std::nullopt;
    return ParamDifference{id, {id}, value, otherValue};
}

bool shownByAny(const QList<Ctl>& controls, int offset) {
    for (const Ctl control : controls)
        if (ParamControls::showsByte(control, offset))
            return true;
    return false;
}

} // namespace

QList<Ctl> ConfigComparison::markedControls() const {
    QList<Ctl> marked;
    // Controls keep the order of their first appearance, and each is listed once.
    for (const ParamDifference& difference : parameters)
        for (const Ctl control : difference.controls)
            if (!marked.contains(control))
                marked.append(control);
    return marked;
}

ConfigComparison CompareConfigurations(const ParamForm& form, const quint8* image, const ParamForm& otherForm,
                                       const quint8* otherImage, const ListIni& language) {
    ConfigComparison comparison;
    for (const ParamControl& c : ParamControls::all()) {
        // A units box is compared together with its interval's edit.
        if (c.list == ComboList::Units)
            continue;
        const auto difference = c.partner ? compareInterval(form, otherForm, c.id, *c.partner, language)
                                          : compareControl(form, otherForm, c.id);
        if (difference)
            comparison.parameters.append(*difference);
    }
    const QList<Ctl> marked = comparison.markedControls();
    // The loop reads ProgData::ImageSize bytes of each image. A byte that a marked control shows
    // is left out, since its row already reports it, while a byte behind a control that shows the
    // same value is still listed.
    for (int offset = 0; offset < ProgData::ImageSize; ++offset) {
        if (image[offset] != otherImage[offset] && !shownByAny(marked, offset))
            comparison.bytes.append({offset, image[offset], otherImage[offset]});
    }
    return comparison;
}

ConfigComparison CompareImages(const quint8* image, const quint8* otherImage, const ParamLists& lists,
                               const ListIni& language) {
    // Decoding without a message sink: a value the decoder corrects is not
    // reported here; its byte still differs from the value shown and is listed.
    ParamForm form;
    ParamForm otherForm;
    // Both forms get their combo items before decoding, so that decoded indexes have items to
    // show.
    for (ParamForm* f : {&form, &otherForm})
        FillParamCombos(*f, lists, language);
    ConvertMemoryToForm(image, form, lists);
    ConvertMemoryToForm(otherImage, otherForm, lists);
    return CompareConfigurations(form, image, otherForm, otherImage, language);
}

QString ParamLabel(Ctl control, const ListIni& language) {
    const ParamControl& c = ParamControls::of(control);
    // A named label is a fixed caption when it has no section; otherwise it is looked up in the
    // language.
    if (c.label.name) {
        if (!c.label.section)
            return QString::fromLatin1(c.label.caption);
        return language.LookupText(QString::fromLatin1(c.label.section), QString::fromLatin1(c.label.key));
    }
    // A control without its own label, such as a units box, takes its partner's label.
    if (c.partner)
        return ParamLabel(*c.partner, language);
    const QString name = QString::fromLatin1(c.name);
    // For a name ending in "_Read", the name without the suffix is looked up as the override
    // control, and that control's label fills the COMPARE text. Otherwise the raw control name is
    // the label.
    if (name.endsWith(PresetSuffix)) {
        if (const auto override = ParamControls::byName(name.chopped(PresetSuffix.size())))
            return FormatText(
                language.LookupText(QStringLiteral("COMPARE"), QStringLiteral("TEXT-SWITCH_PRESET_NN")),
                {ParamLabel(*override, language)});
    }
    return name;
}

QString ByteLabel(int offset, const ListIni& language) {
    return FormatText(
        language.LookupText(QStringLiteral("COMPARE"), QStringLiteral("TEXT-BYTE_NN_NOT_SHOWN")),
        {QString::number(offset)});
}

QString ByteValueText(quint8 value) {
    // Gives "0x" followed by ByteToHex's digits.
    return QStringLiteral("0x") + ByteToHex(value);
}
