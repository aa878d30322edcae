// Fuzzes the standard method codec: any bytes decode or are refused; what decodes encodes back the same.
#include "engine/method_envelope.h"
#include "engine/standard_codec.h"
#include "fuzz/fuzz_harness.h"

#include <QVariant>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = kavo::fuzz::bytesOf(data, size);
    kavo::fuzz::refusesCleanly([&] {
        const QVariant value = kavo::engine::decodeValue(bytes);
        // The shortest-form rule makes the byte form unique, except that maps are written in key order.
        const QByteArray again = kavo::engine::encodeValue(value);
        kavo::fuzz::check(kavo::engine::encodeValue(kavo::engine::decodeValue(again)) == again, "codec round trip");
    });
    kavo::fuzz::refusesCleanly([&] { (void)kavo::engine::decodeMethodCall(bytes); });
    kavo::fuzz::refusesCleanly([&] { (void)kavo::engine::decodeMethodResult(bytes); });
    return 0;
}

std::vector<QByteArray> kavoFuzzSeeds()
{
    using namespace kavo::engine;
    const QVariantMap rich{
        {QStringLiteral("title"), QStringLiteral("Grüße 你好")},
        {QStringLiteral("count"), 42},
        {QStringLiteral("id"), QVariant::fromValue<qlonglong>(1LL << 40)},
        {QStringLiteral("ratio"), 0.25},
        {QStringLiteral("flags"), QVariantList{true, false, QVariant()}},
        {QStringLiteral("blob"), QByteArray("\x00\x01\xff", 3)},
    };
    return {
        encodeValue(rich),
        encodeValue(QVariantList{QVariantList{QVariantList{1}}}),
        encodeMethodCall({QStringLiteral("notify"), rich}),
        encodeMethodResult(MethodResult::success(QStringLiteral("ok"))),
        encodeMethodResult(MethodResult::error(QStringLiteral("code"), QStringLiteral("message"))),
    };
}
