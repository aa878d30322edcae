// What every fuzz harness shares: the libFuzzer entry points, its seeds, and the rule that a house error
// is a clean refusal while anything else escaping is a finding.
#pragma once

#include "base/errors.h"

#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <vector>

// Defined by each harness: one input, and the seeds made by the project's own writers.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
std::vector<QByteArray> kavoFuzzSeeds();

namespace kavo::fuzz {

inline QByteArray bytesOf(const std::uint8_t* data, std::size_t size)
{
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

// Runs one parse; a KavoError is the parser saying no, which is what it should do with bad bytes.
template <typename Parse>
void refusesCleanly(Parse parse)
{
    try {
        parse();
    } catch (const KavoError&) {
    }
}

// A broken round trip or invariant is a finding: stop here, so the fuzzer keeps the input.
[[noreturn]] inline void finding(const char* what)
{
    std::fprintf(stderr, "fuzz finding: %s\n", what);
    std::abort();
}

inline void check(bool holds, const char* what)
{
    if (!holds) finding(what);
}

} // namespace kavo::fuzz
