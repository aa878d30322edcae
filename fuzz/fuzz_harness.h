// What every fuzz harness shares: the libFuzzer entry points, its seeds, and the rule that a house error
// is a clean refusal while anything else escaping is a finding.
#pragma once

#include "base/errors.h"
#include "base/json_fwd.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>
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

// The first byte picks one of the readers, in the order given; the rest of the input is what it reads.
template <typename... Read>
void readWithOneOf(const std::uint8_t* data, std::size_t size, Read... reads)
{
    if (size == 0) return;
    const QByteArray rest = bytesOf(data + 1, size - 1);
    const std::function<void(const QByteArray&)> readers[] = {reads...};
    refusesCleanly([&] { readers[data[0] % sizeof...(Read)](rest); });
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

// Valid JSON nested depth levels deep, arrays and objects in turn: a seed for every JSON reader, whose
// copies and dumps would recurse that deep if the parser let it through.
inline QByteArray deepJson(int depth)
{
    QByteArray open;
    QByteArray close;
    open.reserve(depth * 5);
    close.reserve(depth);
    for (int i = 0; i < depth; ++i) {
        open += i % 2 ? "{\"a\":" : "[";
        close += i % 2 ? '}' : ']';
    }
    std::reverse(close.begin(), close.end());
    return open + close;
}

// One level deeper than the reader accepts: the refusal that guards every deeper text, in a few hundred
// bytes (a seed of 100,000 levels spends the fuzzer's time tracing its own copies).
inline QByteArray tooDeepJson()
{
    return deepJson(maxJsonDepth + 1);
}

} // namespace kavo::fuzz
