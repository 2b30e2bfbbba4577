/*
 * Builds the list of differences between two configurations and tells which parameter the user
 * picked from it. Fill replaces the title, the summary, the column headings and the rows, and
 * keeps each row's control name on the row itself. Enter in the list, or a double-click, runs
 * goToCurrentRow. For a row with a control, it records that control and accepts the dialog.
 * PrepareModal clears that choice before each showing, so ChosenControl, read after the dialog
 * closes, is empty unless a parameter's row was picked.
 */
#include "Compare.h"

#include "accessibility/AccessibleText.h"
#include "dialogs/ReadableText.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TfrmCompare::TfrmCompare(QWidget* parent)
    : ModalDialog(parent,
                  Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frmCompare"));
    UseReadableDisabledText(this);
    setSizeGripEnabled(true);
    resize(760, 400);

    lblSummary = new QLabel(this);
    lblSummary->setObjectName(QStringLiteral("lblSummary"));
    lblSummary->setWordWrap(true);
    lvDifferences = new QTreeWidget(this);
    lvDifferences->setObjectName(QStringLiteral("lvDifferences"));
    lvDifferences->setColumnCount(3);
    lvDifferences->setRootIsDecorated(false);
    lvDifferences->setUniformRowHeights(true);
    lvDifferences->setAllColumnsShowFocus(true);
    lvDifferences->setAlternatingRowColors(true);
    lvDifferences->header()->setStretchLastSection(true);
    btnClose = new QPushButton(this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    // Enter on a byte's row and Escape close; Enter on a parameter's row goes to it.
    btnClose->setDefault(true);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    // Enter in the list is caught here before it reaches the dialog, so that on a parameter's row
    // it does not act as a click on the default Close button.
    lvDifferences->installEventFilter(this);
    connect(lvDifferences, &QTreeWidget::itemDoubleClicked, this, [this] { goToCurrentRow(); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblSummary);
    layout->addWidget(lvDifferences, 1);
    layout->addLayout(buttons);
    setTabOrder(lvDifferences, btnClose);
}

void TfrmCompare::Fill(const QString& title, const QString& summary, const QStringList& headers,
                       const QList<Row>& rows, const QString& closeText,
                       const std::function<QString(const QString&, const QString&)>& labelled) {
    setWindowTitle(title);
    lblSummary->setText(summary);
    lvDifferences->clear();
    lvDifferences->setHeaderLabels(headers);
    // A screen reader names the list by what it compares, and tells each value
    // with its column's title: the window's, or the other file's.
    lvDifferences->setAccessibleName(AccessibleName(title));
    lvDifferences->setAccessibleDescription(AccessibleName(summary));
    // A refill drops any control chosen during an earlier showing.
    chosenControl_.clear();
    for (const Row& row : rows) {
        auto* item = new QTreeWidgetItem(lvDifferences, {row.label, row.value, row.otherValue});
        // Byte rows carry an empty name, which makes goToCurrentRow refuse them.
        item->setData(0, Qt::UserRole, row.control);
        // Only the two value columns get a spoken text, and only where a heading exists for them.
        // For example, with the headings {"Parameter", "Shown value", "Value in b.cfg"}, column 2
        // is spoken as labelled("Value in b.cfg", otherValue).
        for (int column = 1; column < headers.size() && column < 3; ++column)
            item->setData(column, Qt::AccessibleTextRole, labelled(headers.at(column), item->text(column)));
    }
    // With no rows, only the summary is shown.
    lvDifferences->setVisible(!rows.isEmpty());
    // The labels are long; the two values share what is left.
    lvDifferences->resizeColumnToContents(0);
    lvDifferences->resizeColumnToContents(1);
    // The first row is made current, so Enter works at once without moving the cursor.
    if (lvDifferences->topLevelItemCount() > 0)
        lvDifferences->setCurrentItem(lvDifferences->topLevelItem(0));
    btnClose->setText(closeText);
}

bool TfrmCompare::goToCurrentRow() {
    const QTreeWidgetItem* item = lvDifferences->currentItem();
    // There is no current item when the list is empty.
    const QString control = item ? item->data(0, Qt::UserRole).toString() : QString();
    if (control.isEmpty())
        return false;
    chosenControl_ = control;
    accept();
    return true;
}

bool TfrmCompare::eventFilter(QObject* watched, QEvent* event) {
    if (watched == lvDifferences && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // On a byte's row goToCurrentRow returns false, and the key is passed on as if it were not
        // filtered.
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && goToCurrentRow())
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmCompare::PrepareModal() {
    chosenControl_.clear();
    // The focus is put on the list, so the arrow keys and Enter act on the rows from the start.
    lvDifferences->setFocus(Qt::OtherFocusReason);
}
