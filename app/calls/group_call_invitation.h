// The one pending invitation of a session to a group call: kept when it is well formed, active and runs out
// within 30 minutes, for the session it came to, until it runs out, is withdrawn, is dropped or is taken by
// the call it invites to.
#pragma once

#include "base/clock.h"
#include "base/json_fwd.h"
#include "calls/group_call_state.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace kavo {

class GroupCallInvitation final {
public:
    static constexpr std::int64_t maxAheadSeconds = 1800;

    // dropped: told when a kept invitation goes other than taken; checked: after its end was checked at
    // the time it runs out.
    GroupCallInvitation(Clock& clock, std::function<void()> dropped, std::function<void()> checked);
    GroupCallInvitation(const GroupCallInvitation&) = delete;
    GroupCallInvitation& operator=(const GroupCallInvitation&) = delete;

    // Keeps the invitation in place of any earlier one; false, keeping what was there, when it is not
    // fit to keep.
    bool keep(const Json& invitation, const GroupCallSession& session);
    [[nodiscard]] const std::shared_ptr<const Json>& json() const { return json_; }
    [[nodiscard]] std::optional<QString> callId() const;
    [[nodiscard]] std::optional<QString> groupId() const;
    // The invitation came to this session.
    [[nodiscard]] bool belongsTo(const GroupCallSession& session) const;

    void drop();
    // Drops an invitation that has run out.
    void dropIfRunOut();
    // The call it invites to was entered: it goes without telling.
    void take();
    // The engine is going: the invitation stays as it is, its end is no longer watched.
    void stopWatching() { timer_.stop(); }

private:
    Clock& clock_;
    std::function<void()> dropped_;
    std::function<void()> checked_;
    std::shared_ptr<const Json> json_;
    QString userId_;
    QString sessionKey_;
    ClockTimer timer_;
};

} // namespace kavo
