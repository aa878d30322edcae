// Method channels between the host's and the application's ends of the messenger.
#include "base/errors.h"
#include "engine/binary_messenger.h"
#include "engine/linked_messengers.h"
#include "engine/method_channel.h"
#include "tests/engine/messenger_fence.h"
#include "tests/engine/variant_compare.h"
#include "tests/support/event_waiter.h"

#include <QCoreApplication>
#include <QCoro/QCoroTask>
#include <QPoint>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

using namespace kavo::engine;

namespace {

const QString kChannel = QStringLiteral("com.kavo.privatechat/test");

class MethodChannelTest : public ::testing::Test {
protected:
    MethodResult callFromHost(const QString& method, const QVariant& arguments = {})
    {
        std::optional<MethodResult> result;
        EventWaiter waiter;
        hostChannel.invokeMethod(method, arguments, [&](const MethodResult& reply) {
            result = reply;
            waiter.done();
        });
        EXPECT_TRUE(waiter.wait());
        return result.value_or(MethodResult::error(QStringLiteral("no_reply")));
    }

    LinkedMessengers messengers;
    MethodChannel hostChannel{messengers.hostSide(), kChannel};
    MethodChannel appChannel{messengers.appSide(), kChannel};
};

} // namespace

TEST_F(MethodChannelTest, CallReachesTheOtherSideAndItsAnswerComesBack)
{
    appChannel.setMethodCallHandler([](const MethodCall& call, const MethodChannel::Reply& reply) {
        reply(MethodResult::success(QVariantMap{{QStringLiteral("method"), call.method}, {QStringLiteral("args"), call.arguments}}));
    });
    const MethodResult result = callFromHost(QStringLiteral("version"), QVariantList{1, QStringLiteral("a")});
    ASSERT_TRUE(result.isSuccess());
    EXPECT_TRUE(sameCodecValue(result.value(), QVariantMap{{QStringLiteral("method"), QStringLiteral("version")},
                                                          {QStringLiteral("args"), QVariantList{1, QStringLiteral("a")}}}));
}

TEST_F(MethodChannelTest, EachSideGetsItsOwnCopy)
{
    const QByteArray sent(64, 'k');
    QByteArray received;
    appChannel.setMethodCallHandler([&](const MethodCall& call, const MethodChannel::Reply& reply) {
        received = call.arguments.toByteArray();
        reply(MethodResult::success());
    });
    EXPECT_TRUE(callFromHost(QStringLiteral("take"), sent).isSuccess());
    EXPECT_EQ(received, sent);
    EXPECT_NE(received.constData(), sent.constData());
}

TEST_F(MethodChannelTest, DeliveryGoesThroughTheEventLoop)
{
    bool handled = false;
    bool answered = false;
    appChannel.setMethodCallHandler([&](const MethodCall&, const MethodChannel::Reply& reply) {
        handled = true;
        reply(MethodResult::success(true));
        EXPECT_FALSE(answered) << "the answer arrived inside the handler";
    });
    EventWaiter waiter;
    hostChannel.invokeMethod(QStringLiteral("m"), {}, [&](const MethodResult&) {
        answered = true;
        waiter.done();
    });
    EXPECT_FALSE(handled) << "the handler ran inside the call";
    ASSERT_TRUE(waiter.wait());
    EXPECT_TRUE(handled);
}

TEST_F(MethodChannelTest, NoHandlerAnswersNotImplemented)
{
    EXPECT_TRUE(callFromHost(QStringLiteral("anything")).isNotImplemented());
}

TEST_F(MethodChannelTest, UnknownMethodAnswersNotImplemented)
{
    appChannel.setMethodCallHandler([](const MethodCall& call, const MethodChannel::Reply& reply) {
        if (call.method == QLatin1String("known"))
            reply(MethodResult::success(1));
        else
            reply(MethodResult::notImplemented());
    });
    EXPECT_TRUE(callFromHost(QStringLiteral("known")).isSuccess());
    EXPECT_TRUE(callFromHost(QStringLiteral("Known")).isNotImplemented());
}

TEST_F(MethodChannelTest, ClearedHandlerAnswersNotImplemented)
{
    appChannel.setMethodCallHandler(
        [](const MethodCall&, const MethodChannel::Reply& reply) { reply(MethodResult::success(1)); });
    EXPECT_TRUE(callFromHost(QStringLiteral("m")).isSuccess());
    appChannel.clearMethodCallHandler();
    EXPECT_TRUE(callFromHost(QStringLiteral("m")).isNotImplemented());
    appChannel.setMethodCallHandler(
        [](const MethodCall&, const MethodChannel::Reply& reply) { reply(MethodResult::success(2)); });
    appChannel.setMethodCallHandler({});
    EXPECT_TRUE(callFromHost(QStringLiteral("m")).isNotImplemented());
}

TEST_F(MethodChannelTest, HandlerThatNeverAnswersGivesNotImplemented)
{
    appChannel.setMethodCallHandler([](const MethodCall&, const MethodChannel::Reply&) {});
    EXPECT_TRUE(callFromHost(QStringLiteral("m")).isNotImplemented());
}

TEST_F(MethodChannelTest, ErrorsReachTheCaller)
{
    appChannel.setMethodCallHandler([](const MethodCall& call, const MethodChannel::Reply& reply) {
        if (call.method == QLatin1String("refuse"))
            reply(MethodResult::error(QStringLiteral("refused"), QStringLiteral("Not now"), 5));
        else
            throw kavo::StateError("App locked");
    });
    const MethodResult refused = callFromHost(QStringLiteral("refuse"));
    ASSERT_TRUE(refused.isError());
    EXPECT_EQ(refused.errorCode(), QStringLiteral("refused"));
    EXPECT_EQ(refused.errorMessage(), QStringLiteral("Not now"));
    EXPECT_TRUE(sameCodecValue(refused.errorDetails(), 5));

    const MethodResult thrown = callFromHost(QStringLiteral("throw"));
    ASSERT_TRUE(thrown.isError());
    EXPECT_EQ(thrown.errorCode(), QStringLiteral("StateError"));
    EXPECT_EQ(thrown.errorMessage(), QStringLiteral("App locked"));
}

TEST_F(MethodChannelTest, ASecondAnswerIsIgnored)
{
    appChannel.setMethodCallHandler([](const MethodCall&, const MethodChannel::Reply& reply) {
        reply(MethodResult::success(1));
        reply(MethodResult::success(2));
    });
    int answers = 0;
    hostChannel.invokeMethod(QStringLiteral("m"), {}, [&](const MethodResult& result) {
        ++answers;
        EXPECT_TRUE(sameCodecValue(result.value(), 1));
    });
    // A second answer would have come back before the fence does.
    ASSERT_TRUE(kavo::test::deliverEverythingSent(messengers));
    EXPECT_EQ(answers, 1);
}

TEST_F(MethodChannelTest, TaskFormGivesTheResult)
{
    hostChannel.setMethodCallHandler([](const MethodCall& call, const MethodChannel::Reply& reply) {
        reply(MethodResult::success(call.arguments.toInt() * 2));
    });
    const MethodResult result = QCoro::waitFor(appChannel.invoke(QStringLiteral("double"), 21));
    ASSERT_TRUE(result.isSuccess());
    EXPECT_TRUE(sameCodecValue(result.value(), 42));
    EXPECT_TRUE(QCoro::waitFor(MethodChannel(messengers.appSide(), QStringLiteral("nobody")).invoke(QStringLiteral("m")))
                    .isNotImplemented());
}

TEST_F(MethodChannelTest, SendWithoutReplyReachesTheHandler)
{
    EventWaiter waiter;
    std::vector<MethodCall> received;
    hostChannel.setMethodCallHandler([&](const MethodCall& call, const MethodChannel::Reply& reply) {
        received.push_back(call);
        reply(MethodResult::success(true)); // nobody listens; harmless
        waiter.done();
    });
    appChannel.send(QStringLiteral("notificationClicked"),
                    QVariantMap{{QStringLiteral("conversation_id"), QStringLiteral("c1")},
                                {QStringLiteral("message_id"), QStringLiteral("m1")}});
    ASSERT_TRUE(waiter.wait());
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].method, QStringLiteral("notificationClicked"));
    EXPECT_EQ(received[0].arguments.toMap().value(QStringLiteral("message_id")).toString(), QStringLiteral("m1"));

    // A call nobody waits for still reaches the handler once; one sent to a channel nobody handles is
    // dropped, reaching no handler at all.
    appChannel.send(QStringLiteral("unheard"));
    MethodChannel(messengers.appSide(), QStringLiteral("nobody")).send(QStringLiteral("lost"));
    ASSERT_TRUE(kavo::test::deliverEverythingSent(messengers));
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[1].method, QStringLiteral("unheard"));
}

TEST_F(MethodChannelTest, ArgumentsThatCannotBeEncodedFailAtOnce)
{
    EXPECT_THROW(hostChannel.invokeMethod(QStringLiteral("m"), QVariant::fromValue(QPoint(1, 1)), {}), kavo::ArgumentError);
    EXPECT_THROW(hostChannel.send(QStringLiteral("m"), QVariant::fromValue(QPoint(1, 1))), kavo::ArgumentError);
    // QCoro::waitFor does not pass exceptions on, so a coroutine catches it.
    auto refusedAsTask = [&]() -> QCoro::Task<bool> {
        try {
            co_await hostChannel.invoke(QStringLiteral("m"), QVariant::fromValue(QPoint(1, 1)));
        } catch (const kavo::ArgumentError&) {
            co_return true;
        }
        co_return false;
    };
    EXPECT_TRUE(QCoro::waitFor(refusedAsTask()));
}

TEST_F(MethodChannelTest, ResultThatCannotBeEncodedBecomesAnError)
{
    appChannel.setMethodCallHandler([](const MethodCall&, const MethodChannel::Reply& reply) {
        reply(MethodResult::success(QVariant::fromValue(QPoint(1, 1))));
    });
    const MethodResult result = callFromHost(QStringLiteral("m"));
    ASSERT_TRUE(result.isError());
    EXPECT_EQ(result.errorCode(), QStringLiteral("unencodable_result"));
}

TEST_F(MethodChannelTest, MalformedBytesOnTheWireBecomeErrors)
{
    // A raw handler that answers garbage.
    messengers.appSide().setMessageHandler(kChannel, [](const QByteArray&, BinaryMessenger::ReplyCallback reply) {
        reply(QByteArray("\x05\x01", 2));
    });
    const MethodResult badReply = callFromHost(QStringLiteral("m"));
    ASSERT_TRUE(badReply.isError());
    EXPECT_EQ(badReply.errorCode(), QStringLiteral("malformed_reply"));

    // Garbage sent to a method channel's handler.
    appChannel.setMethodCallHandler(
        [](const MethodCall&, const MethodChannel::Reply& reply) { reply(MethodResult::success()); });
    EventWaiter waiter;
    QByteArray rawReply;
    messengers.hostSide().send(kChannel, QByteArray("\x08\x7f", 2), [&](const QByteArray& reply) {
        rawReply = reply;
        waiter.done();
    });
    ASSERT_TRUE(waiter.wait());
    const MethodResult badCall = decodeMethodResult(rawReply);
    ASSERT_TRUE(badCall.isError());
    EXPECT_EQ(badCall.errorCode(), QStringLiteral("malformed_call"));
}

TEST_F(MethodChannelTest, ChannelsAreSeparateByName)
{
    MethodChannel other(messengers.appSide(), QStringLiteral("com.kavo.privatechat/other"));
    other.setMethodCallHandler([](const MethodCall&, const MethodChannel::Reply& reply) { reply(MethodResult::success(1)); });
    EXPECT_TRUE(callFromHost(QStringLiteral("m")).isNotImplemented());
}

namespace {

QCoro::Task<> keepResult(MethodChannel channel, QString method, std::optional<MethodResult>* result)
{
    MethodResult reply = co_await channel.invoke(std::move(method));
    *result = std::move(reply);
}

} // namespace

TEST(MessengerTeardownTest, ACallStillWaitingFinishesNotImplementedWhenItsMessengerGoes)
{
    auto messengers = std::make_unique<LinkedMessengers>();
    // The host keeps the first call's reply without answering; the second call is not even delivered.
    std::vector<MethodChannel::Reply> kept;
    MethodChannel host(messengers->hostSide(), kChannel);
    host.setMethodCallHandler([&](const MethodCall&, const MethodChannel::Reply& reply) { kept.push_back(reply); });
    MethodChannel app(messengers->appSide(), kChannel);
    std::optional<MethodResult> held;
    std::optional<MethodResult> undelivered;
    QCoro::Task<> holding = keepResult(app, QStringLiteral("held"), &held);
    ASSERT_TRUE(kavo::test::deliverEverythingSent(*messengers));
    ASSERT_EQ(kept.size(), 1u);
    QCoro::Task<> sending = keepResult(app, QStringLiteral("undelivered"), &undelivered);
    EXPECT_FALSE(holding.isReady());

    messengers.reset();
    ASSERT_TRUE(holding.isReady());
    ASSERT_TRUE(sending.isReady());
    EXPECT_TRUE(held.value().isNotImplemented());
    EXPECT_TRUE(undelivered.value().isNotImplemented());
    // An answer the host gives after that reaches nobody.
    kept.front()(MethodResult::success(true));
    QCoreApplication::processEvents();
    EXPECT_TRUE(held.value().isNotImplemented());
}
