// The media controls of a group video call: the own microphone and camera, the camera switch, the
// permission prompt in the middle of a call under the privacy cover, and the camera's capture budget. The
// engine owns them, shares its life and its call state with them and withdraws their media when it leaves.
#pragma once

#include "base/async.h"
#include "base/clock.h"
#include "base/life_guard.h"
#include "calls/group_call_cleanup.h"
#include "calls/group_call_collaborators.h"
#include "calls/group_call_state.h"
#include "calls/group_call_transport.h"

#include <QCoro/QCoroTask>
#include <QList>

#include <chrono>
#include <vector>

namespace kavo {

class CallScreenAwake;
class GroupCallControlsOwner;

class GroupCallMediaControls final {
public:
    static constexpr std::chrono::seconds permissionLimit{45};

    GroupCallMediaControls(Clock& clock, const GroupCallCollaborators& collaborators, LiveKitGroupCallTransport& transport,
                           CallScreenAwake& screenAwake, GroupCallState& call, const LifeGuard& life,
                           GroupCallControlsOwner& owner);
    GroupCallMediaControls(const GroupCallMediaControls&) = delete;
    GroupCallMediaControls& operator=(const GroupCallMediaControls&) = delete;

    [[nodiscard]] bool microphoneEnabled() const { return microphoneEnabled_; }
    [[nodiscard]] bool cameraEnabled() const { return cameraEnabled_; }
    [[nodiscard]] bool permissionPending() const { return permissionPending_; }
    [[nodiscard]] bool mayControl() const;
    [[nodiscard]] bool privacyCovered() const;
    // The members in the room, by the group's names, none under the privacy cover.
    [[nodiscard]] QList<GroupCallPeer> peers() const;
    QCoro::Task<void> toggleMicrophone();
    QCoro::Task<void> toggleCamera();
    QCoro::Task<void> switchCamera();

    // For the engine: a permission prompt that may take the foreground for a while, pausing what is
    // published meanwhile, the media forgotten once the call is left, the running control and budget change
    // an entry waits for, and a change of the capture budget.
    [[nodiscard]] bool validPermissionHandoff() const;
    QCoro::Task<void> pausePublishing();
    void forgetMedia();
    [[nodiscard]] const SharedTask<void>& controlling() const { return controlling_; }
    [[nodiscard]] const SharedTask<void>& budgeting() const { return budgeting_; }
    QCoro::Task<void> changeCaptureBudget();

private:
    enum class Control { microphone, camera, switchCamera };

    QCoro::Task<void> control(Control action);
    QCoro::Task<void> controlAttempt(Control action);
    QCoro::Task<void> runControl(Control action);
    QCoro::Task<void> grantPermission(GroupCallMediaPermission permission);
    QCoro::Task<bool> nativePermission(GroupCallMediaPermission permission);
    QCoro::Task<void> syncCaptureBudget();
    // The steps that withdraw the chosen media and release the screen's wake, each skipped once this is gone.
    [[nodiscard]] std::vector<GroupCallCleanupStep> withdrawalSteps(bool microphone, bool camera);

    Clock& clock_;
    const GroupCallCollaborators& collaborators_;
    LiveKitGroupCallTransport& transport_;
    CallScreenAwake& screenAwake_;
    GroupCallState& call_;
    const LifeGuard& life_;
    GroupCallControlsOwner& owner_;
    bool microphoneEnabled_ = false;
    bool cameraEnabled_ = false;
    bool permissionPending_ = false;
    SharedTask<void> controlling_;
    SharedTask<void> budgeting_;
};

// Waits for a running operation, if any, ignoring how it ended.
QCoro::Task<void> settledOf(SharedTask<void> operation);

} // namespace kavo
