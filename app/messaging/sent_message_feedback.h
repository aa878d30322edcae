// The sends' sound after a stored message: "messageSent" on the sounds channel, fired without waiting,
// its failures (a missing native side included) ignored. The checks that decide whether it plays stand
// in playSentFeedback.
#pragma once

#include "messaging/messaging_ports.h"
#include "platform/sounds_channel.h"

#include <memory>

namespace kavo {

class SentMessageFeedback final : public SoundsPort {
public:
    explicit SentMessageFeedback(std::shared_ptr<SoundsChannel> channel) : channel_(std::move(channel)) {}
    void playMessageSent() override;

private:
    std::shared_ptr<SoundsChannel> channel_;
};

} // namespace kavo
