// The choice state a draughts page shares with its board view: the selected piece, the capture routes
// offered for a choice, and the move waiting for confirmation; and the three requests the page's pieces
// send into the view (confirm, choose a route, cancel), which do nothing without an attached view.
#pragma once

#include "games/draughts/draughts_move.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kavo::draughts {

using DraughtsRoutes = std::shared_ptr<const std::vector<DraughtsMove>>;
// The one empty route list: clearing the routes twice is no change.
[[nodiscard]] const DraughtsRoutes& draughtsNoRoutes();

// One change of the choice state; what is not given stays.
struct DraughtsChoice {
    std::optional<std::optional<int>> selected;
    // A list that is not the very same object replaces the routes.
    std::optional<DraughtsRoutes> routes;
    std::optional<DraughtsMove> pending;
    bool clearPending = false;
};

class DraughtsBoardController final : public QObject {
    Q_OBJECT
public:
    struct Hooks {
        std::function<void(int)> chooseRoute;
        std::function<void()> confirm;
        std::function<void()> cancel;
    };

    explicit DraughtsBoardController(QObject* parent = nullptr);

    [[nodiscard]] std::optional<int> selected() const { return selected_; }
    [[nodiscard]] const std::vector<DraughtsMove>& routes() const { return *routes_; }
    [[nodiscard]] const DraughtsRoutes& routeList() const { return routes_; }
    [[nodiscard]] const std::optional<DraughtsMove>& pending() const { return pending_; }

    // Plays the pending move, the route at the index, or clears the choice, through the attached view.
    void confirm();
    void chooseRoute(int index);
    void cancel();

    // The attached view's side.
    void bind(const void* owner, Hooks hooks);
    void unbind(const void* owner);
    [[nodiscard]] bool bound() const { return owner_ != nullptr; }
    // Applies the change and tells the listeners when anything changed: at once, or once after the
    // current frame while notifications are deferred.
    void set(const DraughtsChoice& change);
    void setDeferNotify(bool defer) { deferNotify_ = defer; }
    [[nodiscard]] bool notifyScheduled() const { return notifyScheduled_; }

signals:
    void changed();

private:
    std::optional<int> selected_;
    DraughtsRoutes routes_;
    std::optional<DraughtsMove> pending_;
    const void* owner_ = nullptr;
    Hooks hooks_;
    bool notifyScheduled_ = false;
    bool deferNotify_ = false;
};

} // namespace kavo::draughts
