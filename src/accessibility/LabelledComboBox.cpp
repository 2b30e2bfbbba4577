/*
 * Builds the drop-down list and registers the program's accessible interfaces with Qt.
 */
#include "LabelledComboBox.h"

#include "AccessibleInterfaces.h"

LabelledComboBox::LabelledComboBox(QWidget* parent) : QComboBox(parent) {
    InstallAccessibleInterfaces();
}
