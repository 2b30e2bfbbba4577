#pragma once

class QAbstractItemView;

// When an item view takes the focus, Qt tells assistive technology of the view
// alone: a screen reader names the list but not the row that Enter or the arrow
// keys act on. This tells it the current item too, as Qt does when the current
// item changes.
void TellCurrentItemOnFocus(QAbstractItemView* view);
// The child of the view's accessible interface that stands for its current item;
// -1 when there is none.
int CurrentItemAccessibleChild(QAbstractItemView* view);
