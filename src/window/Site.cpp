/*
 * Builds the site window and fills it with what its caller passes in: a table with one line per
 * row, a scrolling column of buttons whose grouping sets both layout and tab order, and labels and
 * bars for a run's progress. ShowRows and ShowRow write cells while filling_ is raised, so
 * itemChanged reaches locationEdited only when the user edits a location. messages_ keeps each
 * row's full result message, and lblMessage shows the one for the current row. SetRunning locks
 * every button but Stop and makes closing refuse; SetAvailable then narrows the buttons by row
 * count and the caller's flags.
 */
#include "Site.h"

#include "accessibility/AccessibleText.h"
#include "accessibility/StatusNotice.h"
#include "dialogs/WindowPlacement.h"
#include "lang/Listini.h"
#include "lang/TextFormat.h"
#include "site/SiteText.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The language-file section that every lookup in this window uses.
const QString Section = QString::fromLatin1(SiteSection);
// One format in every language, as the history shows times.
const QString TimeFormat = QStringLiteral("HH:mm:ss");

// Every button of the window is made here, so all of them share the same Enter behaviour.
QPushButton* makeButton(QWidget* parent, const char* name) {
    auto* button = new QPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    // Enter starts the action of the button that has the focus, and no other.
    button->setAutoDefault(true);
    button->setDefault(false);
    return button;
}

// Word wrap lets a long translation grow downward instead of widening the window; selectable text
// lets a message be copied.
QLabel* makeLabel(QWidget* parent, const char* name) {
    auto* label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

// Made like makeLabel, with pacing set on the notice; used for the two lines that are spoken.
StatusNotice* makeNotice(QWidget* parent, const char* name) {
    auto* notice = new StatusNotice(parent);
    notice->setObjectName(QString::fromLatin1(name));
    notice->setWordWrap(true);
    notice->setTextInteractionFlags(Qt::TextSelectableByMouse);
    notice->setPacing(1000);
    return notice;
}

// Cells are always selectable and enabled, and only a cell asked for as editable can be edited;
// only the location column asks. The tooltip carries the full text, such as a whole path, when the
// cell shows a shortened form.
QTableWidgetItem* cell(const QString& text, const QString& toolTip = QString(), bool editable = false) {
    auto* item = new QTableWidgetItem(text);
    item->setToolTip(toolTip);
    Qt::ItemFlags flags = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (editable)
        flags |= Qt::ItemIsEditable;
    item->setFlags(flags);
    return item;
}

// A result's cell: pale green or red behind black text, which reads well on both.
void colourResult(QTableWidgetItem* item, SiteRowState state) {
    // A row that no run reached keeps the table's own colours.
    if (state == SiteRowState::NotRun)
        return;
    item->setBackground(state == SiteRowState::Succeeded ? QColor(0xdf, 0xf0, 0xdf)
                                                         : QColor(0xf8, 0xdc, 0xdc));
    item->setForeground(Qt::black);
}

} // namespace

TfrmSite::TfrmSite(QWidget* parent)
    : ModalDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint) {
    setObjectName(QStringLiteral("frmSite"));
    setSizeGripEnabled(true);
    resize(1000, 560);
    // Only Open report uses this; tests replace it so that no real browser opens.
    openUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };

    lblDetectors = makeLabel(this, "lblDetectors");
    lblDetectors->setTextInteractionFlags(Qt::NoTextInteraction);
    tblSite = new QTableWidget(0, ColumnCount, this);
    tblSite->setObjectName(QStringLiteral("tblSite"));
    // The label's mnemonic moves the focus to the table.
    lblDetectors->setBuddy(tblSite);
    tblSite->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Several rows can be chosen, so Remove and the two configuration buttons act on each of them
    // through SelectedRows.
    tblSite->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Tab leaves the table for the buttons; the arrows move within it.
    tblSite->setTabKeyNavigation(false);
    // Typing on a cell starts an edit, but only the location cell carries the editable flag, so
    // the other columns ignore it.
    tblSite->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                             QAbstractItemView::AnyKeyPressed);
    tblSite->setWordWrap(false);
    tblSite->verticalHeader()->setVisible(false);
    // The last column, the history entry, takes whatever width is left over.
    tblSite->horizontalHeader()->setStretchLastSection(true);
    tblSite->horizontalHeader()->setSectionsMovable(false);
    lblMessage = makeLabel(this, "lblMessage");

    btnAdd = makeButton(this, "btnAdd");
    btnRemove = makeButton(this, "btnRemove");
    btnConfiguration = makeButton(this, "btnConfiguration");
    btnShownConfiguration = makeButton(this, "btnShownConfiguration");
    btnOpenList = makeButton(this, "btnOpenList");
    btnSaveList = makeButton(this, "btnSaveList");
    btnLoadFromRegister = makeButton(this, "btnLoadFromRegister");
    btnSaveToRegister = makeButton(this, "btnSaveToRegister");
    btnReadAll = makeButton(this, "btnReadAll");
    btnWriteAll = makeButton(this, "btnWriteAll");
    btnStop = makeButton(this, "btnStop");
    btnRetryFailed = makeButton(this, "btnRetryFailed");
    btnSaveReport = makeButton(this, "btnSaveReport");
    btnOpenReport = makeButton(this, "btnOpenReport");
    btnClose = makeButton(this, "btnClose");

    // The run's detector and each one's result, and the run's end, are spoken as
    // they change, at most once a second.
    lblDetector = makeNotice(this, "lblDetector");
    pbSite = new QProgressBar(this);
    pbSite->setObjectName(QStringLiteral("pbSite"));
    lblPhase = makeLabel(this, "lblPhase");
    pbDetector = new QProgressBar(this);
    pbDetector->setObjectName(QStringLiteral("pbDetector"));
    lblTimes = makeLabel(this, "lblTimes");
    lblStatus = makeNotice(this, "lblStatus");

    auto* left = new QVBoxLayout;
    left->addWidget(lblDetectors);
    left->addWidget(tblSite, 1);
    left->addWidget(lblMessage);
    left->addWidget(lblDetector);
    left->addWidget(pbSite);
    left->addWidget(lblPhase);
    left->addWidget(pbDetector);
    left->addWidget(lblTimes);
    left->addWidget(lblStatus);

    // The buttons in a column beside the table, grouped by what they work on: the
    // rows, the list (its file, the register), the run, its report. On a small
    // screen or with a large scale factor the column scrolls, and the focus brings
    // its button into view.
    auto* buttonPanel = new QWidget;
    buttonPanel->setObjectName(QStringLiteral("pnlSiteButtons"));
    auto* right = new QVBoxLayout(buttonPanel);
    right->setContentsMargins(0, 0, 0, 0);
    // The same groups drive the layout here and the tab order below, so a button added to a group
    // lands in both places.
    const QList<QList<QPushButton*>> groups = {
        {btnAdd, btnRemove, btnConfiguration, btnShownConfiguration},
        {btnOpenList, btnSaveList, btnLoadFromRegister, btnSaveToRegister},
        {btnReadAll, btnWriteAll, btnStop, btnRetryFailed},
        {btnSaveReport, btnOpenReport}};
    for (const QList<QPushButton*>& group : groups) {
        for (QPushButton* button : group)
            right->addWidget(button);
        // A gap follows every group, the last one included, before the stretch that pushes Close
        // to the bottom.
        right->addSpacing(12);
    }
    right->addStretch(1);
    right->addWidget(btnClose);

    scrButtons = new QScrollArea(this);
    scrButtons->setObjectName(QStringLiteral("scrSiteButtons"));
    scrButtons->setFrameShape(QFrame::NoFrame);
    scrButtons->setWidgetResizable(true);
    // The scroll area takes no focus, so Tab goes straight from the table to the first button.
    scrButtons->setFocusPolicy(Qt::NoFocus);
    scrButtons->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrButtons->setWidget(buttonPanel);
    ScrollFocusIntoView(scrButtons, 0);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addWidget(scrButtons);

    // The tab order runs from the table through each button in group order, with Close last.
    QWidget* previous = tblSite;
    for (const QList<QPushButton*>& group : groups) {
        for (QPushButton* button : group) {
            setTabOrder(previous, button);
            previous = button;
        }
    }
    setTabOrder(previous, btnClose);

    // Close goes through reject, which does nothing while a run goes on.
    connect(btnClose, &QPushButton::clicked, this, &TfrmSite::reject);
    connect(tblSite, &QTableWidget::itemSelectionChanged, this, &TfrmSite::showChosenRowMessage);
    // setItem in ShowRow also emits itemChanged; while filling_ is above zero those calls are
    // ignored, so only the user's edits of a location are reported, trimmed.
    connect(tblSite, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
        if (filling_ == 0 && item->column() == ColLocation)
            emit locationEdited(item->row(), item->text().trimmed());
    });
    // The table starts empty, so every button that needs rows starts disabled.
    SetRunning(false);
    SetAvailable(false, false, false);
}

// Called from ApplyTexts and, in SiteCommands, from each progress reset; during a run the bars
// take the current detector and phase texts as their names instead.
void TfrmSite::NameIdleProgress(const ListIni& language) {
    pbSite->setAccessibleName(language.LookupText(Section, QStringLiteral("LABEL-SITE_PROGRESS")));
    pbDetector->setAccessibleName(language.LookupText(Section, QStringLiteral("LABEL-DETECTOR_PROGRESS")));
}

void TfrmSite::ApplyTexts(const ListIni& language) {
    const auto text = [&language](const char* key) {
        return language.LookupText(Section, QString::fromLatin1(key));
    };
    lblDetectors->setText(text("LABEL-DETECTORS"));
    // A table takes no name from the label whose buddy it is.
    tblSite->setAccessibleName(AccessibleName(lblDetectors->text()));
    NameIdleProgress(language);
    // The labels must follow the order of the Column enum, which sets where each cell goes.
    tblSite->setHorizontalHeaderLabels({text("LABEL-SERIAL_NUMBER"), text("LABEL-LOCATION"),
                                        text("LABEL-CONFIGURATION"), text("LABEL-PRODUCT_TYPE"),
                                        text("LABEL-FIRMWARE"), text("LABEL-RESULT"), text("LABEL-TIME"),
                                        text("LABEL-HISTORY_ENTRY")});
    btnAdd->setText(text("BUTTON-ADD"));
    btnRemove->setText(text("BUTTON-REMOVE"));
    btnConfiguration->setText(text("BUTTON-CONFIGURATION"));
    btnShownConfiguration->setText(text("BUTTON-SHOWN_CONFIGURATION"));
    btnOpenList->setText(text("BUTTON-OPEN_LIST"));
    btnSaveList->setText(text("BUTTON-SAVE_LIST"));
    btnLoadFromRegister->setText(text("BUTTON-LOAD_FROM_REGISTER"));
    btnSaveToRegister->setText(text("BUTTON-SAVE_TO_REGISTER"));
    btnReadAll->setText(text("BUTTON-READ_ALL"));
    btnWriteAll->setText(text("BUTTON-WRITE_ALL"));
    btnStop->setText(text("BUTTON-STOP"));
    btnRetryFailed->setText(text("BUTTON-RETRY_FAILED"));
    btnSaveReport->setText(text("BUTTON-SAVE_REPORT"));
    btnOpenReport->setText(text("BUTTON-OPEN_REPORT"));
    // Close takes its text from the shared COMMON section rather than the site section.
    btnClose->setText(language.LookupText(QStringLiteral("COMMON"), QStringLiteral("BUTTON-CLOSE")));
    // Shown in the configuration column of a row whose configuration path is empty.
    shownConfiguration_ = text("TEXT-SHOWN_CONFIGURATION");
    // The column as wide as its widest text, with room for the scroll bar it may need.
    scrButtons->setFixedWidth(scrButtons->widget()->sizeHint().width() +
                              style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scrButtons));
}

// The current row is read before the row count changes. qBound keeps it in range: with current row
// 5 and 3 rows left, row 2 is chosen; with no current row (-1), row 0 is chosen. filling_ stays
// raised across every ShowRow, so each row skips its own column resizing, and all columns are
// sized once at the end.
void TfrmSite::ShowRows(const QList<SiteRow>& rows, const ListIni& language) {
    const int chosen = tblSite->currentRow();
    ++filling_;
    tblSite->setRowCount(int(rows.size()));
    // messages_ follows the row count, so that index i always holds row i's message.
    messages_.resize(rows.size());
    for (int i = 0; i < rows.size(); ++i)
        ShowRow(i, rows.at(i), language);
    --filling_;
    tblSite->resizeColumnsToContents();
    // With no rows nothing is chosen, and the message line is cleared because there is no current
    // row.
    if (!rows.isEmpty())
        ChooseRow(qBound(0, chosen, int(rows.size()) - 1));
    showChosenRowMessage();
}

// Called many times by ShowRows, and alone for each detector that a run finishes; in the second
// case filling_ returns to zero here, and the result columns are resized.
void TfrmSite::ShowRow(int index, const SiteRow& row, const ListIni& language) {
    ++filling_;
    const SiteRowResult& result = row.result;
    const bool ran = result.state != SiteRowState::NotRun;
    const QString entry = QDir::toNativeSeparators(result.historyEntry);
    const QString configuration = QDir::toNativeSeparators(row.configuration);
    tblSite->setItem(index, ColSerial, cell(row.serial));
    tblSite->setItem(index, ColLocation, cell(row.location, QString(), true));
    tblSite->setItem(
        index, ColConfiguration,
        cell(row.configuration.isEmpty() ? shownConfiguration_ : QFileInfo(row.configuration).fileName(),
             configuration));
    tblSite->setItem(index, ColProductType, cell(SiteProductTypeText(result.productType)));
    tblSite->setItem(index, ColFirmware, cell(result.firmware));
    const QString message = SiteResultMessage(result, language);
    // A row of the last run that it did not reach says so; a row no run took yet is blank.
    QTableWidgetItem* resultCell =
        cell(ran || result.inLastRun ? SiteResultText(result).text(language) : QString(), message);
    colourResult(resultCell, result.state);
    tblSite->setItem(index, ColResult, resultCell);
    tblSite->setItem(index, ColTime,
                     cell(result.time.isValid() ? result.time.toString(TimeFormat) : QString()));
    // The file name in the cell, the full native path as its tooltip.
    tblSite->setItem(index, ColHistoryEntry, cell(QFileInfo(result.historyEntry).fileName(), entry));
    // messages_ is sized only by ShowRows, so a row index beyond it keeps no message.
    if (index < messages_.size())
        messages_[index] = message;
    --filling_;
    // The cells a run fills grow their columns as results come in.
    if (filling_ == 0)
        for (const int column : {ColProductType, ColFirmware, ColResult, ColTime, ColHistoryEntry})
            tblSite->resizeColumnToContents(column);
    // During a run the current row is the detector being worked on, so its result appears at once
    // in the message line.
    if (index == tblSite->currentRow())
        showChosenRowMessage();
}

// selectedRows lists each fully selected row; whole-row selection makes that every selected row.
// They are sorted in ascending order so that callers can remove rows from the end first.
QList<int> TfrmSite::SelectedRows() const {
    QList<int> rows;
    for (const QModelIndex& index : tblSite->selectionModel()->selectedRows())
        rows.append(index.row());
    std::sort(rows.begin(), rows.end());
    return rows;
}

// An index outside the table, such as -1 for a problem tied to no row, is ignored.
void TfrmSite::ChooseRow(int index) {
    if (index < 0 || index >= tblSite->rowCount())
        return;
    tblSite->setCurrentCell(index, ColSerial);
    tblSite->scrollToItem(tblSite->item(index, ColSerial));
}

// No current row, or one past the messages kept, gives an empty message line.
void TfrmSite::showChosenRowMessage() {
    const int row = tblSite->currentRow();
    lblMessage->setText(row >= 0 && row < messages_.size() ? messages_.at(row) : QString());
}

// Every control is enabled again when a run ends, so SetAvailable has to follow to disable those
// with nothing to work on. Editing of locations is switched off while a run goes on.
void TfrmSite::SetRunning(bool running) {
    running_ = running;
    for (QWidget* control :
         QList<QWidget*>{btnAdd, btnRemove, btnConfiguration, btnShownConfiguration, btnOpenList, btnSaveList,
                         btnLoadFromRegister, btnSaveToRegister, btnReadAll, btnWriteAll, btnRetryFailed,
                         btnSaveReport, btnOpenReport, btnClose})
        control->setEnabled(!running);
    tblSite->setEditTriggers(running ? QAbstractItemView::NoEditTriggers
                                     : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                           QAbstractItemView::AnyKeyPressed);
    btnStop->setEnabled(running);
    // Stop has the focus while it is the one thing to press; afterwards the table.
    if (running)
        btnStop->setFocus(Qt::OtherFocusReason);
    else if (btnStop->hasFocus())
        tblSite->setFocus(Qt::OtherFocusReason);
}

// The row count comes from the table, so this must follow ShowRows. For example, retry true with
// zero rows still leaves Retry failed disabled. Add, Open list, Load from register and Close
// depend only on whether a run goes on.
void TfrmSite::SetAvailable(bool retry, bool saveReport, bool openReport) {
    const bool rows = tblSite->rowCount() > 0;
    btnRetryFailed->setEnabled(!running_ && retry && rows);
    btnSaveReport->setEnabled(!running_ && saveReport);
    btnOpenReport->setEnabled(!running_ && openReport);
    for (QPushButton* button : {btnRemove, btnConfiguration, btnShownConfiguration})
        button->setEnabled(!running_ && rows);
    btnReadAll->setEnabled(!running_ && rows);
    btnWriteAll->setEnabled(!running_ && rows);
    btnSaveList->setEnabled(!running_ && rows);
    btnSaveToRegister->setEnabled(!running_ && rows);
}

void TfrmSite::reject() {
    // A run goes on to its end: Escape and Close wait for it.
    if (running_)
        return;
    QDialog::reject();
}

// The window's own close button and the system close are ignored during a run, just as Escape and
// Close are.
void TfrmSite::closeEvent(QCloseEvent* event) {
    if (running_) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TfrmSite::PrepareModal() {
    // Sets the focus to the table on each showing.
    tblSite->setFocus(Qt::OtherFocusReason);
}
