// The SQLite register as a file: made for its owner alone, and refused with a
// clear reason (and left as it was) when it is no register Detvik may use.
#include "TestFiles.h"
#include "register/Register.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// std::get throws std::bad_variant_access if the parse gives a message instead of a location, so
// every test here relies on its plain path parsing. The default is left empty because the path is
// never empty.
RegisterLocation fileLocation(const QString& path) {
    return std::get<RegisterLocation>(ParseRegisterLocation(path, QString()));
}

} // namespace

class TestRegisterFile : public QObject {
    Q_OBJECT

private slots:
    void newRegisterIsForItsOwnerAlone() {
        QTemporaryDir folder;
        // None of the parent folders exist yet, so opening must create them as well as the
        // register.
        const QString path = folder.filePath(QStringLiteral("new/folder/Register.sqlite"));
        Register reg;
        QVERIFY(reg.open(fileLocation(path)));
        // The User bits are masked off because Qt can report them beside the Owner bits for the
        // current user. What remains must be exactly owner read and write, so group and others get
        // nothing.
        QCOMPARE(QFile::permissions(path) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QCOMPARE(reg.schemaVersion(), 1);
        RegisterEvent e = NewRegisterEvent(RegisterEventKind::Read, QStringLiteral("1900000101"));
        e.succeeded = true;
        // The error's arguments become the failure text, so a refused record shows its reason.
        QVERIFY2(reg.record(e), qPrintable(reg.error().arguments.join(u' ')));
    }

    void refusesFilesItMayNotUse_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("foreign");
        QTest::addColumn<QString>("key");

        QTest::newRow("garbage") << QByteArray("this is no database\n").repeated(200) << false
                                 << "MESSAGE-REGISTER_NN_DAMAGED_NN";
        QTest::newRow("a damaged header")
            << QByteArray("SQLite format 3").append('\0').append(QByteArray(4000, '\xff')) << false
            << "MESSAGE-REGISTER_NN_DAMAGED_NN";
        // The content is empty because this row builds a valid SQLite file holding an unrelated
        // table. All three rows expect the same damaged key.
        QTest::newRow("another program's database")
            << QByteArray() << true << "MESSAGE-REGISTER_NN_DAMAGED_NN";
    }
    void refusesFilesItMayNotUse() {
        QFETCH(QByteArray, content);
        QFETCH(bool, foreign);
        QFETCH(QString, key);

        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("Register.sqlite"));
        if (foreign) {
            // A named connection lets the test remove it once the file is written, so no
            // connection is left on the file when the register opens it.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("foreign"));
            db.setDatabaseName(path);
            QVERIFY(db.open());
            QSqlQuery query(db);
            QVERIFY(query.exec(QStringLiteral("CREATE TABLE invoices (id INTEGER)")));
            query.finish();
            db.close();
        } else {
            writeFile(path, content);
        }
        // db and query have left scope by now, so no QSqlDatabase copy still refers to the
        // connection being removed.
        QSqlDatabase::removeDatabase(QStringLiteral("foreign"));
        // The bytes are taken before the open attempt, so the last comparison shows that the
        // refusal changed nothing.
        const QByteArray before = fileBytes(path);

        Register reg;
        QVERIFY(!reg.open(fileLocation(path)));
        QCOMPARE(reg.error().key, key);
        // The file is named in native separators, as a user would see it.
        QCOMPARE(reg.error().arguments.value(0), QDir::toNativeSeparators(path));
        QCOMPARE(fileBytes(path), before);
    }

    void readOnlyFileIsSearchedNeverWritten() {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("Register.sqlite"));
        RegisterEvent e = NewRegisterEvent(RegisterEventKind::Read, QStringLiteral("1900000101"));
        e.succeeded = true;
        {
            Register reg;
            QVERIFY(reg.open(fileLocation(path)));
            QVERIFY(reg.record(e));
        }
        // The first register has closed by leaving its scope before write permission is taken
        // away.
        QVERIFY(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadUser));
        const QByteArray before = fileBytes(path);
        Register reg;
        QVERIFY(reg.open(fileLocation(path)));
        QVERIFY(reg.isReadOnly());
        // A search with no filter must still return the one detector recorded above.
        const auto found = reg.detectors({});
        QVERIFY(found);
        QCOMPARE(found->size(), 1);
        QVERIFY(!reg.record(NewRegisterEvent(RegisterEventKind::Read, QStringLiteral("1900000102"))));
        QCOMPARE(reg.error().key, QStringLiteral("MESSAGE-REGISTER_NN_READ_ONLY"));
        // Saving a site is refused too; the byte comparison after it confirms that neither refusal
        // wrote to the file.
        QVERIFY(!reg.saveSite(QStringLiteral("Harbour"), {}));
        QCOMPARE(fileBytes(path), before);
    }

    void folderInPlaceOfTheFileIsRefused() {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("Register.sqlite"));
        QVERIFY(QDir().mkpath(path));
        Register reg;
        QVERIFY(!reg.open(fileLocation(path)));
        QVERIFY(!reg.error().key.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestRegisterFile)
#include "test_registerfile.moc"
