#pragma once

#include "FileProblem.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// The bytes of a file written whole to the disk before the file has its name, in
// the folder that will hold it. Where the file system allows, the file has no name
// at all until it gets its own, so that a process killed in between leaves nothing
// behind; elsewhere it has a temporary name (TemporaryFilePattern), which
// RemoveStaleTemporaryFiles clears away later. The file is made as any other file
// the program makes: readable and writable as the user's umask allows.
class PreparedFile {
public:
    explicit PreparedFile(const QString& folder);
    ~PreparedFile();
    PreparedFile(const PreparedFile&) = delete;
    PreparedFile& operator=(const PreparedFile&) = delete;

    // Writes the bytes and waits for the disk to hold them; false (with the system's
    // reason) when they could not all be written.
    bool write(const QByteArray& bytes, FileProblem* problem = nullptr);
    // Takes the permissions of an existing file (a file replaced keeps its own), or
    // loses every write permission (a file only ever added that nobody is to change).
    bool keepPermissionsOf(const QString& path, FileProblem* problem = nullptr);
    bool makeReadOnly(FileProblem* problem = nullptr);

    enum class Claim { Taken, NotFree, Failed };
    // Gives the file the name `path` (in its folder) unless a file, or a link that
    // points nowhere, has it already: two processes that pick one name in the same
    // moment cannot both have it.
    Claim claim(const QString& path, FileProblem* problem = nullptr);
    // Gives the file the name `path`, in the place of the file there.
    bool replace(const QString& path, FileProblem* problem = nullptr);

    // Whether the file was made without a name (for tests: both ways must work).
    bool unnamed() const { return unnamed_; }
    // Makes the next files with a temporary name, as on a file system that cannot
    // make them without (for tests).
    static void setUnnamedFilesAllowed(bool allowed);

private:
    bool open(FileProblem* problem);

    QString folder_;
    QByteArray bytes_;
    int fd_ = -1;
    bool unnamed_ = false;
    QString temporaryPath_; // the temporary name, while it has one
};

// Files that are only ever added, never replaced (the history's entries, the
// reports of a site run): the bytes are written whole first, then the file takes a
// name only when that name is free. Several programs may add files to one folder
// at once; a name goes to exactly one of them, and nobody ever sees part of a file
// under its name.
class NewFile {
public:
    // The file will hold `bytes`; `readOnly` makes it read-only before it is named.
    NewFile(const QString& folder, const QByteArray& bytes, bool readOnly);

    // Writes the bytes to the disk; false (with the system's reason) when they
    // could not all be written.
    bool prepare(FileProblem* problem = nullptr);

    using Claim = PreparedFile::Claim;
    // Gives the prepared file the name `path` (in the folder) unless a file, or a
    // link that points nowhere, has it already.
    Claim claim(const QString& path, FileProblem* problem = nullptr);

    // A name already used, also by a link that points nowhere.
    static bool isTaken(const QString& path);

private:
    QByteArray bytes_;
    bool readOnly_;
    PreparedFile file_;
};

// The names one try of AddNewFiles gives its files: `names` one per file, in the
// order the files take them, and `alsoFree`, names no file takes that must be free
// as well (an entry of another kind in the same place of an order).
struct NewFileNames {
    QStringList names;
    QStringList alsoFree;
};

// Adds files that are only ever added under the first free names, as NewFile
// does for one: makes the folder when missing, writes every file's bytes whole,
// then tries the names `namesOf(n)` gives for n = 1, 2, ... maxTries. A try whose
// names are not all free is passed over; its files take their names one after
// the other, and when a later one was taken meanwhile the names already given are
// given up and the next try follows, so that nobody finds part of the set. Returns
// the names the files took, or nothing with the reason (TooManyInOneSecond when
// every try was taken).
std::optional<QStringList> AddNewFiles(const QString& folder, const QList<QByteArray>& contents,
                                       bool readOnly, int maxTries,
                                       const std::function<NewFileNames(int)>& namesOf,
                                       FileProblem* problem = nullptr);

// The time in the names of files only ever added (history entries, reports), so that
// their names sort by time.
constexpr char NewFileTimeFormat[] = "yyyyMMdd-HHmmss";

// Replaces the file at `path` by `bytes` whole or not at all: the new bytes are
// written beside it and take its place only when every one was written. A link
// is followed, so that the file it points to is replaced and the link stays; a
// file replaced keeps its permissions, a new one gets the user's umask.
bool ReplaceFile(const QString& path, const QByteArray& bytes, FileProblem* problem = nullptr);

// The names of the temporary files the program makes in a folder while it writes
// a file there.
extern const QString TemporaryFilePattern;
// How long a temporary file may stay before it is taken for one left by a process
// that ended without removing it: far longer than writing any file of the program's takes.
constexpr int StaleTemporaryFileSeconds = 15 * 60;

// Removes from `folder` the temporary files (TemporaryFilePattern, and the names
// in `olderPatterns` that earlier versions used) that were last changed more than
// StaleTemporaryFileSeconds ago and belong to this user. Only regular files and
// links are removed, never a folder; what is not ours stays.
void RemoveStaleTemporaryFiles(const QString& folder, const QStringList& olderPatterns = {});

// Makes the folder and the missing folders above it, so that a refusal tells the
// system's own reason ("Permission denied" for a folder that may not be written,
// "Not a directory" for a file in the way) rather than the missing folder's.
bool MakeFolder(const QString& path, FileProblem* problem = nullptr);
