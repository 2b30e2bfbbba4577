#pragma once

#include <functional>

#include "dialogs/ModalDialog.h"

#include <QList>
#include <QStringList>

class QLabel;
class QPushButton;
class QTreeWidget;

// The differences between the configuration shown and another file: one row per
// parameter (its label, the value shown, the other file's value), then the bytes
// no parameter shows. The main window fills it; the marks on its controls stay
// after the list is closed. Enter (or a double-click) on a parameter's row closes
// the list with that parameter's control chosen: the main window takes the focus
// there, on its page.
class TfrmCompare : public ModalDialog<TfrmCompare> {
    Q_OBJECT
public:
    explicit TfrmCompare(QWidget* parent = nullptr);

    QLabel* lblSummary = nullptr;
    QTreeWidget* lvDifferences = nullptr;
    QPushButton* btnClose = nullptr;

    struct Row {
        QString label;
        QString value;
        QString otherValue;
        QString control; // the objectName of the control that shows it; empty for a byte
    };
    // `headers`: the three column titles. `labelled` joins a column's title and a
    // value as a screen reader tells a value cell, so that it says whose value it is.
    void Fill(const QString& title, const QString& summary, const QStringList& headers,
              const QList<Row>& rows, const QString& closeText,
              const std::function<QString(const QString& label, const QString& value)>& labelled);

    // The control of the row chosen with Enter; empty when the list was closed otherwise.
    QString ChosenControl() const { return chosenControl_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Every showing starts on the list with no row chosen yet.
    void PrepareModal() override;

private:
    // Closes the list with the control of the current row chosen; false for a row without one.
    bool goToCurrentRow();

    QString chosenControl_;
};
