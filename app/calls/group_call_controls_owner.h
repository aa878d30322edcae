// What the group call engine does for its media controls (which read the call's state themselves): the
// session's snapshot and whether it may use media, whether a step still belongs to the same call, the
// group and the room admission a permission prompt renews, leaving, the boundary sync a budget change
// waits for, the screen's release, and telling the listeners. The engine implements it.
#pragma once

#include "base/json_fwd.h"
#include "calls/group_call_state.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <cstdint>
#include <memory>

namespace kavo {

class GroupCallControlsOwner {
public:
    virtual ~GroupCallControlsOwner() = default;

    [[nodiscard]] virtual GroupCallSession snapshot() const = 0;
    // The session may use media and the app is in front.
    [[nodiscard]] virtual bool mayUseMedia(const GroupCallSession& session) const = 0;
    // The same call generation, the same session, and it may still use media.
    [[nodiscard]] virtual bool current(std::uint64_t generation, const GroupCallSession& session) const = 0;
    // The group as the server has it now, bounded in time.
    virtual QCoro::Task<GroupCallGroup> loadGroup(QString groupId) = 0;
    virtual QCoro::Task<Json> admit(std::shared_ptr<GroupCallKey> key, GroupCallSession session) = 0;
    virtual QCoro::Task<void> leave(bool failed) = 0;
    virtual QCoro::Task<void> syncBoundary() = 0;
    virtual QCoro::Task<void> screenAwakeOff() = 0;
    virtual void notify() = 0;
};

} // namespace kavo
