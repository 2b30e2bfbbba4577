#pragma once

#include <QComboBox>

// A drop-down list that assistive technology knows by its label. Qt's own combo
// box gives its current item as its name on Linux, so a screen reader says only
// "Yes combo box" and never which setting that is. This one is named by its
// accessible name, or else by the label whose buddy it is, and tells its item as
// its value and text.
//
// A list that only shows a value the user cannot choose (disabled by design) can
// say so: setReadOnly(true) makes it read-only to assistive technology.
class LabelledComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit LabelledComboBox(QWidget* parent = nullptr);

    bool isReadOnly() const { return readOnly_; }
    void setReadOnly(bool readOnly) { readOnly_ = readOnly; }

private:
    bool readOnly_ = false;
};
