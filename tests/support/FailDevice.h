#pragma once

#include <QBuffer>

// A buffer that takes the first `capacity` bytes written to it and then fails, as
// a full disk does; what it took stays in buffer().
class FailDevice : public QBuffer {
public:
    explicit FailDevice(qint64 capacity) : capacity_(capacity) {}

protected:
    qint64 writeData(const char* data, qint64 length) override {
        const qint64 room = capacity_ - size();
        if (room <= 0) {
            setErrorString(QStringLiteral("No space left on device"));
            return -1;
        }
        return QBuffer::writeData(data, qMin(length, room));
    }

private:
    qint64 capacity_;
};
