// The match-3 challenge on the rooms model: tries replayed and scored as the engine plays them, refused
// submits, the ranking with ties, the end when all have played, at the deadline and by the host, and what
// each viewer reads through the client's reader.
#include "games/match3/match3_challenge.h"
#include "games/match3/match3_game.h"
#include "server/match3_challenge_referee.h"
#include "tests/games/room/rooms_model_driver.h"

#include <gtest/gtest.h>

#include <chrono>

namespace kavo::test {
namespace {

using match3::Match3ChallengeView;
using match3::Match3Game;
using match3::Match3Move;
using match3::Match3Spec;
using namespace std::chrono_literals;

// Level 1 is cleared by the first match, level 2 never within its two moves.
gameserver::Match3ChallengeLevels testLevels()
{
    // Only the goals and moves decide how these two levels end. The star thresholds of 100,000 and
    // 200,000 need far more than the one point that wins level 1.
    Match3Spec easy = Match3ChallengeView::defaultSpec();
    easy.id = 1;
    easy.moves = 4;
    easy.goals = {match3::Match3Goal::score(1)};
    easy.stars = std::vector<std::int64_t>{100'000, 200'000};
    // The copy keeps the star thresholds of the easy level, so the two levels differ only in id,
    // moves and goal.
    Match3Spec hard = easy;
    hard.id = 2;
    hard.moves = 2;
    hard.goals = {match3::Match3Goal::score(1'000'000'000)};
    // The order matters: a level with id n must stand at index n - 1, which is where the tests
    // look up the spec they expect.
    return {{easy, hard}, QStringLiteral("ab12")};
}

// The try a player plays with the engine's hints, at most `limit` moves.
Match3Game hintedTry(const Match3ChallengeView& challenge, int limit = 1000)
{
    // Built from the spec and seed the server sent, so the moves found here can be replayed there
    // on the same board with the same result.
    Match3Game game(challenge.spec, challenge.seed);
    for (int played = 0; played < limit && !game.over(); ++played) {
        const std::optional<Match3Move> hint = game.hint();
        // Without a hint the loop ends with the game still open. Callers that need a finished try
        // must check over() themselves.
        if (!hint) break;
        game.move((*hint)[0], (*hint)[1]);
    }
    return game;
}

// Turns the engine's move log into the action a client sends, each move as a pair of cell numbers.
// Without a claim the score is the true total, score plus bonus, so passing a value is the way to
// send a false one.
Json submitOf(const Match3Game& game, std::optional<std::int64_t> claimed = std::nullopt, bool stopped = false)
{
    Json moves = Json::array();
    for (const Match3Move& move : game.moveLog()) moves.push_back(Json::array({move[0], move[1]}));
    Json action{{"type", "submit"}, {"moves", moves}, {"score", claimed.value_or(game.score() + game.bonus())}};
    // The key is written only for a try given up. A try sent without it has to be one the replay
    // finds over.
    if (stopped) action["stopped"] = true;
    return action;
}

class Match3Referee : public ::testing::Test, protected RoomsModelDriver {
protected:
    // Replaces the referee for "match3" before a test creates its room, so that levels 1 and 2
    // mean the two small levels above.
    Match3Referee()
    {
        model.setReferee(QStringLiteral("match3"), std::make_shared<gameserver::Match3ChallengeReferee>(testLevels()));
    }
    // A started challenge of ana with ben (and cai when three play).
    QString challenge(const Json& options, int players = 2)
    {
        Json withSeats = options;
        // Ana takes seat 0 as the creator, ben seat 1 and cai seat 2. Entries, winners and order()
        // in the tests below are all read by these seat numbers.
        withSeats["players"] = players;
        const QString id = create("match3", withSeats);
        std::vector<QString> guests{QStringLiteral("ben")};
        if (players > 2) guests.push_back(QStringLiteral("cai"));
        start(id, guests);
        return id;
    }
    Match3ChallengeView read(const QString& id, const char* user)
    {
        // The position is fetched as the named user, since it can differ by viewer: canSettle is
        // true for the host and false for a guest.
        return Match3ChallengeView::parse(room(id, QString::fromLatin1(user))["position"]);
    }
    int submit(const QString& id, const char* user, const Json& action)
    {
        // Gives only the status. A test that needs the refusal's text calls act() itself.
        return act(id, QString::fromLatin1(user), action).status;
    }
};

TEST_F(Match3Referee, EachTryIsScoredAsTheEngineReplaysIt)
{
    struct Case {
        const char* name;
        int level;
        int limit;        // hinted moves played
        bool stopped;     // given up
        bool lie;         // the client claims another score
        bool won;
    };
    const Case cases[] = {
        {"a cleared level", 1, 1000, false, false, true},
        {"a level not cleared", 2, 1000, false, false, false},
        {"a try given up after one move", 2, 1, true, false, false},
        {"a claimed score the replay does not give", 1, 1000, false, true, true},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.name);
        // Each case gets a challenge of its own, because a player's second submit in the same one
        // is refused.
        const QString id = challenge(Json{{"level", each.level}});
        const Match3ChallengeView before = read(id, "ana");
        EXPECT_EQ(before.level, each.level);
        EXPECT_EQ(before.spec, testLevels().levels[std::size_t(each.level - 1)]);
        const Match3Game game = hintedTry(before, each.limit);
        // Checks that the try really is what the case says. One hinted move of level 2's two
        // leaves the game open, and the other cases must have played to the end.
        ASSERT_EQ(game.over(), !each.stopped);
        const std::int64_t total = game.score() + game.bonus();
        // A claim 7 above the true total is still accepted with 200. The entry then carries the
        // replayed total, and desync records that the claim differed.
        ASSERT_EQ(submit(id, "ana", submitOf(game, each.lie ? std::optional<std::int64_t>(total + 7) : std::nullopt, each.stopped)), 200);

        // Read as ben, who has not played yet, so this also shows that a rival's finished entry is
        // visible to a player who still owes a try.
        const Match3ChallengeView after = read(id, "ben");
        ASSERT_TRUE(after.entries.at(0).has_value());
        const match3::Match3Entry& entry = *after.entries[0];
        EXPECT_TRUE(entry.submitted);
        EXPECT_EQ(entry.finalScore, total);
        EXPECT_EQ(entry.won, each.won);
        EXPECT_EQ(entry.stars, game.stars());
        EXPECT_EQ(entry.movesUsed, std::int64_t(game.moveLog().size()));
        EXPECT_EQ(entry.stopped, each.stopped);
        EXPECT_EQ(entry.desync, each.lie);
        EXPECT_EQ(entry.rank, 1);
        EXPECT_FALSE(after.entries[1]->submitted);
        // One of two tries is in, so ana already holds rank 1 while the challenge stays open.
        EXPECT_TRUE(after.playing());
    }
}

TEST_F(Match3Referee, SubmitsThatCannotCountAreRefusedAndChangeNothing)
{
    // Level 2 allows two moves, so the whole try uses both and the half try stops after one, with
    // the game still open.
    const QString id = challenge(Json{{"level", 2}});
    const Match3ChallengeView challengeView = read(id, "ana");
    const Match3Game whole = hintedTry(challengeView);
    const Match3Game half = hintedTry(challengeView, 1);
    const std::vector<Match3Move> first = whole.moveLog();

    EXPECT_EQ(submit(id, "ana", Json{{"type", "submit"}, {"moves", "e2e4"}}), 400);
    // The list has the right form here, but its one swap cannot be played, so the refusal comes
    // from the move and not from the shape of the data.
    EXPECT_EQ(submit(id, "ana", Json{{"type", "submit"}, {"moves", Json::array({Json::array({0, 63})})}}), 400);
    // An unfinished try counts only when it was given up.
    EXPECT_EQ(submit(id, "ana", submitOf(half)), 400);
    // An empty list replays without error to an untouched game. That game is not over, so the text
    // must be the one for an unfinished try.
    EXPECT_EQ(act(id, QStringLiteral("ana"), Json{{"type", "submit"}, {"moves", Json::array()}}).body.value("detail", ""),
              "The try is not over: send it when the game ends or you give up");
    // None of the four refusals above may leave a trace, or the real submit that follows would
    // count as a second one.
    EXPECT_FALSE(read(id, "ana").entries[0]->submitted);

    ASSERT_EQ(submit(id, "ana", submitOf(whole)), 200);
    EXPECT_EQ(submit(id, "ana", submitOf(whole)), 400);
    EXPECT_EQ(read(id, "ana").entries[0]->movesUsed, std::int64_t(first.size()));
    // A guest may not end the challenge; the last try ends it, and nothing is taken after.
    EXPECT_EQ(submit(id, "ben", Json{{"type", "settle"}}), 400);
    // The same half try that was refused from ana without the mark counts here, because it is sent
    // as given up.
    ASSERT_EQ(submit(id, "ben", submitOf(half, std::nullopt, true)), 200);
    EXPECT_EQ(read(id, "ben").reason, "complete");
    EXPECT_EQ(room(id)["phase"], "finished");
    EXPECT_NE(submit(id, "ben", submitOf(whole)), 200);
}

TEST_F(Match3Referee, EqualTriesShareTheirRankAndTheFirstRankedWin)
{
    // No level is named, so the challenge runs on the default spec and the view carries no level
    // number.
    const QString id = challenge(Json::object(), 3);
    const Match3ChallengeView free = read(id, "ana");
    EXPECT_FALSE(free.level.has_value());
    EXPECT_EQ(free.spec, Match3ChallengeView::defaultSpec());
    const Match3Game whole = hintedTry(free);
    const Match3Game short_ = hintedTry(free, 1);
    // The ranks below rest on this gap. Were the short try worth as much as the whole one, all
    // three players would share rank 1.
    ASSERT_LT(short_.score() + short_.bonus(), whole.score() + whole.bonus());

    // The tries arrive in the reverse of the seat order, so an order() of 0, 1, 2 at the end
    // cannot come from the time of submitting.
    ASSERT_EQ(submit(id, "cai", submitOf(short_, std::nullopt, true)), 200);
    ASSERT_EQ(submit(id, "ben", submitOf(whole)), 200);
    EXPECT_TRUE(read(id, "ana").winners.empty());
    ASSERT_EQ(submit(id, "ana", submitOf(whole)), 200);

    const Match3ChallengeView done = read(id, "cai");
    EXPECT_TRUE(done.finished());
    EXPECT_EQ(done.reason, "complete");
    EXPECT_EQ(done.entries[0]->rank, 1);
    EXPECT_EQ(done.entries[1]->rank, 1);
    // Two players share rank 1, so the next rank is 3 and not 2.
    EXPECT_EQ(done.entries[2]->rank, 3);
    EXPECT_EQ(done.winners, (std::vector<std::int64_t>{0, 1}));
    EXPECT_EQ(done.order(), (std::vector<int>{0, 1, 2}));
}

TEST_F(Match3Referee, TheDeadlineEndsTheChallengeExpiredUnlessTwoHavePlayed)
{
    // The first round has one try in when time runs out, the second has two. Each round opens a
    // new room on the same running clock.
    for (const int played : {1, 2}) {
        SCOPED_TRACE(played);
        const QString id = challenge(Json{{"level", 1}}, 3);
        const Match3ChallengeView open = read(id, "ana");
        // The clock has not moved since the start, so the time left must be the full length of the
        // challenge.
        EXPECT_EQ(open.deadlineAt - open.serverNow, gameserver::Match3ChallengeReferee::challengeMillis);
        const Match3Game game = hintedTry(open);
        ASSERT_EQ(submit(id, "ana", submitOf(game)), 200);
        if (played == 2) {
            ASSERT_EQ(submit(id, "cai", submitOf(game)), 200);
        }
        // One minute before the full 24 hours the challenge is still open, and the next minute
        // reaches the deadline exactly.
        clock.advance(23h + 59min);
        EXPECT_TRUE(read(id, "ben").playing());
        clock.advance(1min);
        // Nobody acts after the deadline. Reading the room is enough to find it ended.
        const Match3ChallengeView ended = read(id, "ben");
        EXPECT_TRUE(ended.finished());
        EXPECT_EQ(ended.reason, played == 1 ? "expired" : "deadline");
        // A single try wins nothing at the deadline. With two, ana and cai sent the same moves and
        // tie, so seats 0 and 2 both win.
        const std::vector<std::int64_t> winners = played == 1 ? std::vector<std::int64_t>{} : std::vector<std::int64_t>{0, 2};
        EXPECT_EQ(ended.winners, winners);
        EXPECT_FALSE(ended.entries[1]->submitted);
        EXPECT_EQ(room(id)["phase"], "finished");
    }
}

TEST_F(Match3Referee, OnlyTheHostMaySettleAndSeesThatItMay)
{
    const QString id = challenge(Json{{"level", 1}}, 3);
    EXPECT_TRUE(read(id, "ana").canSettle);
    EXPECT_FALSE(read(id, "ben").canSettle);
    // Dan has no seat in this room, and the position he reads leaves out the host's seat
    // altogether.
    EXPECT_FALSE(room(id, QStringLiteral("dan"))["position"].contains("host_seat"));
    ASSERT_EQ(submit(id, "ben", submitOf(hintedTry(read(id, "ben")))), 200);
    EXPECT_EQ(submit(id, "cai", Json{{"type", "settle"}}), 400);
    ASSERT_EQ(submit(id, "ana", Json{{"type", "settle"}}), 200);
    const Match3ChallengeView settled = read(id, "ana");
    EXPECT_EQ(settled.reason, "settled");
    EXPECT_FALSE(settled.canSettle);
    // Ben wins with the only try, unlike at the deadline, where a single try makes the challenge
    // expire without a winner.
    EXPECT_EQ(settled.winners, (std::vector<std::int64_t>{1}));
}

TEST_F(Match3Referee, ALeaverWithoutATryGivesUpTheSeatAndAComputerPlaysAtOnce)
{
    // The three players include the computer, so ben is the only guest to join and the computer
    // sits in seat 2.
    const QString id = create("match3", Json{{"level", 1}, {"players", 3}, {"bots", 1}});
    start(id, {QStringLiteral("ben")});
    const Match3ChallengeView started = read(id, "ana");
    ASSERT_TRUE(started.entries.at(2).has_value());
    EXPECT_TRUE(started.entries[2]->submitted);
    // The computer's total equals that of a hinted try on the same spec and seed, so it plays the
    // engine's hints to the end.
    EXPECT_EQ(started.entries[2]->finalScore, hintedTry(started).score() + hintedTry(started).bonus());
    ASSERT_EQ(submit(id, "ben", Json{{"type", "leave"}}), 200);
    // The entry is gone, not merely unsubmitted, so the challenge no longer waits for ben.
    EXPECT_FALSE(read(id, "ana").entries[1].has_value());
    // Ana's try is now the last one owed.
    ASSERT_EQ(submit(id, "ana", submitOf(hintedTry(started))), 200);
    EXPECT_EQ(read(id, "ana").reason, "complete");
}

TEST(Match3EmbeddedLevels, TheServerPlaysTheLevelsTheClientsEmbed)
{
    const gameserver::Match3ChallengeLevels levels = gameserver::match3EmbeddedLevels();
    // The room below is opened at level 5, so the list must hold at least five levels.
    ASSERT_GE(levels.levels.size(), 5u);
    EXPECT_EQ(levels.sha256.size(), 64);
    // This driver keeps the referee it comes with. The fixture above would put the two test levels
    // in its place.
    RoomsModelDriver driver;
    const QString id = driver.create("match3", Json{{"level", 5}, {"players", 2}});
    driver.start(id, {QStringLiteral("ben")});
    const Match3ChallengeView view = Match3ChallengeView::parse(driver.room(id, QStringLiteral("ben"))["position"]);
    EXPECT_EQ(view.level, 5);
    EXPECT_EQ(view.spec, levels.levels[4]);
}

} // namespace
} // namespace kavo::test
