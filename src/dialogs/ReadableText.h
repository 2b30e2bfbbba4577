#pragma once

#include <QColor>

class QWidget;

// The text colour of disabled controls. The style's own light grey is barely
// legible; this dark grey reads at 4.5:1 or better on the disabled, greyed and
// button backgrounds, while the background still tells a disabled control from
// one the user can change.
QColor ReadableDisabledTextColour();

// Gives the window and every control in it that disabled text (edits, labels and
// buttons alike).
void UseReadableDisabledText(QWidget* window);
