/*
 * Constructs the main window and gives it the design name frmEdit.
 */
#include "Edit.h"

TfrmEdit::TfrmEdit(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("frmEdit"));
}
