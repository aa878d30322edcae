// Fuzzes the hall's lists over a hall answer: "games" and "rooms" read as the hall reads them, then every
// list the hall shows. Each list keeps a subset of what it is given, and a room's seat is -1 or a seat.
#include "base/json.h"
#include "fuzz/fuzz_harness.h"
#include "games/hall/hall_lists.h"
#include "social/social_items.h"

namespace {

using namespace kavo;

// Gives a null Json both for a missing member and for an answer that is no object, so the seed
// "null" still passes four null parts on to the readers. The is_object test comes first so that a
// list or a number is never indexed by key.
Json part(const Json& answer, const char* key)
{
    return answer.is_object() && answer.contains(key) ? answer[key] : Json();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Parsing happens inside the harness call, so text that parseJson refuses ends here and none
    // of the list checks run.
    fuzz::refusesCleanly([&] {
        const Json answer = parseJson(fuzz::bytesOf(data, size));
        const std::vector<Json> games = socialItems(part(answer, "games"));
        const std::vector<Json> rooms = socialItems(part(answer, "rooms"));
        const QString category = jsonString(part(answer, "category")).value_or(QStringLiteral("all"));
        const QString filter = jsonString(part(answer, "filter")).value_or(QStringLiteral("all"));

        const std::vector<Json> hallGames = hallGamesOf(games);
        fuzz::check(hallGames.size() <= games.size(), "the hall lists more games than it has");
        // The category is free text from the input, so the active one may differ from it: whatever
        // was asked for, the result has to be among the categories of the listed games. This holds
        // without games too, as in the second seed.
        const QString active = hallActiveCategory(hallGames, category);
        fuzz::check(veradGameCategoriesFor(hallGames).contains(active), "an active category the hall lacks");
        fuzz::check(hallFilteredGames(hallGames, active).size() <= hallGames.size(), "a category adds games");
        // The first three lists are built from hallGames, the last from all games. The check
        // inside the loop therefore looks each room up in games, the wider list.
        for (const std::vector<Json>& list : {hallActiveRooms(hallGames, rooms), hallOpenRooms(hallGames, rooms),
                                              hallInvitedRooms(hallGames, rooms), hallFilteredRooms(games, rooms, filter)}) {
            fuzz::check(list.size() <= rooms.size(), "a room list adds rooms");
            for (const Json& room : list) fuzz::check(hallGameOf(games, room) != nullptr, "a listed room without its game");
        }
        // Every room is asked here, not only the listed ones, so odd seats such as 1e300 or the
        // text "1" in the seeds are read even when no list keeps their room.
        for (const Json& room : rooms) fuzz::check(hallMySeat(room) >= -1, "a seat below -1");
    });
    return 0;
}

std::vector<QByteArray> kavoFuzzSeeds()
{
    // Room r4 names the game chess, which the games beside it lack, so a list that kept r4 would
    // fail the check for a room without its game.
    return {
        R"({"games":[{"id":"gomoku","category":"board"},{"id":"renju"},{"id":"halma"},{"id":"match3","category":"puzzle"}],)"
        R"("rooms":[{"id":"r1","game_id":"gomoku","phase":"waiting","seats":[null,"amy"]},)"
        R"({"id":"r2","game_id":"gomoku","phase":"playing","my_seat":1,"updated_at":"2026-01-05T09:00:00Z"},)"
        R"({"id":"r3","game_id":"match3","phase":"waiting","invited":true,"my_seat":-1},)"
        R"({"id":"r4","game_id":"chess","my_seat":1e300}],"category":"board","filter":"mine"})",
        R"({"games":[],"rooms":[],"filter":"invited"})",
        R"({"games":{"id":"x"}})",
        R"({"games":[{"id":7}],"rooms":[{"game_id":null,"my_seat":"1","seats":"none"}],"category":5})",
        "null",
    };
}
