#include "ConfigHistory.h"

#include "comm/SerialNumber.h"
#include "params/ParamCodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <algorithm>
#include <cerrno>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

const QString StampFormat = QStringLiteral("yyyyMMdd-HHmmss");
const QString Suffix = QStringLiteral(".pir");
// More entries in one second than this would mean a runaway caller, not a technician.
constexpr int MaxEntriesPerSecond = 1000;

// A name already used, also by a link that points nowhere.
bool isTaken(const QString& path) {
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

bool newerFirst(const HistoryEntry& a, const HistoryEntry& b) {
    if (a.time != b.time)
        return a.time > b.time;
    return a.sequence > b.sequence;
}

// Tells the system's reason in `problem`; returns false for the caller to pass on.
bool systemProblem(FileProblem* problem, const QString& reason) {
    if (problem)
        *problem = {FileProblem::Kind::System, reason, 0};
    return false;
}

// Makes the folder and the missing folders above it one by one, so that a refusal
// tells the system's own reason ("Permission denied" for a read-only history, "Not
// a directory" for a file in the way) rather than the missing folder's.
bool makeFolder(const QString& path, FileProblem* problem) {
    const QFileInfo info(path);
    if (info.isDir())
        return true;
#ifdef Q_OS_UNIX
    const QString parent = info.absolutePath();
    if (parent != info.absoluteFilePath() && !makeFolder(parent, problem))
        return false;
    if (::mkdir(QFile::encodeName(info.absoluteFilePath()).constData(), 0777) == 0)
        return true;
    const int error = errno;
    // Something else than a folder in its place is one of the folders of the path
    // not being a folder.
    if (error == EEXIST)
        return QFileInfo(path).isDir() || systemProblem(problem, qt_error_string(ENOTDIR));
    return systemProblem(problem, qt_error_string(error));
#else
    if (QDir().mkpath(path))
        return true;
    return systemProblem(problem, QStringLiteral("The folder could not be made."));
#endif
}

// Gives the finished file `source` the name `target` unless a file (or a link that
// points nowhere) has that name: a hard link never replaces anything, so two
// programs that pick the same name in the same moment cannot both have it.
// Returns 1 when the name was taken, 0 when it was not free, -1 when the file
// system makes no links (some removable and network drives).
int claimByLink([[maybe_unused]] const QString& source, [[maybe_unused]] const QString& target) {
#ifdef Q_OS_UNIX
    if (::link(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) == 0)
        return 1;
    return errno == EEXIST ? 0 : -1;
#else
    return -1;
#endif
}

// Where links cannot be made: the name is created only when it does not exist yet,
// then filled. Returns 1 when the entry was written, 0 when the name was not free,
// -1 when it could not be written (a half-written file does not stay).
int claimByCreating(const QString& target, const quint8* image, FileProblem* problem) {
    QFile file(target);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) {
        if (QFileInfo(target).exists() || QFileInfo(target).isSymLink())
            return 0;
        systemProblem(problem, file.errorString());
        return -1;
    }
    if (!ProgData::WriteBytes(file, image, ProgData::ImageSize, problem)) {
        file.close();
        file.remove();
        return -1;
    }
    file.close();
    return 1;
}

constexpr QFileDevice::Permissions ReadOnly = QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;

// Writes the image into a new temporary file, on the disk and read-only.
bool writeWhole(QTemporaryFile& file, const quint8* image, FileProblem* problem) {
    if (!file.open())
        return systemProblem(problem, file.errorString());
    if (!ProgData::WriteBytes(file, image, ProgData::ImageSize, problem))
        return false;
    if (!file.flush())
        return systemProblem(problem, file.errorString());
#ifdef Q_OS_UNIX
    if (::fsync(int(file.handle())) != 0)
        return systemProblem(problem, qt_error_string(errno));
#endif
    file.setPermissions(ReadOnly);
    return true;
}

} // namespace

QString ConfigHistory::folderIn(const QString& configFolder, bool training) {
    const QDir folder(configFolder);
    return training ? folder.filePath(QStringLiteral("Training/History"))
                    : folder.filePath(QStringLiteral("History"));
}

QDateTime ConfigHistory::now() const {
    return clock_ ? clock_() : QDateTime::currentDateTime();
}

ConfigHistory::ConfigHistory(const QString& folder, Clock clock)
    : folder_(QDir::cleanPath(folder)), clock_(std::move(clock)) {
}

QString ConfigHistory::kindToken(HistoryKind kind) {
    return kind == HistoryKind::Read ? QStringLiteral("read") : QStringLiteral("before-write");
}

QString ConfigHistory::entryFileName(const QDateTime& time, HistoryKind kind, int sequence) {
    QString name = time.toString(StampFormat) + u'-' + kindToken(kind);
    if (sequence > 1)
        name += u'-' + QString::number(sequence);
    return name + Suffix;
}

std::optional<HistoryEntry> ConfigHistory::parseEntryFileName(const QString& fileName) {
    static const QRegularExpression pattern(
        QStringLiteral("^(\\d{8}-\\d{6})-(read|before-write)(?:-([1-9]\\d{0,5}))?\\.pir$"));
    const QRegularExpressionMatch match = pattern.match(fileName);
    if (!match.hasMatch())
        return std::nullopt;
    HistoryEntry entry;
    entry.time = QDateTime::fromString(match.captured(1), StampFormat);
    if (!entry.time.isValid())
        return std::nullopt;
    entry.kind = match.captured(2) == QLatin1String("read") ? HistoryKind::Read : HistoryKind::BeforeWrite;
    entry.sequence = match.hasCaptured(3) ? match.captured(3).toInt() : 1;
    return entry;
}

QString ConfigHistory::folderName(const QString& serial) {
    QString name;
    for (const QChar c : serial)
        name += (c.isLetterOrNumber() && c.unicode() < 0x80) ? c : u'_';
    return name.isEmpty() ? QStringLiteral("_") : name;
}

QString ConfigHistory::save(const QString& serial, HistoryKind kind, const quint8* image,
                            FileProblem* problem) const {
    const QString detectorFolder = folder_ + u'/' + folderName(serial);
    if (!makeFolder(detectorFolder, problem))
        return QString();
    const QDateTime time = now();

    // The entry is written whole, and made read-only, before it takes its name, so
    // that no one ever sees a part of it under an entry's name.
    QTemporaryFile written(detectorFolder + QStringLiteral("/.entry-XXXXXX"));
    if (!writeWhole(written, image, problem))
        return QString();

    bool links = true;
    // The sequence number counts entries of either kind, so the names of one
    // second still tell their order.
    for (int sequence = 1; sequence <= MaxEntriesPerSecond; ++sequence) {
        const QString read = detectorFolder + u'/' + entryFileName(time, HistoryKind::Read, sequence);
        const QString beforeWrite =
            detectorFolder + u'/' + entryFileName(time, HistoryKind::BeforeWrite, sequence);
        if (isTaken(read) || isTaken(beforeWrite))
            continue;
        const QString path = kind == HistoryKind::Read ? read : beforeWrite;
        int claimed = links ? claimByLink(written.fileName(), path) : -1;
        if (claimed < 0) {
            links = false;
            claimed = claimByCreating(path, image, problem);
            if (claimed < 0)
                return QString();
            if (claimed > 0)
                QFile::setPermissions(path, ReadOnly);
        }
        if (claimed > 0)
            return path;
    }
    if (problem)
        *problem = {FileProblem::Kind::TooManyInOneSecond, {}, 0};
    return QString();
}

QList<HistoryEntry> ConfigHistory::entries(const QString& serial) const {
    QList<HistoryEntry> list;
    const QDir dir(folder_ + u'/' + folderName(serial));
    for (const QFileInfo& file : dir.entryInfoList({QStringLiteral("*") + Suffix}, QDir::Files)) {
        if (auto entry = parseEntryFileName(file.fileName())) {
            entry->path = file.absoluteFilePath();
            list.append(*entry);
        }
    }
    std::sort(list.begin(), list.end(), newerFirst);
    return list;
}

QString ConfigHistory::detectorFolder(const QString& serial) const {
    const QString named = folderName(serial);
    if (!entries(named).isEmpty())
        return named;
    const quint32 addressed = SerialFromEntry(serial);
    if (addressed == 0)
        return QString();
    QStringList matching;
    for (const QString& folder : QDir(folder_).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (SerialFromEntry(folder) == addressed && !entries(folder).isEmpty())
            matching.append(folder);
    }
    return matching.size() == 1 ? matching.first() : QString();
}

std::optional<HistoryEntry> ConfigHistory::freshRead(const QString& serial, int maxAgeSeconds) const {
    const QString folder = detectorFolder(serial);
    if (folder.isEmpty())
        return std::nullopt;
    const QList<HistoryEntry> kept = entries(folder);
    if (kept.isEmpty() || kept.first().kind != HistoryKind::Read)
        return std::nullopt;
    // An entry from the future (a clock set back since) tells nothing of its age.
    const qint64 age = kept.first().time.secsTo(now());
    if (age < 0 || age >= maxAgeSeconds)
        return std::nullopt;
    return kept.first();
}

QList<HistoryDetector> ConfigHistory::detectors() const {
    QList<HistoryDetector> list;
    const QDir dir(folder_);
    for (const QString& serial : dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QList<HistoryEntry> kept = entries(serial);
        if (!kept.isEmpty())
            list.append({serial, kept.first().time, int(kept.size())});
    }
    std::stable_sort(list.begin(), list.end(), [](const HistoryDetector& a, const HistoryDetector& b) {
        return a.lastEntry > b.lastEntry;
    });
    return list;
}

QString HistorySerial(const quint8* image, const QString& typedEntry) {
    const QString serial = SerialNumberText(image);
    return serial.isEmpty() ? typedEntry : serial;
}
