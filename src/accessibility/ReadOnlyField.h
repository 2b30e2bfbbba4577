#pragma once

#include <QLineEdit>

// An edit that only shows a value (a switch preset, the detector's serial number):
// read-only, and read-only to assistive technology too. Qt's own line edit calls
// itself editable even when it is read-only, so a screen reader would offer to
// edit it.
class ReadOnlyField : public QLineEdit {
    Q_OBJECT
public:
    explicit ReadOnlyField(QWidget* parent = nullptr);
};
