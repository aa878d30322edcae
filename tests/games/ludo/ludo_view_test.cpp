// The per-seat ludo view the engine writes, its state JSON, and the reader on the views of seeded matches.
#include <gtest/gtest.h>

#include "base/seeded_random.h"
#include "games/ludo/ludo_ai.h"
#include "games/ludo/ludo_model.h"
#include "games/ludo/ludo_view.h"
#include "ludo_test_support.h"

#include <nlohmann/json.hpp>

namespace kavo::ludo {
namespace {

using test::action;
using test::dice;
using test::kNow;
using test::match;
using test::onCell;

TEST(LudoViewTest, RollAndChoicesFollowTheTurn)
{
    // It is seat 0's turn to roll, and the list of choices stays empty until a die has been
    // thrown.
    LudoState state = match("flight", 2, {{5, 10, -1, -1}});
    Json view = ludoView(state, kNow + 3);
    EXPECT_TRUE(view["can_roll"].get<bool>());
    EXPECT_TRUE(view["choices"].empty());
    EXPECT_EQ(view["server_now"], kNow + 3);
    EXPECT_EQ(view["ruleset"], "flight-v2");
    EXPECT_EQ(view["roll_limit"], 1500);
    EXPECT_TRUE(view["events"].empty());
    EXPECT_TRUE(view["last"].is_null());
    EXPECT_TRUE(view["ranking"].is_null());
    EXPECT_EQ(view["colors"], Json::parse(R"(["red","yellow","blue","green"])"));
    // Two players sit on opposite colours, 0 and 2, so a seat number must not be used as a colour
    // number.
    EXPECT_EQ(view["seat_colors"], Json::parse("[0,2]"));

    state = ludoMove(state, action("ludo_roll"), dice({2}), kNow);
    view = ludoView(state, kNow);
    EXPECT_FALSE(view["can_roll"].get<bool>());
    ASSERT_EQ(view["choices"].size(), 2u);
    // The whole text is compared, so the order of the keys counts too. For this seat the track
    // cell t is p - 1. Piece 0 steps from 5 to 6 and 7, then jumps from 7 to 11, which is where
    // "to" points.
    EXPECT_EQ(view["choices"][0].dump(),
              R"({"piece":0,"from":{"p":5,"t":4,"row":6,"col":5,"zone":"track"},"to":{"p":11,"t":10,"row":0,"col":6,"zone":"track"},)"
              R"("path":[{"p":6,"t":5,"row":5,"col":6,"zone":"track","via":"step"},{"p":7,"t":6,"row":4,"col":6,"zone":"track","via":"step"},)"
              R"({"p":11,"t":10,"row":0,"col":6,"zone":"track","via":"jump"}],"captured":[],"crash":false})");
    EXPECT_EQ(view["last"], view["events"].back());

    // The phase is still select, but with the turn moved to seat 1 the view offers neither a roll
    // nor choices: both belong to seat 0 alone.
    state.turn = 1;
    view = ludoView(state, kNow);
    EXPECT_FALSE(view["can_roll"].get<bool>());
    EXPECT_TRUE(view["choices"].empty());
}

TEST(LudoViewTest, PiecesKeysAndOrder)
{
    // The four pieces cover base, the start value 0, home and the open track.
    const Json view = ludoView(match("ludo", 3, {{-1, 0, 57, 20}}), kNow);
    std::vector<std::string> keys;
    for (const auto& item : view.items()) keys.push_back(item.key());
    // Json keeps its keys in the order they were written, so a field that is added, dropped or
    // moved fails here.
    EXPECT_EQ(keys, (std::vector<std::string>{"family", "v", "rule", "players", "ruleset", "status", "phase", "turn", "die",
                                              "sixes", "colors", "seat_colors", "pieces", "home_counts", "choices",
                                              "can_roll", "deadline_at", "server_now", "bots", "trusted", "finished",
                                              "retired", "ranking", "winner", "reason", "rolls", "roll_limit", "seq",
                                              "events", "last", "round", "rematch"}));
    // The list runs seat by seat, four pieces each: index 3 is the last piece of seat 0 and index
    // 4 the first of seat 1.
    ASSERT_EQ(view["pieces"].size(), 12u);
    EXPECT_EQ(view["pieces"][0].dump(), R"({"seat":0,"piece":0,"p":-1,"t":null,"row":2,"col":2,"zone":"base"})");
    EXPECT_EQ(view["pieces"][3].dump(), R"({"seat":0,"piece":3,"p":20,"t":19,"row":6,"col":10,"zone":"track"})");
    EXPECT_EQ(view["pieces"][4]["seat"], 1);
    // Only the piece on 57 counts as home.
    EXPECT_EQ(view["home_counts"], Json::parse("[1,0,0]"));
    // The order of the colours depends on the rule: index 1 is green here and yellow under the
    // flight rule.
    EXPECT_EQ(view["colors"][1], "green");
}

TEST(LudoViewTest, FinishedState)
{
    const LudoState state = ludoMove(match("flight", 2, {{57, 57, 57, 51}}), action("ludo_roll"), dice({6}), kNow);
    const Json view = ludoView(state, kNow);
    // After the end these keys stay in the view with null as their value, so a reader can rely on
    // finding them.
    EXPECT_TRUE(view["turn"].is_null());
    EXPECT_TRUE(view["die"].is_null());
    EXPECT_TRUE(view["deadline_at"].is_null());
    EXPECT_EQ(view["winner"], 0);
    EXPECT_EQ(view["reason"], "finish");
    EXPECT_EQ(view["ranking"][0].dump(), R"({"seat":0,"rank":1,"state":"finished","home":4,"progress":228})");
    EXPECT_TRUE(view["choices"].empty());
    EXPECT_FALSE(view["can_roll"].get<bool>());
}

TEST(LudoViewTest, CrashChoiceAndPenaltyEvent)
{
    // Both pieces of seat 1 stand on track cell 5. Seat 0's piece on 4 reaches progress 6 with a
    // two, which is the same cell, and runs into the pair.
    LudoState state = match("flight", 2, {{4, 30, -1, -1}, {onCell(2, 5), onCell(2, 5), -1, -1}});
    state.phase = "select";
    state.die = 2;
    const Json choice = ludoView(state, kNow)["choices"][0];
    EXPECT_TRUE(choice["crash"].get<bool>());
    // A crash throws the moving piece back to base together with the pair. "to" therefore shows
    // base, while the path still ends on 6, where the crash happened.
    EXPECT_EQ(choice["to"].dump(), R"({"p":-1,"t":null,"row":2,"col":2,"zone":"base"})");
    ASSERT_EQ(choice["captured"].size(), 2u);
    EXPECT_EQ(choice["captured"][1]["how"], "crash");
    EXPECT_EQ(choice["captured"][1]["from"]["t"], 5);
    EXPECT_EQ(choice["path"].back()["p"], 6);

    LudoState sixes = match("flight", 2, {{10, -1, -1, -1}});
    // Set up so that the next six is the third in a row and piece 0 pays for it; the roll is event
    // 1 and the penalty event 2.
    sixes.sixes = 2;
    sixes.moved = 0;
    sixes = ludoMove(sixes, action("ludo_roll"), dice({6}), kNow);
    const Json penalty = ludoView(sixes, kNow)["events"][1];
    // The view writes "from" and "to" as full board places, where toJson of a state writes plain
    // progress numbers.
    EXPECT_EQ(penalty.dump(), R"({"seq":2,"at":)" + std::to_string(kNow) +
                                  R"(,"kind":"penalty","seat":0,"piece":0,"from":{"p":10,"t":9,"row":1,"col":6,"zone":"track"},)"
                                  R"("to":{"p":-1,"t":null,"row":2,"col":2,"zone":"base"}})");
    EXPECT_EQ(toJson(sixes.events[0]).dump(),
              R"({"seq":1,"at":)" + std::to_string(kNow) + R"(,"kind":"roll","seat":0,"die":6,"auto":false,"outcome":"three_sixes"})");
}

TEST(LudoViewTest, StateJsonFieldByField)
{
    LudoState state = ludoMove(match("ludo", 2), action("ludo_roll"), dice({6}), kNow);
    const Json json = toJson(state);
    EXPECT_EQ(json["v"], 2);
    // Under the ludo rule a piece leaves base to 1, so the six gives [1,-1,-1,-1] and the path has
    // the single entry [1,"enter"].
    EXPECT_EQ(json["pieces"], Json::parse("[[1,-1,-1,-1],[-1,-1,-1,-1]]"));
    EXPECT_EQ(json["moved"], 0);
    EXPECT_EQ(json["humans"], 1);
    EXPECT_EQ(json["events"][1].dump(), R"({"seq":2,"at":)" + std::to_string(kNow) +
                                           R"(,"kind":"move","seat":0,"piece":0,"die":6,"from":-1,"to":1,"path":[[1,"enter"]],"captured":[],"crash":false,"auto":false})");
    // The number of fields is pinned, so a new field in the state JSON has to be counted here.
    EXPECT_EQ(json.size(), 27u);
    // A capture is written as a short array in the order of its fields, without keys.
    EXPECT_EQ(toJson(LudoCapture{1, 2, 30, "hit"}).dump(), R"([1,2,30,"hit"])");
}

// The reading of an engine view must give back the state it was written from.
void expectMatches(const LudoView& view, const LudoState& state, std::int64_t now)
{
    EXPECT_TRUE(view.isV2);
    EXPECT_EQ(view.rule, state.rule);
    EXPECT_EQ(view.players, state.players);
    EXPECT_EQ(view.status, state.status);
    EXPECT_EQ(view.phase, state.phase);
    EXPECT_EQ(view.turn, state.turn);
    EXPECT_EQ(view.die, state.die);
    EXPECT_EQ(view.sixes, state.sixes);
    EXPECT_EQ(view.seatColours, state.colors);
    // A hard stop, since the number of pieces must be right before they are compared one by one.
    // An ASSERT leaves only this helper; the calling test goes on.
    ASSERT_EQ(view.pieces.size(), static_cast<std::size_t>(state.players * 4));
    for (const LudoPieceView& piece : view.pieces) {
        const int progress = state.pieces[static_cast<std::size_t>(piece.seat)][static_cast<std::size_t>(piece.piece)];
        // The state holds progress and the view holds board places, so the progress is first
        // turned into a place with the colour of the seat, not with the seat number.
        EXPECT_EQ(piece.spot, LudoSpot::of(ludoPos(state.colors[static_cast<std::size_t>(piece.seat)], piece.piece, progress)));
    }
    for (int seat = 0; seat < state.players; ++seat) EXPECT_EQ(view.homeCounts[static_cast<std::size_t>(seat)], ludoHome(state, seat));
    // The view is written for seat 0, so it has choices only while that seat is selecting. The die
    // is read only in that case, because it may be empty otherwise.
    const bool select = state.status == "playing" && state.turn == 0 && state.phase == "select";
    EXPECT_EQ(view.choices.size(), select ? ludoLegal(state, 0, *state.die).size() : 0u);
    EXPECT_EQ(view.canRoll, state.status == "playing" && state.turn == 0 && state.phase == "roll");
    EXPECT_EQ(view.deadlineAt, state.deadline);
    EXPECT_EQ(view.serverNow, now);
    EXPECT_EQ(view.bots, state.bots);
    EXPECT_EQ(view.trusted, state.trusted);
    EXPECT_EQ(view.finished, state.finished);
    EXPECT_EQ(view.retired, state.retired);
    EXPECT_EQ(view.ranking.has_value(), state.ranking.has_value());
    if (view.ranking) {
        // Both lists must have the same length before the rows are read by index.
        ASSERT_EQ(view.ranking->size(), state.ranking->size());
        for (std::size_t i = 0; i < view.ranking->size(); ++i) {
            const LudoRank& row = (*state.ranking)[i];
            EXPECT_EQ((*view.ranking)[i], (LudoRankEntry{row.seat, row.rank, row.state, row.home, row.progress}));
        }
    }
    EXPECT_EQ(view.winner, state.winner);
    EXPECT_EQ(view.reason, state.reason);
    EXPECT_EQ(view.rolls, state.rolls);
    EXPECT_EQ(view.seq, state.seq);
    EXPECT_EQ(view.round, state.round);
    EXPECT_EQ(view.rematch, state.rematch);
    ASSERT_EQ(view.events.size(), state.events.size());
    for (std::size_t i = 0; i < view.events.size(); ++i) {
        const LudoEvent& event = state.events[i];
        const LudoViewEvent& read = view.events[i];
        EXPECT_EQ(read.seq, event.seq);
        EXPECT_EQ(read.seat, event.seat);
        // The index of the variant is compared with the number of the event kind, so the
        // alternatives of the detail type must keep the order of LudoEventKind.
        EXPECT_EQ(read.detail.index(), static_cast<std::size_t>(event.kind));
        if (const auto* move = std::get_if<LudoMoveEvent>(&read.detail)) {
            // The moves are stored as progress too and need the seat's colour to become places. Of
            // the path and the captures only the lengths are compared here.
            const int colour = state.colors[static_cast<std::size_t>(event.seat)];
            EXPECT_EQ(move->piece, event.piece);
            EXPECT_EQ(move->from, LudoSpot::of(ludoPos(colour, event.piece, event.from)));
            EXPECT_EQ(move->to, LudoSpot::of(ludoPos(colour, event.piece, event.to)));
            EXPECT_EQ(move->path.size(), event.path.size());
            EXPECT_EQ(move->captured.size(), event.captured.size());
            EXPECT_EQ(move->crash, event.crash);
        }
        if (const auto* roll = std::get_if<LudoRollEvent>(&read.detail)) {
            EXPECT_EQ(roll->die, event.die);
            EXPECT_EQ(roll->outcome, event.outcome);
        }
        if (const auto* finish = std::get_if<LudoFinishEvent>(&read.detail)) {
            EXPECT_EQ(finish->rank, event.rank);
        }
    }
}

// Plays a seeded match, seat 0 by its own actions (with the computer's choice) and the others by the engine,
// and checks the reading of every view on the way. Answers the finished state.
LudoState playSeeded(const char* rule, int players, std::uint64_t seed, bool checkViews)
{
    // One generator supplies the dice and the first seat, so rule, players and seed fix the whole
    // match. The die holds it by reference and draws on from the same sequence.
    SeededRandom random(seed);
    const LudoDie die = [&random] { return static_cast<int>(random.nextInt(6)) + 1; };
    std::vector<bool> bots(static_cast<std::size_t>(players), true);
    bots[0] = false;
    LudoState state = ludoNew(rule, players, bots, static_cast<int>(random.nextInt(players)), kNow);
    std::int64_t now = kNow;
    // The step limit keeps a match that does not end from hanging the test. The state then comes
    // back still playing, and the caller's check of the status fails.
    for (int step = 0; step < 20000 && state.status == "playing"; ++step) {
        if (checkViews) {
            SCOPED_TRACE("step " + std::to_string(step));
            // The view is written, parsed and compared before each step, so a failure names the
            // step whose state did not read back.
            expectMatches(LudoView::parse(ludoView(state, now)), state, now);
        }
        if (state.turn == 0 && state.phase == "roll") {
            state = ludoMove(state, action("ludo_roll"), die, now);
        } else if (state.turn == 0) {
            // Seat 0 uses the computer's choice but sends it as its own action, so the match also
            // goes through the path of a person.
            state = ludoMove(state, test::moveOf(ludoBotPick(state, 0, *state.die).piece), die, now);
        } else {
            // The clock jumps to the deadline of the other seat, which makes its step due at once.
            now = *state.deadline;
            state = ludoAdvance(state, now, die).state;
        }
        now += 1;
    }
    // The loop stops as soon as the match is over, so the finished state, the one with a ranking
    // and a winner, is checked here.
    if (checkViews) expectMatches(LudoView::parse(ludoView(state, now)), state, now);
    return state;
}

TEST(LudoViewTest, ViewsOfSeededMatchesReadBackAsTheirStates)
{
    for (const char* rule : {"flight", "ludo"}) {
        for (int players = 2; players <= 4; ++players) {
            SCOPED_TRACE(std::string(rule) + " " + std::to_string(players));
            // Both rules use the same seeds: 15838 for two players, 23757 for three and 31676 for
            // four.
            const LudoState end = playSeeded(rule, players, static_cast<std::uint64_t>(players) * 7919, true);
            EXPECT_EQ(end.status, "finished");
        }
    }
}

TEST(LudoViewTest, MatchesOfComputersOnlyAlwaysEnd)
{
    for (const char* rule : {"flight", "ludo"}) {
        for (std::uint64_t seed = 1; seed <= 12; ++seed) {
            // The seeds run through the table sizes: 1 gives three players, 2 gives four and 3
            // gives two.
            const int players = 2 + static_cast<int>(seed % 3);
            SeededRandom random(seed);
            const LudoDie die = [&random] { return static_cast<int>(random.nextInt(6)) + 1; };
            LudoState state = ludoNew(rule, players, std::vector<bool>(static_cast<std::size_t>(players), true), 0, kNow);
            // With one step per second, the deadline and the 299 seconds after it hold 300 steps,
            // the most one call makes. A hundred calls allow 30,000 steps, far more than the roll
            // limit lets a match use.
            for (int call = 0; call < 100 && state.status == "playing"; ++call) state = ludoAdvance(state, *state.deadline + 299'000, die).state;
            SCOPED_TRACE(std::string(rule) + " seed " + std::to_string(seed));
            EXPECT_EQ(state.status, "finished");
            // A match of computers may also stop at the roll limit; it must have a full ranking
            // then as well.
            EXPECT_TRUE(state.reason == "finish" || state.reason == "roll_limit");
            EXPECT_LE(state.rolls, kLudoRollLimit);
            ASSERT_TRUE(state.ranking);
            EXPECT_EQ(state.ranking->size(), static_cast<std::size_t>(players));
        }
    }
}

} // namespace
} // namespace kavo::ludo
