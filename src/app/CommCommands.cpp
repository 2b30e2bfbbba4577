// The Communication and Help menu commands.
#include "Edit.h"

#include "about/About.h"

// Read from device and Write to device: the workflows over the KOB link are
// bound here; the window disables itself and shows frmWait while they run.
void TfrmEdit::mnuCommReadFromDeviceClick() {
}

void TfrmEdit::mnuCommWriteToDeviceClick() {
}

void TfrmEdit::mnuHelpAboutClick() {
    if (frmAbout)
        frmAbout->exec();
}
