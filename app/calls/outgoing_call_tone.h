// The ring-back tone of an outgoing call: "startOutgoing" and "stopOutgoing" on the call-alert channel,
// sent in order and only while the wanted state differs from the one sent last.
#pragma once

#include "calls/call_channel.h"

#include <QCoro/QCoroTask>

#include <memory>

namespace kavo {

class OutgoingCallTone final {
public:
    explicit OutgoingCallTone(CallChannelSend send);
    ~OutgoingCallTone();
    OutgoingCallTone(const OutgoingCallTone&) = delete;
    OutgoingCallTone& operator=(const OutgoingCallTone&) = delete;

    // Wants the tone on or off; completes when this call's drain has ended.
    QCoro::Task<void> sync(bool on);
    QCoro::Task<void> stop() { return sync(false); }

    [[nodiscard]] bool wanted() const;
    [[nodiscard]] bool sent() const;

    struct State;

private:
    std::shared_ptr<State> state_;
};

} // namespace kavo
