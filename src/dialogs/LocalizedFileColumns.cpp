/*
 * Rewrites the size and date cells of a file-system model in a chosen locale, and passes every
 * other cell through as the source model gives it.
 */
#include "LocalizedFileColumns.h"

#include <QFileSystemModel>

LocalizedFileColumns::LocalizedFileColumns(const QLocale& locale, QObject* parent)
    : QIdentityProxyModel(parent), locale_(locale) {
}

QVariant LocalizedFileColumns::data(const QModelIndex& index, int role) const {
    const QVariant shown = QIdentityProxyModel::data(index, role);
    const auto* files = qobject_cast<const QFileSystemModel*>(sourceModel());
    // What Qt leaves empty (the size of a folder) stays empty.
    if (role != Qt::DisplayRole || !files || shown.toString().isEmpty())
        return shown;
    const QModelIndex source = mapToSource(index);
    // Both cells are rebuilt from the source row's byte count and modification time, not from the
    // shown text, so only the locale's formats change.
    if (index.column() == SizeColumn)
        return locale_.formattedDataSize(files->size(source));
    if (index.column() == DateColumn)
        return locale_.toString(files->lastModified(source), QLocale::ShortFormat);
    return shown;
}
