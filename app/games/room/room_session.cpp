// The room's loads, actions, polls, socket, rematch and leave, and how it follows the session.
#include "games/room/room_session.h"

#include "base/api_exception.h"
#include "base/errors.h"
#include "games/room/room_feedback.h"
#include "games/room/room_numbers.h"
#include "games/room/room_paths.h"
#include "games/room/room_poll.h"
#include "games/shell/classic_texts.h"
#include "games/shell/game_room_observers.h"
#include "games/shell/game_services.h"
#include "games/shell/hall_texts.h"
#include "session/app_state.h"
#include "social/game_event_watch.h"
#include "social/social_controller.h"
#include "social/social_failures.h"
#include "social/social_quietly.h"
#include "texts/local_text.h"

#include <array>
#include <limits>

namespace kavo {
namespace {

// A missing member and one that is not a string both read as an empty text, so comparing a phase
// or a type with a known word simply fails.
QString sessionTextOf(const Json& object, const char* key)
{
    const Json* value = jsonMember(object, key);
    return value ? jsonString(*value).value_or(QString()) : QString();
}

// A server refusal: the same body must not be sent again.
bool refused(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const ApiException& error) {
        // A 409 is a refusal. A 503, or a failure without a status such as a lost connection,
        // leaves open whether the server took the request, so action() keeps the body and again()
        // keeps its operation id.
        return error.statusCode() && *error.statusCode() < 500;
    } catch (...) {
        return false;
    }
}

// Empty for anything but an ApiException; loadFailed() then handles it as a passing failure.
std::optional<int> statusOf(const std::exception_ptr& failure)
{
    try {
        std::rethrow_exception(failure);
    } catch (const ApiException& error) {
        return error.statusCode();
    } catch (...) {
        return std::nullopt;
    }
}

// The reply's "room" as a string-keyed copy; anything else is a failure like any other.
Json roomOf(const Json& reply)
{
    // Throwing here lets callers treat a malformed reply like a failed request. It is no
    // ApiException, so refused() answers false for it.
    const Json* room = jsonMember(reply, "room");
    if (!room || !room->is_object()) throw FormatError("The reply has no room");
    return *room;
}

// Compares whole names, case included; action() asks it once the server has accepted the move.
bool soundingAction(const QString& type)
{
    static const std::array<const char*, 10> types{"move", "place", "play", "discard", "riichi",
                                                   "chi",  "pon",   "kan",  "ron",     "tsumo"};
    for (const char* known : types)
        if (type == QLatin1String(known)) return true;
    return false;
}

} // namespace

RoomSession::RoomSession(SocialController& social, std::optional<Json> space, QString roomId, RoomSessionDelegate& delegate,
                         std::function<bool()> pageActive, QObject* parent)
    : QObject(parent), social_(social), space_(std::move(space)), roomId_(std::move(roomId)), delegate_(delegate),
      pageActive_(std::move(pageActive)), pollTimer_(social.appState().clock())
{
    // The token, the visibility and the content generation are recorded before the hub is
    // connected, so the first hubChanged() compares with real values and does not take the
    // starting state for a change.
    token_ = state().session().token;
    visible_ = social_.contentVisible() && state().lock().foreground;
    contentGeneration_ = social_.contentGeneration();
    hubConnection_ = connect(&social_, &SocialController::changed, this, [this] { hubChanged(); });
    const LifeGuard::Watch alive = life_.watch();
    delegate_.afterNextFrame([this, alive] {
        // The frame may come after the session has ended or the page was covered, so both are
        // asked when the step runs, not when it is queued.
        if (alive.alive() && active()) reload();
    });
}

RoomSession::~RoomSession()
{
    // The guard ends first, so coroutines still waiting for an answer and steps waiting for a
    // frame find the session gone and touch none of its members.
    life_.end();
    disconnect(hubConnection_);
    stopEvents();
    ++generation_;
    pollTimer_.stop();
}

AppState& RoomSession::state() const { return social_.appState(); }

bool RoomSession::active() const
{
    // When the page gave a pageActive callback, that callback decides and routeCurrent_ is not
    // consulted.
    return social_.contentVisible() && state().lock().foreground && (pageActive_ ? pageActive_() : routeCurrent_);
}

QString RoomSession::path() const { return gameRoomPath(space_, roomId_); }

bool RoomSession::eventsConnected() const { return events_ && events_->connected(); }

int RoomSession::mySeat() const { return room_ ? roomSeat(*room_) : -1; }

std::optional<std::chrono::seconds> RoomSession::pollInterval() const
{
    return pollTimer_.isActive() ? pollInterval_ : std::nullopt;
}

void RoomSession::setSelectedCell(std::optional<int> cell)
{
    selectedCell_ = cell;
    emit changed();
}

void RoomSession::setSound(bool on)
{
    sound_ = on;
    emit changed();
}

void RoomSession::reload() { runQuietly(load()); }

QCoro::Task<void> RoomSession::load()
{
    if (!active() || gone_) co_return;
    // Any number of requests made during a load collapse into one flag, which that load reads at
    // its end. After an action the flag is not needed, as action() reloads anyway.
    if (loading_ || busy_) {
        reloadQueued_ = true;
        co_return;
    }
    reloadQueued_ = false;
    loading_ = true;
    // The number marks this load as the newest. An action or stop() raises it again, and the
    // comparison after the await then drops the late reply.
    const std::uint64_t generation = ++generation_;
    const LifeGuard::Watch alive = life_.watch();
    Json reply;
    std::exception_ptr failure;
    try {
        // Built inside the try, so a room id that cannot form a path ends in loadFailed() like a
        // network failure and load() does not throw.
        const QString roomPath = path();
        reply = co_await social_.get(roomPath);
    } catch (...) {
        failure = std::current_exception();
    }
    // Superseded by an action, a stop or the page's end: nothing at all changes.
    if (!alive.alive() || generation_ != generation) co_return;
    // The page can turn inactive without a new generation. The reply is then ignored, but loading_
    // must still be cleared below or no later load would start.
    if (active()) {
        if (!failure) {
            try {
                applyLoad(reply);
            } catch (...) {
                failure = std::current_exception();
            }
        }
        if (failure) loadFailed(failure);
    }
    // applyLoad() and loadFailed() emit changed() and call observers, so the session may have been
    // stopped or destroyed in between; only an unbroken load may clear the flag and arm the timer.
    if (!alive.alive() || generation_ != generation) co_return;
    loading_ = false;
    if (reloadQueued_ && active()) {
        reload();
        co_return;
    }
    schedule();
}

void RoomSession::applyLoad(const Json& reply)
{
    // Throws before anything is changed when the reply has no room, so failures_ is reset only by
    // a usable reply.
    const Json next = roomOf(reply);
    failures_ = 0;
    // A snapshot older than the one shown (a lagging answer) would take the room back, and the next move
    // would carry its stale revision and be refused.
    if (room_) {
        const std::optional<std::int64_t> shown = roomRevision(*room_);
        const std::optional<std::int64_t> revision = roomRevision(next);
        // With revision 7 shown, a reply with 6 is dropped while another 7 goes on. The load still
        // counts as a success, so polling continues at the normal pace. The check is skipped if
        // either revision is missing.
        if (shown && revision && *revision < *shown) return;
    }
    const Json* realtime = jsonMember(reply, "realtime");
    realtime_ = realtime && realtime->is_boolean() && realtime->get<bool>();
    if (!realtime_) stopEvents();
    // The feedback compares the old room with the new one, so it has to run before room_ is
    // replaced.
    if (!renovatedGameRoom(next)) kavoGameUpdateFeedback(state(), room_ ? &*room_ : nullptr, next);
    observe(next);

    // A first room is always a change. Later, an equal revision alone is not enough: a difference
    // in "invited" or "pending_invites" also replaces the room. An unchanged snapshot leaves the
    // selected cell alone, so polling does not undo the user's first tap.
    bool change = true;
    if (room_) {
        const Json* invited = jsonMember(*room_, "invited");
        const Json* nextInvited = jsonMember(next, "invited");
        const Json* pending = jsonMember(*room_, "pending_invites");
        const Json* nextPending = jsonMember(next, "pending_invites");
        const bool sameInvited = (!invited && !nextInvited)
                                 || (invited && nextInvited && dumpJson(*invited) == dumpJson(*nextInvited));
        // An absent "pending_invites" is compared as null, so absent and null are equal here. For
        // "invited" above they differ.
        const bool samePending = dumpJson(pending ? *pending : Json()) == dumpJson(nextPending ? *nextPending : Json());
        change = !(sameRoomRevision(&*room_, next) && sameInvited && samePending);
    }
    if (change) {
        room_ = next;
        selectedCell_.reset();
    }
    // An action sent with revision 4 is settled once a load brings 5: the room has moved on, so
    // the stored body, its error and the tile preview go. A load that still brings 4 keeps them,
    // and the user can retry.
    if (pendingAction_) {
        const std::optional<std::int64_t> pendingRevision = roomRevision(*pendingAction_);
        const std::optional<std::int64_t> revision = roomRevision(next);
        if (pendingRevision && revision && *pendingRevision < *revision) {
            pendingAction_.reset();
            error_.reset();
            tiles_.reset();
            change = true;
        }
    }
    // The error text stays while an unconfirmed action waits, because it belongs to that action.
    // The two branches emit changed() at most once.
    if (error_ && !pendingAction_) {
        error_.reset();
        emit changed();
    } else if (change) {
        emit changed();
    }
    acknowledgeInvitation(next);
    // Comes last because startEvents() depends on the realtime_ value set above; it does nothing
    // when a watch already exists.
    startEvents();
}

void RoomSession::loadFailed(const std::exception_ptr& failure)
{
    // Four is also where roomPollInterval() stops doubling, so counting further would have no
    // effect.
    failures_ = std::min(failures_ + 1, 4);
    const std::optional<int> status = statusOf(failure);
    // The room no longer exists on the server. gone_ blocks further loads, polls and sockets until
    // hubChanged() sees another token. Other failures keep the last room on screen and only set
    // the error.
    if (status && (*status == 404 || *status == 410)) {
        gone_ = true;
        stopEvents();
        room_.reset();
        error_ = gameQualityText(state(), QStringLiteral("room_expired"));
    } else {
        error_ = socialFailureText(social_, failure);
    }
    emit changed();
}

void RoomSession::acknowledgeInvitation(const Json& room)
{
    const Json* value = jsonMember(room, "invitation_event_id");
    const std::optional<QString> id = value ? jsonString(*value) : std::nullopt;
    if (!id || seenInvitations_.count(*id)) return;
    // Entered before the event is reported, so a poll arriving meanwhile does not report it twice.
    // It is taken out again when the page is inactive at the next frame or the request fails.
    seenInvitations_.insert(*id);
    const LifeGuard::Watch alive = life_.watch();
    delegate_.afterNextFrame([this, alive, eventId = *id] {
        if (!alive.alive()) return;
        if (!active()) {
            seenInvitations_.erase(eventId);
            return;
        }
        // The lambda captures nothing and takes its values as parameters, which are copied into
        // the coroutine. Captures would be gone after the first suspension, because the closure is
        // a temporary.
        [](RoomSession* self, LifeGuard::Watch watch, QString event) -> QCoro::Task<void> {
            try {
                co_await self->social_.readEvent(event);
            } catch (...) {
                // A later load tries again.
                if (watch.alive()) self->seenInvitations_.erase(event);
            }
        }(this, alive, eventId);
    });
}

void RoomSession::observe(const Json& room)
{
    try {
        if (const GameServices* games = gameServicesOf(state())) games->roomObservers.notify(state(), room);
    } catch (...) {
        // An observer's failure is its own; the room goes on.
    }
}

void RoomSession::schedule()
{
    // The old timer is stopped before the checks, so a session that may not poll is left with no
    // timer and no interval.
    pollTimer_.stop();
    pollInterval_.reset();
    if (!active() || gone_) return;
    RoomPollState poll;
    poll.failures = failures_;
    poll.playing = room_ && sessionTextOf(*room_, "phase") == u"playing";
    poll.conserveEnergy = state().resources().conserveEnergy;
    poll.socketConnected = eventsConnected();
    pollInterval_ = roomPollInterval(poll);
    pollTimer_.start(*pollInterval_, [this] { reload(); });
}

// The tile order to show while a swap waits for its answer. With tiles 3, 1, 2 and a = 0, b = 2
// the result is 2, 1, 3. Any other action, or a malformed list or index, gives no preview; the
// action is sent all the same.
std::optional<std::vector<int>> RoomSession::swappedTiles(const Json& action) const
{
    if (sessionTextOf(action, "type") != u"swap" || !room_) return std::nullopt;
    const Json* position = jsonMember(*room_, "position");
    const Json* tiles = position && position->is_object() ? jsonMember(*position, "tiles") : nullptr;
    if (!tiles || !tiles->is_array()) return std::nullopt;
    std::vector<int> order;
    for (const Json& tile : *tiles) {
        const std::optional<std::int64_t> value = jsonInt64(tile);
        // The range is checked before the cast, since a 64-bit value outside int would change
        // silently.
        if (!value || *value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max()) return std::nullopt;
        order.push_back(int(*value));
    }
    const Json* a = jsonMember(action, "a");
    const Json* b = jsonMember(action, "b");
    const std::optional<std::int64_t> first = a ? jsonInt64(*a) : std::nullopt;
    const std::optional<std::int64_t> second = b ? jsonInt64(*b) : std::nullopt;
    const auto inList = [&order](const std::optional<std::int64_t>& index) {
        return index && *index >= 0 && *index < std::int64_t(order.size());
    };
    if (!inList(first) || !inList(second)) return std::nullopt;
    std::swap(order[std::size_t(*first)], order[std::size_t(*second)]);
    return order;
}

QCoro::Task<bool> RoomSession::action(Json requested, bool retry)
{
    // In a renovated game, repeating the unconfirmed action becomes a retry with the stored body,
    // and a different action discards that body. In other games an unconfirmed action blocks new
    // ones until it is retried or cleared.
    if (!retry && pendingAction_ && renovatedGameRoom(room_)) {
        const Json* stored = jsonMember(*pendingAction_, "action");
        if (stored && dumpJson(*stored) == dumpJson(requested))
            retry = true;
        else
            pendingAction_.reset();
    }
    if (!room_ || !active() || busy_ || (!retry && pendingAction_)) co_return false;
    pollTimer_.stop();
    pollInterval_.reset();
    // Outdates a load in flight, whose snapshot could predate this action. That load then returns
    // without clearing loading_, so it is cleared here.
    const std::uint64_t generation = ++generation_;
    loading_ = false;

    Json body;
    if (retry && pendingAction_) {
        // The retry carries the same revision and operation id as the first attempt, so both
        // attempts name one operation.
        body = *pendingAction_;
    } else {
        body = Json::object();
        const Json* revision = jsonMember(*room_, "revision");
        body["revision"] = revision ? *revision : Json();
        body["operation_id"] = social_.socialOperation();
        body["action"] = requested;
    }
    const Json sent = body["action"];
    busy_ = true;
    // Stored before the request, so that a lost answer or a stop() leaves the body behind for a
    // retry.
    pendingAction_ = body;
    tiles_ = swappedTiles(sent);
    selectedCell_.reset();
    emit changed();

    const LifeGuard::Watch alive = life_.watch();
    bool accepted = false;
    QString actionPath;
    Json reply;
    std::exception_ptr failure;
    try {
        actionPath = path() + QStringLiteral("/action");
        reply = co_await social_.post(actionPath, body);
    } catch (...) {
        failure = std::current_exception();
    }
    // Nothing of the session may be touched before this check, as it can have been destroyed
    // during the request.
    if (!alive.alive()) co_return false;
    if (active() && generation_ == generation) {
        std::optional<Json> next;
        if (!failure) {
            try {
                next = roomOf(reply);
            } catch (...) {
                failure = std::current_exception();
            }
        }
        if (next) {
            // Like in applyLoad(), the old room is still needed here for the comparison.
            if (!renovatedGameRoom(*next)) kavoGameUpdateFeedback(state(), room_ ? &*room_ : nullptr, *next);
            observe(*next);
            room_ = std::move(*next);
            error_.reset();
            tiles_.reset();
            pendingAction_.reset();
            selectedCell_.reset();
            emit changed();
            accepted = true;
            const QString type = sessionTextOf(sent, "type");
            if (sound_ && type != u"swap" && !renovatedGameRoom(room_) && soundingAction(type))
                kavoGameFeedback(state(), GameFeedbackFlags{false, true, false});
        } else {
            tiles_.reset();
            // A refused body is useless to repeat. A jigsaw action is dropped on every failure;
            // otherwise the body stays, and with it the error and the retry.
            if (refused(failure) || sessionTextOf(*room_, "game_id") == u"jigsaw") pendingAction_.reset();
            error_ = socialFailureText(social_, failure);
            emit changed();
        }
    }
    // When superseded, stop() has already cleared busy_, and a newer action may have set it again,
    // so it must not be touched here.
    if (!alive.alive() || generation_ != generation) co_return accepted;
    busy_ = false;
    emit changed();
    if (active()) {
        // load() arms the timer again at its end; the timer set by schedule() covers the time
        // until then.
        reload();
        schedule();
    }
    co_return accepted;
}

QCoro::Task<void> RoomSession::again(std::optional<Json> options)
{
    // A page without a room has nothing to play again.
    if (!active() || busy_ || !room_) co_return;
    busy_ = true;
    emit changed();
    // The id is made once and kept over failed attempts. If the answer to a rematch is lost, the
    // next attempt names the same operation.
    if (!rematchOperationId_) rematchOperationId_ = social_.socialOperation();
    Json body = Json::object();
    const Json* gameId = jsonMember(*room_, "game_id");
    const Json* id = jsonMember(*room_, "id");
    body["game_id"] = gameId ? *gameId : Json();
    body["previous_room_id"] = id ? *id : Json();
    body["operation_id"] = *rematchOperationId_;
    if (options) body["options"] = *options;

    const LifeGuard::Watch alive = life_.watch();
    std::optional<QString> nextRoom;
    std::exception_ptr failure;
    try {
        const QString hallPath = gameHallPath(space_);
        const Json reply = co_await social_.post(hallPath, body);
        const Json room = roomOf(reply);
        const Json* nextId = jsonMember(room, "id");
        nextRoom = nextId ? jsonString(*nextId) : std::nullopt;
        if (!nextRoom || nextRoom->isEmpty()) throw FormatError("The new room has no id");
    } catch (...) {
        failure = std::current_exception();
    }
    if (!alive.alive()) co_return;
    if (!failure) {
        // Replacing the page may destroy this session, which is why the guard is asked once more
        // before busy_ is cleared.
        if (active()) delegate_.replacePage(*nextRoom);
    } else {
        // A refusal is final for this id (a server may remember it); a lost answer keeps it for the retry.
        if (refused(failure)) rematchOperationId_.reset();
        if (active()) {
            error_ = socialFailureText(social_, failure);
            emit changed();
        }
    }
    if (!alive.alive()) co_return;
    busy_ = false;
    emit changed();
}

bool RoomSession::leaveForfeits() const
{
    if (!room_ || sessionTextOf(*room_, "phase") != u"playing") return false;
    const Json* game = jsonMember(*room_, "game");
    return !(game && game->is_object() && sessionTextOf(*game, "mode") == u"cooperative");
}

QCoro::Task<void> RoomSession::leave(bool confirm)
{
    // Taken before the question, because the page can close while the dialog is open.
    const LifeGuard::Watch alive = life_.watch();
    if (confirm && room_ && sessionTextOf(*room_, "phase") == u"playing") {
        const bool forfeits = leaveForfeits();
        RoomLeaveQuestion question;
        question.title = classicGameText(state(), forfeits ? QStringLiteral("forfeit_round") : QStringLiteral("leave_round"));
        question.text = classicGameText(state(), forfeits ? QStringLiteral("forfeit_detail") : QStringLiteral("leave_detail"));
        question.confirm = forfeits ? classicGameText(state(), QStringLiteral("resign"))
                                    : communityActivityText(state(), QStringLiteral("leave"));
        question.cancel = state().t().call(QStringLiteral("cancel"));
        const bool confirmed = co_await delegate_.confirmLeave(question);
        if (!alive.alive() || !confirmed || !active()) co_return;
    }
    // An unconfirmed move must not keep the player in the room: the leave replaces it.
    if (!busy_) pendingAction_.reset();
    const Json leaving{{"type", "leave"}};
    const bool left = co_await action(leaving);
    if (alive.alive() && left && active()) delegate_.closePage();
}

void RoomSession::startEvents()
{
    // Called after each applied load, so it must do nothing when a watch exists. It also waits for
    // a reply that allowed realtime.
    if (!active() || !realtime_ || events_ || gone_) return;
    QString eventsPath;
    try {
        eventsPath = path();
        events_ = social_.watchGameEvents(
            eventsPath,
            [this](bool) {
                if (!active()) return;
                emit changed();
                // A connect or a drop changes the poll interval, for example from 2 s to 30 s in a
                // running game, so the timer is armed anew at once.
                schedule();
            },
            [this] {
                if (active()) reload();
            },
            roomId_);
    } catch (const KavoError&) {
        // A room id that cannot name a path gets no socket; its loads fail on their own.
        return;
    }
    events_->start();
}

void RoomSession::stopEvents()
{
    if (events_) {
        events_->dispose();
        events_.reset();
    }
    // The queued reload is forgotten too, so a load that ends later does not start another for it.
    reloadQueued_ = false;
}

void RoomSession::stop()
{
    stopEvents();
    pollTimer_.stop();
    pollInterval_.reset();
    // Requests in flight see the new number and return without clearing their flags, so both flags
    // are cleared here. pendingAction_ is kept, since the server may have received it.
    ++generation_;
    loading_ = false;
    busy_ = false;
}

void RoomSession::hubChanged()
{
    const std::optional<QString> token = state().session().token;
    const bool tokenChanged = token != token_;
    token_ = token;
    const bool visibleNow = social_.contentVisible() && state().lock().foreground;
    // Only the step from hidden to visible counts, so other hub signals do not cause a load.
    const bool becameVisible = visibleNow && !visible_;
    visible_ = visibleNow;
    const bool contentChanged = social_.contentGeneration() != contentGeneration_;
    contentGeneration_ = social_.contentGeneration();

    if (!visibleNow) {
        stop();
        tiles_.reset();
        selectedCell_.reset();
        // Runs after stop(), which keeps the stored action: the user comes back to an error text
        // and can retry.
        interruptedAction();
    }
    // A snapshot, a stored action and the acknowledged invitations belong to the session they were
    // made in, so none is carried to another token. gone_ is cleared as well, because the new user
    // may see the room.
    if (tokenChanged) {
        stop();
        room_.reset();
        gone_ = false;
        pendingAction_.reset();
        selectedCell_.reset();
        seenInvitations_.clear();
    }
    // After a token change stop() has already cleared loading_, so the new load starts even if one
    // was running.
    if (active() && !loading_ && (becameVisible || contentChanged || tokenChanged)) reload();
    emit changed();
}

void RoomSession::setRouteCurrent(bool current)
{
    if (current == routeCurrent_) return;
    routeCurrent_ = current;
    if (current) {
        // Loading waits for the first frame after the return, and a page covered again by then
        // loads nothing.
        const LifeGuard::Watch alive = life_.watch();
        delegate_.afterNextFrame([this, alive] {
            if (alive.alive() && active()) reload();
        });
        return;
    }
    stop();
    tiles_.reset();
    interruptedAction();
    emit changed();
}

void RoomSession::interruptedAction()
{
    // A more exact error that is already shown is not overwritten.
    if (pendingAction_ && !error_) error_ = state().t().call(QStringLiteral("networkError"));
}

} // namespace kavo
