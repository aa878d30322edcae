// Speed of the standard method codec on a nested message, in bytes per second.
#include "engine/standard_codec.h"

#include <QVariant>
#include <benchmark/benchmark.h>

namespace {

// A conversation page: 50 messages, each a map of texts, numbers, flags and a small attachment.
QVariant nestedMessage()
{
    QVariantList messages;
    for (int index = 0; index < 50; ++index) {
        // The body mixes characters of one, two and three bytes in UTF-8, so text is not measured
        // on plain ASCII alone. The score stays a double even when whole: index 2 gives 1.0, index
        // 3 gives 1.5.
        messages.append(QVariantMap{
            {QStringLiteral("id"), QStringLiteral("msg-%1").arg(index)},
            {QStringLiteral("body"), QStringLiteral("Grüße aus Kavos, Nachricht %1 — 你好").arg(index)},
            {QStringLiteral("created_us"), QVariant::fromValue<qlonglong>(1700000000000000LL + index)},
            {QStringLiteral("outgoing"), index % 2 == 0},
            {QStringLiteral("score"), index * 0.5},
            {QStringLiteral("attachment"), QVariantMap{{QStringLiteral("key"), QByteArray(32, char(index))},
                                                     {QStringLiteral("sizes"), QVariantList{index, index * 2, index * 3}}}},
        });
    }
    return QVariantMap{{QStringLiteral("conversation_id"), QStringLiteral("c-1")},
                       {QStringLiteral("messages"), messages}};
}

void encodeNestedMessage(benchmark::State& state)
{
    // Built once outside the loop, so that only the encoding is timed.
    const QVariant message = nestedMessage();
    qsizetype size = 0;
    for (auto _ : state) {
        const QByteArray bytes = kavo::engine::encodeValue(message);
        // The message never changes, so the last size stands for every iteration in the byte
        // count.
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.constData());
    }
    state.SetBytesProcessed(state.iterations() * size);
}

void decodeNestedMessage(benchmark::State& state)
{
    const QByteArray bytes = kavo::engine::encodeValue(nestedMessage());
    for (auto _ : state) {
        // The value is destroyed at the end of each iteration, so the time includes freeing the
        // decoded tree. The rate counts encoded bytes, as the encoding benchmark does, which keeps
        // the two comparable.
        QVariant value = kavo::engine::decodeValue(bytes);
        benchmark::DoNotOptimize(value);
    }
    state.SetBytesProcessed(state.iterations() * bytes.size());
}

} // namespace

BENCHMARK(encodeNestedMessage);
BENCHMARK(decodeNestedMessage);
BENCHMARK_MAIN();
