#pragma once

#include "ParamControls.h"

#include <QList>
#include <QString>
#include <QtGlobal>

class ListIni;
class ParamForm;
struct ParamLists;

// Comparing two configurations as the user sees them: control by control on the
// decoded values, and byte by byte for whatever no control shows, so that two
// images that look alike but are not are never called equal. Both the window's
// Compare with file and detvik-cli diff use it.

// One parameter whose shown value differs.
struct ParamDifference {
    Ctl control{};       // the control of the row (an interval's edit)
    QList<Ctl> controls; // the controls that show the difference: the control, and an interval's units box
    QString value;       // as this configuration shows it ("2 hours", "1 hour" for an interval)
    QString otherValue;  // as the other configuration shows it
};

// A byte that differs where no differing control shows it: a byte no control is
// behind, or one whose control shows the same value either way (a switch preset
// that the switches do not select, a serial number byte the protocol leaves out).
struct ByteDifference {
    int offset = 0;
    quint8 value = 0;
    quint8 otherValue = 0;
};

struct ConfigComparison {
    QList<ParamDifference> parameters; // in decoding order
    QList<ByteDifference> bytes;       // by offset
    bool isEqual() const { return parameters.isEmpty() && bytes.isEmpty(); }
    // The controls to mark, each once.
    QList<Ctl> markedControls() const;
};

// Compares two forms and the images behind them. An interval counts as one value
// in minutes, so 120 minutes and 2 hours are the same; every other control by the
// text it shows. `image` must hold what `form` shows (the window encodes its form
// first), or the bytes behind an edited control would count as different. The
// language gives an interval of 1 its unit in the singular ("1 hour").
ConfigComparison CompareConfigurations(const ParamForm& form, const quint8* image, const ParamForm& otherForm,
                                       const quint8* otherImage, const ListIni& language);

// Decodes both 256-byte images with the same lists and language, as loading a file
// would, and compares them. An image of unknown product type shows no values, so
// its differences are all bytes.
ConfigComparison CompareImages(const quint8* image, const quint8* otherImage, const ParamLists& lists,
                               const ListIni& language);

// The label of a control's row as the window shows it. A units box has its
// interval's label; a switch preset (the read-only column) its override's label
// with the column named.
QString ParamLabel(Ctl control, const ListIni& language);
// The label of a byte no control shows, and a byte's value as the lists show it ("0x5A").
QString ByteLabel(int offset, const ListIni& language);
QString ByteValueText(quint8 value);
