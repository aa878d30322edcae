// Fuzzes what a game card in a conversation reads of its room: the chat binding, whether the room belongs
// to the conversation, the user's seat, the seats and the action the card offers. The first byte chooses
// the viewer (a direct or a group conversation, signed in or not), the rest is the room's JSON. Every
// room is read without failing.
#include "base/json.h"
#include "fuzz/fuzz_harness.h"
#include "games/chat/game_chat_card_state.h"

namespace {

using namespace kavo;

GameChatCardViewer viewerOf(std::uint8_t choice)
{
    GameChatCardViewer viewer;
    viewer.conversation = choice & 1 ? QStringLiteral("group:g-1") : QStringLiteral("bo");
    if (choice & 2) viewer.me = QStringLiteral("amy");
    viewer.sender = choice & 4 ? QStringLiteral("amy") : QStringLiteral("bo");
    return viewer;
}

void readRoom(const Json& room, const GameChatCardViewer& viewer)
{
    if (const std::optional<Json> binding = gameChatRoomBinding(room))
        (void)gameChatBindingMatches(*binding, viewer.groupId(), viewer.me.value_or(QString()), viewer.peer());
    (void)gameChatRoomBelongs(room, viewer);
    const std::optional<Json> held = room;
    fuzz::check(gameChatMySeat(held) >= -1, "a seat below -1");
    fuzz::check(gameChatSeats(held).is_array(), "seats that are no list");
    (void)gameChatJoinableWhilePlaying(room);
    for (const GameChatRoomStatus status : {GameChatRoomStatus::loading, GameChatRoomStatus::waiting,
                                            GameChatRoomStatus::playing, GameChatRoomStatus::finished,
                                            GameChatRoomStatus::ended, GameChatRoomStatus::failed})
        for (const bool joining : {false, true}) (void)gameChatActionName(gameChatCardAction(status, held, joining));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    const QByteArray rest = fuzz::bytesOf(data + 1, size - 1);
    Json room;
    try {
        room = parseJson(rest);
    } catch (const KavoError&) {
        return 0;
    }
    readRoom(room, viewerOf(data[0]));
    return 0;
}

std::vector<QByteArray> kavoFuzzSeeds()
{
    return {
        QByteArray(1, '\3') + R"({"id":"r-1","game_id":"jigsaw","status":"playing","my_seat":1,"seats":[{"user_id":"bo"},)"
            R"({"user_id":"amy"}],"options":{"chat":{"type":"direct","peer_id":"bo","user_ids":["amy","bo"]},"mode":"coop"}})",
        QByteArray(1, '\1') + R"({"id":"r-2","game_id":"tacit","status":"waiting","my_seat":2.5,"seats":"x",)"
            R"("position":{"chat":{"type":"group","group_id":"g-1"},"pace":"async"}})",
        QByteArray(1, '\6') + R"({"id":"r-3","game_id":"match3","status":"playing","position":{"deadline_at":9,"server_now":10},)"
            R"("my_seat":9223372036854775807,"closed":true})",
        QByteArray(1, '\0') + R"([1,{"status":null}])",
    };
}
