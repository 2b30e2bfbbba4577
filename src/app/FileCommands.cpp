// The File menu's configuration commands, closing the window and dropped files.
#include "Edit.h"

#include <QCloseEvent>

void TfrmEdit::mnuFileNewClick() {
}
void TfrmEdit::FileNewAtStartUp() {
}
void TfrmEdit::mnuFileOpenClick() {
}
void TfrmEdit::mnuFileSaveClick() {
}
void TfrmEdit::mnuFileSaveAsClick() {
}
void TfrmEdit::mnuFileChangeDefaultConfigClick() {
}
void TfrmEdit::mnuFileExitClick() {
}
// Answers that the configuration is unchanged, whatever has happened.
bool TfrmEdit::IsConfigChanged() {
    return false;
}
void TfrmEdit::LoadConfigFile(const QString&) {
}
void TfrmEdit::ReportDecodeResult(int, const quint8*, const QString&) {
}
void TfrmEdit::ReportConversionResult(int) {
}
void TfrmEdit::HandleDroppedFiles(const QStringList&) {
}
// Accepting the event lets Qt close the window at once, with nothing asked first.
void TfrmEdit::closeEvent(QCloseEvent* event) {
    event->accept();
}
