#pragma once

#include "Progdata.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryFile>

// Files that are only ever added, never replaced (the history's entries, the
// reports of a site run): the bytes are written whole into a temporary file in
// the target folder first, then the file takes a name only when that name is
// free. Several programs may add files to one folder at once; a name goes to
// exactly one of them, and nobody ever sees part of a file under its name.
class NewFile {
public:
    // The file will hold `bytes`; `readOnly` makes it read-only before it is named.
    NewFile(const QString& folder, const QByteArray& bytes, bool readOnly);

    // Writes the bytes to the disk; false (with the system's reason) when they
    // could not all be written.
    bool prepare(FileProblem* problem = nullptr);

    enum class Claim { Taken, NotFree, Failed };
    // Gives the prepared file the name `path` (in the folder) unless a file, or a
    // link that points nowhere, has it already.
    Claim claim(const QString& path, FileProblem* problem = nullptr);

    // A name already used, also by a link that points nowhere.
    static bool isTaken(const QString& path);

private:
    QString folder_;
    QByteArray bytes_;
    bool readOnly_;
    QTemporaryFile written_;
    bool links_ = true;
};

// Makes the folder and the missing folders above it, so that a refusal tells the
// system's own reason ("Permission denied" for a folder that may not be written,
// "Not a directory" for a file in the way) rather than the missing folder's.
bool MakeFolder(const QString& path, FileProblem* problem = nullptr);
