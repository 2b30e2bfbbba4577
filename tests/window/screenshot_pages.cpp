// Not a test: starts the window with the user's folders and the given switches
// and saves both pages as PNG files into the folder named by the first argument.
#include "window/Edit.h"

#include <QApplication>
#include <QTabWidget>
#include <cstdio>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Detvik"));
    const QStringList arguments = QApplication::arguments().mid(1);
    if (arguments.isEmpty())
        return 2;
    StartOptions options;
    options.arguments = arguments.mid(1);
    TfrmEdit window(options);
    window.show();
    auto* pages = window.findChild<QTabWidget*>(QStringLiteral("pgcEdit"));
    for (int i = 0; i < pages->count(); ++i) {
        pages->setCurrentIndex(i);
        QApplication::processEvents();
        window.grab().save(arguments.first() + QStringLiteral("/page%1.png").arg(i + 1));
    }
    std::printf("caption: %s\nstatus: %s\n", qPrintable(window.windowTitle()),
                qPrintable(window.StatusText()));
    return 0;
}
