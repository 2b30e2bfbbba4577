/*
 * Looks up positions by name with letter case ignored. Each name is hashed over its case-folded
 * characters. New names are appended to entries_ in insertion order. slots_ is an open-addressing
 * table with linear probing, and each slot holds the low 32 bits of a hash and an index into
 * entries_. insert grows the table before it would be more than half full, so a probe always
 * reaches an empty slot. erase only sets an entry's position to -1 and never empties a slot, so
 * probe chains stay intact and a later insert of that name reuses its entry.
 */
#include "NameIndex.h"

namespace {

// ASCII letters are folded directly and every other character goes through Qt's case folding.
char32_t folded(char32_t c) {
    if (c < 0x80)
        return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c;
    return QChar::toCaseFolded(c);
}

// The characters of a name, case-folded, one at a time.
template <typename Visit> void forEachFolded(QStringView name, Visit visit) {
    const qsizetype n = name.size();
    for (qsizetype i = 0; i < n; ++i) {
        char32_t c = name.at(i).unicode();
        // A valid surrogate pair is combined and folded as one code point; a lone surrogate is
        // folded as it stands.
        if (QChar::isHighSurrogate(c) && i + 1 < n && name.at(i + 1).isLowSurrogate())
            c = QChar::surrogateToUcs4(char16_t(c), name.at(++i).unicode());
        visit(folded(c));
    }
}

// FNV-1a over the folded characters.
size_t foldedHash(QStringView name) {
    quint64 hash = 14695981039346656037ULL;
    forEachFolded(name, [&hash](char32_t c) { hash = (hash ^ c) * 1099511628211ULL; });
    // The upper 32 bits are mixed into the lower ones, because a slot keeps only the low 32 bits
    // and the mask uses only the lowest bits.
    return size_t(hash ^ (hash >> 32));
}

bool sameFolded(QStringView a, QStringView b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

void NameIndex::clear() {
    entries_.clear();
    slots_.clear();
}

void NameIndex::reserve(qsizetype count) {
    entries_.reserve(size_t(count));
    // The size is the smallest power of two from 16 up that is at least twice the count: 20 gives
    // 16, 32 and then 64. The table only grows, and every entry, erased ones included, is placed
    // again.
    size_t size = 16;
    while (size < size_t(count) * 2)
        size *= 2;
    if (size <= slots_.size())
        return;
    slots_.assign(size, Slot());
    for (size_t i = 0; i < entries_.size(); ++i)
        slots_[slotOf(entries_[i].name, entries_[i].hash)] = {quint32(entries_[i].hash), qint32(i)};
}

size_t NameIndex::slotOf(QStringView name, size_t hash) const {
    const size_t mask = slots_.size() - 1;
    // The loop ends because the table is never more than half full, so an empty slot always
    // follows.
    for (size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const Slot& s = slots_[slot];
        if (s.entry < 0)
            return slot;
        // The stored 32-bit hash is compared first, so a name's text is compared only when the
        // hashes match.
        if (s.hash == quint32(hash)) {
            const Entry& e = entries_[size_t(s.entry)];
            if (e.hash == hash && sameFolded(e.name, name))
                return slot;
        }
    }
}

void NameIndex::insert(QStringView name, qsizetype position) {
    // With 8 entries in 16 slots, the 9th insert gives (9)*2 = 18 > 16, which calls reserve(18)
    // and grows the table to 64 slots.
    if ((entries_.size() + 1) * 2 > slots_.size())
        reserve(qsizetype(entries_.size() + 1) * 2);
    const size_t hash = foldedHash(name);
    Slot& slot = slots_[slotOf(name, hash)];
    // A name that is already present, in any letter case, only gets its new position; the spelling
    // stored first stays.
    if (slot.entry >= 0) {
        entries_[size_t(slot.entry)].position = position;
        return;
    }
    slot = {quint32(hash), qint32(entries_.size())};
    entries_.push_back({hash, name.toString(), position});
}

void NameIndex::erase(QStringView name) {
    // Before the first insert there is no table, so erasing or finding a name returns at once.
    if (slots_.empty())
        return;
    const Slot& slot = slots_[slotOf(name, foldedHash(name))];
    if (slot.entry >= 0)
        entries_[size_t(slot.entry)].position = -1;
}

qsizetype NameIndex::find(QStringView name) const {
    if (slots_.empty())
        return -1;
    const Slot& slot = slots_[slotOf(name, foldedHash(name))];
    return slot.entry < 0 ? -1 : entries_[size_t(slot.entry)].position;
}
