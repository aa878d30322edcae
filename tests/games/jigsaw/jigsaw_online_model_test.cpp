// The online jigsaw model on the virtual clock: applies, the local board, queueing and coalescing, one
// action in flight, the rate gate, holds, race revisions and bad room states.
#include "games/jigsaw/jigsaw_online_model.h"

#include "tests/support/virtual_clock.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <coroutine>
#include <deque>
#include <memory>

namespace kavo::jigsaw {
namespace {

using kavo::test::VirtualClock;
using std::chrono::milliseconds;

// The room page as the model sees it: every action is recorded; answers come at once or when the test
// gives them.
class FakeRoom {
public:
    explicit FakeRoom(VirtualClock& clock) : clock_(clock) {}

    // Records the action and the time before answering, so a test can read what went out while the
    // answer is still open. With held off the task finishes without suspending; with held on it
    // waits on a slot of its own until reply() resumes it.
    QCoro::Task<bool> send(Json action)
    {
        sent.push_back(std::move(action));
        sentAt.push_back(clock_.now().millis());
        if (!held) co_return answer;
        // Shared by the queue and this coroutine, so the slot outlives its removal from the queue
        // in reply().
        auto slot = std::make_shared<Slot>();
        waiting.push_back(slot);
        Waiter waiter{slot};
        co_await waiter;
        co_return slot->answer;
    }

    // Answers the oldest action still waiting.
    void reply(bool accepted)
    {
        ASSERT_FALSE(waiting.empty());
        auto slot = waiting.front();
        // Taken off the queue before resuming, because the resumed model may send its next action
        // at once and append a new slot.
        waiting.pop_front();
        slot->answer = accepted;
        // Runs the waiting coroutine within this call, so tests can check the effects right after
        // reply().
        slot->handle.resume();
    }

    std::vector<Json> sent;
    std::vector<std::int64_t> sentAt;
    // True: actions wait for reply(); false: each is answered at once with `answer`.
    bool held = false;
    bool answer = true;

private:
    struct Slot {
        std::coroutine_handle<> handle;
        bool answer = true;
    };
    struct Waiter {
        std::shared_ptr<Slot> slot;
        // Never ready, so the coroutine always suspends and its handle reaches the slot for
        // reply().
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> h) noexcept { slot->handle = h; }
        bool await_resume() const noexcept { return slot->answer; }
    };

    VirtualClock& clock_;
    std::deque<std::shared_ptr<Slot>> waiting;
};

class JigsawOnlineTest : public ::testing::Test {
protected:
    void make(int seat = 0)
    {
        model = std::make_unique<JigsawOnlineModel>(
            seat, [this](const std::string& type) { refused.push_back(type); },
            [this](Json action) { return room.send(std::move(action)); }, clock);
    }

    std::int64_t nowMs() const { return clock.now().millis(); }

    // A 4 x 4 room of two seats with a fresh board.
    Json state(const std::string& mode = "coop", std::int64_t seed = 1) const
    {
        Json players = Json::array({Json{{"placed", 0}}, Json{{"placed", 0}}});
        // server_now is this computer's own time, so no clock offset arises unless a test
        // overwrites it.
        return Json{{"family", "jigsaw"}, {"v", 1}, {"rows", 4}, {"cols", 4}, {"seed", seed}, {"mode", mode},
                    {"players", players}, {"board", JigsawBoard::fresh(JigsawCut(4, 4, seed)).toJson()},
                    {"server_now", nowMs()}};
    }

    // A pose where piece p lies loose and apart from every other piece dropped this way.
    static JigsawPose apart(int piece) { return {-1500 + 300 * piece, 2500, 0}; }

    // The order matters: room refers to clock, and the model is given clock and calls back into
    // room and refused, so the model, declared last, is destroyed first.
    VirtualClock clock;
    FakeRoom room{clock};
    std::vector<std::string> refused;
    std::unique_ptr<JigsawOnlineModel> model;
};

TEST_F(JigsawOnlineTest, OnlySeatedPlayersMove)
{
    // A watcher's -1, a seat whose player has left, and a seat beyond the two in the room.
    for (const int seat : {-1, 1, 5}) {
        make(seat);
        Json position = state();
        position["players"][1]["left"] = true;
        model->apply(position, 1);
        EXPECT_FALSE(model->seated()) << seat;
        EXPECT_FALSE(model->playable());
        EXPECT_FALSE(model->grab(1));
        EXPECT_FALSE(model->drop(1, apart(0)));
        EXPECT_FALSE(model->toTray(1));
        // holding() has no result to check here, so a message wrongly sent would show only in
        // room.sent.
        model->holding(1);
    }
    EXPECT_TRUE(room.sent.empty());
    make(0);
    model->apply(state(), 1);
    EXPECT_TRUE(model->seated());
    EXPECT_TRUE(model->playable());
}

TEST_F(JigsawOnlineTest, CoopActionsAndTheirForm)
{
    make();
    model->apply(state(), 1);
    QSignalSpy changes(model.get(), &JigsawOnlineModel::changed);
    EXPECT_TRUE(model->grab(3));
    EXPECT_FALSE(model->grab(99));
    model->release(3); // the grab already went out
    const auto result = model->drop(3, apart(2));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->group, 3);
    EXPECT_EQ(model->board().poseOf(3), apart(2));
    EXPECT_TRUE(model->toTray(3));
    // The drop and the return emit one change each; grab and release emit none.
    EXPECT_EQ(changes.count(), 2);
    ASSERT_EQ(room.sent.size(), 4u);
    EXPECT_EQ(room.sent[0].dump(), R"({"type":"grab","gid":3})");
    EXPECT_EQ(room.sent[1].dump(), R"({"type":"release","gid":3})");
    EXPECT_EQ(room.sent[2].dump(), R"({"type":"drop","gid":3,"x":-900,"y":2500,"rot":0})");
    // A return to the tray travels as a drop with tray set and no pose.
    EXPECT_EQ(room.sent[3].dump(), R"({"type":"drop","gid":3,"tray":true})");
    // A drop the rules refuse is neither shown nor sent.
    EXPECT_FALSE(model->drop(3, {9000, 0, 0}));
    EXPECT_FALSE(model->toTray(99));
    EXPECT_EQ(room.sent.size(), 4u);
}

TEST_F(JigsawOnlineTest, CoalescingWhileAnActionIsInFlight)
{
    make();
    model->apply(state(), 1);
    room.held = true;
    ASSERT_TRUE(model->drop(1, apart(0)));
    ASSERT_EQ(room.sent.size(), 1u);

    EXPECT_TRUE(model->grab(2));
    ASSERT_TRUE(model->drop(2, apart(1)));  // replaces the unsent grab
    EXPECT_TRUE(model->grab(3));
    model->release(3);                        // the grab never went out: nothing to send
    ASSERT_TRUE(model->drop(4, {0, 2400, 0}));
    ASSERT_TRUE(model->drop(4, {0, 2600, 0}));
    ASSERT_TRUE(model->drop(4, apart(3)));   // three drops of one group: the last pose goes out
    model->holding(5);
    model->holding(5);                       // a repeated grab is dropped
    EXPECT_EQ(room.sent.size(), 1u) << "one action in flight at a time";

    // Each reply frees the model to send the next waiting action in the same call, so three
    // replies bring the total from one to four.
    for (int i = 0; i < 3; ++i) room.reply(true);
    ASSERT_EQ(room.sent.size(), 4u);
    EXPECT_EQ(room.sent[1].dump(), R"({"type":"drop","gid":2,"x":-1200,"y":2500,"rot":0})");
    // The poses at 2400 and 2600 never leave; only apart(3), with x = -1500 + 900, is sent.
    EXPECT_EQ(room.sent[2].dump(), R"({"type":"drop","gid":4,"x":-600,"y":2500,"rot":0})");
    EXPECT_EQ(room.sent[3].dump(), R"({"type":"grab","gid":5})");
    room.reply(true);
    EXPECT_TRUE(refused.empty());
}

TEST_F(JigsawOnlineTest, RateGateLetsTenThroughInTwoSeconds)
{
    make();
    model->apply(state(), 1);
    const std::int64_t start = nowMs();
    // Answers come at once here, so only the rate gate can hold the eleventh drop back.
    for (int piece = 0; piece < 11; ++piece) ASSERT_TRUE(model->drop(piece + 1, apart(piece))) << piece;
    EXPECT_EQ(room.sent.size(), 10u);
    // The ten drops left at the same instant; 2004 ms later the gate is still shut, and it opens
    // at 2005.
    clock.advance(milliseconds(2004));
    EXPECT_EQ(room.sent.size(), 10u);
    clock.advance(milliseconds(1));
    ASSERT_EQ(room.sent.size(), 11u);
    EXPECT_EQ(room.sentAt.front(), start);
    EXPECT_EQ(room.sentAt.back(), start + 2005);
    EXPECT_EQ(room.sent.back()["gid"], 11);
    // Every shown drop stays on the local board while its acknowledgement waits for the next state.
    EXPECT_EQ(model->pendingActions(), 11u);
    EXPECT_EQ(model->board().groups().size(), 11u);
}

TEST_F(JigsawOnlineTest, RefusedDropRollsBack)
{
    make();
    model->apply(state(), 1);
    // The refusal arrives inside drop() itself, which still returns a result: the piece is shown
    // and then taken back, hence the two changes below.
    room.answer = false;
    QSignalSpy changes(model.get(), &JigsawOnlineModel::changed);
    ASSERT_TRUE(model->drop(1, apart(0)));
    EXPECT_EQ(refused, (std::vector<std::string>{"drop"}));
    EXPECT_EQ(changes.count(), 2);
    EXPECT_EQ(model->board(), *model->serverBoard());
    EXPECT_FALSE(model->board().poseOf(1));
    EXPECT_EQ(model->pendingActions(), 0u);

    // A refused grab takes its group's unsent actions with it.
    room.held = true;
    ASSERT_TRUE(model->drop(2, apart(1)));
    // Waits behind the drop in flight; the first refusal below answers the drop and lets this grab
    // go out to be refused in turn.
    EXPECT_TRUE(model->grab(5));
    room.reply(false);
    EXPECT_EQ(refused.back(), "drop");
    room.reply(false);
    EXPECT_EQ(refused.back(), "grab");
    EXPECT_EQ(model->pendingActions(), 0u);
}

TEST_F(JigsawOnlineTest, AcknowledgedDropRetiresOnTheNextRevision)
{
    make();
    const Json before = state();
    model->apply(before, 7);
    ASSERT_TRUE(model->drop(1, apart(0)));
    // The room has already accepted, but the drop stays pending until a newer revision shows it.
    EXPECT_EQ(model->pendingActions(), 1u);

    // The room page's own echo of the old revision: the drop stays laid over the server board.
    model->apply(before, 7);
    EXPECT_EQ(model->board().poseOf(1), apart(0));
    EXPECT_EQ(model->pendingActions(), 1u);

    Json after = before;
    // Plays the server's part: the same rule function applied to the server board gives the state
    // that contains the drop.
    after["board"] = jigsawDrop(*model->serverBoard(), 1, apart(0), false).board.toJson();
    model->apply(after, 8);
    EXPECT_EQ(model->pendingActions(), 0u);
    EXPECT_EQ(model->board(), *model->serverBoard());
    EXPECT_EQ(model->board().poseOf(1), apart(0));
}

TEST_F(JigsawOnlineTest, QueuedDropTheNewBoardRefusesIsSkippedButKept)
{
    make();
    room.held = true;
    model->apply(state(), 1);
    ASSERT_TRUE(model->drop(1, apart(0)));
    Json placed = state();
    // On this board piece 0 already lies at home, so laying the pending drop of group 1 over it is
    // refused.
    placed["board"] = jigsawDrop(*model->serverBoard(), 1, {0, 0, 0}, false).board.toJson();
    model->apply(placed, 2);
    // The action is still in flight, so it is kept while its answer is open, although the board no
    // longer shows it.
    EXPECT_EQ(model->pendingActions(), 1u);
    EXPECT_EQ(model->board(), *model->serverBoard());
    room.reply(true);
}

TEST_F(JigsawOnlineTest, RaceSendsNoHoldsAndCarriesTheBoardRevision)
{
    make();
    Json position = state("race");
    position["board"]["rev"] = 4;
    model->apply(position, 1);
    EXPECT_TRUE(model->race());
    EXPECT_EQ(model->raceRev(), 4);
    EXPECT_TRUE(model->grab(2));
    model->holding(2);
    model->release(2);
    EXPECT_TRUE(room.sent.empty());

    ASSERT_TRUE(model->drop(2, apart(1)));
    ASSERT_EQ(room.sent.size(), 1u);
    EXPECT_EQ(room.sent[0]["rev"], 4);
    // The accepted drop carried 4 and moved the count to 5 without a new room state.
    EXPECT_EQ(model->raceRev(), 5);
    ASSERT_TRUE(model->toTray(2));
    EXPECT_EQ(room.sent[1].dump(), R"({"type":"drop","gid":2,"tray":true,"rev":5})");
    EXPECT_EQ(model->raceRev(), 6);

    // A newer board revision is taken over only while nothing is in flight.
    room.held = true;
    ASSERT_TRUE(model->drop(3, apart(2)));
    position["board"]["rev"] = 9;
    model->apply(position, 2);
    // The drop in flight carried 6, so the 9 from the room is left aside; acceptance gives 7, and
    // the next apply, with nothing in flight, takes 9.
    EXPECT_EQ(model->raceRev(), 6);
    room.reply(true);
    EXPECT_EQ(model->raceRev(), 7);
    model->apply(position, 3);
    EXPECT_EQ(model->raceRev(), 9);
}

TEST_F(JigsawOnlineTest, NewSeedStartsANewPuzzle)
{
    make();
    model->apply(state("race"), 1);
    room.held = true;
    ASSERT_TRUE(model->drop(1, apart(0)));
    // Queued behind the first drop. If it survived the new seed, the late reply would send it.
    ASSERT_TRUE(model->drop(2, apart(1)));
    const std::string oldHash = model->cut().hashInput();
    model->apply(state("race", 2), 2);
    EXPECT_NE(model->cut().hashInput(), oldHash);
    EXPECT_EQ(model->pendingActions(), 0u);
    EXPECT_EQ(model->raceRev(), 0);
    room.reply(true); // the old puzzle's answer changes nothing
    EXPECT_EQ(room.sent.size(), 1u);
    EXPECT_EQ(model->raceRev(), 0);
    EXPECT_EQ(model->pendingActions(), 0u);
}

TEST_F(JigsawOnlineTest, FinishedRoomClearsTheQueue)
{
    make();
    model->apply(state(), 1);
    room.held = true;
    ASSERT_TRUE(model->drop(1, apart(0)));
    ASSERT_TRUE(model->drop(2, apart(1)));
    Json won = state();
    won["status"] = "won";
    won["elapsed_ms"] = 90000;
    model->apply(won, 2);
    EXPECT_TRUE(model->finished());
    EXPECT_EQ(model->pendingActions(), 0u);
    EXPECT_FALSE(model->playable());
    EXPECT_FALSE(model->grab(3));
    EXPECT_FALSE(model->drop(3, apart(2)));
    EXPECT_FALSE(model->toTray(3));
    // The room's final time stands still, while in a running game the clock adds to elapsed_ms.
    clock.advance(milliseconds(5000));
    EXPECT_EQ(model->elapsedMs(), 90000);
    room.reply(false);
    EXPECT_TRUE(refused.empty());
}

TEST_F(JigsawOnlineTest, HoldsFollowTheServerClock)
{
    make(0);
    JigsawHolder ada{QStringLiteral("Ada"), jigsawSeatColors[1], {}};
    model->setHolders({std::nullopt, ada});
    Json position = state();
    // The server runs ten seconds ahead of this computer.
    const std::int64_t server = nowMs() + 10'000;
    position["server_now"] = server;
    // Entries read as group, seat and end time on the server's clock. Group 1 ran out 1 ms ago,
    // group 2 is our own, group 3 is Ada's, group 4 has seat 7 with no holder given, and the last
    // two do not have that form.
    position["held"] = Json::array({Json::array({1, 1, server - 1}), Json::array({2, 0, server + 60'000}),
                                    Json::array({3, 1, server + 60'000}), Json::array({4, 7, server + 60'000}),
                                    Json::array({5, 1}), Json::array({"6", 1, server + 60'000})});
    model->apply(position, 1);
    EXPECT_EQ(model->serverNow(), server);

    EXPECT_TRUE(model->grab(1)) << "an expired hold";
    EXPECT_TRUE(model->grab(2)) << "an own hold";
    EXPECT_FALSE(model->grab(3));
    EXPECT_FALSE(model->drop(3, apart(2)));
    EXPECT_FALSE(model->toTray(3));
    EXPECT_TRUE(model->grab(5)) << "a short entry is ignored";
    EXPECT_TRUE(model->grab(6)) << "a malformed entry is ignored";

    EXPECT_FALSE(model->holderOf(1));
    EXPECT_FALSE(model->holderOf(2));
    ASSERT_TRUE(model->holderOf(3));
    EXPECT_EQ(model->holderOf(3)->name, QStringLiteral("Ada"));
    const auto stranger = model->holderOf(4);
    ASSERT_TRUE(stranger);
    // A seat with no holder entry is named by its number counted from one: seat 7 gives 8, and the
    // colour wraps to index 7 % 6 = 1.
    EXPECT_EQ(stranger->name, QStringLiteral("8"));
    EXPECT_EQ(stranger->color, jigsawSeatColors[7 % 6]);
    EXPECT_TRUE(stranger->avatar.isNull());

    // Joins skip a held neighbour: piece 2 (group 3) lies where piece 1 would join it.
    position["board"] = jigsawDrop(*model->serverBoard(), 3, {3000, 3000, 0}, false).board.toJson();
    model->apply(position, 2);
    // The poses differ by 100, close enough to join if group 3 were free; its hold keeps joined
    // empty.
    const auto result = model->drop(2, {3100, 3000, 0});
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->joined.empty());

    // Once the hold runs out on the server's clock the group is free.
    clock.advance(milliseconds(60'001));
    EXPECT_FALSE(model->holderOf(3));
    EXPECT_TRUE(model->grab(3));
}

TEST_F(JigsawOnlineTest, BadRoomStatesChangeNothing)
{
    make();
    EXPECT_THROW((void)model->cut(), StateError);
    EXPECT_FALSE(model->playable());
    EXPECT_FALSE(model->grab(1));

    // Builds a valid state with one key changed: null removes the key, another value replaces it.
    const auto without = [this](const char* key, const Json& value) {
        Json position = state();
        if (value.is_null())
            position.erase(key);
        else
            position[key] = value;
        return position;
    };
    const Json bad[] = {
        without("rows", nullptr), without("cols", nullptr), without("seed", nullptr), without("rows", 0),
        without("rows", -3),      without("cols", 1),       without("cols", 41),      without("rows", 1e12),
        without("seed", "7"),     without("seed", 1e300),   Json::array(),
    };
    // All are refused before the model takes anything over, so cut() still throws and position()
    // stays empty.
    for (const Json& position : bad) EXPECT_THROW(model->apply(position, 1), FormatError) << position.dump();
    EXPECT_THROW((void)model->cut(), StateError);
    EXPECT_TRUE(model->position().empty());

    model->apply(state(), 1);
    const std::string hash = model->cut().hashInput();
    EXPECT_THROW(model->apply(without("cols", 41), 2), FormatError);
    EXPECT_EQ(model->revision(), 1);
    EXPECT_EQ(model->cut().hashInput(), hash);
    EXPECT_TRUE(model->playable());

    // A board that does not fit the grid is no server board: nothing to play on.
    Json shortBoard = state();
    // One piece is missing for the 16 places. Unlike a bad rows, cols or seed this does not throw:
    // the state is taken without a server board, and board() falls back to a fresh one.
    shortBoard["board"]["pieces"].erase(0);
    model->apply(shortBoard, 3);
    EXPECT_FALSE(model->serverBoard());
    EXPECT_FALSE(model->playable());
    EXPECT_EQ(model->board(), JigsawBoard::fresh(model->cut()));
}

TEST_F(JigsawOnlineTest, ReadsOfThePosition)
{
    make();
    Json position = state();
    position["elapsed_ms"] = 1000;
    // The neighbour distance is no number, so it falls back to 150 while the board distance of 50
    // is taken.
    position["snap"] = Json{{"board", 50}, {"neighbor", "far"}};
    position["source"] = Json{{"type", "art"}, {"art_id", "sky_night"}, {"art_seed", 3}};
    model->apply(position, 1);
    EXPECT_EQ(model->mode(), "coop");
    EXPECT_EQ(model->total(), 16);
    EXPECT_EQ(model->snap(), (JigsawSnap{50, 150}));
    // The source names no 1x1 of its own, so that last part of the key comes from a default.
    EXPECT_EQ(model->source()->key(), "art:sky_night:3:1x1");
    clock.advance(milliseconds(500));
    EXPECT_EQ(model->elapsedMs(), 1500);
    ASSERT_EQ(model->players().size(), 2u);

    // The room's snap distance decides settling: 150 from home no longer settles.
    const auto result = model->drop(1, {150, 0, 0});
    ASSERT_TRUE(result);
    EXPECT_EQ(result->group, 1);
}

TEST_F(JigsawOnlineTest, DisposeStopsTheGateAndIgnoresAnswers)
{
    make();
    model->apply(state(), 1);
    for (int piece = 0; piece < 11; ++piece) ASSERT_TRUE(model->drop(piece + 1, apart(piece)));
    QSignalSpy changes(model.get(), &JigsawOnlineModel::changed);
    model->dispose();
    // Long enough for the gate, which opens at 2005 ms, yet the eleventh drop stays unsent.
    clock.advance(milliseconds(3000));
    EXPECT_EQ(room.sent.size(), 10u);
    EXPECT_EQ(changes.count(), 0);

    // Destroyed while an answer is outstanding: the late answer touches nothing.
    make();
    model->apply(state(), 1);
    room.held = true;
    ASSERT_TRUE(model->drop(1, apart(0)));
    // The room keeps the suspended send, so the reply resumes a coroutine whose model is gone.
    model.reset();
    room.reply(false);
    EXPECT_TRUE(refused.empty());
}

} // namespace
} // namespace kavo::jigsaw
