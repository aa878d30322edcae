// Posting the result card of a finished room once, into the conversation the ledger binds it to.
#include "games/chat/game_chat_results.h"

#include "base/async.h"
#include "base/clock.h"
#include "base/errors.h"
#include "base/json.h"
#include "games/chat/game_card.h"
#include "games/chat/game_chat_conversation.h"
#include "games/chat/game_chat_ledger.h"
#include "games/chat/game_chat_outcome.h"
#include "games/chat/game_chat_registries.h"
#include "games/chat/game_chat_rooms.h"
#include "games/chat/game_chat_social.h"
#include "games/chat/game_chat_texts.h"
#include "games/shell/game_room_observers.h"
#include "home/home_ports.h"
#include "session/app_state.h"
#include "session/contact_names.h"
#include "social/bounded_id_set.h"

#include <QPointer>
#include <QSet>

#include <algorithm>

namespace kavo {
namespace {

// The installation's result posting; none before the games module is installed.
GameChatPosting* postingOf(const AppState& state)
{
    // The pointer leads into the registries themselves, so code that resumes after a wait looks it
    // up again instead of keeping it.
    GameChatRegistries* chat = gameChatRegistriesOf(state);
    return chat != nullptr ? &chat->posting : nullptr;
}

// The room id, then "#" and the number for a game after the first.
QString roomGame(const QString& roomId, int gameNumber)
{
    // Room "r7" gives "r7" for game 1 and "r7#3" for game 3. The sending set and the seen keys
    // both build on this form.
    return gameNumber > 1 ? roomId + QLatin1Char('#') + QString::number(gameNumber) : roomId;
}

std::optional<QString> textMember(const Json& object, const char* key)
{
    // A missing member gives none, which compares unequal to every text, so callers can test the
    // result directly without a check of their own.
    const Json* value = jsonMember(object, key);
    return value != nullptr ? jsonString(*value) : std::nullopt;
}

Json roomSeatsOf(const Json& room)
{
    const Json* seats = jsonMember(room, "seats");
    // Anything but an array becomes an empty one, so callers can loop and search without checking
    // the shape first.
    return seats != nullptr && seats->is_array() ? *seats : Json::array();
}

// Takes the room's game out of the sending set however the observation ends.
struct SendingClaim {
    QPointer<AppState> app;
    QString roomGame;
    // Runs at whichever co_return or exception ends the observation. The posting is looked up anew
    // through the QPointer, because the app state may have ended during a wait.
    ~SendingClaim()
    {
        if (GameChatPosting* posting = app ? postingOf(*app) : nullptr) posting->sending.remove(roomGame);
    }
};

} // namespace

int gameChatRoomGameNumber(const Json& room)
{
    const Json* number = jsonMember(room, "game_number");
    const std::optional<std::int64_t> value = number != nullptr && number->is_number_integer() ? jsonInt64(*number) : std::nullopt;
    // The range is checked before the narrowing to int. 0, -3, 2.5, a text or a number above the
    // maximum all count as game 1.
    return value && *value > 1 && *value <= gameCardMaxGameNumber ? int(*value) : 1;
}

QString gameChatResultKey(const QString& conversationKey, const QString& roomId, int gameNumber)
{
    // Conversation "c1" with room "r7" gives "c1|r7" for the first game and "c1|r7#2" for the
    // second, so a rematch is not taken for a card already seen.
    return conversationKey + QLatin1Char('|') + roomGame(roomId, gameNumber);
}

bool gameChatHuman(const Json& value)
{
    // A null or numeric seat is not human either. The type test has to come first, since get_ref
    // throws on a value that is not a string.
    return value.is_string() && !value.get_ref<const std::string&>().starts_with("bot:");
}

bool gameChatRoomFinished(const Json& room)
{
    const std::optional<QString> phase = textMember(room, "phase");
    // The room's own phase decides first. Otherwise only a room still "playing" can count, by what
    // its position says; a missing or other phase is not finished.
    if (phase == QLatin1String("finished"))
        return true;
    if (phase != QLatin1String("playing"))
        return false;
    const Json* position = jsonMember(room, "position");
    // A position carrying an "error" member proves nothing about the end of the game, even if it
    // also has a status such as "won".
    if (position == nullptr || !position->is_object() || jsonMember(*position, "error") != nullptr)
        return false;
    const std::optional<QString> status = textMember(*position, "status");
    return status == QLatin1String("won") || status == QLatin1String("draw") || status == QLatin1String("finished")
        || textMember(*position, "phase") == QLatin1String("finished");
}

bool gameChatPostsResult(const Json& room, const QString& userId, Timestamp now)
{
    const Json seats = roomSeatsOf(room);
    const std::string user = userId.toStdString();
    const auto holds = [&](const Json& holder) { return holder.is_string() && holder.get_ref<const std::string&>() == user; };
    // A spectator never posts, not even after the grace period.
    if (std::none_of(seats.begin(), seats.end(), holds))
        return false;
    // The poster follows from the room alone, so devices holding the same snapshot choose the same
    // player without talking to each other.
    std::optional<std::string> poster;
    const Json* host = jsonMember(room, "host_id");
    // The host counts only while seated. With seats "u2", "u3" and host "u3" the poster is "u3";
    // if the host is "u9", who has no seat, the search below picks "u2".
    if (host != nullptr && gameChatHuman(*host)
        && std::any_of(seats.begin(), seats.end(), [&](const Json& seat) { return seat == *host; }))
        poster = host->get<std::string>();
    if (!poster) {
        // Seat order decides: for "bot:a", "u2", "u3" the result is "u2". Bots are passed over
        // because no device posts for them.
        const auto human = std::find_if(seats.begin(), seats.end(), [](const Json& seat) { return gameChatHuman(seat); });
        if (human != seats.end())
            poster = human->get<std::string>();
    }
    if (poster == user)
        return true;
    // Without a readable update time the grace period cannot be measured, so a player who is not
    // the poster stays silent.
    const std::optional<Timestamp> updated = Timestamp::tryParse(textMember(room, "updated_at").value_or(QString()));
    if (!updated)
        return false;
    // The bound is inclusive. For a room updated at 12:00:00 another seated player is refused at
    // 12:09:59 and allowed from 12:10:00. An update time ahead of this clock gives a negative span
    // and is refused.
    return now.microsSince(*updated) >= std::chrono::duration_cast<std::chrono::microseconds>(GameChatResults::posterGrace).count();
}

std::optional<QString> gameChatPersonName(const AppState& state, const QString& userId,
                                          const std::optional<QString>& groupId, GameChatNameUse use)
{
    const auto& user = state.session().user;
    // The user's own name comes before the contacts and is the same for both uses.
    if (user && user->id == userId)
        return user->name();
    for (const Contact& contact : state.contacts().contacts) {
        // The two uses part here: the sent form starts from the contact's account name, so a
        // private note does not reach the conversation.
        if (contact.id == userId)
            return use == GameChatNameUse::shown ? displayContactName(state, contact) : displayUsername(state, contact.name());
    }
    // Someone who is not a contact can be named only from the group's member list, and only while
    // account names are visible.
    if (!groupId || !state.appearance().accountNamesVisible)
        return std::nullopt;
    for (const HomeGroup& group : gameChatGroups(state)) {
        if (group.id != *groupId || !group.members.is_array())
            continue;
        for (const Json& member : group.members) {
            // A member without a text "id" compares unequal here and is skipped.
            if (textMember(member, "id") != userId)
                continue;
            // The display name goes before the username. A name of nothing but spaces is passed
            // over, so " " with username "ann" gives "ann".
            for (const char* key : {"display_name", "username"}) {
                if (const std::optional<QString> name = textMember(member, key); name && !name->trimmed().isEmpty())
                    return name->trimmed();
            }
            // The person was found but has no usable name, so looking further would not help; the
            // caller chooses a substitute.
            return std::nullopt;
        }
    }
    return std::nullopt;
}

QString gameChatResultText(const AppState& state, const Json& room, const QString& gameId,
                           const std::optional<QString>& groupId, const std::optional<QString>& spaceId)
{
    const AppLanguage language = state.config().language();
    const Json seats = roomSeatsOf(room);
    const auto nameOf = [&](int seat) -> QString {
        // The bounds and the type are checked before the seat is read, so a negative, too large or
        // empty seat falls through to the numbered player text.
        if (seat >= 0 && std::size_t(seat) < seats.size() && seats[std::size_t(seat)].is_string()) {
            const Json& holder = seats[std::size_t(seat)];
            if (!gameChatHuman(holder))
                return gameChatTextFor(language, QStringLiteral("bot"));
            // Asks for the sent form, because the caption is read by everyone in the conversation.
            if (const std::optional<QString> name = gameChatPersonName(state, *jsonString(holder), groupId, GameChatNameUse::sent))
                return *name;
        }
        // Seats count from 0 and players from 1, so seat 0 without a known name is shown with n =
        // 1.
        return gameChatTextFor(language, QStringLiteral("player"), {{QStringLiteral("n"), std::int64_t(seat) + 1}});
    };
    const std::optional<GameChatOutcome> outcome = gameChatOutcome(language, room, nameOf);
    // The plain wording stays when no outcome can be worked out from the room, so a finished game
    // still gets a caption.
    QString result = gameChatTextFor(language, QStringLiteral("gameOver"));
    if (outcome) {
        result = outcome->headline;
        if (outcome->detail)
            result += QStringLiteral(" · ") + *outcome->detail;
    }
    // May be null when the room has no "game" member; the name lookup gets the pointer as it is,
    // together with the game id.
    const Json* game = jsonMember(room, "game");
    const QString caption = gameChatTextFor(language, QStringLiteral("captionResult"),
                                            {{QStringLiteral("game"), gameChatGameNameFor(language, gameId, game)},
                                             {QStringLiteral("result"), result}});
    return gameCardText(caption, gameId, QStringLiteral("result"), textMember(room, "id").value_or(QString()), spaceId,
                        gameChatRoomGameNumber(room));
}

bool GameChatResults::seen(const AppState& state, const QString& conversationKey, const QString& roomId, int gameNumber)
{
    // Before the games module is installed nothing counts as seen, and noteSeen has no effect.
    const GameChatPosting* posting = postingOf(state);
    return posting != nullptr && posting->seen.contains(gameChatResultKey(conversationKey, roomId, gameNumber));
}

void GameChatResults::noteSeen(const AppState& state, const QString& conversationKey, const QString& roomId, int gameNumber)
{
    if (GameChatPosting* posting = postingOf(state)) posting->seen.add(gameChatResultKey(conversationKey, roomId, gameNumber));
}

QCoro::Task<bool> GameChatResults::observe(AppState& appState, Json room)
{
    // The app state can end during any wait below. After the first one only this pointer is used,
    // never the reference, and it is tested again where the state is needed.
    QPointer<AppState> app(&appState);
    const std::optional<QString> roomId = textMember(room, "id");
    if (!roomId || !appState.session().user || !gameChatRoomFinished(room))
        co_return false;
    // Each game the room plays has a result card of its own.
    const int gameNumber = gameChatRoomGameNumber(room);
    const QString sendingKey = roomGame(*roomId, gameNumber);
    GameChatPosting* posting = postingOf(appState);
    // No wait lies between this test and the insertion, so two observations of the same game
    // started one after the other cannot both pass. A rematch has its own key and is not held up.
    if (posting == nullptr || posting->sending.contains(sendingKey))
        co_return false;
    posting->sending.insert(sendingKey);
    // Made only after the insertion. Were it made before the test, a second observation turned
    // away there would remove the key of the one still running.
    const SendingClaim claim{app, sendingKey};

    auto reading = GameChatLedger::entry(appState, *roomId);
    const std::optional<Json> entry = co_await std::move(reading);
    // A room without a ledger entry is bound to no conversation, and a marked result has been
    // dealt with; both end without a card.
    if (!entry || GameChatLedger::resultMarked(*entry, gameNumber) || app.isNull())
        co_return false;
    const QString conversationKey = textMember(*entry, "c").value_or(QString());
    // The card is already in the conversation, so the ledger is only brought up to date. Later
    // observations can then stop at the mark above.
    if (seen(*app, conversationKey, *roomId, gameNumber)) {
        auto marking = GameChatLedger::markResult(*app, *roomId, std::nullopt, gameNumber);
        co_await std::move(marking);
        co_return false;
    }
    // The session is read again because the user may have signed out while the ledger was being
    // read.
    if (!app->session().user || !gameChatPostsResult(room, app->session().user->id, app->clock().now()))
        co_return false;
    const std::optional<GameChatConversation> conversation = GameChatConversation::background(*app, conversationKey);
    if (!conversation)
        co_return false;
    QString gameId;
    // The ledger's recorded id wins over the room's. Failing both, the JSON text of "game_id" is
    // used: the number 7 gives "7" and a missing member gives "null". Inside this chain roomGame
    // is the local pointer, not the function.
    if (const std::optional<QString> recorded = textMember(*entry, "g"))
        gameId = *recorded;
    else if (const Json* roomGame = jsonMember(room, "game_id"); roomGame != nullptr && roomGame->is_string())
        gameId = *jsonString(*roomGame);
    else
        gameId = roomGame != nullptr ? dumpJsonText(*roomGame) : QStringLiteral("null");
    QString text;
    try {
        // Built before the claim, so a text that cannot be written leaves no claim behind to
        // release.
        text = gameChatResultText(*app, room, gameId, conversation->groupId, textMember(*entry, "s"));
    } catch (const ArgumentError&) {
        // Ids or caption unusable: this device posts no card for the room.
        co_return false;
    }
    // The claim has to come before the hand-over. Sending first would let another observation post
    // the same card before the ledger knew of it.
    auto claiming = GameChatLedger::claimResult(*app, *roomId, gameNumber);
    if (!co_await std::move(claiming))
        co_return false;
    // The failure is carried in a flag because co_await is not allowed inside a catch handler, and
    // releasing the claim has to wait.
    bool handedOver = true;
    try {
        auto handing = conversation->sendCard(text);
        co_await std::move(handing);
    } catch (...) {
        // The hand-over failed: the claim is released below so that a later observation tries again.
        handedOver = false;
    }
    if (!handedOver) {
        if (app) {
            auto releasing = GameChatLedger::releaseResult(*app, *roomId, gameNumber);
            co_await std::move(releasing);
        }
        co_return false;
    }
    // Noted only after the hand-over succeeded. The answer is true even if the app state has ended
    // meanwhile, since the card was already passed on.
    if (app) noteSeen(*app, conversationKey, *roomId, gameNumber);
    co_return true;
}

void gameChatObserveRoom(AppState& state, const Json& room)
{
    // observe tests this too; asking first avoids copying the room and starting a task for every
    // snapshot of a running game.
    if (!gameChatRoomFinished(room))
        return;
    // The task is passed as a parameter, not captured: the coroutine frame keeps its parameters,
    // while the lambda object is gone at the end of this statement. observe takes the room by
    // value, so the caller's snapshot need not outlive the call.
    fireAndForget([](QCoro::Task<bool> observing) -> QCoro::Task<void> {
        try {
            (void)co_await std::move(observing);
        } catch (...) {
            // The room page goes on whatever happened to the result card.
        }
    }(GameChatResults::observe(state, room)), "game chat result");
}

void registerGameChatRoomObserver(GameRoomObservers& observers)
{
    observers.add(QStringLiteral("gameChat"), [](AppState& state, const Json& room) {
        gameChatObserveRoom(state, room);
    });
}

QCoro::Task<void> gameChatOpenRoom(QWidget* context, AppState& appState, QString roomId, std::optional<QString> spaceId)
{
    QPointer<AppState> app(&appState);
    const GameChatPosting* posting = postingOf(appState);
    if (posting != nullptr && posting->openRoom) {
        // A copy: the opener may be replaced while the page is up.
        const GameChatRoomOpener opener = posting->openRoom;
        auto opening = opener(context, appState, roomId, spaceId);
        // Resumes when the page has closed. Without an opener the function goes straight on to the
        // read.
        co_await std::move(opening);
    }
    if (app.isNull())
        co_return;
    // Forced, because an answer cached a few seconds ago may still show the game running although
    // it ended on the page.
    auto fetching = GameChatRooms::of(*app).fetch(roomId, true, spaceId);
    const GameChatRoomResult answer = co_await std::move(fetching);
    // A room that is gone or could not be read has no result to look at, so the function ends
    // quietly.
    if (answer.room && app) {
        auto observing = GameChatResults::observe(*app, *answer.room);
        (void)co_await std::move(observing);
    }
}

} // namespace kavo
