// Parsing one object of 100,000 members (about 1.5 MB): parseJson, which keeps member order, beside the
// library's unordered parse of the same text, the floor an ordered parse should stay near. Then finding
// every member of that object by key, beside the same look-ups in a hash map, the floor for look-ups.
#include "base/json.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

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

std::vector<std::string> wideKeys(int members)
{
    std::vector<std::string> keys;
    for (int i = 0; i < members; ++i) keys.push_back("member-" + std::to_string(i));
    return keys;
}

void BM_LookUpWideObject(benchmark::State& state)
{
    const kavo::Json object = kavo::parseJson(wideObject(100'000));
    const std::vector<std::string> keys = wideKeys(100'000);
    for (auto _ : state) {
        for (const std::string& key : keys) benchmark::DoNotOptimize(kavo::jsonMember(object, key.c_str()));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(keys.size()));
}

void BM_LookUpWideObjectUnorderedFloor(benchmark::State& state)
{
    const std::vector<std::string> keys = wideKeys(100'000);
    std::unordered_map<std::string, int> map;
    for (int i = 0; i < static_cast<int>(keys.size()); ++i) map.emplace(keys[i], i);
    for (auto _ : state) {
        for (const std::string& key : keys) benchmark::DoNotOptimize(map.find(key));
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(keys.size()));
}

} // namespace

BENCHMARK(BM_ParseWideObject100k)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseWideObjectUnorderedFloor)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LookUpWideObject)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LookUpWideObjectUnorderedFloor)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
