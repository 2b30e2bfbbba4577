/*
 * Collects the item lists for the parameter combo boxes and pushes them into a ParamForm. Four
 * lists are read from the language file and the rest come from functions; list() maps each
 * ComboList to its stored list. FillParamCombos walks the control registry and refills every combo
 * from its list. Units boxes get a minutes/hours pair read from the language's COMMON section.
 */
#include "ParamLists.h"

#include "ParamForm.h"
#include "ParamMap.h"
#include "lang/Listini.h"

void ParamLists::FillRadioProtocolsAndProductTypes() {
    RadioProtocols = RadioProtocolList();
    ProductTypes = ProductTypeList();
}

void ParamLists::FillFrequencyBands() {
    FrequencyBands = FrequencyBandList();
}

void ParamLists::ReadLanguageLists(const ListIni& language) {
    language.ReadList(QStringLiteral("YesNo"), YesNoItems);
    language.ReadList(QStringLiteral("ActiveModes"), ActiveModeItems);
    language.ReadList(QStringLiteral("PulseCount"), PulseCountItems);
    language.ReadList(QStringLiteral("AlarmTypes"), AlarmTypeItems);
}

// Reads the language lists first, then fills the lists that do not depend on the language.
void ParamLists::FillAll(const ListIni& language) {
    ReadLanguageLists(language);
    FillRadioProtocolsAndProductTypes();
    FillFrequencyBands();
}

const QStringList* ParamLists::list(ComboList which) const {
    switch (which) {
    case ComboList::YesNo:
        return &YesNoItems;
    case ComboList::ActiveModes:
        return &ActiveModeItems;
    case ComboList::PulseCount:
        return &PulseCountItems;
    case ComboList::AlarmTypes:
        return &AlarmTypeItems;
    case ComboList::FrequencyBands:
        return &FrequencyBands;
    // None and Units have no stored list, so FillParamCombos builds the units texts itself.
    case ComboList::None:
    case ComboList::Units:
        break;
    }
    return nullptr;
}

void FillParamCombos(ParamForm& form, const ParamLists& lists, const ListIni& language) {
    // Minutes come first, so position 0 means minutes and 1 means hours in every units box.
    const QStringList units = {language.LookupText(QStringLiteral("COMMON"), QStringLiteral("TEXT-MINUTES")),
                               language.LookupText(QStringLiteral("COMMON"), QStringLiteral("TEXT-HOURS"))};
    // Controls whose list is None get a null pointer from list() and are left untouched.
    // refillCombo keeps each box's position when it is still in range.
    for (const ParamControl& c : ParamControls::all()) {
        if (c.list == ComboList::Units)
            form.refillCombo(c.id, units);
        else if (const QStringList* entries = lists.list(c.list))
            form.refillCombo(c.id, ListIni::ListTexts(*entries));
    }
}
