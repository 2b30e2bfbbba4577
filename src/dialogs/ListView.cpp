/*
 * Makes a new tree widget into a plain row list, with one level of rows, one chosen at a time and
 * the focus marked across the row.
 */
#include "ListView.h"

#include "accessibility/CurrentItemFocus.h"

#include <QHeaderView>
#include <QTreeWidget>

QTreeWidget* MakeRowList(QWidget* parent, const char* objectName, int columns) {
    auto* list = new QTreeWidget(parent);
    list->setObjectName(QString::fromLatin1(objectName));
    list->setColumnCount(columns);
    // With no root decoration, the first column keeps no indent for expand marks.
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setAllColumnsShowFocus(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->header()->setSectionsMovable(false);
    list->header()->setStretchLastSection(true);
    TellCurrentItemOnFocus(list);
    return list;
}
