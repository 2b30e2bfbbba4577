#pragma once

#include "FileProblem.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QtGlobal>

class QIODevice;

// The program's file primitives: only regular files are read and written, a
// file is replaced whole or not at all, and a failure tells why in `problem` when
// one is given. They take any buffer: the bytes of a QByteArray as they are, or
// the bytes at `buffer` (a configuration image).

// Replaces the file atomically: the bytes go to a new file beside it, which
// takes its place only when every byte was written, so a failed write leaves
// the old file as it was. A target that exists and is not a regular file (after
// following symbolic links) or may not be written is refused.
bool WriteFileBytes(const QString& path, QByteArrayView bytes, FileProblem* problem = nullptr);
bool WriteFileBytes(const QString& path, const quint8* buffer, qint64 size, FileProblem* problem = nullptr);
// The first `size` bytes of a regular file; a shorter file fails as TooShort.
bool ReadFileBytes(const QString& path, quint8* buffer, qint64 size, FileProblem* problem = nullptr);
// The whole of a regular file (symbolic links followed) of at most `maxSize`
// bytes. Whatever else bears the name (a folder, a named pipe, a device) is
// refused without waiting for it, as NotRegularFile: opening a pipe would wait
// for a writer, a device may never end. A larger file is refused as TooLarge.
bool ReadRegularFile(const QString& path, qint64 maxSize, QByteArray& bytes, FileProblem* problem = nullptr);
// Reads `size` bytes from an open device, waiting for a pipe to deliver them;
// a device that ends before fails as TooShort.
bool ReadBytes(QIODevice& device, quint8* buffer, qint64 size, FileProblem* problem = nullptr);
// Writes the bytes to an open device; a device that takes fewer fails with its reason.
bool WriteBytes(QIODevice& device, QByteArrayView bytes, FileProblem* problem = nullptr);
bool WriteBytes(QIODevice& device, const quint8* buffer, qint64 size, FileProblem* problem = nullptr);
// The size of a regular file, 0 for anything else.
quint32 QueryFileSize(const QString& path);
// Whether WriteFileBytes could write the file, told before anything else is
// done for it: a regular file that may be written, or a new file in a folder
// that exists and may be written. When not, `problem` tells why.
bool CanWriteFile(const QString& path, FileProblem* problem = nullptr);
// An existing file that may not be written: no write permission for anyone (the
// read-only mark), or none for this process.
bool IsReadOnlyFile(const QString& path);
// An existing path that is no regular file once links are followed: a folder, a
// device, a named pipe or a socket. Nothing is ever written there.
bool IsSpecialFile(const QString& path);
