// The notifications channel over linked messengers: a missing native side, an error answer, a value,
// and calls from the native side.
#include "engine/linked_messengers.h"
#include "engine/method_channel.h"
#include "messaging/notification_method_channel.h"
#include "tests/support/pump_until.h"
#include "tests/support/run_sync.h"

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

// Both ends share one pair of linked messengers. The app's channel is called before a handler
// exists on the host side, then with one in place, and last the host side calls the app.
TEST(NotificationMethodChannelTest, AnswersBecomeValuesOrTheTwoQuietFailures)
{
    engine::LinkedMessengers messengers;
    NotificationMethodChannel channel(messengers.appSide());
    // rfind with position 0 can match only at the start, so 0 means the text begins with the
    // error's type; the words after it are left open.
    EXPECT_EQ(failureOf(channel.invoke(QStringLiteral("getDeliveredModuleNotificationIds"), QVariant())).rfind(
                  "MissingPluginError", 0),
              0u);

    engine::MethodChannel native(messengers.hostSide(), NotificationMethodChannel::name);
    // One method gets a list and the rest get the error, which is why clearSocialNotification
    // below fails with code and message joined as "denied: no".
    native.setMethodCallHandler([](const engine::MethodCall& call, const engine::MethodChannel::Reply& reply) {
        if (call.method == u"getDeliveredModuleNotificationIds") reply(engine::MethodResult::success(QVariantList{QStringLiteral("a")}));
        else reply(engine::MethodResult::error(QStringLiteral("denied"), QStringLiteral("no")));
    });
    EXPECT_EQ(runSync(channel.invoke(QStringLiteral("getDeliveredModuleNotificationIds"), QVariant())).toList(),
              QVariantList{QStringLiteral("a")});
    EXPECT_EQ(failureOf(channel.invoke(QStringLiteral("clearSocialNotification"), QVariant())),
              "PlatformChannelError: denied: no");

    QStringList received;
    channel.setCallHandler([&](const QString& method, const QVariant&) { received << method; });
    // The reply is ignored; arrival shows in received, which may need turns of the loop.
    native.invokeMethod(QStringLiteral("notificationOpened"), QVariant(), [](const engine::MethodResult&) {});
    ASSERT_TRUE(pumpUntil([&] { return !received.isEmpty(); }));
    EXPECT_EQ(received, QStringList{QStringLiteral("notificationOpened")});
    native.clearMethodCallHandler();
}

} // namespace
} // namespace kavo::test
