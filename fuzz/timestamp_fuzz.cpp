// Fuzzes the time stamp parser: any text parses or is refused; what parses writes and reads back the same.
#include "base/timestamp.h"
#include "fuzz/fuzz_harness.h"

#include <limits>

// Decodes the bytes as UTF-8, parses the text and then parses the written form of the result, all
// inside refusesCleanly because any of these inputs may be refused.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(kavo::fuzz::bytesOf(data, size));
    kavo::fuzz::refusesCleanly([&] {
        const kavo::Timestamp parsed = kavo::Timestamp::parse(text);
        // Compares the parsed values, not the texts, so an input with an offset may be written
        // differently.
        kavo::fuzz::check(kavo::Timestamp::parse(parsed.toIso()) == parsed, "time stamp round trip");
    });
    return 0;
}

std::vector<QByteArray> kavoFuzzSeeds()
{
    std::vector<QByteArray> seeds;
    // Covers both sides of zero and the two ends of the 64-bit range.
    const std::int64_t moments[] = {0, -1, 1715000000123456, -62135596800000000,
                                    std::numeric_limits<std::int64_t>::max(), std::numeric_limits<std::int64_t>::min()};
    for (const std::int64_t micros : moments)
        seeds.push_back(kavo::Timestamp::fromMicros(micros).toIso().toUtf8());
    seeds.push_back("2024-05-06T09:08:09+02:00");
    seeds.push_back("2024-05-06 07:08:09.123456789");
    seeds.push_back("-000001-06-01");
    return seeds;
}
