#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <vector>

// Positions by name without regard to letter case, for the sections of a
// language file: an open-addressing table of (hash, entry) slots over a list of
// names kept in insertion order. A lookup compares hashes in the table and
// touches a name only when they match, and hashes the name's case-folded
// characters without building a folded copy, so a name that is looked up and not
// found costs no allocation.
class NameIndex {
public:
    void clear();
    void reserve(qsizetype count);
    // From now on `name` finds `position`, also when it found another before.
    void insert(QStringView name, qsizetype position);
    // `name` finds nothing from now on.
    void erase(QStringView name);
    // The position of `name`, or -1.
    qsizetype find(QStringView name) const;

private:
    struct Entry {
        size_t hash;
        QString name;
        qsizetype position; // -1 once erased
    };
    struct Slot {
        quint32 hash = 0;  // the low bits of the entry's hash
        qint32 entry = -1; // into entries_; -1 for an empty slot
    };
    // The slot that holds `name`, or the empty slot where it would go.
    size_t slotOf(QStringView name, size_t hash) const;

    std::vector<Entry> entries_;
    std::vector<Slot> slots_; // a power of two, at most half full
};
