#pragma once

#include <QByteArray>
#include <QString>
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

// A pseudo-terminal pair for tests: the program opens `slaveName`, the test
// talks through `master`. The test keeps a slave descriptor of its own open so
// that the master stays usable while the program closes and reopens the port.
class PseudoTerminal {
public:
    PseudoTerminal() {
        master = ::posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || ::grantpt(master) != 0 || ::unlockpt(master) != 0)
            return;
        slaveName = QString::fromLocal8Bit(::ptsname(master));
        slave = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
        termios raw{};
        if (slave >= 0 && ::tcgetattr(slave, &raw) == 0) {
            ::cfmakeraw(&raw);
            ::tcsetattr(slave, TCSANOW, &raw);
        }
    }
    ~PseudoTerminal() {
        if (slave >= 0)
            ::close(slave);
        if (master >= 0)
            ::close(master);
    }
    bool isValid() const { return master >= 0 && slave >= 0; }
    // Closes the test's end: the far side is gone as a USB adapter pulled out is,
    // and the slave's device node goes with it.
    void unplug() {
        if (master >= 0)
            ::close(master);
        master = -1;
    }

    void send(const QByteArray& bytes) const {
        qsizetype done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(master, bytes.constData() + done, size_t(bytes.size() - done));
            if (n <= 0)
                return;
            done += n;
        }
    }
    // What the program wrote, waiting up to `timeoutMs` for the first bytes.
    QByteArray receive(int timeoutMs) const {
        QByteArray bytes;
        pollfd p{master, POLLIN, 0};
        while (::poll(&p, 1, bytes.isEmpty() ? timeoutMs : 20) > 0 && (p.revents & POLLIN)) {
            char buffer[512];
            const ssize_t n = ::read(master, buffer, sizeof buffer);
            if (n <= 0)
                break;
            bytes.append(buffer, int(n));
        }
        return bytes;
    }

    int master = -1;
    int slave = -1;
    QString slaveName;
};
