#pragma once

#include <QDialog>
#include <QList>
#include <QStringList>
#include <functional>

class QLabel;
class QPushButton;
class QTreeWidget;

// The differences between the configuration shown and another file: one row per
// parameter (its label, the value shown, the other file's value), then the bytes
// no parameter shows. The main window fills it; the marks on its controls stay
// after the list is closed.
class TfrmCompare : public QDialog {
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
    };
    // `headers`: the three column titles.
    void Fill(const QString& title, const QString& summary, const QStringList& headers,
              const QList<Row>& rows, const QString& closeText);

    // Shows the window modally and returns its result. With a hook set, the hook
    // stands in for the user (tests), as in the select-device dialog.
    int ShowModal();
    using ModalHook = std::function<int(TfrmCompare&)>;
    void setModalHook(ModalHook hook) { modalHook_ = std::move(hook); }

private:
    ModalHook modalHook_;
};
