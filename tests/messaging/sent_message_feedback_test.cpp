// The sends' sound: "messageSent" goes out on the sounds channel without waiting, and neither a missing
// native side nor a refusal reaches the send.
#include "messaging/sent_message_feedback.h"
#include "tests/platform/sounds_channel_fake.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

TEST(SentMessageFeedback, AsksTheChannelAndIgnoresItsFailures)
{
    const auto channel = std::make_shared<FakeSoundsChannel>();
    SentMessageFeedback feedback(channel);
    feedback.playMessageSent();
    QCoreApplication::processEvents();
    EXPECT_EQ(channel->calls, QStringList{QStringLiteral("messageSent")});

    channel->failWith = "no speaker";
    EXPECT_NO_THROW(feedback.playMessageSent());
    SentMessageFeedback missing(missingSoundsChannel());
    EXPECT_NO_THROW(missing.playMessageSent());
    QCoreApplication::processEvents();
    EXPECT_EQ(channel->calls.size(), 2);
}

} // namespace
} // namespace kavo::test
