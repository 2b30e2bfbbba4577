// Language files from arbitrary bytes: parsing, text and list lookups, the list
// helpers, FormatText and SplitLines on what the file holds. The text the bytes
// give read as UTF-8, saved as UTF-8, UTF-16 LE and UTF-16 BE each with its
// byte-order mark, answers every lookup alike, and alike to the bytes themselves
// when they are UTF-8 already.
#include "FuzzSupport.h"
#include "lang/Listini.h"
#include "lang/TextFormat.h"

#include <QSet>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>

namespace {

constexpr int MaxQueries = 48;

struct Query {
    QString section;
    QString key;
};

// What the program asks for, and the section and key names the text seems to hold
// (as written and in other letter case), each key also asked of its own section.
QList<Query> queriesOf(const QString& text) {
    QList<Query> queries = {
        {QStringLiteral("COMMON"), QStringLiteral("TEXT-MINUTES")},
        {QStringLiteral("COMMON"), QStringLiteral("MESSAGE-ENTERED_VALUE_MUST_BE_BETWEEN_N_AND_N")},
        {QStringLiteral("YesNo"), QString()},
        {QStringLiteral("ActiveModes"), QString()},
        {QStringLiteral("PulseCount"), QString()},
        {QStringLiteral("AlarmTypes"), QString()},
        {QString(), QString()},
    };
    QString section;
    const QStringList lines = QString(text).replace(u'\r', u'\n').split(u'\n');
    for (const QString& raw : lines) {
        if (queries.size() >= MaxQueries)
            break;
        const QString line = raw.trimmed();
        if (line.startsWith(u'[') && line.endsWith(u']') && line.size() >= 2) {
            section = line.mid(1, line.size() - 2).trimmed();
            queries.append({section, QString()});
            queries.append({section.toUpper(), QString()});
        } else if (const qsizetype eq = line.indexOf(u'='); eq >= 0) {
            const QString key = line.left(eq).trimmed();
            queries.append({section, key});
            queries.append({section.toLower(), key.toUpper()});
        }
    }
    return queries;
}

QByteArray encoded(const QString& text, QStringConverter::Encoding encoding, const char* mark) {
    QStringEncoder encoder(encoding, QStringConverter::Flag::Stateless);
    return QByteArray(mark) + QByteArray(encoder.encode(text));
}

struct Answers {
    QStringList texts;
    QList<QStringList> lists;
    bool operator==(const Answers&) const = default;
};

Answers answersOf(const ListIni& ini, const QList<Query>& queries) {
    Answers a;
    for (const Query& q : queries) {
        a.texts.append(ini.LookupText(q.section, q.key));
        QStringList list{QStringLiteral("stale")};
        ini.ReadList(q.section, list);
        a.lists.append(list);
    }
    return a;
}

QString firstDifference(const Answers& a, const Answers& b, const QList<Query>& queries) {
    for (qsizetype i = 0; i < queries.size(); ++i) {
        if (a.texts.at(i) != b.texts.at(i))
            return QStringLiteral("[%1] %2: '%3' / '%4'")
                .arg(queries.at(i).section, queries.at(i).key, a.texts.at(i), b.texts.at(i));
        if (a.lists.at(i) != b.lists.at(i))
            return QStringLiteral("list [%1]: %2 / %3")
                .arg(queries.at(i).section, a.lists.at(i).join(u'|'), b.lists.at(i).join(u'|'));
    }
    return QString();
}

// Sections of this many entries are looked up through an index rather than searched.
constexpr int PaddingEntries = 16;
const QString FillerName = QStringLiteral("fuzz-filler-");

// The text with PaddingEntries entries of names no query uses after each section
// line, so that every section is long: its keys must be found as in the short one.
QString padded(const QString& text) {
    QStringList lines = QString(text).replace(u'\r', u'\n').split(u'\n');
    QStringList out;
    for (const QString& line : lines) {
        out.append(line);
        const QString t = line.trimmed();
        if (t.size() >= 2 && t.startsWith(u'[') && t.endsWith(u']'))
            for (int i = 0; i < PaddingEntries; ++i)
                out.append(FillerName + QString::number(i) + QStringLiteral("=x"));
    }
    return out.join(u'\n');
}

ListIni loaded(const QByteArray& bytes) {
    ListIni ini;
    ini.LoadFromBytes(bytes);
    return ini;
}

void exerciseList(const QStringList& list) {
    const QStringList texts = ListIni::ListTexts(list);
    require(texts.size() == list.size(), "ListTexts gives a text per entry");
    QSet<int> codes{0, -1, 1};
    for (const QString& entry : list)
        codes.insert(entry.section(u'=', 0, 0).toInt());
    for (const int code : codes) {
        const int index = ListIni::CodeToListIndex(list, code);
        require(index >= -1 && index < list.size(), "CodeToListIndex gives a position of the list or -1");
        const QString text = ListIni::ListTextOfCode(list, code);
        if (!text.isEmpty())
            require(list.contains(QString::number(code) + u'=' + text),
                    "ListTextOfCode gives an entry's text");
    }
    for (const QString& text : texts)
        ListIni::TextToListCode(list, text);
}

void exerciseText(const QString& pattern, const QStringList& values) {
    const QString filled = FormatText(pattern, values);
    if (!pattern.contains(u'%'))
        require(filled == pattern, "a text without % is left as it is");
    // Without values every placeholder gives nothing and "%%" one character.
    require(FormatText(pattern, {}).size() <= pattern.size(), "placeholders without values add nothing");

    const QStringList lines = ListIni::SplitLines(pattern);
    require(lines.join(u'~') == (pattern.endsWith(u'~') ? pattern.chopped(1) : pattern),
            "SplitLines splits at every ~ and loses nothing else");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const quint8* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const ListIni fromBytes = loaded(bytes);

    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    const bool wasUtf8 = !utf8.hasError();
    const QList<Query> queries = queriesOf(text);

    const Answers answers = answersOf(loaded(encoded(text, QStringConverter::Utf8, "\xEF\xBB\xBF")), queries);
    const struct {
        const char* name;
        QByteArray bytes;
    } others[] = {
        {"UTF-16 LE", encoded(text, QStringConverter::Utf16LE, "\xFF\xFE")},
        {"UTF-16 BE", encoded(text, QStringConverter::Utf16BE, "\xFE\xFF")},
        {"the bytes as they are", wasUtf8 ? bytes : QByteArray()},
    };
    for (const auto& other : others) {
        if (other.bytes.isNull())
            continue;
        const Answers b = answersOf(loaded(other.bytes), queries);
        require(b == answers, "one text saved in any encoding answers alike", [&] {
            return QLatin1String(other.name) + QStringLiteral(": ") + firstDifference(answers, b, queries);
        });
    }

    // Long sections find their entries as short ones do. The lists differ by the
    // filler entries, so only the texts are compared.
    const bool fillerAsked = std::any_of(queries.cbegin(), queries.cend(), [](const Query& q) {
        return q.key.contains(FillerName, Qt::CaseInsensitive);
    });
    if (!fillerAsked) {
        const Answers long_ = answersOf(loaded(padded(text).toUtf8()), queries);
        require(long_.texts == answers.texts, "a long section finds its entries as a short one", [&] {
            return firstDifference(Answers{answers.texts, long_.lists}, long_, queries);
        });
    }

    // The lists and texts of the file itself, through the helpers and the formatting.
    const Answers own = answersOf(fromBytes, queries);
    QStringList values;
    for (const QStringList& list : own.lists) {
        exerciseList(list);
        values += ListIni::ListTexts(list).mid(0, 4);
    }
    for (const QString& t : own.texts)
        exerciseText(t, values);
    for (const QString& v : values.mid(0, 8))
        exerciseText(v, own.texts);
    return 0;
}
