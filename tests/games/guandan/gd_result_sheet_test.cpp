// The guandan result sheet: titles and notes by phase, team and protocol, the level section, the rows, the
// buttons; the place badge's colours and the confetti's path.
#include "games/guandan/gd_result_sheet.h"
#include "games/guandan/gd_strings.h"
#include "games/shell/game_texts.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

namespace kavo::test {
namespace {

using guandan::GdConfetti;
using guandan::GdPlaceBadge;
using guandan::GdResultModel;
using guandan::GdResultSheet;
using guandan::GdView;

// Each test describes a game position as JSON, turns it into a view with GdView::parse, and lets
// GdResultModel::of work out what one viewer's sheet says. The viewer's seat picks the side: the
// same position is read again from another seat to see the wording, the order of the teams or the
// confetti change. Two tests go past the model: one builds a real sheet to check its paint order,
// the other calls the static badge and confetti functions directly.
GameSeatInfo gdSeatNamed(int seat) { return GameSeatInfo{QStringLiteral("P%1").arg(seat), {}}; }

// The base position is a hand just won by team 0, whose level goes from 2 to 4, with seat 1 alone
// ready for the next hand. A test passes the top-level keys it wants different.
GdView gdResultView(const Json& changes = Json::object())
{
    Json position{{"v", 2},
                  {"phase", "result"},
                  {"level", 4},
                  {"hand_no", 3},
                  {"hand", {1, 2, 3}},
                  {"ready", {false, true, false, false}},
                  {"last_hand",
                   Json{{"hand_no", 3}, {"winner_team", 0}, {"upgrade", 2}, {"finish_order", {0, 1, 2, 3}},
                        {"levels_before", {2, 4}}, {"levels_after", {4, 4}}}}};
    // The merge is shallow: a changed last_hand replaces the whole object, so levels_before,
    // levels_after and hand_no are gone unless the test gives them again.
    position.update(changes);
    return GdView::parse(position);
}

// Expected words come from the game's own text table, so these checks follow a change of wording
// there.
QString gdWord(const char* key, const GameTextArgs& args = {}) { return guandan::gdText(nullptr, QString::fromLatin1(key), args); }


TEST(GdResult, AHandWonShowsTheLevelsTheUpgradeAndTheOwnCards)
{
    const GdResultModel m = GdResultModel::of(nullptr, gdResultView(), 0, gdSeatNamed);
    EXPECT_FALSE(m.spectator);
    EXPECT_TRUE(m.won);
    EXPECT_EQ(m.title, gdWord("win_hand"));
    EXPECT_EQ(m.subtitle, gdWord("result_title", {{QStringLiteral("n"), 3}}));
    EXPECT_EQ(m.upgradeChip, gdWord("up_2"));
    ASSERT_EQ(m.levels.size(), 2u);
    EXPECT_EQ(m.levels[0].team, 0);
    EXPECT_EQ(m.levels[0].before, 2);
    EXPECT_EQ(m.levels[0].after, 4);
    ASSERT_EQ(m.rows.size(), 4u);
    EXPECT_TRUE(m.rows[0].own);
    EXPECT_EQ(m.rows[0].label, QStringLiteral("P0 (") + gameText(nullptr, QStringLiteral("you")) + QStringLiteral(")"));
    // The three cards of the position's hand belong to the viewer, so they appear in the viewer's
    // row and the row of seat 1 stays empty.
    EXPECT_EQ(m.rows[0].cards.size(), 3u);
    EXPECT_TRUE(m.rows[1].cards.empty());
    EXPECT_EQ(m.readyLine, gdWord("next_auto"));
    EXPECT_EQ(m.mainKey, QStringLiteral("gd-result-next"));
    EXPECT_TRUE(m.mainEnabled);
    EXPECT_EQ(m.backLabel, gdWord("back_table"));
    EXPECT_FALSE(m.confetti);
}

TEST(GdResult, ReadyWaitsAndUpgradesAreLimitedToOneToThree)
{
    const GdResultModel ready = GdResultModel::of(nullptr, gdResultView(), 1, gdSeatNamed);
    EXPECT_EQ(ready.title, gdWord("lose_hand"));
    // Seat 1 is ready and the other three are not, so the line counts 3 and the viewer's own
    // button is disabled.
    EXPECT_EQ(ready.readyLine, gdWord("next_wait_n", {{QStringLiteral("n"), 3}}));
    EXPECT_EQ(ready.mainLabel, gdWord("rematch_ready"));
    EXPECT_FALSE(ready.mainEnabled);
    // The viewer's team leads the level section: seat 1 plays for team 1, which therefore comes
    // before team 0.
    EXPECT_EQ(ready.levels[0].team, 1);
    // An upgrade outside 1 to 3 takes the nearest chip: 0 and -2 read as one level, 5 reads as
    // three.
    for (const auto& [upgrade, key] : std::vector<std::pair<int, const char*>>{{0, "up_1"}, {-2, "up_1"}, {3, "up_3"}, {5, "up_3"}}) {
        Json changes{{"last_hand", Json{{"winner_team", 0}, {"upgrade", upgrade}, {"finish_order", {0, 1, 2, 3}}}}};
        EXPECT_EQ(GdResultModel::of(nullptr, gdResultView(changes), 0, gdSeatNamed).upgradeChip, gdWord(key)) << upgrade;
    }
}

TEST(GdResult, ASpectatorReadsTeamNamesAndMayOnlyWatchOrLeave)
{
    // Seat -1 stands for a viewer without a seat. There is then no "we", so the title names the
    // winning team after a player and team 0 comes first.
    const GdResultModel m = GdResultModel::of(nullptr, gdResultView(), -1, gdSeatNamed);
    EXPECT_TRUE(m.spectator);
    EXPECT_EQ(m.title, gdWord("team_wins_hand", {{QStringLiteral("team"), gdWord("team_of", {{QStringLiteral("name"), QStringLiteral("P0")}})}}));
    EXPECT_TRUE(m.watchButton);
    EXPECT_FALSE(m.mainKey.has_value());
    EXPECT_FALSE(m.readyLine.has_value());
    EXPECT_EQ(m.levels[0].team, 0);
    EXPECT_TRUE(m.rows[0].cards.empty());
}

TEST(GdResult, AForfeitEndsWithoutUpgradeOrRematch)
{
    // The base last_hand with its upgrade of 2 is still in this position, so the missing chip
    // below comes from the forfeit and not from missing data.
    const Json changes{{"phase", "finished"}, {"reason", "forfeit"}, {"forfeit", 1}, {"winner_team", 0}};
    const GdResultModel m = GdResultModel::of(nullptr, gdResultView(changes), 0, gdSeatNamed);
    EXPECT_EQ(m.title, gdWord("match_won"));
    EXPECT_EQ(m.subtitle, QStringLiteral("P1 left the table: they lose"));
    EXPECT_FALSE(m.upgradeChip.has_value());
    EXPECT_FALSE(m.mainKey.has_value());
    EXPECT_EQ(m.forfeitNote, gdWord("rematch_forfeit"));
    EXPECT_TRUE(m.rows[1].forfeited);
    EXPECT_EQ(m.backLabel, gameText(nullptr, QStringLiteral("back")));
    // The same position seen from the seat that left changes the subtitle to the second person.
    const GdResultModel left = GdResultModel::of(nullptr, gdResultView(changes), 1, gdSeatNamed);
    EXPECT_EQ(left.subtitle, QStringLiteral("You left the table: we lose"));
}

TEST(GdResult, AMatchWonByPassingAThrowsConfettiAndOffersTheRematch)
{
    const Json changes{{"phase", "finished"}, {"reason", "pass_a"}, {"winner_team", 0}, {"rematch", {false, true, false, false}},
                       {"last_hand", Json{{"winner_team", 0}, {"upgrade", 3}, {"finish_order", {0, 2, 1, 3}}, {"passed_a", true}}}};
    const GdResultModel m = GdResultModel::of(nullptr, gdResultView(changes), 0, gdSeatNamed);
    EXPECT_EQ(m.title, gdWord("fx_pass_a") + QLatin1Char(' ') + gdWord("match_won"));
    // The hand carries an upgrade of 3, yet a match that is over shows no chip for it.
    EXPECT_FALSE(m.upgradeChip.has_value());
    EXPECT_TRUE(m.confetti);
    EXPECT_EQ(m.mainKey, QStringLiteral("gd-result-rematch"));
    EXPECT_EQ(m.rematchLine, gdWord("wants_rematch", {{QStringLiteral("name"), QStringLiteral("P1")}}));
    // Seat 1 lost this match, so the same position gives it no confetti.
    EXPECT_FALSE(GdResultModel::of(nullptr, gdResultView(changes), 1, gdSeatNamed).confetti);
}

TEST(GdResult, TheConfettiFallsBehindTheHeadline)
{
    const Json changes{{"phase", "finished"}, {"reason", "pass_a"}, {"winner_team", 0},
                       {"last_hand", Json{{"winner_team", 0}, {"upgrade", 3}, {"finish_order", {0, 2, 1, 3}}, {"passed_a", true}}}};
    QWidget window;
    // The sheet is declared after its parent window and so is destroyed first. In the other order
    // the window would delete a child that lives on the stack.
    const GdResultSheet sheet(gdResultView(changes), 0, gdSeatNamed, {}, {}, {}, {}, &window);
    ASSERT_NE(sheet.confetti(), nullptr);
    auto* title = sheet.findChild<QWidget*>(QStringLiteral("gd-result-title"));
    ASSERT_NE(title, nullptr);
    // Siblings paint in their order: the headline's letters come after the pieces, never under them.
    const QObjectList& layer = title->parentWidget()->children();
    EXPECT_LT(layer.indexOf(sheet.confetti()), layer.indexOf(title));
}

TEST(GdResult, MissedAAndTheResetShowOneNoteEach)
{
    // The hand reports both a missed A and a reset for team 0. The reset note stands alone, which
    // is why one note is expected and not two.
    const Json changes{{"a_fails", {3, 0}},
                       {"last_hand", Json{{"winner_team", 1}, {"upgrade", 1}, {"finish_order", {1, 0, 3, 2}}, {"a_failed", 0}, {"reset", 0}}}};
    const GdResultModel m = GdResultModel::of(nullptr, gdResultView(changes), 0, gdSeatNamed);
    ASSERT_EQ(m.levelNotes.size(), 1u);
    EXPECT_EQ(m.levelNotes[0], gdWord("a_reset", {{QStringLiteral("team"), gdWord("our_team")}}));
    EXPECT_TRUE(m.levels[0].reset);
}

TEST(GdResult, AProtocolOneRoomSaysWonOrLost)
{
    // Only the version differs: the levels and the upgrade are still in the position, but a
    // protocol one sheet leaves them out.
    const GdResultModel m = GdResultModel::of(nullptr, gdResultView({{"v", 1}}), 0, gdSeatNamed);
    EXPECT_TRUE(m.title == gameText(nullptr, QStringLiteral("you_won")) || m.title == gameText(nullptr, QStringLiteral("you_lost")));
    EXPECT_EQ(m.subtitle, gdWord("v1_result"));
    EXPECT_TRUE(m.levels.empty());
    EXPECT_FALSE(m.upgradeChip.has_value());
}

TEST(GdResult, BadgesTakeTheNearestColourAndTheConfettiStartsOnOneLine)
{
    EXPECT_EQ(GdPlaceBadge::baseColor(1), 0xFFFFC83Du);
    // Places are limited to 1 to 4, so 0 takes the colour of the first place and 9 that of the
    // fourth.
    EXPECT_EQ(GdPlaceBadge::baseColor(0), 0xFFFFC83Du);
    EXPECT_EQ(GdPlaceBadge::baseColor(4), 0xFF8F96A3u);
    EXPECT_EQ(GdPlaceBadge::baseColor(9), 0xFF8F96A3u);
    // At time 0 the height does not depend on the strip's index.
    for (int strip = 0; strip < GdConfetti::kStrips; ++strip)
        EXPECT_DOUBLE_EQ(GdConfetti::stripAt(strip, QSizeF(300, 200), 0).y(), 110);
    QImage frame(300, 200, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so it must be cleared before its content can be compared.
    frame.fill(Qt::transparent);
    {
        // The inner block ends the painter before the frame is read. At progress 1.0 the burst has
        // to leave every pixel transparent.
        QPainter painter(&frame);
        GdConfetti::paintBurst(painter, frame.size(), 1.0);
    }
    EXPECT_EQ(frame, [] {
        QImage empty(300, 200, QImage::Format_ARGB32_Premultiplied);
        empty.fill(Qt::transparent);
        return empty;
    }());
}

} // namespace
} // namespace kavo::test
