#include "Compare.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

TfrmCompare::TfrmCompare(QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frmCompare"));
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
    // Enter and Escape both close: the list only tells.
    btnClose->setDefault(true);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);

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
                       const QList<Row>& rows, const QString& closeText) {
    setWindowTitle(title);
    lblSummary->setText(summary);
    lvDifferences->clear();
    lvDifferences->setHeaderLabels(headers);
    for (const Row& row : rows)
        new QTreeWidgetItem(lvDifferences, {row.label, row.value, row.otherValue});
    lvDifferences->setVisible(!rows.isEmpty());
    // The labels are long; the two values share what is left.
    lvDifferences->resizeColumnToContents(0);
    lvDifferences->resizeColumnToContents(1);
    if (lvDifferences->topLevelItemCount() > 0)
        lvDifferences->setCurrentItem(lvDifferences->topLevelItem(0));
    btnClose->setText(closeText);
}

int TfrmCompare::ShowModal() {
    lvDifferences->setFocus(Qt::OtherFocusReason);
    if (!modalHook_)
        return exec();
    setResult(0);
    return modalHook_(*this);
}
