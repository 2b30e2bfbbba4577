// The file chooser's sizes and dates in the language in use, not the desktop's.
#include "dialogs/LocalizedFileColumns.h"

#include <QFile>
#include <QFileSystemModel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// Checks that LocalizedFileColumns, set as a proxy over a QFileSystemModel, formats its size and
// date cells with the QLocale it was given.
class TestFileColumns : public QObject {
    Q_OBJECT
private slots:
    void sizesAndDatesFollowTheLocale_data() {
        QTest::addColumn<QLocale>("locale");
        QTest::newRow("German") << QLocale(QLocale::German, QLocale::Germany);
        QTest::newRow("Swedish") << QLocale(QLocale::Swedish, QLocale::Sweden);
        QTest::newRow("American English") << QLocale(QLocale::English, QLocale::UnitedStates);
    }

    void sizesAndDatesFollowTheLocale() {
        QFETCH(QLocale, locale);
        QTemporaryDir dir;
        QFile file(dir.filePath("unit.pir"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write(QByteArray(1500, 'x')) == 1500);
        file.close();
        QVERIFY(QDir(dir.path()).mkdir("History"));

        QFileSystemModel files;
        QSignalSpy loaded(&files, &QFileSystemModel::directoryLoaded);
        const QModelIndex folder = files.setRootPath(dir.path());
        // QFileSystemModel loads a folder in the background, so the test waits for directoryLoaded
        // and then retries until both the file and History appear as rows.
        QVERIFY(loaded.wait(5000));
        QTRY_COMPARE(files.rowCount(folder), 2);
        LocalizedFileColumns shown(locale, nullptr);
        shown.setSourceModel(&files);

        // Rows are looked up in the source model by path and mapped through the proxy, so the
        // check does not depend on row order.
        const QModelIndex unit = shown.mapFromSource(files.index(dir.filePath("unit.pir")));
        const QModelIndex history = shown.mapFromSource(files.index(dir.filePath("History")));
        const auto cell = [&](const QModelIndex& row, int column) {
            return shown.index(row.row(), column, row.parent()).data().toString();
        };
        QCOMPARE(cell(unit, 0), QStringLiteral("unit.pir"));
        // The expected texts come from the same QLocale calls, so each row checks against its own
        // locale.
        QCOMPARE(cell(unit, LocalizedFileColumns::SizeColumn), locale.formattedDataSize(1500));
        QCOMPARE(cell(unit, LocalizedFileColumns::DateColumn),
                 locale.toString(QFileInfo(dir.filePath("unit.pir")).lastModified(), QLocale::ShortFormat));
        // A folder has no size, in any language.
        QCOMPARE(cell(history, LocalizedFileColumns::SizeColumn), QString());
    }
};

QTEST_MAIN(TestFileColumns)
#include "test_file_columns.moc"
