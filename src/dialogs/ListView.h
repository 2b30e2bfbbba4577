#pragma once

class QTreeWidget;
class QWidget;

// The flat list of rows the history, register and site-chooser windows show: one
// row chosen at a time, the whole row marked, fixed columns whose last one takes
// the room left. A screen reader is told the current row when the list takes the
// focus.
QTreeWidget* MakeRowList(QWidget* parent, const char* objectName, int columns);
