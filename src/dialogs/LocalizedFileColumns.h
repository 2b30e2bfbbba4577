#pragma once

#include <QIdentityProxyModel>
#include <QLocale>

// The file list of Qt's own file chooser, with the sizes and dates written in a
// locale of the program's choosing: Qt writes them in the desktop's formats
// whatever the language, and the chooser speaks the language in use.
class LocalizedFileColumns : public QIdentityProxyModel {
public:
    LocalizedFileColumns(const QLocale& locale, QObject* parent);

    QVariant data(const QModelIndex& index, int role) const override;

    // QFileSystemModel's columns.
    static constexpr int SizeColumn = 1;
    static constexpr int DateColumn = 3;

private:
    QLocale locale_;
};
