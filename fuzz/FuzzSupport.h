#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

// A broken property stops the fuzzer with the name of the property, so that the
// saved input and the message tell together what went wrong.
[[noreturn]] inline void fuzzFailure(const char* property, const QString& detail = QString()) {
    std::fprintf(stderr, "\n*** fuzz property broken: %s\n", property);
    if (!detail.isEmpty())
        std::fprintf(stderr, "*** %s\n", detail.toLocal8Bit().constData());
    std::fflush(stderr);
    __builtin_trap();
}

inline void require(bool holds, const char* property) {
    if (!holds)
        fuzzFailure(property);
}

// `detail` gives the text that goes with a broken property; it is called only then,
// as the checks run on every input and most of them on every byte.
template <typename Detail> void require(bool holds, const char* property, Detail&& detail) {
    if (!holds)
        fuzzFailure(property, detail());
}

// Reads the fuzz input from the front; past its end every read gives zeros, so a
// short input is simply one whose remaining choices are all "the first".
class ByteReader {
public:
    ByteReader(const quint8* data, size_t size) : data_(data), size_(size) {}

    bool atEnd() const { return pos_ >= size_; }
    size_t remaining() const { return size_ - pos_; }
    quint8 u8() { return pos_ < size_ ? data_[pos_++] : 0; }
    quint16 u16() {
        const quint16 high = u8();
        return quint16(high << 8 | u8());
    }
    quint32 u24() {
        const quint32 high = u16();
        return high << 8 | u8();
    }
    QByteArray bytes(size_t count) {
        const size_t n = qMin(count, remaining());
        QByteArray out(reinterpret_cast<const char*>(data_ + pos_), qsizetype(n));
        pos_ += n;
        return out;
    }
    // A text of up to `maximum` UTF-16 code units, taken either as UTF-8 or as raw
    // code units (unpaired surrogates included), as the first byte decides.
    QString text(size_t maximum) {
        const quint8 shape = u8();
        const size_t length = qMin<size_t>(u8(), maximum);
        if (shape & 1) {
            const QByteArray raw = bytes(2 * length);
            QString s;
            for (qsizetype i = 0; i + 1 < raw.size(); i += 2)
                s.append(QChar(char16_t(quint8(raw[i]) << 8 | quint8(raw[i + 1]))));
            return s;
        }
        return QString::fromUtf8(bytes(length)).left(qsizetype(maximum));
    }

private:
    const quint8* data_;
    size_t size_;
    size_t pos_ = 0;
};
