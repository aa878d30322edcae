// Invite and abandon.
#include "games/chat/game_chat_room_actions.h"

#include "base/api_exception.h"
#include "base/async.h"
#include "base/errors.h"
#include "games/chat/game_chat_ledger.h"
#include "games/chat/game_chat_social.h"
#include "social/social_controller.h"

namespace kavo {
namespace {

// Room "r7" gives "/social/games/r7/action"; invite and leave both post here and differ only in
// the body's "action".
QString actionPath(const QString& roomId) { return QStringLiteral("/social/games/") + roomId + QStringLiteral("/action"); }

Json revisionOf(const Json& answer, const Json& fallback)
{
    const Json* room = jsonMember(answer, "room");
    // The two gaps differ: an answer without a room object keeps the revision the caller had,
    // while a room without a "revision" gives JSON null.
    if (room == nullptr || !room->is_object()) return fallback;
    const Json* revision = jsonMember(*room, "revision");
    return revision ? *revision : Json();
}

QCoro::Task<Json> sendInvite(SocialController& client, const QString& roomId, const Json& revision, const QString& userId)
{
    Json body = Json::object();
    body["revision"] = revision;
    // The operation id is requested on each call, not handed in, so a repeated invite asks for one
    // again.
    body["operation_id"] = client.socialOperation().toStdString();
    body["action"] = Json{{"type", "invite"}, {"user_id", userId.toStdString()}};
    auto posting = client.post(actionPath(roomId), std::move(body));
    co_return co_await std::move(posting);
}

} // namespace

Json gameChatCreatedRoom(const Json& answer)
{
    const Json* room = jsonMember(answer, "room");
    // The id must be present and a text, so callers can read it from the returned room without
    // checking again.
    if (room == nullptr || !room->is_object() || !jsonMember(*room, "id") || !jsonString(*jsonMember(*room, "id")))
        throw FormatError("Invalid room");
    return *room;
}

QCoro::Task<Json> gameChatInvite(SocialController& client, QString roomId, Json revision, QString userId)
{
    bool conflict = false;
    try {
        auto inviting = sendInvite(client, roomId, revision, userId);
        const Json answer = co_await std::move(inviting);
        co_return revisionOf(answer, revision);
    } catch (const ApiException& refusal) {
        // Only a 409 that is not about a full room is worth repeating. Everything else, such as a
        // 403, goes to the caller at once.
        if (refusal.statusCode() != 409 || refusal.message() == "Room is full") throw;
        conflict = true;
    }
    // A concurrent change of the room: once more with its fresh revision.
    Json fresh;
    {
        // Stands outside the catch handler because co_await is not allowed inside one.
        auto reading = client.get(QStringLiteral("/social/games/") + roomId);
        const Json answer = co_await std::move(reading);
        const Json* room = jsonMember(answer, "room");
        const Json* revision = room && room->is_object() ? jsonMember(*room, "revision") : nullptr;
        fresh = revision ? *revision : Json();
    }
    (void)conflict;
    // There is no third attempt: a failure here, even another 409, reaches the caller.
    auto again = sendInvite(client, roomId, fresh, userId);
    const Json answer = co_await std::move(again);
    co_return revisionOf(answer, fresh);
}

QCoro::Task<void> gameChatAbandon(AppState& state, QString roomId, Json revision)
{
    try {
        // Started without waiting and before the request, so the room is forgotten locally even
        // when the server refuses the leave.
        fireAndForget(GameChatLedger::forget(state, roomId), "abandoned room");
        SocialController& client = gameChatController(state);
        Json body = Json::object();
        body["revision"] = revision;
        body["operation_id"] = client.socialOperation().toStdString();
        body["action"] = Json{{"type", "leave"}};
        auto leaving = client.post(actionPath(roomId), std::move(body));
        // Awaited inside the try, so a failed request ends in the handler below and not at the
        // caller.
        co_await std::move(leaving);
    } catch (...) {
        // A room that could not be left simply stays on the server.
    }
}

} // namespace kavo
