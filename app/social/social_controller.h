// The one client of the social server: every request of the circle, the activity list, the game hall and
// the online rooms goes through it. It talks to the server only while the user's content may be shown,
// drops answers that come back after a lock, a sign-out or an account switch, follows the app state
// through those changes, and keeps the user's social activity with its unread counts.
#pragma once

#include "base/async.h"
#include "base/json.h"
#include "base/life_guard.h"
#include "net/api_path.h"
#include "social/bounded_id_set.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace kavo {

class ApiClient;
class AppState;
class ClockTimer;
class GameEventWatch;
class NotificationsChannel;
class SocialMediaCache;

// What the hub needs of its neighbours; every member may stay empty.
struct SocialPorts {
    // The client of a session token (the session lifecycle's). Required for any request.
    std::function<ApiClient(std::optional<QString> token)> sessionApi;
    // Where system notifications of events are cleared; none: a channel without a native side.
    std::shared_ptr<NotificationsChannel> notifications;
    // A counter raised when a social activity push arrives or an activity notification is resolved.
    std::function<int()> socialSignal;
    // The user a pending activity to open belongs to, and its clearing.
    std::function<std::optional<QString>()> pendingActivityOwner;
    std::function<void()> clearPendingActivity;
    // The session's social media (cache and uploads) loses what it holds: told at every session loss and at
    // disposal.
    std::function<void()> mediaSessionLost;
    // The temporary folder, under which the media cache and the upload copies live; none: the state's.
    std::function<QString()> temporaryFolder;
};

class SocialController : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds activityRefreshInterval{30};

    // Bound to the app state's current token and listening to it; nothing is fetched yet.
    SocialController(AppState& state, SocialPorts ports, QObject* parent = nullptr);
    ~SocialController() override;

    // Signed in with the bound token, unlocked, and not disposed.
    [[nodiscard]] bool contentVisible() const;
    // Content visible and the app in the foreground.
    [[nodiscard]] bool active() const;

    // The session's requests: StateError "App locked" unless active, "Session changed" when the hub stopped
    // being active or its session changed while the request ran (the answer is dropped); server refusals
    // and transport failures pass through.
    QCoro::Task<Json> get(QString path, QueryParameters query = {});
    QCoro::Task<Json> post(QString path, Json body);
    QCoro::Task<void> del(QString path);

    // Whether social features are usable; asks the server once per session (force: again), and concurrent
    // callers share one request.
    QCoro::Task<bool> ensureCapabilities(bool force = false);
    // The capabilities, the 30 s refresh and a first refresh of the activity; false when social features
    // are off or the hub is not active.
    virtual QCoro::Task<bool> start(bool force = false);
    // One refresh at a time: a call while one runs asks for one more cycle (unless it asks for older events)
    // and waits for it.
    QCoro::Task<void> refreshActivity(bool more = false);
    // Marks one event read on the server and here, then refreshes.
    QCoro::Task<void> readEvent(QString eventId);
    // Marks read every unread circle event (of one post, when given), four at a time, while isCurrent holds.
    QCoro::Task<void> readCircleEvents(std::function<bool()> isCurrent, std::optional<QString> postId = std::nullopt);
    // Records one event as read here only and clears its system notification (the server already forgot it).
    QCoro::Task<void> recordEventRead(QString eventId);
    // Asks pages that show social content to reload.
    void invalidateContent();
    // The unread count of "channel" or "community", or 0.
    [[nodiscard]] std::int64_t unreadFor(const QString& kind) const;
    [[nodiscard]] QString text(const QString& key) const;
    // Ends everything: requests fail with "App locked" from here on, and no change is announced.
    virtual void dispose();
    // The session's verified media cache, made on first use; invalidated at every session loss and at
    // disposal.
    [[nodiscard]] SocialMediaCache& mediaCache();
    // The URL of a social media id ("/social/media/<id>" under the server's origin); ArgumentError for an
    // empty id. preview: the URL of its preview picture.
    [[nodiscard]] QString mediaUrl(const QString& mediaId, bool preview = false) const;
    // Sends a picked file for a circle post and answers its media id: its location-free copy when it held a
    // location, announced with its name, type, size and SHA-256, then its bytes and a small preview.
    // StateError "App locked", "Session changed", "Media source unavailable: <path>"; FormatError "Media source
    // changed", "Media length mismatch"; ApiException.
    QCoro::Task<QString> upload(QString spaceId, QString file);

    // A fresh id for a write that must take effect once.
    [[nodiscard]] QString socialOperation() const;

    // A watcher of a hall or room path's event socket, not yet started; it opens only while this session is
    // shown in the foreground. ArgumentError for a path with dot segments.
    [[nodiscard]] std::unique_ptr<GameEventWatch> watchGameEvents(QString path, std::function<void(bool)> onConnection,
                                                                  std::function<void()> onChanged,
                                                                  std::optional<QString> roomId = std::nullopt);

    // What pages read; only the hub writes it.
    [[nodiscard]] std::optional<bool> socialEnabled() const { return socialEnabled_; }
    [[nodiscard]] bool circlesEnabled() const { return circlesEnabled_; }
    [[nodiscard]] bool gameHallEnabled() const { return gameHallEnabled_; }
    [[nodiscard]] const std::vector<Json>& events() const { return events_; }
    [[nodiscard]] std::int64_t unread() const { return unread_; }
    [[nodiscard]] const std::optional<std::map<QString, std::int64_t>>& unreadByKind() const { return unreadByKind_; }
    [[nodiscard]] std::uint64_t contentGeneration() const { return contentGeneration_; }
    [[nodiscard]] const std::optional<QString>& nextCursor() const { return nextCursor_; }
    [[nodiscard]] bool disposed() const { return disposed_; }
    [[nodiscard]] AppState& appState() const { return state_; }

signals:
    void changed();

private:
    class Ticket;
    [[nodiscard]] Ticket ticket() const;
    [[nodiscard]] int socialSignal() const;
    [[nodiscard]] ApiClient api(const std::optional<QString>& token) const;
    void sessionChanged();
    void loseSession(bool tokenChanged);
    void stopRefreshTimer();
    void armRefreshTimer();
    void endHub();
    [[nodiscard]] QString temporaryFolder() const;
    QCoro::Task<QString> sendUpload(QString pickedFile, QString sendFile, QString spaceId, std::function<void()> check);
    QCoro::Task<bool> loadCapabilities();
    // The activity half.
    QCoro::Task<void> runRefreshCycles(bool more);
    void applyActivity(const Json& answer, bool more);
    void noticeIncomingGameInvites(const std::vector<Json>& page);
    QCoro::Task<void> acknowledgeEvent(QString eventId);
    QCoro::Task<void> sendReadMark(QString eventId);
    void markReadLocally(const QString& eventId);
    void notifyRead();
    QCoro::Task<void> clearReadNotifications(std::vector<Json> events);
    void startClearing(std::vector<Json> events);

    AppState& state_;
    SocialPorts ports_;

    std::optional<bool> socialEnabled_;
    bool circlesEnabled_ = false;
    // The upload copies' folder has been emptied of an earlier run's leftovers.
    bool uploadFolderCleared_ = false;
    bool gameHallEnabled_ = false;
    std::vector<Json> events_;
    std::int64_t unread_ = 0;
    std::optional<std::map<QString, std::int64_t>> unreadByKind_;
    std::uint64_t contentGeneration_ = 0;
    std::optional<QString> nextCursor_;

    std::optional<QString> boundToken_;
    Generation sessionGeneration_;
    bool disposed_ = false;
    bool wasActive_ = false;
    bool wasVisible_ = false;
    int seenSocialSignal_ = 0;
    SharedTask<void> activityLoad_;
    std::map<QString, SharedTask<void>> acknowledgements_;
    int readBatchDepth_ = 0;
    bool readNotifyPending_ = false;
    SharedTask<bool> capabilitiesLoad_;
    Generation activityGeneration_;
    bool refreshAgain_ = false;
    BoundedIdSet clearedNotifications_{120};
    std::unique_ptr<ClockTimer> refreshTimer_;
    BoundedIdSet noticedInvites_{256};
    bool invitesPrimed_ = false;
    QMetaObject::Connection stateConnection_;
    std::unique_ptr<SocialMediaCache> mediaCache_;
    LifeGuard life_;
};

} // namespace kavo
