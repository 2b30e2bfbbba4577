/*
 * Registers the accessible interfaces, then makes the edit read-only to the user.
 */
#include "ReadOnlyField.h"

#include "AccessibleInterfaces.h"

ReadOnlyField::ReadOnlyField(QWidget* parent) : QLineEdit(parent) {
    InstallAccessibleInterfaces();
    setReadOnly(true);
}
