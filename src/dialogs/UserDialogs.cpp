#include "UserDialogs.h"

#include "dialogs/LocalizedDialog.h"
#include "dialogs/LocalizedFileColumns.h"
#include "dialogs/WindowPlacement.h"

#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QMessageBox>
#include <QTreeView>

namespace {

// Qt's texts that go by the default locale (the file types) follow the chooser's
// language while it is open.
class DefaultLocaleWhileOpen {
public:
    explicit DefaultLocaleWhileOpen(const QLocale& locale) { QLocale::setDefault(locale); }
    ~DefaultLocaleWhileOpen() { QLocale::setDefault(saved_); }
    DefaultLocaleWhileOpen(const DefaultLocaleWhileOpen&) = delete;
    DefaultLocaleWhileOpen& operator=(const DefaultLocaleWhileOpen&) = delete;

private:
    QLocale saved_;
};

// Room for the columns of the detail view, whose headers and dates other
// languages make longer than the chooser's default size allows: the name takes
// what the size, type and date leave. On a small screen the chooser takes what
// the screen leaves, so that its buttons stay in reach.
void FitColumns(QFileDialog& dialog, QWidget* anchor) {
    const QSize wanted = dialog.sizeHint().expandedTo(QSize(860, 520));
    const QRect area = AvailableArea(anchor ? anchor->window() : &dialog);
    const QMargins frame = WindowFrame(&dialog, anchor ? anchor->window() : nullptr);
    dialog.resize(area.isEmpty() ? wanted : wanted.boundedTo(RoomInside(area, frame)));
    if (auto* view = dialog.findChild<QTreeView*>()) {
        QHeaderView* header = view->header();
        header->setStretchLastSection(false);
        header->setSectionResizeMode(QHeaderView::ResizeToContents);
        header->setSectionResizeMode(0, QHeaderView::Stretch);
    }
}

// The platform's chooser with its default options: it neither insists that the
// file exists nor asks before overwriting; the file commands do both checks.
QString runFileDialog(const FileDialogRequest& request, QWidget* anchor, QFileDialog::AcceptMode mode) {
    const DefaultLocaleWhileOpen defaultLocale(request.locale);
    QFileDialog dialog(anchor, request.title, request.folder);
    // A chooser of the desktop speaks the desktop's language; Qt's own speaks the
    // language in use.
    if (request.locale.language() != QLocale::system().language())
        dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setLocale(request.locale);
    dialog.setProxyModel(new LocalizedFileColumns(request.locale, &dialog));
    dialog.setAcceptMode(mode);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (mode == QFileDialog::AcceptSave)
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
    // The list shows the language's name of the filter as written, without the
    // pattern repeated after it.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilter(request.filterName + QStringLiteral(" (") + request.filterPattern + u')');
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    FitColumns(dialog, anchor);
    if (anchor)
        dialog.move(CentredInside(anchor->window()->frameGeometry(),
                                  dialog.size().grownBy(WindowFrame(&dialog, anchor->window())),
                                  AvailableArea(anchor->window())));
    if (dialog.exec() != QDialog::Accepted)
        return QString();
    const QStringList files = dialog.selectedFiles();
    return files.isEmpty() ? QString() : files.first();
}

} // namespace

int QtUserDialogs::showMessage(const ListIni& language, const QString& text, int kind, quint16 buttons,
                               QWidget* anchor, int defaultResult) {
    return ExecLocalizedDialog(language, text, kind, buttons, anchor, defaultResult);
}

QString QtUserDialogs::getOpenFileName(const FileDialogRequest& request, QWidget* anchor) {
    return runFileDialog(request, anchor, QFileDialog::AcceptOpen);
}

QString QtUserDialogs::getSaveFileName(const FileDialogRequest& request, QWidget* anchor) {
    return runFileDialog(request, anchor, QFileDialog::AcceptSave);
}

void QtUserDialogs::showPlatformMessage(PlatformKind kind, const QString& text, QWidget* anchor) {
    const QString title = QApplication::applicationDisplayName();
    // The texts join their lines with a line feed and a carriage return; a
    // message box here breaks the line at each of them, so one is enough.
    QString shown = text;
    shown.replace(QStringLiteral("\n\r"), QStringLiteral("\n"));
    if (kind == PlatformKind::Error)
        QMessageBox::critical(anchor, title, shown);
    else
        QMessageBox::information(anchor, title, shown);
}
