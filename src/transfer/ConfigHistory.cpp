#include "ConfigHistory.h"

#include "files/FileAccess.h"
#include "files/NewFile.h"
#include "params/ParamCodec.h"
#include "params/SerialNumber.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

namespace {

const QString StampFormat = QString::fromLatin1(NewFileTimeFormat);
const QString Suffix = QStringLiteral(".pir");
// More entries in one second than this would mean a runaway caller, not a technician.
constexpr int MaxEntriesPerSecond = 1000;

bool newerFirst(const HistoryEntry& a, const HistoryEntry& b) {
    if (a.time != b.time)
        return a.time > b.time;
    return a.sequence > b.sequence;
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
    switch (kind) {
    case HistoryKind::Read:
        return QStringLiteral("read");
    case HistoryKind::BeforeWrite:
        break;
    case HistoryKind::ReadBack:
        return QStringLiteral("read-back");
    }
    return QStringLiteral("before-write");
}

QString ConfigHistory::entryFileName(const QDateTime& time, HistoryKind kind, int sequence) {
    QString name = time.toString(StampFormat) + u'-' + kindToken(kind);
    if (sequence > 1)
        name += u'-' + QString::number(sequence);
    return name + Suffix;
}

std::optional<HistoryEntry> ConfigHistory::parseEntryFileName(const QString& fileName) {
    static const QRegularExpression pattern(
        QStringLiteral("^(\\d{8}-\\d{6})-(read|before-write|read-back)(?:-([1-9]\\d{0,5}))?\\.pir$"));
    const QRegularExpressionMatch match = pattern.match(fileName);
    if (!match.hasMatch())
        return std::nullopt;
    HistoryEntry entry;
    entry.time = QDateTime::fromString(match.captured(1), StampFormat);
    if (!entry.time.isValid())
        return std::nullopt;
    for (const HistoryKind kind : {HistoryKind::Read, HistoryKind::BeforeWrite, HistoryKind::ReadBack})
        if (match.captured(2) == kindToken(kind))
            entry.kind = kind;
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
    const QDateTime time = now();
    // The entry is read-only from the moment it has a name, so that neither Save nor
    // detvik-cli edit changes it in place. The sequence number counts entries of
    // either kind, so the names of one second still tell their order.
    const auto names = AddNewFiles(
        detectorFolder, {QByteArray(reinterpret_cast<const char*>(image), ProgData::ImageSize)}, true,
        MaxEntriesPerSecond,
        [&](int sequence) {
            NewFileNames names{{detectorFolder + u'/' + entryFileName(time, kind, sequence)}, {}};
            for (const HistoryKind other :
                 {HistoryKind::Read, HistoryKind::BeforeWrite, HistoryKind::ReadBack})
                if (other != kind)
                    names.alsoFree << detectorFolder + u'/' + entryFileName(time, other, sequence);
            return names;
        },
        problem);
    return names ? names->constFirst() : QString();
}

QList<HistoryEntry> ConfigHistory::entries(const QString& serial) const {
    QList<HistoryEntry> list;
    const QDir dir(folder_ + u'/' + folderName(serial));
    // Entries are regular files the program made; a link or a device under an
    // entry's name is none, whatever it points to.
    for (const QFileInfo& file :
         dir.entryInfoList({QStringLiteral("*") + Suffix}, QDir::Files | QDir::NoSymLinks)) {
        if (!file.isFile() || file.isSymLink())
            continue;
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

namespace {

// When this program last wrote to the detector of `folder`: nothing when it never
// did, an invalid time when the note cannot be read (which no read can be newer than).
std::optional<QDateTime> lastWrite(const QString& folder) {
    QFile mark(folder + u'/' + QLatin1String(ConfigHistory::WriteMarkName));
    if (!mark.exists())
        return std::nullopt;
    if (!QFileInfo(mark).isFile() || !mark.open(QIODevice::ReadOnly))
        return QDateTime();
    return QDateTime::fromString(QString::fromLatin1(mark.read(64)).trimmed(), StampFormat);
}

} // namespace

std::optional<HistoryEntry> ConfigHistory::freshRead(const QString& serial, int maxAgeSeconds) const {
    const QString folder = detectorFolder(serial);
    if (folder.isEmpty())
        return std::nullopt;
    const QList<HistoryEntry> kept = entries(folder);
    if (kept.isEmpty() || kept.first().kind != HistoryKind::Read)
        return std::nullopt;
    // Only a file the program kept itself: a link or anything else put there by
    // hand may stand for anything.
    const QFileInfo file(kept.first().path);
    if (file.isSymLink() || !file.isFile())
        return std::nullopt;
    // An entry from the future (a clock set back since) tells nothing of its age.
    const qint64 age = kept.first().time.secsTo(now());
    if (age < 0 || age >= maxAgeSeconds)
        return std::nullopt;
    // A write of the same second may have come after the read: only a read kept
    // after the last write stands for the detector.
    if (const auto written = lastWrite(folder_ + u'/' + folder);
        written && (!written->isValid() || kept.first().time <= *written))
        return std::nullopt;
    return kept.first();
}

bool ConfigHistory::markWritten(const QString& serial, FileProblem* problem) const {
    const QString named = folderName(serial);
    const quint32 addressed = SerialFromEntry(serial);
    const QByteArray stamp = now().toString(StampFormat).toLatin1() + '\n';
    bool allMarked = true;
    for (const QString& folder : QDir(folder_).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (folder != named && (addressed == 0 || SerialFromEntry(folder) != addressed))
            continue;
        const QString path = folder_ + u'/' + folder + u'/' + QLatin1String(WriteMarkName);
        if (!WriteFileBytes(path, stamp, problem))
            allMarked = false;
    }
    return allMarked;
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
