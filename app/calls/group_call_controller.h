// The one group video call of a session: whether the server offers group video, the one pending
// invitation, starting a call with a fresh media key sealed to every other member, answering, the room's
// admission and its renewal every 25 s, leaving and ending, and the session boundary that tears a call
// down on a lock, a sign-out, a one-to-one call or a move out of the foreground. The media controls
// (microphone, camera, permission prompts, capture budget) are the same class, in group_call_controls.cpp.
#pragma once

#include "base/async.h"
#include "base/clock.h"
#include "base/json_fwd.h"
#include "base/life_guard.h"
#include "calls/call_channel.h"
#include "calls/group_call_cleanup.h"
#include "calls/group_call_crypto.h"
#include "calls/group_call_transport.h"
#include "platform/audio_recorder.h"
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
class NotificationsChannel;

enum class GroupCallPhase { idle, invited, connecting, connected, unavailable, ended, failed };
enum class GroupCallMediaPermission { microphone, camera };

// A snapshot of the app's session, taken afresh at every check.
struct GroupCallSession {
    QString userId;
    // The token, a line feed and the server origin; empty without a token.
    QString sessionKey;
    // Unlocked, no one-to-one call active and no system-presented incoming call pending.
    bool mediaFree = false;
    bool foreground = false;
    bool conserveEnergy = false;

    [[nodiscard]] bool mayUseMedia() const { return !userId.isEmpty() && !sessionKey.isEmpty() && mediaFree && foreground; }
    [[nodiscard]] bool sameSession(const GroupCallSession& other) const
    {
        return userId == other.userId && sessionKey == other.sessionKey;
    }
};

struct GroupCallCollaborators {
    std::shared_ptr<GroupCallCrypto> crypto;
    std::function<QCoro::Task<Json>(QString path)> get;
    std::function<QCoro::Task<Json>(QString path, Json body)> post;
    std::function<QCoro::Task<GroupCallGroup>(QString groupId)> loadGroup;
    std::function<GroupCallSession()> session;
    // Runs the prompt while the app lets a native media prompt take the foreground.
    std::function<QCoro::Task<bool>(std::function<QCoro::Task<bool>()> prompt)> withExternalMediaAccess;
    std::function<bool()> permissionHandoffValid;
    // The native permission request; none: the platform's own (the notifications channel for the camera,
    // the audio recorder for the microphone).
    std::function<QCoro::Task<bool>(GroupCallMediaPermission)> requestPermission;
    std::shared_ptr<NotificationsChannel> notifications;
    AudioRecorderFactory recorder;
    // The call-screen-awake channel.
    CallChannelSend screenAwake;
};

class GroupCallController final : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds requestLimit{4};
    static constexpr std::chrono::seconds renewInterval{25};
    static constexpr std::chrono::seconds permissionLimit{45};
    static constexpr std::int64_t keyLifetimeSeconds = 1790;
    static constexpr std::int64_t maxInvitationAheadSeconds = 1800;
    static constexpr std::int64_t maxTokenAheadSeconds = 45;

    GroupCallController(Clock& clock, RoomClient& rooms, GroupCallCollaborators collaborators,
                        QObject* parent = nullptr);
    ~GroupCallController() override;

    [[nodiscard]] GroupCallPhase phase() const { return phase_; }
    [[nodiscard]] bool capable() const { return capable_; }
    [[nodiscard]] bool microphoneEnabled() const { return microphoneEnabled_; }
    [[nodiscard]] bool cameraEnabled() const { return cameraEnabled_; }
    [[nodiscard]] bool busy() const { return busy_; }
    [[nodiscard]] bool permissionPending() const { return permissionPending_; }
    [[nodiscard]] const std::optional<QString>& failureCode() const { return failureCode_; }
    [[nodiscard]] const std::optional<GroupCallGroup>& group() const { return group_; }
    [[nodiscard]] const Json* invitation() const { return invitation_.get(); }
    [[nodiscard]] std::optional<QString> callId() const;
    [[nodiscard]] std::optional<QString> pendingGroupId() const;
    // The creator's id of the running call (the key's sender); none without a call.
    [[nodiscard]] std::optional<QString> callOwnerId() const;
    [[nodiscard]] bool inCall() const { return key_ != nullptr; }
    [[nodiscard]] bool disposed() const { return disposed_; }
    [[nodiscard]] LiveKitGroupCallTransport& transport() const { return *transport_; }

    QCoro::Task<bool> refreshCapability();
    bool receiveInvitation(const Json& invitation);
    void withdrawInvitation(const QString& callId);
    QCoro::Task<void> start(QString groupId);
    QCoro::Task<void> answer(std::optional<QString> groupId = std::nullopt);
    QCoro::Task<void> renew();
    // The immediate part runs at once; the task is the network part, chained after earlier leaves.
    QCoro::Task<void> leave(bool failed = false);
    QCoro::Task<void> end();
    QCoro::Task<void> syncBoundary();
    QCoro::Task<void> handleLifecycle(AppLifecycleState state);
    void dispose();
    QCoro::Task<void> close();

    // The media controls.
    [[nodiscard]] bool mayControl() const;
    [[nodiscard]] bool privacyCovered() const;
    [[nodiscard]] QList<GroupCallPeer> peers() const;
    QCoro::Task<void> toggleMicrophone();
    QCoro::Task<void> toggleCamera();
    QCoro::Task<void> switchCamera();

signals:
    void changed();

private:
    struct Attempt;
    enum class Control { microphone, camera, switchCamera };

    void notify();
    [[nodiscard]] GroupCallSession snapshot() const;
    [[nodiscard]] bool mayUseMedia(const GroupCallSession& session) const;
    [[nodiscard]] bool current(std::uint64_t generation, const GroupCallSession& session) const;
    [[nodiscard]] bool isCallSession(const GroupCallSession& session) const;
    [[nodiscard]] bool invitationBelongs(const GroupCallSession& session) const;
    [[nodiscard]] bool validPermissionHandoff() const;
    void expiryCheck();
    void dropInvitation();
    void transportChanged();
    QCoro::Task<void> enter(QString groupId, std::shared_ptr<const Json> invitation);
    QCoro::Task<void> enterAttempt(QString groupId, std::shared_ptr<const Json> invitation);
    QCoro::Task<void> enterSteps(std::shared_ptr<Attempt> attempt);
    QCoro::Task<Json> admit(std::shared_ptr<GroupCallKey> key, GroupCallSession session);
    QCoro::Task<void> leaveNetwork(SharedTask<void> previous, bool own, QString callId, GroupCallSession session);
    void startRenewTimer();
    template <typename T> QCoro::Task<T> bounded(QCoro::Task<T> request);
    QCoro::Task<void> screenAwakeOff();
    // The steps that withdraw the chosen media and release the screen's wake, each skipped once this is gone.
    [[nodiscard]] std::vector<GroupCallCleanupStep> withdrawalSteps(bool microphone, bool camera);

    QCoro::Task<void> control(Control action);
    QCoro::Task<void> controlAttempt(Control action);
    QCoro::Task<void> runControl(Control action);
    QCoro::Task<void> grantPermission(GroupCallMediaPermission permission);
    QCoro::Task<bool> nativePermission(GroupCallMediaPermission permission);
    QCoro::Task<void> pausePublishing();
    QCoro::Task<void> syncCaptureBudget();

    Clock& clock_;
    GroupCallCollaborators collaborators_;
    std::unique_ptr<LiveKitGroupCallTransport> transport_;
    std::unique_ptr<CallScreenAwake> screenAwake_;

    AppLifecycleState lifecycle_ = AppLifecycleState::resumed;
    GroupCallPhase phase_ = GroupCallPhase::idle;
    bool capable_ = false;
    bool microphoneEnabled_ = false;
    bool cameraEnabled_ = false;
    bool busy_ = false;
    bool permissionPending_ = false;
    std::optional<QString> failureCode_;
    std::optional<GroupCallGroup> group_;
    std::shared_ptr<const Json> invitation_;
    QString invitationUserId_;
    QString invitationSessionKey_;
    std::shared_ptr<GroupCallKey> key_;
    QString callUserId_;
    QString callSessionKey_;
    bool appliedConserveEnergy_ = false;
    ClockTimer renewTimer_;
    ClockTimer invitationTimer_;
    std::uint64_t generation_ = 0;
    std::uint64_t capabilityGeneration_ = 0;
    bool disposed_ = false;
    bool renewing_ = false;
    SharedTask<void> leaving_;
    SharedTask<void> entering_;
    SharedTask<void> controlling_;
    SharedTask<void> budgeting_;
    SharedTask<void> disposing_;
    LifeGuard life_;
};

// Waits for a running operation, if any, ignoring how it ended.
QCoro::Task<void> settledOf(SharedTask<void> operation);

} // namespace kavo
