/*
 * Builds the panel and registers the program's accessible interfaces with Qt.
 */
#include "FramePanel.h"

#include "AccessibleInterfaces.h"

FramePanel::FramePanel(QWidget* parent) : QFrame(parent) {
    InstallAccessibleInterfaces();
}
