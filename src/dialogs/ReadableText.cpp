/*
 * Gives disabled text one fixed dark grey, set on a window's palette.
 */
#include "ReadableText.h"

#include <QPalette>
#include <QWidget>

QColor ReadableDisabledTextColour() {
    return QColor(0x4A, 0x4A, 0x4A);
}

void UseReadableDisabledText(QWidget* window) {
    QPalette palette = window->palette();
    // Only the Disabled group changes, so enabled colours stay as before.
    for (const QPalette::ColorRole role : {QPalette::Text, QPalette::ButtonText, QPalette::WindowText})
        palette.setColor(QPalette::Disabled, role, ReadableDisabledTextColour());
    window->setPalette(palette);
}
