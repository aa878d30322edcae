// The room-update cues and the short feedback: which cue a change plays, the common guard, and the
// sound-only road while saving energy.
#include "games/room/game_call_port.h"
#include "games/room/room_feedback.h"
#include "games/shell/game_feedback.h"
#include "games/shell/game_services.h"
#include "platform/haptics.h"
#include "tests/games/room/room_fixture.h"

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

using namespace std::chrono_literals;

// Both the fixture and the game services hold this one object, so a test that flips a flag changes
// what the next feedback call sees without building anything again. The other answers are fixed:
// no peer, never minimised.
class ScriptedCalls final : public GameCallPort {
public:
    [[nodiscard]] std::optional<QString> peerId() const override { return std::nullopt; }
    [[nodiscard]] bool callMinimised() const override { return false; }
    void setCallMinimised(bool) override {}
    QCoro::Task<void> startCall(Contact, bool) override { co_return; }
    [[nodiscard]] bool callActive() const override { return active; }
    [[nodiscard]] bool incomingCallPending() const override { return ringing; }
    bool active = false;
    bool ringing = false;
};

// Three recorders tell the roads apart: played fills from the shared player, quiet from the
// sound-only output, haptics from the haptics device. A test can therefore check which road a cue
// took, not just that it sounded.
class RoomFeedback : public RoomFixture {
protected:
    void SetUp() override
    {
        RoomFixture::SetUp();
        // Borrowed: the client map of the base fixture owns this state, so the pointer is good
        // only until the base TearDown clears that map.
        state = client(QStringLiteral("ana")).state.get();
        player->setObserver({{}, [this](const QString& name, double) { played << name; }});
        state->features().games = &games;
        games.calls = calls;
        games.soundOnly.setObserver({{}, [this](const QString& name, double volume) {
                                   quiet << name;
                                   EXPECT_EQ(volume, 1.0);
                               }});
        // The same recording device goes to the app state and to the feedback object, so haptics
        // fired through either end up in one list, in order.
        state->devices().haptics = std::make_shared<Haptics>([this](HapticKind kind) { haptics.push_back(kind); });
        games.feedback.attachHaptics(state->devices().haptics);
    }
    void TearDown() override
    {
        // The state holds a plain pointer to a member of this fixture. It is taken back first,
        // because the base TearDown destroys the state and this pointer to it could not be used
        // afterwards.
        state->features().games = nullptr;
        RoomFixture::TearDown();
    }
    // What one update played: the cue whose variants hold the sound, or "" for silence.
    QString update(const Json* before, const Json& after)
    {
        // Emptying all three recorders makes each call stand alone, so the result never carries
        // over from an earlier row.
        played.clear();
        quiet.clear();
        haptics.clear();
        clock.advance(1s); // past the repeat filter
        kavoGameUpdateFeedback(*state, before, after);
        // The sound-only list counts only when the shared player stayed silent, so callers get the
        // cue whichever road it took.
        return cueOf(played.isEmpty() ? quiet : played);
    }
    // Reverse lookup from a sound to its cue, so tests need not know which variant was picked.
    // Only the first sound is looked at, and the lowest cue holding it wins. "?" marks a sound
    // that belongs to no cue, which keeps it distinct from silence.
    static QString cueOf(const QStringList& sounds)
    {
        if (sounds.isEmpty()) return QString();
        for (int cue = 0; cue < kGameCueCount; ++cue)
            if (gameCueVariants(GameCue(cue)).contains(sounds.first())) return gameCueName(GameCue(cue));
        return QStringLiteral("?");
    }
    static Json room(int revision, int seat, const Json& position)
    {
        return Json{{"revision", revision}, {"my_seat", seat}, {"position", position}};
    }

    AppState* state = nullptr;
    std::shared_ptr<MethodChannelGameSoundPlayer> player = std::make_shared<MethodChannelGameSoundPlayer>();
    WorkerPools workers;
    // Members are built in declaration order, so the player and the workers must stay above this
    // line, and the feedback reference, which points into it, below.
    GameServices games{clock, workers, player};
    GameFeedback& feedback = games.feedback;
    std::shared_ptr<ScriptedCalls> calls = std::make_shared<ScriptedCalls>();
    QStringList played;
    QStringList quiet;
    std::vector<HapticKind> haptics;
};

TEST_F(RoomFeedback, WhatAChangePlays)
{
    const Json theirTurn{{"status", "playing"}, {"turn", 1}, {"board", {"a", "b", "blocked", nullptr, "c"}}};
    const Json myTurn{{"status", "playing"}, {"turn", 0}, {"board", {"a", "b", "blocked", nullptr, "c"}}};
    // Takes the position by value, so the shared constants stay as they are and calls can be
    // nested to change two keys.
    const auto with = [](Json position, const char* key, Json value) {
        position[key] = std::move(value);
        return position;
    };
    // For seat 0, the turn going from 1 to 0 is the opponent's move. The starting board holds
    // three pieces (a, b, c), since null and blocked cells do not count; the capture row leaves
    // one, so the count falls from 3 to 1.
    const struct {
        const char* name;
        std::optional<Json> before;
        Json after;
        const char* cue;
    } cases[] = {
        {"the opponent moved", room(1, 0, theirTurn), room(2, 0, myTurn), "move"},
        {"a spectator", room(1, -1, theirTurn), room(2, -1, myTurn), ""},
        {"no seat at all", room(1, 0, theirTurn), Json{{"revision", 2}, {"position", myTurn}}, ""},
        {"the same revision", room(1, 0, theirTurn), room(1, 0, with(myTurn, "check", true)), ""},
        {"both revisions absent", Json{{"my_seat", 0}, {"position", theirTurn}}, Json{{"my_seat", 0}, {"position", myTurn}}, ""},
        {"my own move", room(1, 0, myTurn), room(2, 0, theirTurn), ""},
        {"a capture", room(1, 0, theirTurn), room(2, 0, with(myTurn, "board", {"a", "blocked", "blocked", nullptr})), "capture"},
        {"blocked cells are no pieces", room(1, 0, theirTurn), room(2, 0, with(myTurn, "board", {"a", "b", "c", "blocked", "blocked"})), "move"},
        {"check wins over capture", room(1, 0, theirTurn), room(2, 0, with(with(myTurn, "board", {"a"}), "check", true)), "check"},
        {"won by the team", room(1, 1, theirTurn), room(2, 1, Json{{"status", "won"}, {"winner", "team"}}), "win"},
        {"won by my seat", room(1, 1, theirTurn), room(2, 1, Json{{"status", "won"}, {"winner", 1}}), "win"},
        {"won by another seat", room(1, 1, theirTurn), room(2, 1, Json{{"status", "won"}, {"winner", 0}}), "lose"},
        {"ended without a winner", room(1, 1, theirTurn), room(2, 1, Json{{"status", "finished"}}), "draw"},
        {"a draw with a winner key", room(1, 1, theirTurn), room(2, 1, Json{{"status", "draw"}, {"winner", 1}}), "draw"},
        {"neither playing", room(1, 0, Json{{"status", "waiting"}}), room(2, 0, Json{{"status", "won"}, {"winner", 0}}), ""},
        {"chess plays its own", room(1, 0, with(theirTurn, "family", "chess")), room(2, 0, with(myTurn, "family", "chess")), ""},
        {"the first snapshot", std::nullopt, room(2, 0, myTurn), ""},
        {"a position that is no object", room(1, 0, theirTurn), room(2, 0, Json("playing")), ""},
        {"a board that is no list", room(1, 0, with(theirTurn, "board", "abc")), room(2, 0, myTurn), "move"},
    };
    // A row without an earlier snapshot passes a null pointer. Silence comes back as a null
    // string, which Qt compares equal to the empty cue in the table.
    for (const auto& c : cases) EXPECT_EQ(update(c.before ? &*c.before : nullptr, c.after), QString::fromUtf8(c.cue)) << c.name;
    // With haptics asked and energy to spare, the shared player fires the cue's haptic too.
    update(&*cases[0].before, cases[0].after);
    EXPECT_EQ(haptics, std::vector<HapticKind>{gameCueHaptic(GameCue::move)});
}

TEST_F(RoomFeedback, TheCommonGuardSilencesEverything)
{
    const Json before = room(1, 0, Json{{"status", "playing"}, {"turn", 1}});
    const Json after = room(2, 0, Json{{"status", "playing"}, {"turn", 0}});
    // Each guard is set, checked and undone. The same two snapshots must then play "move" again,
    // which shows that the silence came from the guard and not from the snapshots.
    const struct {
        const char* name;
        std::function<void()> arrange;
        std::function<void()> undo;
    } guards[] = {
        {"a call rings", [this] { calls->ringing = true; }, [this] { calls->ringing = false; }},
        {"a call runs", [this] { calls->active = true; }, [this] { calls->active = false; }},
        {"in the background", [this] { state->lock().foreground = false; }, [this] { state->lock().foreground = true; }},
        {"locked",
         [this] {
             // Being locked takes both flags. The undo only switches the app lock off and leaves
             // unlocked false, which is enough for the cue to return.
             state->lock().appLockEnabled = true;
             state->lock().unlocked = false;
         },
         [this] { state->lock().appLockEnabled = false; }},
        {"signed out", [this] { state->session().user.reset(); },
         [this] {
             UserAccount account;
             account.id = QStringLiteral("ana");
             state->session().user = account;
         }},
    };
    for (const auto& guard : guards) {
        guard.arrange();
        EXPECT_EQ(update(&before, after), QString()) << guard.name;
        // Moves the clock on again, so that silence from the two direct calls cannot be put down
        // to the repeat filter. They cover the selection click and the default move.
        clock.advance(1s);
        kavoGameFeedback(*state, {true, false, false});
        kavoGameFeedback(*state);
        EXPECT_TRUE(haptics.empty() && played.isEmpty()) << guard.name;
        guard.undo();
        EXPECT_EQ(update(&before, after), QStringLiteral("move")) << guard.name;
    }
}

TEST_F(RoomFeedback, SavingEnergyOnlySoundsAndPicksTheVariantByTheClock)
{
    state->resources().conserveEnergy = true;
    const Json before = room(1, 0, Json{{"status", "playing"}, {"turn", 1}});
    const Json after = room(2, 0, Json{{"status", "won"}, {"winner", 0}});
    const QStringList& variants = gameCueVariants(GameCue::win);
    // The expected index comes from the added microseconds alone, over a base of whole seconds.
    // With three variants, for example, 7 would give index 1 and 999'999 index 0.
    for (std::int64_t micros : {0LL, 1LL, 7LL, 999'999LL}) {
        clock.setWallTime(Timestamp::fromMicros(1'767'225'600'000'000 + micros));
        // The lists are cleared by hand instead of going through update, which would reduce the
        // sound to its cue name and hide the variant under test.
        played.clear();
        quiet.clear();
        haptics.clear();
        kavoGameUpdateFeedback(*state, &before, after);
        EXPECT_TRUE(played.isEmpty());
        EXPECT_TRUE(haptics.empty());
        EXPECT_EQ(quiet, QStringList{variants.at(qsizetype(micros % variants.size()))}) << micros;
    }
    // Sound switched off: nothing at all.
    runSync(feedback.setSound(false));
    quiet.clear();
    // Both entry points are tried, the room update and the short feedback. Energy saving is still
    // on, so no haptic may stand in for the missing sound.
    kavoGameUpdateFeedback(*state, &before, after);
    kavoGameFeedback(*state);
    EXPECT_TRUE(quiet.isEmpty());
    EXPECT_TRUE(haptics.empty());
}

TEST_F(RoomFeedback, TheShortFeedback)
{
    // A selection has no sound, only a click, and loses it when energy is saved or the switch is
    // off. A move without haptics takes the sound-only road even with energy to spare, because the
    // shared player would fire the cue's haptic along with the sound.
    const struct {
        const char* name;
        GameFeedbackFlags flags;
        bool saving;
        bool hapticsSwitch;
        const char* cue;
        bool quietly;
        std::vector<HapticKind> fired;
    } cases[] = {
        {"a move", {}, false, true, "move", false, {gameCueHaptic(GameCue::move)}},
        {"a success", {true, true, true}, false, true, "promote", false, {gameCueHaptic(GameCue::promote)}},
        {"a move without haptics", {false, true, false}, false, true, "move", true, {}},
        {"a selection", {true, false, false}, false, true, "", false, {HapticKind::selectionClick}},
        {"a selection while saving energy", {true, false, false}, true, true, "", false, {}},
        {"a selection with the switch off", {true, false, false}, false, false, "", false, {}},
        {"nothing asked", {false, false, false}, false, true, "", false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every row sets both the energy mode and the haptics switch, so nothing leaks in from the
        // row before and rows can be reordered.
        state->resources().conserveEnergy = c.saving;
        runSync(feedback.setHaptics(c.hapticsSwitch));
        played.clear();
        quiet.clear();
        haptics.clear();
        clock.advance(1s);
        kavoGameFeedback(*state, c.flags);
        // The row names the recorder that must hold the sound. An expected cue that took the other
        // road reads as silence here and fails.
        EXPECT_EQ(cueOf(c.quietly ? quiet : played), QString::fromUtf8(c.cue));
        EXPECT_EQ(haptics, c.fired);
    }
}

} // namespace
} // namespace kavo::test
