#include "window/Edit.h"

#include "about/About.h"
#include "dialogs/ComWait.h"
#include "dialogs/SelectDevice.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdlib>
#include <exception>

namespace {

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

} // namespace

int main(int argc, char** argv) {
    DetvikApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Detvik"));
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
