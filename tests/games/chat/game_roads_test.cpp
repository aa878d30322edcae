// Every id of the catalogue reaches the same pieces by each road that asks for a game: the hall's tap on its
// card, the room page's rules action and dispatch, and a game card of a conversation, whose room opens the
// room page. A family's pieces are registered once, under its first id, and found with what each id sets.
#include "games/chat/game_card.h"
#include "games/room_page/room_dispatch.h"
#include "games/room_page/room_rules.h"
#include "games/shell/game_services.h"
#include "server/game_rooms_model.h"
#include "tests/support/virtual_clock.h"

#include <gtest/gtest.h>

#include <QWidget>

namespace kavo::test {
namespace {

class PieceView final : public GameOnlineView {
public:
    using GameOnlineView::GameOnlineView;
    void setContract(const GameOnlineContract&) override {}
};

class GameRoads : public ::testing::Test {
protected:
    GameRoads()
    {
        // One registration per piece, each under the id the family table gives it.
        for (const Json& game : gameserver::GameRoomsModel::catalogue()) {
            const QString id = QString::fromStdString(game["id"].get<std::string>());
            const QString piece = gameFamilyMember(id).piece;
            if (games.rulesSheets.contains(piece)) continue;
            EXPECT_EQ(gameFamilyIds(piece).front(), piece) << "a family registers under its first id";
            GameHallEntry entry;
            entry.computerPage = [](QWidget*, const Json&) {};
            games.hallEntries.add(piece, entry);
            games.rulesSheets.add(piece, [](QWidget*, GameRulesRequest) -> QCoro::Task<void> { co_return; });
            games.onlineViews.add(piece, [](const GameOnlineContract&, QWidget* parent) { return new PieceView(parent); });
        }
    }

    VirtualClock clock;
    WorkerPools workers;
    GameServices games{clock, workers};
};

// The room the server makes for the game: its id twice, as the room page and the chat read it, and a
// position of the game's family.
Json roomOf(const Json& game)
{
    return Json{{"id", "r1"}, {"game_id", game["id"]}, {"game", game}, {"position", {{"family", game["family"]}}}};
}

TEST_F(GameRoads, EveryCatalogueIdFindsTheSamePiecesByEveryRoad)
{
    int families = 0;
    for (const Json& game : gameserver::GameRoomsModel::catalogue()) {
        const QString id = QString::fromStdString(game["id"].get<std::string>());
        SCOPED_TRACE(id.toStdString());
        // The hall asks by the tapped card's id.
        const GamePieces hall = games.piecesOf(id);
        ASSERT_NE(hall.hallEntry, nullptr);
        ASSERT_NE(hall.rulesSheet, nullptr);
        if (hall.game.piece != id) ++families;

        // The room page's rules action reads the room's "game_id".
        const Json room = roomOf(game);
        const std::optional<GameRulesRequest> rules = roomRulesChoice(room);
        ASSERT_TRUE(rules.has_value());
        EXPECT_EQ(rules->game, hall.game);
        EXPECT_EQ(games.piecesOf(rules->game.gameId).rulesSheet, hall.rulesSheet);

        // A conversation's card carries the id to the room it opens; the room page dispatches that room.
        const std::optional<GameCardLink> card = parseGameCard(gameCardText(QStringLiteral("Play?"), id, QStringLiteral("invite"),
                                                                            QStringLiteral("r1")));
        ASSERT_TRUE(card.has_value());
        EXPECT_EQ(games.piecesOf(card->gameId).hallEntry, hall.hallEntry);

        const std::optional<RoomDispatchRow> row = roomDispatchRow(room);
        const bool classic = game["family"] == "match" || game["family"] == "puzzle";
        ASSERT_EQ(row.has_value(), !classic) << "the classic rooms are the room body's stages";
        if (!row) continue;
        EXPECT_EQ(row->game, hall.game);
        EXPECT_EQ(games.onlineViews.find(row->game.piece), hall.onlineView);
        EXPECT_EQ(roomPageKind(&games.onlineViews, room, true), RoomPageKind::onlineView);
    }
    EXPECT_EQ(families, 2 + 1 + 3) << "go_13, go_19; renju; three draughts ids";
}

TEST_F(GameRoads, TheFamilyTableGivesEachIdItsSizeRuleOrVariant)
{
    using draughts::DraughtsVariant;
    using gomoku::GomokuRule;
    EXPECT_EQ(gameFamilyMember(QStringLiteral("go_13")), (GameFamilyMember{QStringLiteral("go_13"), QStringLiteral("go_9"), 13, {}, {}}));
    EXPECT_EQ(gameFamilyMember(QStringLiteral("go_19")).boardSize, 19);
    EXPECT_EQ(gameFamilyMember(QStringLiteral("renju")).rule, GomokuRule::renju);
    EXPECT_EQ(gameFamilyMember(QStringLiteral("gomoku")).rule, GomokuRule::freestyle);
    EXPECT_EQ(gameFamilyMember(QStringLiteral("checkers")).variant, DraughtsVariant::english);
    EXPECT_EQ(gameFamilyMember(QStringLiteral("draughts_brazilian")).piece, QStringLiteral("draughts_10"));
    EXPECT_EQ(gameFamilyMember(QStringLiteral("hex")), (GameFamilyMember{QStringLiteral("hex"), QStringLiteral("hex"), {}, {}, {}}));
    EXPECT_EQ(gameFamilyIds(QStringLiteral("draughts_10")).size(), 4);
    // The hall's rules request for a draughts card carries the variant, not the id.
    for (const char* id : {"draughts_10", "checkers", "draughts_russian", "draughts_brazilian"})
        EXPECT_EQ(gameFamilyMember(QString::fromLatin1(id)).variant,
                  draughts::draughtsVariantForGameId(id)) << id;
}

} // namespace
} // namespace kavo::test
