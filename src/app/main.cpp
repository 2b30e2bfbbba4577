#include "Edit.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Detvik"));
    TfrmEdit window;
    window.show();
    return QApplication::exec();
}
