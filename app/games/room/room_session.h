// One server room kept in view for the signed-in user, without widgets: it loads the room's snapshot, sends
// the user's actions with the room's revision and an operation id, keeps the snapshot fresh by polling and
// through the room's event socket, asks for a rematch and leaves the room. The room page is its only
// screen: it draws the state below, calls the operations, and answers the delegate.
#pragma once

#include "base/clock.h"
#include "base/json.h"
#include "base/life_guard.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <vector>

namespace kavo {

class AppState;
class GameEventWatch;
class SocialController;

// The confirmation before leaving a game that runs.
struct RoomLeaveQuestion {
    QString title;
    QString text;
    QString confirm; // the button that answers yes
    QString cancel;
};

// What the room page does for its session.
class RoomSessionDelegate {
public:
    virtual ~RoomSessionDelegate() = default;
    // True only for the confirm button; any other way of closing answers false.
    virtual QCoro::Task<bool> confirmLeave(RoomLeaveQuestion question) = 0;
    // Closes the page (pops it when it can).
    virtual void closePage() = 0;
    // Replaces the page by the page of another room of the same hall.
    virtual void replacePage(QString roomId) = 0;
    // Runs the step after the page's next drawn frame (and asks for one).
    virtual void afterNextFrame(std::function<void()> step) = 0;
};

class RoomSession final : public QObject {
    Q_OBJECT
public:
    // Listens to the hub from here on; a load runs after the first frame when active. pageActive answers
    // whether the page is alive and its route current (none: the route as last set).
    RoomSession(SocialController& social, std::optional<Json> space, QString roomId, RoomSessionDelegate& delegate,
                std::function<bool()> pageActive = {}, QObject* parent = nullptr);
    ~RoomSession() override;

    // May the session talk to the server now: content visible, the app in front, the page active.
    [[nodiscard]] bool active() const;
    // The room path; ArgumentError for a room id that would change the route.
    [[nodiscard]] QString path() const;

    // Loads the snapshot; never fails.
    QCoro::Task<void> load();
    // Re-arms the poll timer.
    void schedule();
    // Sends one action: true when the server accepted it and its room is now room(); false when it was not
    // sent, was refused, failed or was superseded. retry sends the unconfirmed body again unchanged.
    QCoro::Task<bool> action(Json action, bool retry = false);
    // Rematch: creates the next room and has the page replaced by it.
    QCoro::Task<void> again(std::optional<Json> options = std::nullopt);
    // Confirms when a game runs (unless the game's own view asked already), sends "leave", closes the page.
    QCoro::Task<void> leave(bool confirm = true);
    // Leaving a running game that is not cooperative counts as resigning.
    [[nodiscard]] bool leaveForfeits() const;
    void startEvents();
    void stopEvents();
    // The page's route became current or stopped being current.
    void setRouteCurrent(bool current);
    // An unconfirmed action that lost its connection shows the network failure text.
    void interruptedAction();

    // What the screens draw.
    [[nodiscard]] const std::optional<Json>& room() const { return room_; }
    [[nodiscard]] bool realtime() const { return realtime_; }
    [[nodiscard]] bool loading() const { return loading_; }
    [[nodiscard]] bool busy() const { return busy_; }
    [[nodiscard]] bool routeCurrent() const { return routeCurrent_; }
    [[nodiscard]] const std::optional<QString>& error() const { return error_; }
    [[nodiscard]] bool gone() const { return gone_; }
    [[nodiscard]] int failures() const { return failures_; }
    [[nodiscard]] const std::optional<int>& selectedCell() const { return selectedCell_; }
    [[nodiscard]] const std::optional<std::vector<int>>& tiles() const { return tiles_; }
    [[nodiscard]] const std::optional<Json>& pendingAction() const { return pendingAction_; }
    [[nodiscard]] bool sound() const { return sound_; }
    [[nodiscard]] const GameEventWatch* events() const { return events_.get(); }
    [[nodiscard]] bool eventsConnected() const;
    // The viewer's seat in the room, −1 for none.
    [[nodiscard]] int mySeat() const;
    // The interval the poll timer was last armed with; none while it is not armed.
    [[nodiscard]] std::optional<std::chrono::seconds> pollInterval() const;

    void setSelectedCell(std::optional<int> cell);
    void setSound(bool on);

signals:
    // Something the screens draw changed: one repaint, coalesced by the page.
    void changed();

private:
    void hubChanged();
    void stop();
    void applyLoad(const Json& reply);
    void loadFailed(const std::exception_ptr& failure);
    void acknowledgeInvitation(const Json& room);
    void observe(const Json& room);
    void reload();
    [[nodiscard]] std::optional<std::vector<int>> swappedTiles(const Json& action) const;
    [[nodiscard]] AppState& state() const;

    SocialController& social_;
    const std::optional<Json> space_;
    const QString roomId_;
    RoomSessionDelegate& delegate_;
    std::function<bool()> pageActive_;

    std::optional<Json> room_;
    bool realtime_ = false;
    bool loading_ = false;
    bool busy_ = false;
    bool routeCurrent_ = true;
    std::optional<QString> error_;
    ClockTimer pollTimer_;
    std::optional<std::chrono::seconds> pollInterval_;
    std::unique_ptr<GameEventWatch> events_;
    bool reloadQueued_ = false;
    bool gone_ = false;
    std::uint64_t generation_ = 0;
    int failures_ = 0;
    std::optional<int> selectedCell_;
    std::optional<std::vector<int>> tiles_;
    std::optional<Json> pendingAction_;
    std::optional<QString> rematchOperationId_;
    bool sound_ = true;
    bool visible_ = true;
    std::optional<QString> token_;
    std::uint64_t contentGeneration_ = 0;
    std::set<QString> seenInvitations_;
    QMetaObject::Connection hubConnection_;
    LifeGuard life_;
};

} // namespace kavo
