// Method call and result envelopes: every kind round-trips; malformed envelopes give FormatError.
#include "base/errors.h"
#include "engine/method_envelope.h"
#include "engine/standard_codec.h"
#include "tests/engine/variant_compare.h"

#include <QByteArray>
#include <gtest/gtest.h>

using namespace kavo::engine;

// Sends calls and results through the encoder and the decoder and compares the parts, using
// sameCodecValue for the variants so that a changed kind counts as a difference. Malformed input
// is put together from encodeValue pieces, single kind bytes and shortened envelopes, and has to
// end in FormatError. The two decoders differ on empty input: an empty call is refused, while an
// empty result reads as not implemented.
TEST(MethodEnvelope, CallRoundTrips)
{
    const MethodCall call{QStringLiteral("notify"), QVariantMap{{QStringLiteral("title"), QStringLiteral("Kavos")}}};
    const MethodCall decoded = decodeMethodCall(encodeMethodCall(call));
    EXPECT_EQ(decoded.method, call.method);
    EXPECT_TRUE(sameCodecValue(decoded.arguments, call.arguments));

    // A call without arguments comes back with an invalid variant, not with an empty map.
    const MethodCall bare = decodeMethodCall(encodeMethodCall({QStringLiteral("flash"), {}}));
    EXPECT_EQ(bare.method, QStringLiteral("flash"));
    EXPECT_FALSE(bare.arguments.isValid());
}

TEST(MethodEnvelope, EveryResultKindRoundTrips)
{
    const MethodResult success = decodeMethodResult(encodeMethodResult(MethodResult::success(127)));
    ASSERT_TRUE(success.isSuccess());
    EXPECT_TRUE(sameCodecValue(success.value(), 127));

    const MethodResult error = decodeMethodResult(encodeMethodResult(
        MethodResult::error(QStringLiteral("denied"), QStringLiteral("No access"), QVariantList{1, 2})));
    ASSERT_TRUE(error.isError());
    EXPECT_EQ(error.errorCode(), QStringLiteral("denied"));
    EXPECT_EQ(error.errorMessage(), QStringLiteral("No access"));
    EXPECT_TRUE(sameCodecValue(error.errorDetails(), QVariantList{1, 2}));

    EXPECT_TRUE(decodeMethodResult(encodeMethodResult(MethodResult::notImplemented())).isNotImplemented());
    // What a channel without a handler answers.
    EXPECT_TRUE(decodeMethodResult(QByteArray()).isNotImplemented());
}

TEST(MethodEnvelope, MalformedEnvelopesAreRefused)
{
    EXPECT_THROW((void)decodeMethodCall(QByteArray()), kavo::FormatError);
    // The method name has to be text: the number 5 stands in its place, before well-formed null
    // arguments.
    EXPECT_THROW((void)decodeMethodCall(encodeValue(5) + encodeValue(QVariant())), kavo::FormatError);
    EXPECT_THROW((void)decodeMethodCall(encodeMethodCall({QStringLiteral("m"), 1}) + '\0'), kavo::FormatError);
    EXPECT_THROW((void)decodeMethodResult(QByteArray(1, char(7))), kavo::FormatError);
    EXPECT_THROW((void)decodeMethodResult(QByteArray(1, char(0))), kavo::FormatError);
    // An error result with all three parts in place, but its code is the number 3 instead of text.
    EXPECT_THROW((void)decodeMethodResult(QByteArray(1, char(1)) + encodeValue(3) + encodeValue(QString()) +
                                          encodeValue(QVariant())),
                 kavo::FormatError);
    EXPECT_THROW((void)decodeMethodResult(encodeMethodResult(MethodResult::notImplemented()) + '\0'),
                 kavo::FormatError);

    const QByteArray call = encodeMethodCall({QStringLiteral("setLabels"), QVariantMap{{QStringLiteral("a"), 1}}});
    // Starts at 0, since a call of no bytes is refused like any other shortened one.
    for (qsizetype length = 0; length < call.size(); ++length)
        EXPECT_THROW((void)decodeMethodCall(call.left(length)), kavo::FormatError) << length;
    // Starts at 1, since a result of no bytes is valid and means not implemented.
    const QByteArray result = encodeMethodResult(MethodResult::error(QStringLiteral("c"), QStringLiteral("m"), 1));
    for (qsizetype length = 1; length < result.size(); ++length)
        EXPECT_THROW((void)decodeMethodResult(result.left(length)), kavo::FormatError) << length;
}
