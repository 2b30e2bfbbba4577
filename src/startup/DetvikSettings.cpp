#include "DetvikSettings.h"

#include "config/Progdata.h"
#include "lang/IniText.h"

#include <QDir>
#include <QFile>

namespace {

// Settings files are a few lines; anything larger is not one.
constexpr qint64 MaxSettingsFileSize = 1024 * 1024;

bool sameName(QStringView a, QStringView b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

DetvikSettings::DetvikSettings(const QString& folder)
    : path_(QDir(folder).filePath(QLatin1String(FileName))) {
    load();
}

void DetvikSettings::load() {
    lines_.clear();
    QFile file(path_);
    if (!file.exists())
        return;
    // A file read only in part would lose the rest with the next write.
    if (!file.open(QIODevice::ReadOnly) || file.size() > MaxSettingsFileSize) {
        complete_ = false;
        return;
    }
    const QByteArray bytes = file.read(MaxSettingsFileSize);
    byteOrderMark_ = bytes.startsWith("\xEF\xBB\xBF");
    const QString text = DecodeIniText(bytes);
    if (text.contains(QLatin1String("\r\n")))
        lineEnd_ = QStringLiteral("\r\n");
    ForEachIniLine(text, [this](const IniLine&, QStringView raw) { lines_.append(raw.toString()); });
}

qsizetype DetvikSettings::lineOfKey(const QString& key) const {
    bool inSection = false;
    qsizetype found = -1;
    for (qsizetype i = 0; i < lines_.size(); ++i) {
        const IniLine line = ParseIniLine(lines_.at(i));
        if (line.kind == IniLine::Kind::Section)
            inSection = sameName(line.name, QString::fromLatin1(Section));
        else if (inSection && line.kind == IniLine::Kind::Entry && line.hasEquals && sameName(line.name, key))
            found = i;
    }
    return found;
}

QString DetvikSettings::Read(const QString& key) const {
    const qsizetype i = lineOfKey(key);
    return i < 0 ? QString() : ParseIniLine(lines_.at(i)).value.toString();
}

bool DetvikSettings::Write(const QString& key, const QString& value) {
    if (!complete_ || value.contains(u'\n') || value.contains(u'\r'))
        return false;
    QStringList lines = lines_;
    const qsizetype existing = lineOfKey(key);
    if (existing >= 0) {
        // The key keeps the spelling the file gives it.
        lines[existing] = ParseIniLine(lines.at(existing)).name.toString() + u'=' + value;
    } else {
        // After the last entry of the last "Detvik" section, or in a new section at the end.
        qsizetype insertAt = -1;
        bool inSection = false;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            const IniLine line = ParseIniLine(lines.at(i));
            if (line.kind == IniLine::Kind::Section) {
                inSection = sameName(line.name, QString::fromLatin1(Section));
                if (inSection)
                    insertAt = i + 1;
            } else if (inSection && line.kind != IniLine::Kind::Blank) {
                insertAt = i + 1;
            }
        }
        if (insertAt < 0) {
            if (!lines.isEmpty() && !lines.last().trimmed().isEmpty())
                lines.append(QString());
            lines.append(u'[' + QLatin1String(Section) + u']');
            insertAt = lines.size();
        }
        lines.insert(insertAt, key + u'=' + value);
    }

    QByteArray bytes = byteOrderMark_ ? QByteArray("\xEF\xBB\xBF") : QByteArray();
    bytes += (lines.join(lineEnd_) + lineEnd_).toUtf8();
    // Atomic, and refused for a read-only file or one that is no regular file.
    if (!ProgData::WriteFileBytes(path_, reinterpret_cast<const quint8*>(bytes.constData()), bytes.size()))
        return false;
    lines_ = lines;
    return true;
}
