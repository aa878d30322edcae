// Group video in the app state: the one group call controller of a session with its collaborators bound
// to the session's server client, the crypto service, the groups and the privacy state; the chat group as
// the call code trusts it (a changed member key re-pinned with the notice); the capability and invitation
// poll; opening group video from a group's header; and every change of the app's boundary (lock,
// lifecycle, configuration, energy policy, one-to-one calls) handed to the controller.
#pragma once

#include "base/life_guard.h"
#include "calls/call_channel.h"
#include "calls/group_call_controller.h"
#include "platform/audio_recorder.h"
#include "session/app_lifecycle.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace kavo {

class ApiClient;
class AppState;
class Clock;
class GroupState;
class NotificationsChannel;
class RoomClient;

struct GroupVideoServices {
    // The session's server client for a token.
    std::function<ApiClient(std::optional<QString> token)> sessionApi;
    GroupCallCrypto::Seal encryptFor;
    GroupCallCrypto::Open decryptFrom;
    crypto::RandomSource random;
    // The room client; none: the unavailable one of this platform.
    std::unique_ptr<RoomClient> rooms;
    // The groups of the session; none: no group can be called.
    std::function<GroupState*()> groups;
    // Whether a one-to-one call is active and whether a system-presented incoming call is pending.
    std::function<bool()> oneToOneCallActive;
    std::function<bool()> systemCallPending;
    // Tells the one-to-one call engine that its call policy may have changed.
    std::function<void()> notifyCallPolicyChanged;
    // Runs a native media prompt inside the app's media hand-off.
    std::function<QCoro::Task<bool>(std::function<QCoro::Task<bool>()> prompt)> withExternalMediaAccess;
    std::shared_ptr<NotificationsChannel> notifications;
    AudioRecorderFactory recorder;
    CallChannelSend screenAwake;
    // Replaces the platform's permission requests (tests).
    std::function<QCoro::Task<bool>(GroupCallMediaPermission)> requestPermission;
};

// What the page needs of the call it shows.
struct GroupCallPageRequest {
    GroupCallController* controller = nullptr;
    std::function<bool()> unlocked;
    bool isOwner = false;
    QString groupId;
};
// Pushes the call page from the context and completes when it is closed.
using GroupCallPageOpener = std::function<QCoro::Task<void>(QWidget* context, GroupCallPageRequest request)>;

class GroupVideoIntegration final : public QObject {
    Q_OBJECT
public:
    static constexpr std::int64_t capabilitySpacingMicros = 60'000'000;
    static constexpr std::int64_t invitationSpacingMicros = 10'000'000;
    static constexpr int maxAnsweredCalls = 64;

    // A child of the state, which finds it with of().
    GroupVideoIntegration(AppState& state, Clock& clock, GroupVideoServices services);
    ~GroupVideoIntegration() override;

    [[nodiscard]] static GroupVideoIntegration* of(const AppState& state);

    // The controller of the session, made on first use; none once disposed.
    [[nodiscard]] GroupCallController* groupVideo();
    [[nodiscard]] GroupCallController* existingGroupVideo() const { return controller_; }
    [[nodiscard]] bool groupVideoBusy() const;
    QCoro::Task<GroupCallGroup> resolveGroupVideo(QString groupId);
    QCoro::Task<void> refreshGroupVideo();
    // Starts, answers or reopens the call of the group and shows its page through the opener.
    QCoro::Task<void> openGroupVideo(QPointer<QWidget> context, QString groupId, GroupCallPageOpener open);
    void syncGroupVideoBoundary(std::optional<AppLifecycleState> lifecycle = std::nullopt);
    void resetGroupVideo();
    // Schedules a poll after the next visible frame (a group header was built).
    void refreshAfterVisibleFrame();
    void dispose();

    [[nodiscard]] AppState& state() const { return state_; }
    [[nodiscard]] bool offerPending() const { return offer_ != nullptr; }
    [[nodiscard]] const QStringList& answeredCalls() const { return answeredCalls_; }

signals:
    // The controller's phase, call or invitation changed (media changes alone do not count).
    void groupVideoChanged();

private:
    struct Signature {
        GroupCallPhase phase = GroupCallPhase::idle;
        std::optional<QString> callId;
        bool invited = false;
        bool operator==(const Signature&) const = default;
    };

    void makeController();
    void controllerChanged();
    [[nodiscard]] Signature signatureOf(const GroupCallController& controller) const;
    [[nodiscard]] GroupCallSession session() const;
    [[nodiscard]] bool unlockedInFront() const;
    [[nodiscard]] bool permissionHandoffValid() const;
    [[nodiscard]] bool oneToOneBusy() const;
    QCoro::Task<void> runRefresh(QPointer<GroupCallController> controller, QString token, QString userId);
    void rememberAnswered(const QString& callId);

    AppState& state_;
    Clock& clock_;
    GroupVideoServices services_;
    std::unique_ptr<RoomClient> rooms_;
    QPointer<GroupCallController> controller_;
    std::optional<QString> token_;
    SharedTask<void> refresh_;
    std::optional<std::int64_t> capabilityAt_;
    std::optional<std::int64_t> invitationsAt_;
    std::shared_ptr<const Json> offer_;
    QString ownerId_;
    QStringList answeredCalls_;
    Signature signature_;
    bool disposed_ = false;
    LifeGuard life_;
};

} // namespace kavo
