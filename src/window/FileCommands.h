#pragma once

#include "startup/DetvikSettings.h"
#include "window/ConfigDocument.h"

#include <QString>
#include <QStringList>

class FileProblem;
class WindowMessages;
struct FileDialogRequest;

// The File menu's configuration commands (New, Open, Save, Save as, Change
// default configuration), the question before the window closes, and files
// dropped on it or named on its command line.
//
// Every load reads the file into a buffer of its own first, so a failed read never
// touches the image. Saving never loses work: the snapshot follows a completed
// write only, and a save question answered Yes whose save does not happen stops
// the command that asked.
class FileCommands {
public:
    // What the file commands ask of the window beyond its messages.
    class Window {
    public:
        virtual void UpdateCaption() = 0;
        // A configuration loaded ends a comparison.
        virtual void ClearCompareMarks() = 0;
        // Whether a file is an entry of the configuration history, never saved over.
        virtual bool IsHistoryEntry(const QString& path) const = 0;
        // Shows the range message of an edit whose text may not be stored, with the
        // edit brought into view and given the focus.
        virtual void ShowRefusedEntry(Ctl id) = 0;
        virtual bool WriteSetting(DetvikSettings::Key key, const QString& value) = 0;

    protected:
        ~Window() = default;
    };

    FileCommands(ConfigDocument& document, WindowMessages& messages, Window& window);

    // The folder the file choosers start in, and the default configuration New loads.
    const QString& OpenSaveDirectory() const { return openSaveDirectory_; }
    void SetOpenSaveDirectory(const QString& folder) { openSaveDirectory_ = folder; }
    const QString& DefaultConfigPath() const { return defaultConfigPath_; }
    // The default configuration in the configuration folder, put there from the
    // shipped one at the first start.
    void ResetDefaultConfig(const QString& configFolder, const QStringList& shippedFolders);

    void New();
    // New as the last step of the first show: a missing default file is passed over.
    void NewAtStartUp();
    void Open();
    bool Save();
    // Save as; true when the configuration was written.
    bool SaveAs();
    void ChangeDefaultConfig();
    // The question before the window closes; true when it may close.
    bool SettledBeforeClose();

    // Loads a file as File Open does, with its messages, caption and the
    // active-mode handlers; false when the file could not be read.
    bool OpenConfigFile(const QString& path);
    // Reads a file into the image and shows it; false when the read failed.
    bool LoadConfigFile(const QString& path, bool repaintBeforeDecoding = false);
    void HandleDroppedFiles(const QStringList& paths);
    // The files named on the command line: one, opened as File Open opens it.
    void OpenStartFiles(const QStringList& paths);

    // Offers unsaved changes for saving before the configuration is replaced;
    // false when the command must not go on.
    bool UnsavedChangesSettled();
    // Whether every edit holds a text its key filter lets in. When one does not,
    // its range message is shown and the edit brought into view: such a text is
    // never encoded.
    bool EntriesAccepted();
    // The message of a configuration file that could not be read: the file and why.
    void ShowLoadFailure(const QString& path, const FileProblem& problem);
    // A file chooser for configuration files, titled by `titleKey` of section FILE.
    FileDialogRequest FileDialog(const char* titleKey) const;
    // The file a name chosen in a file dialog means, as File Open finds it: the file
    // itself, or for a name without a suffix the .pir file of that name; empty when
    // neither exists.
    static QString ChosenConfigFile(const QString& chosen);

private:
    void NewFrom(bool atStartUp);
    bool OfferToSave(const char* questionKey);
    QString ChooseSaveTarget();
    void ShowLongFileMessage(const QString& path);
    void WriteOpenSaveDirectory();
    void ShowDecodeReport(int result, const quint8* image);
    void ReportDecodeResult(int result, const quint8* image, const QString& fileName);
    void ReportConversionResult(int result);
    bool ReadIntoImage(const QString& path, FileProblem* problem = nullptr);
    void ShowSaveFailure(const QString& path, const FileProblem& problem);
    void ShowFileProblem(const char* messageKey, const QString& path, const FileProblem& problem);
    QString FileText(const char* key, const QStringList& values = {}) const;

    ConfigDocument& document_;
    WindowMessages& messages_;
    Window& window_;
    QString openSaveDirectory_;
    QString defaultConfigPath_;
};
