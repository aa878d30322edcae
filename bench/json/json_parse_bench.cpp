// Parsing one object of 100,000 members (about 1.5 MB): parseJson, which keeps member order, beside the
// library's unordered parse of the same text, the floor an ordered parse should stay near.
#include "base/json.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

namespace {

QByteArray wideObject(int members)
{
    QByteArray text = "{";
    for (int i = 0; i < members; ++i) {
        if (i > 0) text += ',';
        text += "\"member-" + QByteArray::number(i) + "\":" + QByteArray::number(i);
    }
    return text + '}';
}

void BM_ParseWideObject100k(benchmark::State& state)
{
    const QByteArray text = wideObject(100'000);
    for (auto _ : state) {
        kavo::Json value = kavo::parseJson(text);
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(state.iterations() * text.size());
}

void BM_ParseWideObjectUnorderedFloor(benchmark::State& state)
{
    const QByteArray text = wideObject(100'000);
    for (auto _ : state) {
        nlohmann::json value = nlohmann::json::parse(text.constBegin(), text.constEnd());
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(state.iterations() * text.size());
}

} // namespace

BENCHMARK(BM_ParseWideObject100k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseWideObjectUnorderedFloor)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
