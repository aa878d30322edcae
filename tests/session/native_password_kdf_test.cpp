// The native password derivation over its channel: what each answer of the native side leads to.
#include "base/errors.h"
#include "base/workers.h"
#include "crypto/crypto_primitives.h"
#include "session/native_password_kdf.h"
#include "session/password_kdf.h"
#include "tests/session/native_channel_fakes.h"
#include "tests/support/run_sync.h"

#include <gtest/gtest.h>

#include <memory>

namespace kavo::test {
namespace {

const QString kChannel = QStringLiteral("com.kavo.privatechat/password_kdf");

std::string failureOf(QCoro::Task<QByteArray> task)
{
    try {
        (void)runSync(std::move(task));
    } catch (const KavoError& error) {
        return error.describe();
    }
    return "no failure";
}

TEST(NativePasswordKdf, WithoutANativeSideTheWorkerDerives)
{
    WorkerPools pools;
    engine::LinkedMessengers messengers;
    const QByteArray salt(16, '\x07');
    auto channel = std::make_shared<NativePasswordKdf>(messengers.appSide());
    EXPECT_EQ(runSync(deriveAppPasswordKey(channel, pools.pool("password_kdf"), "secret1", salt, 1000)),
              crypto::pbkdf2HmacSha256("secret1", salt, 1000, 32));
}

TEST(NativePasswordKdf, TheNativeAnswerDecides)
{
    WorkerPools pools;
    const QByteArray salt(16, '\x07');
    const QByteArray native(32, '\x11');
    const QByteArray worker = crypto::pbkdf2HmacSha256("secret1", salt, 1000, 32);
    struct Case {
        const char* name;
        engine::MethodResult answer;
        std::string outcome; // the key's source, or the failure
    };
    const Case cases[] = {
        {"32 bytes", engine::MethodResult::success(native), "native"},
        {"not implemented", engine::MethodResult::notImplemented(), "worker"},
        {"31 bytes", engine::MethodResult::success(QByteArray(31, 'x')), "FormatError: Invalid password derivation result"},
        {"no value", engine::MethodResult::success(), "FormatError: Invalid password derivation result"},
        {"a text", engine::MethodResult::success(QStringLiteral("key")), "FormatError: Invalid password derivation result"},
        {"platform error", engine::MethodResult::error(QStringLiteral("kdf_failed"), QStringLiteral("no memory")),
         "PlatformChannelError: kdf_failed: no memory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::LinkedMessengers messengers;
        RecordingNativeSide side(messengers.hostSide(), kChannel);
        side.answers.insert(QStringLiteral("derive"), c.answer);
        auto channel = std::make_shared<NativePasswordKdf>(messengers.appSide());
        if (c.outcome == "native" || c.outcome == "worker")
            EXPECT_EQ(runSync(deriveAppPasswordKey(channel, pools.pool("password_kdf"), "secret1", salt, 1000)), c.outcome == "native" ? native : worker);
        else
            EXPECT_EQ(failureOf(deriveAppPasswordKey(channel, pools.pool("password_kdf"), "secret1", salt, 1000)), c.outcome);
        ASSERT_EQ(side.calls.size(), 1u);
        const QVariantMap arguments = side.calls.front().arguments.toMap();
        EXPECT_EQ(side.calls.front().method, QStringLiteral("derive"));
        EXPECT_EQ(arguments.value(QStringLiteral("password")).toByteArray(), QByteArray("secret1"));
        EXPECT_EQ(arguments.value(QStringLiteral("salt")).toByteArray(), salt);
        EXPECT_EQ(arguments.value(QStringLiteral("iterations")).toInt(), 1000);
    }
}

} // namespace
} // namespace kavo::test
