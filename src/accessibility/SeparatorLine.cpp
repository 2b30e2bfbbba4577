/*
 * Registers the accessible interfaces, then draws a horizontal sunken line between rows.
 */
#include "SeparatorLine.h"

#include "AccessibleInterfaces.h"

SeparatorLine::SeparatorLine(QWidget* parent) : QFrame(parent) {
    InstallAccessibleInterfaces();
    setFrameShape(QFrame::HLine);
    setFrameShadow(QFrame::Sunken);
}
