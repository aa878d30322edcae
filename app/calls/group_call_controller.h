// The one group video call of a session: whether the server offers group video, the one pending
// invitation, starting a call with a fresh media key sealed to every other member, answering, the room's
// admission and its renewal every 25 s, leaving and ending, and the session boundary that tears a call
// down on a lock, a sign-out, a one-to-one call or a move out of the foreground. Its media controls
// (microphone, camera, permission prompts, capture budget) are a part of their own over its call state.
#pragma once

#include "base/async.h"
#include "base/clock.h"
#include "base/json_fwd.h"
#include "base/life_guard.h"
#include "calls/group_call_cleanup.h"
#include "calls/group_call_collaborators.h"
#include "calls/group_call_controls_owner.h"
#include "calls/group_call_invitation.h"
#include "calls/group_call_media_controls.h"
#include "calls/group_call_state.h"
#include "calls/group_call_transport.h"
#include "session/app_lifecycle.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kavo {

class CallScreenAwake;

class GroupCallController final : public QObject, private GroupCallControlsOwner {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds requestLimit{4};
    static constexpr std::chrono::seconds renewInterval{25};
    static constexpr std::int64_t keyLifetimeSeconds = 1790;
    static constexpr std::int64_t maxTokenAheadSeconds = 45;

    GroupCallController(Clock& clock, RoomClient& rooms, GroupCallCollaborators collaborators,
                        QObject* parent = nullptr);
    ~GroupCallController() override;

    [[nodiscard]] GroupCallPhase phase() const { return call_.phase; }
    [[nodiscard]] bool capable() const { return call_.capable; }
    [[nodiscard]] bool busy() const { return call_.busy; }
    [[nodiscard]] const std::optional<QString>& failureCode() const { return call_.failureCode; }
    [[nodiscard]] const std::optional<GroupCallGroup>& group() const { return call_.group; }
    // The pending invitation, with the group it invites to.
    [[nodiscard]] const GroupCallInvitation& invitation() const { return invitation_; }
    [[nodiscard]] std::optional<QString> callId() const;
    // The creator's id of the running call (the key's sender); none without a call.
    [[nodiscard]] std::optional<QString> callOwnerId() const;
    [[nodiscard]] bool inCall() const { return call_.key != nullptr; }
    [[nodiscard]] bool disposed() const { return call_.disposed; }
    [[nodiscard]] LiveKitGroupCallTransport& transport() const { return *transport_; }

    QCoro::Task<bool> refreshCapability();
    bool receiveInvitation(const Json& invitation);
    void withdrawInvitation(const QString& callId);
    QCoro::Task<void> start(QString groupId);
    QCoro::Task<void> answer(std::optional<QString> groupId = std::nullopt);
    QCoro::Task<void> renew();
    // The immediate part runs at once; the task is the network part, chained after earlier leaves.
    QCoro::Task<void> leave(bool failed = false) override;
    QCoro::Task<void> end();
    QCoro::Task<void> syncBoundary() override;
    QCoro::Task<void> handleLifecycle(AppLifecycleState state);
    void dispose();
    QCoro::Task<void> close();

    // The microphone, the camera and the members shown.
    [[nodiscard]] GroupCallMediaControls& controls() const { return *controls_; }

signals:
    void changed();

private:
    struct Attempt;

    void notify() override;
    [[nodiscard]] GroupCallSession snapshot() const override;
    [[nodiscard]] bool mayUseMedia(const GroupCallSession& session) const override;
    [[nodiscard]] bool current(std::uint64_t generation, const GroupCallSession& session) const override;
    void transportChanged();
    QCoro::Task<void> enter(QString groupId, std::shared_ptr<const Json> invitation);
    QCoro::Task<void> enterAttempt(QString groupId, std::shared_ptr<const Json> invitation);
    QCoro::Task<void> enterSteps(std::shared_ptr<Attempt> attempt);
    QCoro::Task<Json> admit(std::shared_ptr<GroupCallKey> key, GroupCallSession session) override;
    QCoro::Task<GroupCallGroup> loadGroup(QString groupId) override;
    QCoro::Task<void> leaveNetwork(SharedTask<void> previous, bool own, QString callId, GroupCallSession session);
    void startRenewTimer();
    QCoro::Task<void> screenAwakeOff() override;

    Clock& clock_;
    GroupCallCollaborators collaborators_;
    std::unique_ptr<LiveKitGroupCallTransport> transport_;
    std::unique_ptr<CallScreenAwake> screenAwake_;

    GroupCallState call_;
    LifeGuard life_;
    std::unique_ptr<GroupCallMediaControls> controls_;
    GroupCallInvitation invitation_;
    ClockTimer renewTimer_;
    std::uint64_t capabilityGeneration_ = 0;
    bool renewing_ = false;
    SharedTask<void> leaving_;
    SharedTask<void> entering_;
    SharedTask<void> disposing_;
};

} // namespace kavo
