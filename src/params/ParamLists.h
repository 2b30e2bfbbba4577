#pragma once

#include "ParamControls.h"

#include <QString>
#include <QStringList>

class ListIni;
class ParamForm;

// The code/text lists behind the parameter combo boxes (entries "code=text", in
// item order). The window owns one; the decoder and encoder read it.
struct ParamLists {
    // From the language file.
    QStringList YesNoItems;
    QStringList ActiveModeItems;
    QStringList PulseCountItems;
    QStringList AlarmTypeItems;
    // Fixed in the program.
    QStringList RadioProtocols;
    QStringList ProductTypes;
    QStringList FrequencyBands;

    // Gives RadioProtocols and ProductTypes their fixed entries (done whenever
    // the language texts are applied).
    void FillRadioProtocolsAndProductTypes();
    // Gives FrequencyBands its fixed entries (done once the window is shown).
    void FillFrequencyBands();
    // Reads the four language lists "YesNo", "ActiveModes", "PulseCount" and
    // "AlarmTypes" from the language in use.
    void ReadLanguageLists(const ListIni& language);
    // Everything at once, for faces without a window.
    void FillAll(const ListIni& language);

    // The code/text list behind a combo box; null for the units boxes (whose two
    // items are language texts, not a list) and for controls without a list.
    const QStringList* list(ComboList which) const;
};

// Refills every list combo box of the form with the texts of its list and the
// three units boxes with the minutes and hours texts of the language, keeping each
// box's position where it is still valid.
void FillParamCombos(ParamForm& form, const ParamLists& lists, const ListIni& language);
