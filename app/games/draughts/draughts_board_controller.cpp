// The draughts board's choice state.
#include "games/draughts/draughts_board_controller.h"

#include <QPointer>
#include <QTimer>

namespace kavo::draughts {

// Holds the choice state and passes requests on to the view attached through bind(): set()
// compares a change field by field with what is held and emits changed() only for a difference,
// while confirm, chooseRoute and cancel run the stored hooks. A null route list is replaced by the
// shared empty one, so routes_ can be dereferenced without a check.
const DraughtsRoutes& draughtsNoRoutes()
{
    // A constant: every clearing shares it.
    static const DraughtsRoutes none = std::make_shared<const std::vector<DraughtsMove>>();
    return none;
}

DraughtsBoardController::DraughtsBoardController(QObject* parent) : QObject(parent), routes_(draughtsNoRoutes()) {}

void DraughtsBoardController::confirm()
{
    if (hooks_.confirm) hooks_.confirm();
}

void DraughtsBoardController::chooseRoute(int index)
{
    if (hooks_.chooseRoute) hooks_.chooseRoute(index);
}

void DraughtsBoardController::cancel()
{
    if (hooks_.cancel) hooks_.cancel();
}

void DraughtsBoardController::bind(const void* owner, Hooks hooks)
{
    owner_ = owner;
    hooks_ = std::move(hooks);
}

void DraughtsBoardController::unbind(const void* owner)
{
    // An owner that a later bind() has replaced must not drop the newer owner's hooks.
    if (owner_ != owner) return;
    owner_ = nullptr;
    hooks_ = {};
}

void DraughtsBoardController::set(const DraughtsChoice& change)
{
    bool changedAny = false;
    if (change.selected && *change.selected != selected_) {
        selected_ = *change.selected;
        changedAny = true;
    }
    if (change.routes && *change.routes != routes_) {
        routes_ = *change.routes ? *change.routes : draughtsNoRoutes();
        changedAny = true;
    }
    if (change.pending || change.clearPending) {
        const std::optional<DraughtsMove>& next = change.pending;
        if (next != pending_) {
            pending_ = next;
            changedAny = true;
        }
    }
    if (!changedAny) return;
    if (!deferNotify_) {
        emit changed();
        return;
    }
    // Changes made before the timer fires share its one signal.
    if (notifyScheduled_) return;
    notifyScheduled_ = true;
    // After the frame under way: a zero timer runs once the events of this turn are handled.
    QTimer::singleShot(0, this, [this] {
        // Cleared before the signal, so that a listener calling set() can schedule the next one.
        notifyScheduled_ = false;
        emit changed();
    });
}

} // namespace kavo::draughts
