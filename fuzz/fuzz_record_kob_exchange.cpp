// Records what a working KOB answers to fuzz_kob_session's run, as an input of
// fuzz_kob_session that replays it byte for byte: the setup, then one Raw record
// per frame the host sent. The seed corpus holds recordings made with it:
//   fuzz_record_kob_exchange OUT [SERIAL [BAND]]
#include "FakeKobDriver.h"
#include "KobScript.h"
#include "KobSessionFlow.h"

#include <QFile>

#include <cstdio>
#include <memory>

int main(int argc, char** argv) {
    if (argc < 2 || argc > 4) {
        std::fprintf(stderr, "usage: %s OUT [SERIAL [BAND]]\n", argv[0]);
        return 64;
    }
    KobSetup setup;
    setup.serial = argc > 2 ? QByteArray(argv[2]).toUInt(nullptr, 0) : 0x1234;
    setup.band = argc > 3 ? quint8(QByteArray(argv[3]).toUInt(nullptr, 0)) : 0;
    // The read and write areas of the window's workflows, cut to what two spans hold.
    setup.readSpans[0] = {0, 32};
    setup.readSpans[1] = {112, 25};
    setup.writeSpans[0] = {20, 9};
    setup.writeSpans[1] = {32, 30};

    VirtualKobClock clock;
    auto driver = std::make_shared<FakeKobDriver>(clock, setup, [] { return KobReply{}; });
    KobLink link(driver);
    KobSessionFlow::run(link, *driver, setup);

    QByteArray recording = setup.bytes();
    for (const QByteArray& reply : driver->repliesSent) {
        KobReply record;
        record.kind = KobReply::Kind::Raw;
        record.bytes = reply;
        recording += record.recordBytes();
    }
    QFile out(QString::fromLocal8Bit(argv[1]));
    if (!out.open(QIODevice::WriteOnly) || out.write(recording) != recording.size()) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 65;
    }
    std::printf("%d frames answered, %lld bytes\n", int(driver->repliesSent.size()),
                qint64(recording.size()));
    return 0;
}
