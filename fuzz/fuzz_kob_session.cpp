// The host's side of the KOB link against a KOB that misbehaves as the input says:
// replies replaced, garbled, split, delayed, silenced or streamed without end, and
// driver calls failing. Whatever the KOB does, the identification and a read and a
// write session end within the bounds the protocol's limits give (see
// KobSessionFlow.h), with the link closed, and change no byte and no mark they
// were not asked to; a KOB pulled out in the middle of an exchange ends a session
// as a KOB that is not found.
#include "FakeKobDriver.h"
#include "FuzzSupport.h"
#include "KobScript.h"
#include "KobSessionFlow.h"

#include <memory>

extern "C" int LLVMFuzzerTestOneInput(const quint8* data, size_t size) {
    ByteReader in(data, size);
    const KobSetup setup = KobSetup::read(in);
    VirtualKobClock clock;
    auto driver = std::make_shared<FakeKobDriver>(
        clock, setup, [&in] { return in.atEnd() ? KobReply{} : KobReply::read(in); });
    KobLink link(driver);
    KobSessionFlow::run(link, *driver, setup);
    return 0;
}
