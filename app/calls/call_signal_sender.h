// The sealed signals of a call to one receiver through the server: each sealed for the receiver's key and
// posted unless the signalling context changed meanwhile, and the termination that waits for its invitation.
// The running call's own signals go to its peer, its termination after its invitation.
#pragma once

#include "base/async.h"
#include "base/json_fwd.h"
#include "base/life_guard.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <cstdint>
#include <functional>

namespace kavo {

class CallNetwork;
class Clock;
struct CallState;

struct CallSignalHooks {
    std::function<QCoro::Task<QString>(QString plaintext, QString publicKey)> encryptFor;
    std::function<QCoro::Task<Json>(QString path, Json body)> postJson;
    // False while the app is locked or away, or another call holds the devices.
    std::function<bool()> mediaAllowed;
};

class CallSignalSender final {
public:
    // Its steps end with the owner's life.
    CallSignalSender(Clock& clock, CallNetwork& network, CallSignalHooks hooks, const CallState& call,
                     const LifeGuard& ownerLife);
    CallSignalSender(const CallSignalSender&) = delete;
    CallSignalSender& operator=(const CallSignalSender&) = delete;

    // Skipped once stillCurrent() no longer holds after sealing; an "accept" or "answer" only for the running
    // call, and while the media policy refuses only the running call's answers and restart requests.
    QCoro::Task<void> send(Json payload, QString receiverId, QString receiverKey, QString callId, QString type,
                           std::function<bool()> stillCurrent = {});
    // Sent after the invitation (when there is one) has gone out or failed, within the same context.
    QCoro::Task<void> sendTermination(QString type, QString receiverId, QString receiverKey, QString callId,
                                      std::uint64_t context, SharedTask<void> invite);

    // A signal of the running call to its peer; nothing without a peer or an id.
    QCoro::Task<void> sendToPeer(QString type, Json payload, std::function<bool()> stillCurrent = {});
    // The running call's invitation, which its termination waits for.
    SharedTask<void> invite(Json payload);
    void forgetInvite() { invite_ = {}; }
    // Tells the peer the running call ended ("end", "reject"), in the background.
    void terminate(const QString& type);

private:
    Clock& clock_;
    CallNetwork& network_;
    CallSignalHooks hooks_;
    const CallState& call_;
    const LifeGuard& life_;
    SharedTask<void> invite_;
};

} // namespace kavo
