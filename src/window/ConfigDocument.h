#pragma once

#include "config/Progdata.h"
#include "params/ParamForm.h"
#include "params/ParamLists.h"

// Where the configuration shown in the window came from.
enum ConfigOriginValue : qint32 {
    OriginNone = 0,
    OriginDefault = 1,
    OriginOpened = 2,
    OriginSaved = 3,
    OriginDevice = 4,
};

// The configuration the window shows: the image and where it came from, the form
// state of every parameter control (which the window's widgets mirror in both
// directions) and the code/text lists behind the combo boxes. The commands work on
// it; only the window paints it.
class ConfigDocument {
public:
    ProgData Data;
    ParamForm Form;
    // YesNoItems, ActiveModeItems, PulseCountItems, AlarmTypeItems, FrequencyBands,
    // RadioProtocols, ProductTypes.
    ParamLists Lists;
    qint32 Origin = OriginNone;

    // Whether the form holds other bytes than the last load or save: the encoder
    // writes into the copy taken at the last snapshot, and it writes nothing into an
    // image of a product type it does not know.
    bool IsChanged();
    // The image into the form; a ConvertResult.
    int ShowImage();
    // The form into `image` as Save and Write store it; a ConvertResult.
    int StoreForm(quint8* image);
    bool HasKnownProductType() const;
    bool IsDecoding() const { return Form.IsDecoding; }
};
