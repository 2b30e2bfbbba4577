/*
 * A modal dialog that lists the kept configurations, two lists side by side, and lets one entry be
 * chosen for the caller to read through SelectedPath after an accepted ShowModal. Fill sets every
 * text and copies the history into history_. Choosing its first detector fires currentItemChanged,
 * which lists that detector's entries and chooses the first of them. Choosing an entry fires
 * currentItemChanged again, which writes the file line and enables Open. Open, Enter and a
 * double-click all accept only while an entry with a path is chosen.
 */
#include "History.h"

#include "accessibility/AccessibleText.h"
#include "dialogs/ListView.h"
#include "dialogs/ReadableText.h"
#include "lang/Listini.h"
#include "lang/TextFormat.h"

#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Every key Fill looks up lives in this section, except the Close button's text, which comes from
// COMMON.
const QString Section = QStringLiteral("HISTORY");
// One format in every language: the technician compares it with file names and
// with other machines' clocks, so it is the unambiguous one.
const QString TimeFormat = QStringLiteral("yyyy-MM-dd  HH:mm:ss");

} // namespace

TfrmHistory::TfrmHistory(QWidget* parent)
    : ModalDialog(parent,
                  Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frmHistory"));
    UseReadableDisabledText(this);
    setSizeGripEnabled(true);
    resize(760, 440);

    lblDetectors = new QLabel(this);
    lblDetectors->setObjectName(QStringLiteral("lblDetectors"));
    lvDetectors = MakeRowList(this, "lvDetectors", 2);
    lblDetectors->setBuddy(lvDetectors);
    lblEntries = new QLabel(this);
    lblEntries->setObjectName(QStringLiteral("lblEntries"));
    lvEntries = MakeRowList(this, "lvEntries", 2);
    lblEntries->setBuddy(lvEntries);
    lblPath = new QLabel(this);
    lblPath->setObjectName(QStringLiteral("lblPath"));
    lblPath->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lblPath->setWordWrap(true);

    btnOpen = new QPushButton(this);
    btnOpen->setObjectName(QStringLiteral("btnOpen"));
    // Enter anywhere in the dialog opens the chosen entry.
    btnOpen->setDefault(true);
    btnClose = new QPushButton(this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    // Close never becomes the default button when it takes the focus, so Enter stays with Open.
    btnClose->setAutoDefault(false);

    auto* lists = new QGridLayout;
    lists->addWidget(lblDetectors, 0, 0);
    lists->addWidget(lblEntries, 0, 1);
    lists->addWidget(lvDetectors, 1, 0);
    lists->addWidget(lvEntries, 1, 1);
    // The entries list gets three fifths of the width, the detectors list two fifths.
    lists->setColumnStretch(0, 2);
    lists->setColumnStretch(1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnOpen);
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(lists, 1);
    layout->addWidget(lblPath);
    layout->addLayout(buttons);

    setTabOrder(lvDetectors, lvEntries);
    setTabOrder(lvEntries, btnOpen);
    setTabOrder(btnOpen, btnClose);

    // These handlers keep the right list, the file line and Open in step with what is chosen; Fill
    // and showEntriesOfCurrentDetector drive them by setting the current item.
    connect(lvDetectors, &QTreeWidget::currentItemChanged, this, [this] { showEntriesOfCurrentDetector(); });
    connect(lvEntries, &QTreeWidget::currentItemChanged, this, [this] { showCurrentEntry(); });
    connect(lvEntries, &QTreeWidget::itemDoubleClicked, this, [this] { openCurrentEntry(); });
    connect(btnOpen, &QPushButton::clicked, this, [this] { openCurrentEntry(); });
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmHistory::Fill(const ConfigHistory& history, const ListIni& language) {
    const auto text = [&language](const char* key) {
        return language.LookupText(Section, QString::fromLatin1(key));
    };
    setWindowTitle(text("TITLE-HISTORY"));
    lblDetectors->setText(text("LABEL-DETECTORS"));
    lblEntries->setText(text("LABEL-ENTRIES"));
    // A list view takes no name from the label whose buddy it is.
    lvDetectors->setAccessibleName(AccessibleName(lblDetectors->text()));
    lvEntries->setAccessibleName(AccessibleName(lblEntries->text()));
    lvDetectors->setHeaderLabels({text("LABEL-SERIAL_NUMBER"), text("LABEL-LAST_ENTRY")});
    lvEntries->setHeaderLabels({text("LABEL-DATE_AND_TIME"), text("LABEL-KIND")});
    btnOpen->setText(text("BUTTON-OPEN"));
    btnClose->setText(language.LookupText(QStringLiteral("COMMON"), QStringLiteral("BUTTON-CLOSE")));
    readText_ = text("TEXT-KIND_READ");
    beforeWriteText_ = text("TEXT-KIND_BEFORE_WRITE");
    readBackText_ = text("TEXT-KIND_READ_BACK");
    fileText_ = text("TEXT-FILE_NN");

    // The copy is stored before the lists are filled, so the handlers that setCurrentItem sets off
    // below read the new history.
    history_ = history;
    lvEntries->clear();
    lvDetectors->clear();
    for (const HistoryDetector& detector : history.detectors()) {
        auto* item =
            new QTreeWidgetItem(lvDetectors, {detector.serial, detector.lastEntry.toString(TimeFormat)});
        // The serial is the key showEntriesOfCurrentDetector uses to ask history_ for this
        // detector's entries.
        item->setData(0, Qt::UserRole, detector.serial);
    }
    lvDetectors->resizeColumnToContents(0);
    // Choosing the first detector fires currentItemChanged, which fills the entries list. With no
    // detectors, nothing else fills the lists, so the file line says there is no history and Open
    // stays disabled.
    if (lvDetectors->topLevelItemCount() > 0) {
        lvDetectors->setCurrentItem(lvDetectors->topLevelItem(0));
    } else {
        lblPath->setText(text("TEXT-NO_HISTORY"));
        btnOpen->setEnabled(false);
    }
}

// ReadBack and Read have their own texts. BeforeWrite, and any value outside the three, gets
// beforeWriteText_.
QString TfrmHistory::kindText(HistoryKind kind) const {
    switch (kind) {
    case HistoryKind::Read:
        return readText_;
    case HistoryKind::BeforeWrite:
        break;
    case HistoryKind::ReadBack:
        return readBackText_;
    }
    return beforeWriteText_;
}

void TfrmHistory::showEntriesOfCurrentDetector() {
    lvEntries->clear();
    const QTreeWidgetItem* detector = lvDetectors->currentItem();
    // history_ is empty until the first Fill, so a change of current item before then only clears
    // the entries.
    if (detector && history_) {
        for (const HistoryEntry& entry : history_->entries(detector->data(0, Qt::UserRole).toString())) {
            auto* item =
                new QTreeWidgetItem(lvEntries, {entry.time.toString(TimeFormat), kindText(entry.kind)});
            // The entry's path is kept on column 0 for SelectedPath to read back.
            item->setData(0, Qt::UserRole, entry.path);
            // The file line under the lists changes as the entry does; a screen
            // reader tells it with the entry.
            item->setData(0, Qt::AccessibleDescriptionRole,
                          FormatText(fileText_, {QDir::toNativeSeparators(entry.path)}));
        }
        lvEntries->resizeColumnToContents(0);
    }
    // The first entry is chosen when there is one. showCurrentEntry still runs for an empty list,
    // so Open is disabled there.
    if (lvEntries->topLevelItemCount() > 0)
        lvEntries->setCurrentItem(lvEntries->topLevelItem(0));
    showCurrentEntry();
}

void TfrmHistory::showCurrentEntry() {
    const QString path = SelectedPath();
    // Open is usable only while an entry with a path is chosen.
    btnOpen->setEnabled(!path.isEmpty());
    if (!path.isEmpty())
        lblPath->setText(FormatText(fileText_, {QDir::toNativeSeparators(path)}));
}

QString TfrmHistory::SelectedPath() const {
    const QTreeWidgetItem* entry = lvEntries->currentItem();
    return entry ? entry->data(0, Qt::UserRole).toString() : QString();
}

void TfrmHistory::openCurrentEntry() {
    // A double-click or Open with no entry chosen does nothing, and the dialog stays open.
    if (!SelectedPath().isEmpty())
        accept();
}

// With no entries to choose, the focus goes to Close instead.
void TfrmHistory::PrepareModal() {
    if (lvEntries->topLevelItemCount() > 0)
        lvEntries->setFocus(Qt::OtherFocusReason);
    else
        btnClose->setFocus(Qt::OtherFocusReason);
}
