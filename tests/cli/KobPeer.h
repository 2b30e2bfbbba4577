#pragma once

#include "PseudoTerminal.h"
#include "comm/SimulatedKob.h"

#include <atomic>
#include <poll.h>
#include <thread>

// The KOB side of a pseudo-terminal, spoken by the simulated KOB on a thread of
// its own: what the program writes to the port is answered at once. Look at
// `kob` only after stop().
class KobPeer {
public:
    KobPeer() { kob.loadDefaultDetectors(); }
    ~KobPeer() { stop(); }

    void start() {
        thread_ = std::thread([this] { serve(); });
    }
    void stop() {
        stopping_ = true;
        if (thread_.joinable())
            thread_.join();
    }

    PseudoTerminal pty;
    SimulatedKob kob;

private:
    void serve() {
        while (!stopping_) {
            pollfd p{pty.master, POLLIN, 0};
            if (::poll(&p, 1, 10) <= 0 || !(p.revents & POLLIN))
                continue;
            char buffer[512];
            const ssize_t n = ::read(pty.master, buffer, sizeof buffer);
            if (n <= 0)
                continue;
            for (const SimulatedKob::Reply& reply : kob.receive(QByteArray(buffer, int(n))))
                pty.send(reply.bytes);
        }
    }

    std::thread thread_;
    std::atomic<bool> stopping_{false};
};
