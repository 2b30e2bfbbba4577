#include "startup/CommandLine.h"
#include "startup/VersionResource.h"
#include "window/Edit.h"

#include "about/About.h"
#include "dialogs/ComWait.h"
#include "dialogs/SelectDevice.h"

#include <QApplication>
#include <QIcon>
#include <QMessageBox>
#include <cstdio>
#include <cstdlib>
#include <exception>

namespace {

// The application icon from its resource, in every size it is drawn in.
QIcon ApplicationIcon() {
    QIcon icon;
    for (const char* size : {"16", "32", "48", "256"})
        icon.addFile(QStringLiteral(":/icons/se.tarv.Detvik-%1.png").arg(QLatin1String(size)));
    icon.addFile(QStringLiteral(":/icons/se.tarv.Detvik.svg"));
    return icon;
}

// Shows an exception that escaped the program in the platform's message box.
void showEscapedException(const char* what) {
    QMessageBox::critical(nullptr, QApplication::applicationDisplayName(), QString::fromLocal8Bit(what));
}

// Qt's event loop does not let exceptions pass through it, so one thrown by an
// event handler is caught here, shown, and ends the process with a failure code.
class DetvikApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception& e) {
            showEscapedException(e.what());
        } catch (...) {
            showEscapedException("");
        }
        std::_Exit(EXIT_FAILURE);
    }
};

// --help and --version answer before any window (or display) is needed.
int answerInformationSwitch(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        if (argument == "--help" || argument == "-h") {
            std::fputs(CommandLineHelp().toLocal8Bit().constData(), stdout);
            return EXIT_SUCCESS;
        }
        if (argument == "--version") {
            std::printf("detvik %s\n", VersionResource::Embedded().fileVersion.toLocal8Bit().constData());
            return EXIT_SUCCESS;
        }
    }
    return -1;
}

} // namespace

int main(int argc, char** argv) {
    if (const int status = answerInformationSwitch(argc, argv); status >= 0)
        return status;
    DetvikApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Detvik"));
    // The desktop entry's name, so that a desktop matches the windows to it, and
    // the icon of every window.
    QGuiApplication::setDesktopFileName(QStringLiteral("se.tarv.Detvik"));
    QApplication::setWindowIcon(ApplicationIcon());
    try {
        StartOptions options;
        options.arguments = QApplication::arguments().mid(1);
        TfrmEdit frmEdit(options);
        TfrmSelectDevice frmSelectDevice(&frmEdit);
        TfrmWait frmWait(&frmEdit);
        TfrmAbout frmAbout(&frmEdit);
        frmEdit.SetCompanionWindows(&frmSelectDevice, &frmWait, &frmAbout);
        frmEdit.show();
        return QApplication::exec();
    } catch (const std::exception& e) {
        showEscapedException(e.what());
    } catch (...) {
        showEscapedException("");
    }
    return EXIT_FAILURE;
}
