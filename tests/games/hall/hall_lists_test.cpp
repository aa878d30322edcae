// The hall's lists: hall games without delisted ids, the grid's order and category, the rooms of the
// quick cards and the room list, and the sections the page builds from them.
#include "games/hall/hall_lists.h"
#include "tests/games/hall/hall_fixture.h"
#include "tests/support/qt_warnings.h"
#include "verad/verad_filter_bar.h"
#include "verad/verad_slot_rows.h"

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

using HallLists = HallTest;

// Keeps the order and any duplicates of the list, so comparisons with it check the sequence as
// well as the content.
QStringList idsOf(const std::vector<Json>& items)
{
    QStringList ids;
    for (const Json& item : items) ids << hallIdOf(item);
    return ids;
}

TEST_F(HallLists, TheGridKeepsItsOrderLeavesOutVariantsAndDelistedGamesAndPutsUnknownIdsLast)
{
    // The input is out of order on purpose: zeta stands before alpha, and the games with a fixed
    // place are scattered among the others.
    const std::vector<Json> games{hallGame("zeta", "board", "Zeta"),    hallGame("hex", "hex", "Hex"),
                                  hallGame("renju", "stones", "Renju"), hallGame("alpha", "board", "Alpha"),
                                  hallGame("halma", "board", "Halma"),  hallGame("doudizhu", "cards", "Doudizhu"),
                                  hallGame("go_13", "go", "Go 13"),     hallGame("chess", "chess", "Chess")};
    const std::vector<Json> hall = hallGamesOf(games);
    EXPECT_EQ(idsOf(hall).contains(QStringLiteral("halma")), false);
    // doudizhu, chess and hex take their fixed places; alpha and zeta have none and follow in
    // sorted order. renju and go_13 are variants and get no card of their own.
    EXPECT_EQ(idsOf(hallFilteredGames(hall, QStringLiteral("all"))),
              (QStringList{"doudizhu", "chess", "hex", "alpha", "zeta"}));
    EXPECT_EQ(idsOf(hallFilteredGames(hall, QStringLiteral("card_games"))), QStringList{"doudizhu"});
}

TEST_F(HallLists, ACategoryThatLosesItsLastGameFallsBackToAll)
{
    const std::vector<Json> boards{hallGame("chess", "chess", "Chess")};
    // Only categories that have a game are offered, after "all". With chess alone there is no
    // "card_games", so a wish for it falls back to "all".
    EXPECT_EQ(veradGameCategoriesFor(boards), (QStringList{"all", "board_games"}));
    EXPECT_EQ(hallActiveCategory(boards, QStringLiteral("card_games")), QStringLiteral("all"));
    const std::vector<Json> both{hallGame("chess", "chess", "Chess"), hallGame("doudizhu", "cards", "Doudizhu")};
    EXPECT_EQ(hallActiveCategory(both, QStringLiteral("card_games")), QStringLiteral("card_games"));
}

TEST_F(HallLists, TheRoomsOfTheQuickCardsAndTheRoomList)
{
    const std::vector<Json> games{hallGame("chess", "chess", "Chess"), hallGame("halma", "board", "Halma"),
                                  hallGame("renju", "stones", "Renju")};
    const std::vector<Json> hall = hallGamesOf(games);
    // Each room differs from the plain open one in the point that decides where it belongs: seat,
    // phase, free places, invitation or game.
    const std::vector<Json> rooms{
        hallRoom("waiting-mine", "chess", "waiting", {{"my_seat", 0}, {"updated_at", "2026-01-03"}}),
        hallRoom("playing-mine", "chess", "playing", {{"my_seat", 1}, {"updated_at", "2026-01-01"}}),
        hallRoom("finished-mine", "chess", "finished", {{"my_seat", 0}}),
        hallRoom("open", "chess", "waiting"),
        hallRoom("full", "chess", "waiting", {{"seats", {"a", "b"}}}),
        hallRoom("negative-seat", "chess", "waiting", {{"my_seat", -1}}),
        hallRoom("invite", "renju", "waiting", {{"invited", true}}),
        hallRoom("delisted", "halma", "waiting", {{"invited", true}}),
        hallRoom("unknown", "nothing", "waiting"),
    };
    // Needs a seat of one's own and a game that is not finished. The playing room comes first
    // although it is listed second and has the older date.
    EXPECT_EQ(idsOf(hallActiveRooms(hall, rooms)), (QStringList{"playing-mine", "waiting-mine"}));
    // Open means waiting, with a free place, no seat of one's own and no invitation. A `my_seat`
    // of -1 counts as no seat, so that room stays in.
    EXPECT_EQ(idsOf(hallOpenRooms(hall, rooms)), (QStringList{"open", "negative-seat"}));
    // The invitation to halma drops out because `hall` no longer holds that game, while renju, a
    // variant without a card, still counts.
    EXPECT_EQ(idsOf(hallInvitedRooms(hall, rooms)), QStringList{"invite"});
    const struct {
        const char* filter;
        QStringList ids;
    } filters[] = {
        {"all", {"waiting-mine", "playing-mine", "finished-mine", "open", "full", "negative-seat", "invite", "delisted"}},
        {"invited", {"invite", "delisted"}},
        {"mine", {"waiting-mine", "playing-mine", "finished-mine"}},
    };
    // This list is given the full `games`, so the halma room is back and only the room of an
    // unknown game is missing. "mine" includes finished rooms, unlike the card for continuing.
    for (const auto& f : filters) EXPECT_EQ(idsOf(hallFilteredRooms(games, rooms, QString::fromLatin1(f.filter))), f.ids) << f.filter;
}

TEST_F(HallLists, TheQuickCardsFollowTheRoomsAndTheRecordsFlag)
{
    // The fixture's answer has the flag off; without it there would be no records card among the
    // keys.
    answer["records"] = true;
    answer["rooms"] = Json::array({hallRoom("r1", "chess", "playing", {{"my_seat", 0}}),
                                   hallRoom("r2", "chess", "waiting", {{"my_seat", 0}}),
                                   hallRoom("r3", "chess", "waiting", {{"invited", true}}),
                                   hallRoom("r4", "gomoku", "waiting", {{"invited", true}}),
                                   hallRoom("r5", "chess", "waiting")});
    makeHall();
    auto* rows = inHall<VeradSlotRows>(QStringLiteral("game-hall-sliver-quick"));
    ASSERT_NE(rows, nullptr);
    QStringList keys;
    for (int i = 0; i < rows->itemCount(); ++i) keys << rows->item(i)->objectName();
    EXPECT_EQ(keys, (QStringList{"game-continue", "game-invites", "game-records", "game-open-rooms"}));
    // The card speaks for the playing room r1 and counts r2, the waiting room with a seat of one's
    // own, as the one more.
    EXPECT_EQ(rows->item(0)->accessibleName(), QStringLiteral("Continue playing, Chess · Playing · 1/2 · 1 more in progress"));

    // Two invitations: the card selects the invited rooms instead of opening one.
    static_cast<QAbstractButton*>(rows->item(1))->click();
    settleHall();
    EXPECT_EQ(hall->roomFilter(), QStringLiteral("invited"));
    // Still only the first route: the press filtered the list in place and opened no room.
    EXPECT_EQ(navigator->depth(), 1);
    QStringList tiles;
    for (const Json& room : hall->filteredRooms()) tiles << hallIdOf(room);
    EXPECT_EQ(tiles, (QStringList{"r3", "r4"}));
    EXPECT_NE(inHall(QStringLiteral("game-room-r3")), nullptr);
}

TEST_F(HallLists, ACategoryThatEmptiesShowsAllAndComesBackWithItsGames)
{
    makeHall();
    hall->setCategory(QStringLiteral("card_games"));
    EXPECT_EQ(hall->activeCategory(), QStringLiteral("card_games"));
    answer["games"] = Json::array({hallGame("chess", "chess", "Chess")});
    // The page learns of the changed `answer` only through a new load, and `settleHall` waits
    // until that one is through.
    fireAndForget(hall->load(true), "a load");
    settleHall();
    EXPECT_EQ(hall->activeCategory(), QStringLiteral("all"));
    // The chosen category and the one in effect are kept apart. The choice survives while its
    // games are gone, which is what lets it return below.
    EXPECT_EQ(hall->category(), QStringLiteral("card_games"));
    EXPECT_NE(inHall(QStringLiteral("game-category-all")), nullptr);
    EXPECT_EQ(inHall(QStringLiteral("game-category-card_games")), nullptr);
    answer["games"] = Json::array({hallGame("chess", "chess", "Chess"), hallGame("doudizhu", "cards", "Doudizhu")});
    fireAndForget(hall->load(true), "a load");
    settleHall();
    // No second `setCategory` was needed: the kept choice takes effect as soon as doudizhu is
    // back, and the filter bar shows it as selected.
    EXPECT_EQ(hall->activeCategory(), QStringLiteral("card_games"));
    EXPECT_EQ(inHall<VeradFilterBar>(QStringLiteral("game-hall-sliver-categories"))->selected(), QStringLiteral("card_games"));
}

TEST_F(HallLists, AnEmptyRoomListShowsItsNoteAndAnEmptyHallItsEmptyState)
{
    makeHall();
    // The fixture's answer has games but no rooms, so only the room list is empty here.
    EXPECT_NE(inHall(QStringLiteral("game-rooms-empty")), nullptr);
    // The grid waits out of the tree meanwhile: its cards are not chained into the keyboard's order.
    const QtWarnings warnings;
    answer["games"] = Json::array();
    fireAndForget(hall->load(true), "a load");
    settleHall();
    EXPECT_NE(inHall(QStringLiteral("game-hall-empty")), nullptr);
    // Without games the grid is not merely hidden: it can no longer be found among the page's
    // children.
    EXPECT_EQ(inHall(QStringLiteral("game-grid")), nullptr);
    EXPECT_TRUE(QtWarnings::caught().filter(QStringLiteral("setTabOrder")).isEmpty()) << QtWarnings::caught().join(u'\n').toStdString();
}

} // namespace
} // namespace kavo::test
