#include "messaging/sent_message_feedback.h"

#include "base/async.h"

namespace kavo {

namespace {

QCoro::Task<void> sendMessageSent(std::shared_ptr<SoundsChannel> channel)
{
    try {
        QCoro::Task<QVariant> playing = channel->invoke(QStringLiteral("messageSent"), QVariant());
        (void)co_await std::move(playing);
    } catch (...) {
        // A courtesy: without a native side, or when it refuses, the send is no different.
    }
}

} // namespace

void SentMessageFeedback::playMessageSent()
{
    if (channel_) fireAndForget(sendMessageSent(channel_), "the sent sound");
}

} // namespace kavo
