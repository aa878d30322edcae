// Recognition of game cards, the room status and binding, the plain verdicts, the result index and the
// card's action.
#include "games/chat/game_chat_card_state.h"

#include "games/chat/game_chat_registries.h"
#include "games/chat/game_chat_rooms.h"
#include "games/chat/game_chat_social.h"
#include "model/chat_message.h"
#include "model/task_card_id.h"
#include "net/linked_device_claims.h"
#include "session/app_state.h"
#include "verad/verad_frames.h"
#include "games/chat/game_chat_results.h"

#include <QPointer>
#include <QSet>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>

namespace kavo {
namespace {

// Turns a chat message and its room's JSON into what a card shows: a card link, a room status,
// whether the room belongs in the conversation, and the action offered. The status comes from the
// fetched snapshot, and the action then comes from that status, the viewer's seat and the free
// seats. These functions keep no state and treat a missing or mistyped member as absent. Only the
// plain verdicts and the result index hold state, each bounded by dropping its oldest entry, and
// verdicts feed back into whether a message is read as a card.
const QString groupPrefix = QStringLiteral("group:");

// None for a missing member as well as for one that is no string. None equals no literal, so
// callers compare a phase or type directly without checking for presence first.
std::optional<QString> text(const Json& object, const char* key)
{
    const Json* value = jsonMember(object, key);
    return value ? jsonString(*value) : std::nullopt;
}

// A finite number truncatedNumber to an int, or none.
bool plainVerdict(const AppState& state, const QString& messageId)
{
    // Without registries no message counts as plain, so its card can still be read.
    const GameChatRegistries* registries = gameChatRegistriesOf(state);
    return registries != nullptr && registries->verdicts.isPlain(messageId);
}

std::optional<int> truncatedNumber(const Json* value)
{
    if (value == nullptr) return std::nullopt;
    const std::optional<double> number = jsonDouble(*value);
    // The range is tested before the cast, because converting a double outside int's range is
    // undefined. The two limits themselves are refused too; 2.9 gives 2 and -1.7 gives -1.
    if (!number || *number >= double(std::numeric_limits<int>::max()) || *number <= double(std::numeric_limits<int>::min()))
        return std::nullopt;
    return int(std::trunc(*number));
}

} // namespace

bool gameChatLinkedSession(const AppState& state) { return LinkedDeviceClaims::of(state.session().token).has_value(); }

std::optional<GameCardLink> gameChatCardReading(const AppState& state, const ChatMessage& message)
{
    // The body is parsed only after every test has passed, so a plain verdict hides a card even
    // when its body would still parse.
    if (message.kind != MessageKind::text || message.status == QLatin1String("recalled") || isTaskCardMessageId(message.id)
        || plainVerdict(state, message.id) || gameChatLinkedSession(state))
        return std::nullopt;
    return parseGameCard(message.body());
}

std::optional<GameCardLink> gameChatCardFor(AppState& state, const ChatMessage& message)
{
    return gameChatCardReading(state, message);
}

QString gameChatRoomStatusText(GameChatRoomStatus status)
{
    // Indexed by the enum's value, so the names must keep the order of GameChatRoomStatus, and a
    // new status needs its name here or the read runs past the array.
    static const char* const names[] = {"loading", "waiting", "playing", "finished", "ended", "failed"};
    return QStringLiteral("GameChatRoomStatus.") + QLatin1String(names[int(status)]);
}

// The order of the tests decides: gone wins over any room held, and a snapshot with neither is a
// failure. A finished room is recognised before its phase is read, so the phase cannot turn it
// back into playing. A missing or unknown phase, "closed" among them, counts as ended.
GameChatRoomStatus gameChatRoomStatus(const GameChatRoomResult* snapshot)
{
    if (snapshot == nullptr) return GameChatRoomStatus::loading;
    if (snapshot->gone) return GameChatRoomStatus::ended;
    if (!snapshot->room) return GameChatRoomStatus::failed;
    const Json& room = *snapshot->room;
    if (gameChatRoomFinished(room)) return GameChatRoomStatus::finished;
    const std::optional<QString> phase = text(room, "phase");
    if (phase == QLatin1String("waiting")) return GameChatRoomStatus::waiting;
    if (phase == QLatin1String("playing")) return GameChatRoomStatus::playing;
    return GameChatRoomStatus::ended;
}

std::optional<Json> gameChatRoomBinding(const Json& room)
{
    for (const char* holder : {"options", "position"}) {
        const Json* object = jsonMember(room, holder);
        if (object == nullptr || !object->is_object()) continue;
        const Json* chat = jsonMember(*object, "chat");
        // A null "chat" in the options does not stop the search, so the position is still asked.
        // Any other value is returned whatever its type; gameChatBindingMatches refuses what is no
        // object.
        if (chat != nullptr && !chat->is_null()) return *chat;
    }
    return std::nullopt;
}

bool gameChatBindingMatches(const Json& binding, const std::optional<QString>& groupId, const QString& me,
                            const std::optional<QString>& peer)
{
    if (!binding.is_object()) return false;
    const std::optional<QString> type = text(binding, "type");
    // A direct binding can match only outside a group and a group binding only inside one, so a
    // group room never passes in a one-to-one chat.
    if (type == QLatin1String("direct") && peer && !groupId) {
        const Json* users = jsonMember(binding, "users");
        if (users == nullptr || !users->is_array() || users->size() != 2) return false;
        QSet<QString> ids;
        // An id that is no string goes in as its JSON text, so the number 7 becomes "7". Equal ids
        // collapse in the set, which is why its size is tested again: ["a", "a"] has two entries
        // but one id and is refused.
        for (const Json& user : *users) ids.insert(user.is_string() ? *jsonString(user) : QString::fromStdString(user.dump()));
        return ids.size() == 2 && ids.contains(me) && ids.contains(*peer);
    }
    if (type == QLatin1String("group") && groupId) return text(binding, "group_id") == *groupId;
    return false;
}

std::optional<QString> GameChatCardViewer::groupId() const
{
    if (!conversation.startsWith(groupPrefix)) return std::nullopt;
    // "group:42" gives "42"; a bare "group:" gives an empty id, not none.
    return conversation.mid(groupPrefix.size());
}

// Exactly one of groupId() and peer() has a value, which the binding and membership tests rely on.
std::optional<QString> GameChatCardViewer::peer() const
{
    if (groupId()) return std::nullopt;
    return conversation;
}

bool gameChatRoomBelongs(const Json& room, const GameChatCardViewer& viewer)
{
    if (!viewer.me) return false;
    // A closed room is accepted before its binding or people are looked at, but still only for a
    // signed-in viewer.
    if (text(room, "phase") == QLatin1String("closed")) return true;
    const std::optional<QString> groupId = viewer.groupId();
    const std::optional<QString> peer = viewer.peer();
    // A binding settles the matter either way: when it does not match, the people in the room are
    // not consulted.
    if (const std::optional<Json> binding = gameChatRoomBinding(room))
        return gameChatBindingMatches(*binding, groupId, *viewer.me, peer);
    // For a room without a binding, the host and the seated ids stand in for it. Null seats give
    // no id and are skipped.
    QSet<QString> people;
    if (const std::optional<QString> host = text(room, "host_id")) people.insert(*host);
    if (const Json* seats = jsonMember(room, "seats"); seats != nullptr && seats->is_array())
        for (const Json& seat : *seats)
            if (const std::optional<QString> id = jsonString(seat)) people.insert(*id);
    // The card's sender being in the room is enough anywhere. In a group nothing else counts; in a
    // direct chat the viewer or the peer will do as well.
    if (people.contains(viewer.sender)) return true;
    if (groupId) return false;
    return people.contains(*viewer.me) || (peer && people.contains(*peer));
}

int gameChatMySeat(const std::optional<Json>& room)
{
    if (!room) return -1;
    return truncatedNumber(jsonMember(*room, "my_seat")).value_or(-1);
}

Json gameChatSeats(const std::optional<Json>& room)
{
    if (!room) return Json::array();
    const Json* seats = jsonMember(*room, "seats");
    return seats != nullptr && seats->is_array() ? *seats : Json::array();
}

void GameChatVerdicts::markPlain(const QString& messageId)
{
    // Marking an id again does not move it to the back, so age counts from the first marking. The
    // early return also keeps the queue free of duplicates, so the queue and the set hold the same
    // ids: the 513th id pushes out the first.
    if (ids_.contains(messageId)) return;
    ids_.insert(messageId);
    order_.push_back(messageId);
    while (int(order_.size()) > maxIds) {
        ids_.remove(order_.front());
        order_.pop_front();
    }
}

void GameChatResultIndex::offer(const QString& key, Timestamp time, const QString& messageId, QWidget* context)
{
    auto found = std::find_if(latest_.begin(), latest_.end(), [&](const auto& entry) { return entry.first == key; });
    if (found != latest_.end()) {
        const auto& [held, heldId] = found->second;
        // The later time wins, and at equal times the greater id, so the result does not depend on
        // the order of the offers: at one time, "b" replaces "a" but "a" never replaces "b".
        // Offering the held message again changes nothing and notifies nobody.
        if (held > time || (held == time && heldId >= messageId)) return;
        found->second = {time, messageId};
    } else {
        latest_.emplace_back(key, std::pair{time, messageId});
        // New keys go to the back and an update keeps its place, so the key dropped is the one
        // first added longest ago, not the one least recently updated.
        if (int(latest_.size()) > maxKeys) latest_.erase(latest_.begin());
    }
    if (notifyQueued_) return;
    notifyQueued_ = true;
    // The index may go with its installation before the frame comes.
    const auto notify = [index = QPointer<GameChatResultIndex>(this)] {
        if (!index) return;
        // Cleared before the signal, so an offer made by a slot queues a further notification
        // instead of being swallowed.
        index->notifyQueued_ = false;
        emit index->changed();
    };
    if (context != nullptr) VeradFrames::afterNextFrame(context, notify);
    else QMetaObject::invokeMethod(this, notify, Qt::QueuedConnection);
}

bool GameChatResultIndex::isLatest(const QString& key, const QString& messageId) const
{
    const auto found = std::find_if(latest_.begin(), latest_.end(), [&](const auto& entry) { return entry.first == key; });
    // A key never offered, or already dropped, makes any message the latest, so a result card is
    // not treated as outdated for want of an entry.
    if (found == latest_.end() || found->second.second.isEmpty()) return true;
    return found->second.second == messageId;
}

int GameChatResultIndex::keys() const { return int(latest_.size()); }

void GameChatResultIndex::resetForTests()
{
    latest_.clear();
    notifyQueued_ = false;
}

QString gameChatActionName(GameChatAction action)
{
    // Indexed by the enum's value, so the order must follow GameChatAction.
    static const char* const names[] = {"none", "join", "resume", "view"};
    return QLatin1String(names[int(action)]);
}

QString gameChatActionText(GameChatAction action) { return QStringLiteral("_GameChatAction.") + gameChatActionName(action); }

namespace {

// An empty seat is a null entry; an empty list therefore has no free seat.
bool hasEmptySeat(const Json& seats)
{
    return seats.is_array() && std::any_of(seats.begin(), seats.end(), [](const Json& seat) { return seat.is_null(); });
}

} // namespace

GameChatAction gameChatCardAction(GameChatRoomStatus status, const std::optional<Json>& room, bool joining)
{
    if (!room || joining) return GameChatAction::none;
    const int mySeat = gameChatMySeat(room);
    switch (status) {
    case GameChatRoomStatus::waiting:
        // Being seated is tested before free seats, so a player in a half-empty room resumes
        // rather than joins. With my_seat -1, seats ["a", null] offer join and ["a", "b"] only
        // view.
        if (mySeat >= 0) return GameChatAction::resume;
        return hasEmptySeat(gameChatSeats(room)) ? GameChatAction::join : GameChatAction::view;
    case GameChatRoomStatus::playing:
        if (mySeat >= 0) return GameChatAction::resume;
        return gameChatJoinableWhilePlaying(*room) ? GameChatAction::join : GameChatAction::view;
    case GameChatRoomStatus::finished: return GameChatAction::view;
    default: return GameChatAction::none;
    }
}

bool gameChatJoinableWhilePlaying(const Json& room)
{
    if (text(room, "phase") != QLatin1String("playing")) return false;
    const Json* seats = jsonMember(room, "seats");
    if (seats == nullptr || !hasEmptySeat(*seats)) return false;
    const Json* position = jsonMember(room, "position");
    // The room's phase and the position's own status must both say playing, and a seat must be
    // free, before the family's rule is asked.
    if (position == nullptr || !position->is_object() || text(*position, "status") != QLatin1String("playing")) return false;
    const std::optional<QString> family = text(*position, "family");
    if (family == QLatin1String("jigsaw")) return text(*position, "mode") == QLatin1String("coop");
    if (family == QLatin1String("match3")) {
        const Json* now = jsonMember(*position, "server_now");
        const Json* deadline = jsonMember(*position, "deadline_at");
        const std::optional<double> n = now ? jsonDouble(*now) : std::nullopt;
        const std::optional<double> d = deadline ? jsonDouble(*deadline) : std::nullopt;
        // Both times come from the position, so the device's clock plays no part. If either is
        // missing the room stays joinable; at equality, 100 against 100, it no longer is.
        return !(n && d) || *n < *d;
    }
    if (family == QLatin1String("tacit")) return text(*position, "pace") == QLatin1String("async");
    return false;
}

} // namespace kavo
