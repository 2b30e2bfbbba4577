#pragma once

#include "config/Progdata.h"
#include "params/ConfigCompare.h"

#include <QMap>
#include <QString>
#include <array>
#include <optional>

class ConfigDocument;
class FileCommands;
class TfrmCompare;
class WindowMessages;

// File > Compare with file...: another configuration is decoded beside the one
// shown, without changing it; the differing controls are marked and listed. The
// comparison lasts until another configuration is loaded, new or read: every edit
// meanwhile compares again, so the marks and the count stay true.
class CompareCommands {
public:
    // What the comparison asks of the window: which controls it shows, and the
    // painting of the marks.
    class Window {
    public:
        virtual bool IsControlShown(const QString& name) const = 0;
        // The control's mark or its tool tip changed.
        virtual void ShowCompareMark(Ctl id, const QString& tip) = 0;
        // Shows the mark's colours on the tab of every page with marked controls.
        virtual void ShowMarkedPages() = 0;
        // Shows the control's page, scrolled to it, with the focus on it.
        virtual void GoToControl(const QString& name) = 0;
        // A label and its value as assistive technology is told them.
        virtual QString LabelledValue(const QString& label, const QString& value) const = 0;

    protected:
        ~Window() = default;
    };

    CompareCommands(ConfigDocument& document, WindowMessages& messages, FileCommands& files, Window& window);

    // File > Compare with file...
    void CompareWithFile();
    // Compares the configuration shown with another, named `name` (Compare with
    // file, and a configuration of the register).
    void CompareWithConfiguration(const QString& name, const quint8* image);
    // Marks the differing controls, each with the other value as its tool tip; the
    // marks of controls not among them go.
    void MarkDifferences(const ConfigComparison& comparison, const QString& otherName);
    // Ends the comparison: no marks, and edits no longer compare.
    void Clear();
    // Compares again after an edit: the marks and the count of differences follow.
    void Update();

    bool IsMarked(Ctl id) const { return marks_.contains(id); }
    // The marked controls and their tool tips.
    const QMap<Ctl, QString>& Marks() const { return marks_; }
    // The compare window: made at its first use, a child of the main window.
    TfrmCompare& CompareWindow();

private:
    // The file compared with, kept while the comparison lasts.
    struct Other {
        QString name;
        std::array<quint8, ProgData::ImageSize> image{};
    };
    // The differences in the rows this view shows, and how many more lie in hidden rows.
    struct ShownComparison {
        ConfigComparison shown;
        int hidden = 0;
        int count() const { return int(shown.parameters.size() + shown.bytes.size()) + hidden; }
    };
    ShownComparison CompareWithOther() const;
    QString Text(const char* key, const QStringList& values = {}) const;

    ConfigDocument& document_;
    WindowMessages& messages_;
    FileCommands& files_;
    Window& window_;
    QMap<Ctl, QString> marks_;
    std::optional<Other> other_;
    QString status_; // the count of differences as the status bar last showed it
    TfrmCompare* compareWindow_ = nullptr;
};
