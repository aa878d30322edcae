// Fuzzes the reader of shared pin snapshot pages and of single pins on arbitrary JSON. The first byte picks
// the reader: 0 a snapshot page, 1 one pin. Only the readers' format errors may come out; every pin they
// accept is within its ranges and reads back equal from its own JSON.
#include "base/json.h"
#include "fuzz/fuzz_harness.h"
#include "store/shared_message_pins.h"

#include <cstring>

namespace {

using namespace kavo;

void checkPin(const store::SharedMessagePin& pin)
{
    fuzz::check(!pin.peerId.isEmpty() && pin.peerId.size() <= 128, "a pin's conversation has 1 to 128 characters");
    fuzz::check(!pin.messageId || (!pin.messageId->isEmpty() && pin.messageId->size() <= 256),
                "a pinned message id has 1 to 256 characters");
    fuzz::check(pin.revision >= 0 && pin.revision <= store::SharedMessagePin::maxRevision, "a revision is in range");
    fuzz::check(pin.revision > 0 || !pin.messageId, "revision 0 pins nothing");
    fuzz::check(store::SharedMessagePin::parse(pin.toJson()) == pin, "a pin reads back from its own JSON");
}

void expectFormatError(const FormatError& error, bool page)
{
    const char* what = error.what();
    const bool known = std::strcmp(what, "Invalid shared pin") == 0
                       || (page && (std::strcmp(what, "Invalid pin snapshot") == 0 || std::strcmp(what, "Invalid pin cursor") == 0));
    fuzz::check(known, "only the pin readers' format errors come out");
}

void readPage(const Json& value)
{
    try {
        const store::PinSnapshotPage page = store::readPinSnapshotPage(value);
        for (const store::SharedMessagePin& pin : page.pins) checkPin(pin);
    } catch (const FormatError& error) {
        expectFormatError(error, true);
    }
}

void readPin(const Json& value)
{
    try {
        checkPin(store::SharedMessagePin::parse(value));
    } catch (const FormatError& error) {
        expectFormatError(error, false);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    const QByteArray rest = fuzz::bytesOf(data + 1, size - 1);
    // Text that is not JSON is the JSON reader's refusal, not the pin readers'.
    fuzz::refusesCleanly([&] {
        const Json value = parseJson(rest);
        if (data[0] % 2) readPin(value);
        else readPage(value);
    });
    return 0;
}

std::vector<QByteArray> kavoFuzzSeeds()
{
    return {
        QByteArray(1, '\0') + R"({"protocol":1,"pins":[{"peer_id":"bob","message_id":"m1","revision":3,"pending_delivery":false}],"next":"c1"})",
        QByteArray(1, '\0') + R"({"protocol":1,"pins":[{"peer_id":"group:g1","message_id":null,"revision":0,"pending_delivery":true}],"next":null})",
        QByteArray(1, '\0') + R"({"protocol":2,"pins":[]})",
        QByteArray(1, '\0') + R"({"protocol":1,"pins":[],"next":7})",
        QByteArray(1, '\0') + fuzz::tooDeepJson(),
        QByteArray("\x01") + R"({"peer_id":"bob","message_id":"m1","revision":9007199254740990,"pending_delivery":false})",
        QByteArray("\x01") + R"({"peer_id":"bob","message_id":"m1","revision":0,"pending_delivery":false})",
        QByteArray("\x01") + R"({"peer_id":"","revision":1,"pending_delivery":false})",
        QByteArray("\x01") + fuzz::tooDeepJson(),
    };
}
