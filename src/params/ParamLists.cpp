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

void ParamLists::FillAll(const ListIni& language) {
    ReadLanguageLists(language);
    FillRadioProtocolsAndProductTypes();
    FillFrequencyBands();
}

void FillParamCombos(ParamForm& form, const ParamLists& lists, const ListIni& language) {
    const struct {
        const char* combo;
        const QStringList* list;
    } combos[] = {
        {"cbbxPIR_ActiveMode_Read", &lists.ActiveModeItems},
        {"cbbxPIR_PulseCount_Read", &lists.PulseCountItems},
        {"cbbxPIR_LedAfterAlarm_Read", &lists.YesNoItems},
        {"cbbxPIR_LedAfterMovement_Read", &lists.YesNoItems},
        {"cbbxPIR_DisableOffMode_Read", &lists.YesNoItems},
        {"cbbxPIR_ActiveMode", &lists.ActiveModeItems},
        {"cbbxPIR_PulseCount", &lists.PulseCountItems},
        {"cbbxPIR_LedAfterAlarm", &lists.YesNoItems},
        {"cbbxPIR_LedAfterMovement", &lists.YesNoItems},
        {"cbbxPIR_DisableOffMode", &lists.YesNoItems},
        {"cbbxPIR_AlarmTypeMovement", &lists.AlarmTypeItems},
        {"cbbxPIR_AlarmTypeDoorOut", &lists.AlarmTypeItems},
        {"cbbxPIR_AlarmTypeInactivity", &lists.AlarmTypeItems},
        {"cbbxPIR_AlarmTypeButtonShort", &lists.AlarmTypeItems},
        {"cbbxPIR_AlarmTypeTestAlarm", &lists.AlarmTypeItems},
        {"cbbxPIR_AlarmTypeBatteryLow", &lists.AlarmTypeItems},
        {"cbbxPIR_AlarmTypeTechnicalFailure", &lists.AlarmTypeItems},
        {"cbbxPIR_IgnoreAck", &lists.YesNoItems},
        {"cbbxPIR_AlarmFrequencyBand", &lists.FrequencyBands},
        {"cbbxPIR_ConfigFrequencyBand", &lists.FrequencyBands},
        {"cbbxPIR_ExternalTransmitter", &lists.YesNoItems},
    };
    for (const auto& c : combos)
        form.refillCombo(QString::fromLatin1(c.combo), ListIni::ListTexts(*c.list));

    const QStringList units = {language.LookupText(QStringLiteral("COMMON"), QStringLiteral("TEXT-MINUTES")),
                               language.LookupText(QStringLiteral("COMMON"), QStringLiteral("TEXT-HOURS"))};
    for (const char* box : {"cbbxPIR_InactivityTimeUnits", "cbbxPIR_RadioTestIntervalUnits",
                            "cbbxPIR_BatteryCheckIntervalUnits"})
        form.refillCombo(QString::fromLatin1(box), units);
}
