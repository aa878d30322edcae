// The online jigsaw view on the virtual clock with recorded feedback: which page a position gets, the
// player strip, the banner's cases, the announcements, the result sheet once per puzzle (after the solved
// celebration for the player who placed the last piece), rematch, leave and a refused own drop.
#include "games/jigsaw/jigsaw_frame.h"
#include "games/shell/game_line_text.h"
#include "tests/games/jigsaw/jigsaw_online_fixture.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QPushButton>

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

// An avatar of a size of its own, painted green to its corners.
class SquareGreenFace final : public QWidget {
public:
    // A fixed size sets minimum and maximum alike, so a plain resize() from the chip cannot shrink
    // this face; the chip has to cope with 36 pixels.
    explicit SquareGreenFace(QWidget* parent) : QWidget(parent) { setFixedSize(36, 36); }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), QColor(0, 200, 0)); }
};

using jigsaw::JigsawOnlineView;
using jigsaw::JigsawOutcome;

// The aspect of 4 to 3 goes with the 4 columns and 3 rows that viewPosition() writes.
const Json viewArt{{"type", "art"}, {"art_id", "sky_sunset"}, {"art_seed", 7}, {"aspect", Json::array({4, 3})}};

// The default finishedAt is JSON null, meaning a seat that has not finished; a number there is
// what makes a race chip say "Finished".
Json viewPlayer(int placed, int drops = 0, bool left = false, Json finishedAt = Json())
{
    return Json{{"placed", placed}, {"drops", drops}, {"left", left}, {"finished_at", finishedAt}};
}

// A 4 x 3 room position of the mode with the players; coop and seated race viewers get a board.
Json viewPosition(const char* mode, Json players, bool board = true, std::int64_t seed = 7)
{
    // Json::array() is spelled out for rematch and held so that they are empty arrays and not
    // null. The total of 12 is 3 rows times 4 columns; a test that overwrites it leaves the cut as
    // it is.
    Json position{{"family", "jigsaw"}, {"v", 1},         {"status", "playing"}, {"mode", mode},   {"rows", 3},
                  {"cols", 4},          {"seed", seed},   {"rotate", false},     {"source", viewArt}, {"total", 12},
                  {"elapsed_ms", 0},    {"players", players}, {"rematch", Json::array()}, {"held", Json::array()}};
    // The cut takes rows before columns and the position's own seed, so board and seed agree.
    // Without a board the key is absent, which is how a race spectator's position looks here.
    if (board) position["board"] = jigsaw::JigsawBoard::fresh(jigsaw::JigsawCut(3, 4, std::uint64_t(seed))).toJson();
    return position;
}

// The board with every piece placed.
Json solvedBoard(std::int64_t seed = 7)
{
    // Starts from the same cut as viewPosition() with that seed, so the solved board can replace
    // the fresh one in a position without a mismatch.
    jigsaw::JigsawBoard board = jigsaw::JigsawBoard::fresh(jigsaw::JigsawCut(3, 4, std::uint64_t(seed)));
    // Group ids are one above piece indexes: piece 0 is group 1, piece 11 is group 12. One pose of
    // zeros serves all twelve, as a pose is measured from the piece's own place in the picture.
    // The returned board must be kept, because the next drop builds on it.
    for (int piece = 0; piece < 12; ++piece) board = jigsaw::jigsawDrop(board, piece + 1, {0, 0, 0}, false).board;
    return board.toJson();
}

// Works on a copy, so the caller's running position stays usable. The status is "won" whoever won;
// a race needs "winner" set as well, and the board is left untouched, so callers wanting a whole
// picture put solvedBoard() in.
Json finishedOf(Json position)
{
    position["status"] = "won";
    position["elapsed_ms"] = 90'000;
    return position;
}

TEST_F(JigsawOnline, PositionsItCannotReadOrPicturesARoomMayNotNameGetTheUnavailablePage)
{
    struct Case {
        const char* what;
        // Edits the position in place, after it was built valid.
        std::function<void(Json&)> spoil;
        bool available;
    };
    // Every refused case changes a single top-level field of a valid position, so the refusal can
    // be put down to that field. The first case changes nothing and shows that the starting
    // position is readable. Both file sources carry a well-formed aspect, which leaves the type
    // and path as the ground for refusing them, while a chat photo passes.
    const std::vector<Case> cases{
        {"a readable room", [](Json&) {}, true},
        {"another family", [](Json& p) { p["family"] = "match3"; }, false},
        {"another version", [](Json& p) { p["v"] = 2; }, false},
        {"rows as text", [](Json& p) { p["rows"] = "3"; }, false},
        {"no seed", [](Json& p) { p.erase("seed"); }, false},
        {"a file on this computer", [](Json& p) { p["source"] = Json{{"type", "file"}, {"path", "C:/Windows/win.ini"}, {"aspect", Json::array({4, 3})}}; }, false},
        {"a network share", [](Json& p) { p["source"] = Json{{"type", "file"}, {"path", "\\\\host\\share\\a.png"}, {"aspect", Json::array({1, 1})}}; }, false},
        {"a chat photo", [](Json& p) { p["source"] = Json{{"type", "chat"}, {"media_id", "m"}, {"message_id", "x"}, {"aspect", Json::array({4, 3})}}; }, true},
    };
    for (const Case& c : cases) {
        // Built anew for each case, so one case's damage does not carry over into the next.
        Json position = viewPosition("coop", Json::array({viewPlayer(0), viewPlayer(0)}));
        c.spoil(position);
        EXPECT_EQ(jigsaw::jigsawValidPosition(position), c.available) << c.what;
        auto view = open(contract(position, 0));
        // The page must exist exactly when the check above refuses, which keeps
        // jigsawValidPosition() and the view in step in both directions.
        EXPECT_EQ(view->unavailablePage() != nullptr, !c.available) << c.what;
        if (!c.available) {
            QPushButton* back = button(view->unavailablePage(), "jigsaw-unavailable-back");
            ASSERT_NE(back, nullptr) << c.what;
            // The counter runs on through the cases, so the click is measured against its value
            // just before.
            const int before = leaves;
            back->click();
            EXPECT_EQ(leaves, before + 1) << c.what;
        }
    }
}

TEST_F(JigsawOnline, ARoomOpenedFinishedShowsViewButNoResultUntilPressed)
{
    // Finished from the first contract on: the view never sees the change from playing to
    // finished, which is what opens the sheet by itself in other tests.
    Json position = finishedOf(viewPosition("coop", Json::array({viewPlayer(4, 6), viewPlayer(8, 9)})));
    position["board"] = solvedBoard();
    auto view = open(contract(position, 0));
    ASSERT_TRUE(waitForFrame(*view));
    // Gives a sheet that opened by itself time to show up before the check that there is none.
    run(300);
    EXPECT_TRUE(view->results().empty());
    EXPECT_EQ(bannerText(*view), QStringLiteral("Puzzle complete!"));
    ASSERT_NE(button(view->banner(), "jigsaw-view"), nullptr);
    EXPECT_NE(button(view->banner(), "jigsaw-rematch"), nullptr);
    button(view->banner(), "jigsaw-view")->click();
    run(300);
    ASSERT_EQ(view->results().size(), 1u);
    const jigsaw::JigsawResultOpened& shown = view->results().front();
    EXPECT_EQ(shown.outcome, JigsawOutcome::team);
    EXPECT_EQ(shown.message, QStringLiteral("You finished it together"));
    // 6 drops of the own seat plus 9 of Ben's.
    EXPECT_EQ(shown.drops, 15) << "coop counts everyone's drops";
    ASSERT_EQ(shown.rows.size(), 2u);
    // Ben's 8 pieces come before the own 4, although the own seat is number 0; so the own row is
    // the second.
    EXPECT_EQ(shown.rows[0].seat.label, QStringLiteral("Ben")) << "most pieces first";
    EXPECT_TRUE(shown.rows[1].mine);
    EXPECT_EQ(cues(GameCue::win), 1);
}

TEST_F(JigsawOnline, TheLastPieceCelebratesBeforeTheResultWhicheverComesFirst)
{
    // One piece short of the picture: 11 of 12 are placed, all by the own seat.
    Json playing = viewPosition("coop", Json::array({viewPlayer(11), viewPlayer(0)}));
    Json done = finishedOf(playing);
    done["board"] = solvedBoard();
    done["players"][0]["placed"] = 12;

    // The finished room first: the result waits for the celebration.
    {
        auto view = open(contract(playing, 0, 1));
        ASSERT_TRUE(waitForFrame(*view));
        // The number passed last to contract() goes up with each update of the same room.
        view->setContract(contract(done, 0, 2));
        run(100);
        EXPECT_TRUE(view->results().empty()) << "the celebration comes first";
        // The play field's celebration ends by itself on the clock.
        run(2200);
        EXPECT_TRUE(view->solvedShown());
        ASSERT_EQ(view->results().size(), 1u);
        // Reports the celebration a second time by hand; the sheet is already open for this
        // puzzle, so the count must stay at one.
        view->solvedCelebrated();
        run(100);
        EXPECT_EQ(view->results().size(), 1u) << "once per puzzle";
    }
    // The celebration first (the own drop solved the local board): the room's end opens the result at once.
    {
        auto view = open(contract(playing, 0, 1));
        ASSERT_TRUE(waitForFrame(*view));
        // Stands in for the play field's own report, so no real drop or animation is needed and
        // the order of the two events is in the test's hands.
        view->solvedCelebrated();
        run(100);
        EXPECT_TRUE(view->results().empty()) << "the room is not finished yet";
        view->setContract(contract(done, 0, 2));
        // Far shorter than the 2200 ms given to the celebration above: a sheet within 100 ms shows
        // that the view did not wait for a second one.
        run(100);
        EXPECT_EQ(view->results().size(), 1u);
    }
}

TEST_F(JigsawOnline, TheRaceLoserAndTheSpectatorGetTheLostSheetNamingTheWinner)
{
    const Json players = Json::array({viewPlayer(5, 7), viewPlayer(12, 14, false, 1'767'225'700'000)});
    Json decided = finishedOf(viewPosition("race", players));
    // The winner is a seat index, so 1 is Ben.
    decided["winner"] = 1;
    // Seat 0 is the player who loses with 5 of 12 pieces, seat -1 a spectator. Both must get the
    // same outcome and message.
    for (const int seat : {0, -1}) {
        Json running = viewPosition("race", Json::array({viewPlayer(5, 7), viewPlayer(11, 13)}), seat >= 0);
        Json end = decided;
        // The decided position was built with a board; a race spectator gets none, so it is taken
        // out to match the running position.
        if (seat < 0) end.erase("board");
        auto view = open(contract(running, seat, 1));
        if (seat >= 0) {
            ASSERT_TRUE(waitForFrame(*view));
        } else {
            ASSERT_NE(view->watchPage(), nullptr) << "a race spectator watches the race page";
            EXPECT_FALSE(view->banner()->isVisible()) << "and sees no banner while it runs";
        }
        // The cue count carries over from the first pass of the loop, hence the comparison with a
        // value taken before the end arrives.
        const int losses = cues(GameCue::lose);
        view->setContract(contract(end, seat, 2));
        // Neither viewer has a solved board here, so there is no celebration to wait for and the
        // sheet is due at once.
        run(100);
        ASSERT_EQ(view->results().size(), 1u) << seat;
        const jigsaw::JigsawResultOpened& shown = view->results().front();
        EXPECT_EQ(shown.outcome, JigsawOutcome::lost);
        EXPECT_EQ(shown.message, QStringLiteral("Ben finished first"));
        // The loser sees the own 7 drops, not the 21 of both. A spectator has no value at all,
        // which is different from a count of 0.
        EXPECT_EQ(shown.drops, seat >= 0 ? std::optional<std::int64_t>(7) : std::nullopt);
        EXPECT_TRUE(shown.rows.front().winner);
        EXPECT_EQ(cues(GameCue::lose), losses + 1);
    }
    // Won by forfeit.
    Json forfeit = decided;
    // Seat 0 wins with 5 pieces against 12, so outcome and message must follow the winner and
    // reason fields and not the piece counts.
    forfeit["winner"] = 0;
    forfeit["reason"] = "forfeit";
    auto view = open(contract(viewPosition("race", players), 0, 1));
    ASSERT_TRUE(waitForFrame(*view));
    view->setContract(contract(forfeit, 0, 2));
    run(100);
    ASSERT_EQ(view->results().size(), 1u);
    EXPECT_EQ(view->results().front().outcome, JigsawOutcome::won);
    EXPECT_EQ(view->results().front().message, QStringLiteral("The others left the race"));
}

TEST_F(JigsawOnline, TheStripHighlightsTheOwnChipFadesOneWhoLeftAndShowsRacePercentages)
{
    struct Case {
        const char* mode;
        Json player;
        const char* status;
        std::optional<double> progress;
        bool left;
    };
    // With a total of 48, 17 pieces are 35.4 percent, shown as 35%, while the progress keeps the
    // exact fraction. Having left outranks the percentage and the placed count, but a race chip
    // keeps its progress. Coop chips have no progress.
    const std::vector<Case> cases{
        {"race", viewPlayer(17), "35%", 17.0 / 48, false},
        {"race", viewPlayer(48, 50, false, 123), "Finished", 1.0, false},
        {"race", viewPlayer(20, 3, true), "Left", 20.0 / 48, true},
        {"coop", viewPlayer(17), "17 placed", std::nullopt, false},
        {"coop", viewPlayer(2, 1, true), "Left", std::nullopt, true},
    };
    const std::vector<GameSeatInfo> seats{{QStringLiteral("Ana"), {}}, {QStringLiteral("Ben"), {}}};
    for (const Case& c : cases) {
        const auto chips = jigsaw::jigsawSeatChips(&window, {viewPlayer(0), c.player}, seats, 0, std::string(c.mode) == "race", 48);
        ASSERT_EQ(chips.size(), 2u);
        EXPECT_TRUE(chips[0].mine);
        EXPECT_FALSE(chips[1].mine);
        EXPECT_EQ(chips[1].status, QString::fromUtf8(c.status)) << c.mode << c.player.dump();
        EXPECT_EQ(chips[1].left, c.left);
        // Must stop the test on a mismatch, since the value is dereferenced below.
        ASSERT_EQ(chips[1].progress.has_value(), c.progress.has_value());
        if (c.progress) {
            EXPECT_DOUBLE_EQ(*chips[1].progress, *c.progress);
        }
    }
    // A seat outside the room's seats or without a player gets no chip; a total of 0 counts as 1.
    const auto few = jigsaw::jigsawSeatChips(&window, {viewPlayer(1), std::nullopt, viewPlayer(1)}, seats, 1, true, 0);
    // Of the three entries, the second has no player and the third has no matching seat, as two
    // seats are named. Seat 0 remains, with 1 piece of a total taken as 1, so 100% and no division
    // by zero.
    ASSERT_EQ(few.size(), 1u);
    EXPECT_EQ(few[0].status, QStringLiteral("100%"));

    Json position = viewPosition("race", Json::array({viewPlayer(3), viewPlayer(17, 2, true), viewPlayer(6)}));
    // The board keeps its 12 pieces; the strip is expected to calculate with this total.
    position["total"] = 48;
    auto view = open(contract(position, 0));
    ASSERT_TRUE(waitForFrame(*view));
    const auto shown = view->strip()->chips();
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0]->objectName(), QStringLiteral("jigsaw-seat-0"));
    EXPECT_TRUE(shown[0]->data().mine);
    // 6 of 48 is 12.5 percent, and the text says 12: the fraction is not rounded up.
    EXPECT_EQ(shown[2]->accessibleName(), QStringLiteral("Cai, 6 placed / 48, 12%"));
    // The fade is a graphics effect on the chip of the seat that left; the chip at index 0 must
    // have none.
    auto* fade = qobject_cast<QGraphicsOpacityEffect*>(shown[1]->graphicsEffect());
    ASSERT_NE(fade, nullptr);
    EXPECT_DOUBLE_EQ(fade->opacity(), 0.45);
    EXPECT_EQ(shown[0]->graphicsEffect(), nullptr);
    EXPECT_EQ(view->strip()->height(), 58);
}

TEST_F(JigsawOnline, AChipDrawsTheSeatsAvatarInsideItsCircleWhateverSizeTheAvatarTakes)
{
    // The room page's avatars keep a size of their own (36), larger than the chip's circle.
    const auto avatar = [](QWidget* parent) -> QWidget* { return new SquareGreenFace(parent); };
    jigsaw::JigsawSeatChipData data;
    data.info = GameSeatInfo{QStringLiteral("Ana"), avatar};
    // A blue whose channels fall outside what greenAt() accepts, so the chip's own colour cannot
    // pass for the face.
    data.color = 0xFF3366CC;
    data.status = QStringLiteral("3 placed");
    // The window is the parent and deletes the chip, so the test does not.
    auto* chip = new jigsaw::JigsawSeatChip(data, &window);
    chip->resize(chip->sizeHint());
    chip->show();
    // Lets the pending show and layout events through before the chip is drawn into the image.
    QCoreApplication::processEvents();
    QImage shown(chip->size(), QImage::Format_ARGB32_Premultiplied);
    // White has full red and blue, so pixels the chip leaves unpainted do not count as green.
    shown.fill(Qt::white);
    chip->render(&shown);
    const auto greenAt = [&](int x, int y) {
        const QColor c = shown.pixelColor(x, y);
        // Wide limits let slightly blended pixels of the (0, 200, 0) face still count.
        return c.green() > 150 && c.red() < 80 && c.blue() < 80;
    };
    const int middle = chip->height() / 2;
    // The circle (8..34 across, the chip's middle) shows the face; the name and status beside it and
    // the corners of the face's square do not.
    EXPECT_TRUE(greenAt(21, middle));
    // The circle's centre is 21 across with a radius of 13. This point lies 10 left and 10 up,
    // about 14.1 away: outside the circle, yet inside the square around it.
    EXPECT_FALSE(greenAt(11, middle - 10)) << "the face is cut to the circle";
    // Starts 2 pixels past the circle's edge at 34. A face of 36 pixels drawn from 8 would reach
    // 44 and be caught here. The upper bound stays within the image for a narrow chip.
    for (int x = 36; x < std::min(chip->width(), 60); ++x)
        for (int y = 0; y < chip->height(); ++y) ASSERT_FALSE(greenAt(x, y)) << x << "," << y << ": the face covers the text";
}

TEST_F(JigsawOnline, ARematchWaitsForTheOthersAndARefusalBringsTheButtonBack)
{
    Json position = finishedOf(viewPosition("coop", Json::array({viewPlayer(4), viewPlayer(4), viewPlayer(4)})));
    position["board"] = solvedBoard();
    // One entry per seat: Ben has asked, the own seat 0 and the third have not.
    position["rematch"] = Json::array({false, true, false});
    auto view = open(contract(position, 0));
    ASSERT_TRUE(waitForFrame(*view));
    EXPECT_EQ(bannerText(*view), QStringLiteral("1 want to play again"));
    ASSERT_NE(button(view->banner(), "jigsaw-rematch"), nullptr);

    QString whileSent;
    // Starts as true so that the check below fails if the hook never ran.
    bool buttonWhileSent = true;
    // The hook runs while the action is being sent, before the answer is dealt with, which makes
    // the short waiting state observable.
    duringAction = [&] {
        whileSent = bannerText(*view);
        buttonWhileSent = button(view->banner(), "jigsaw-rematch") != nullptr && button(view->banner(), "jigsaw-rematch")->isVisible();
    };
    // Makes the room refuse the actions that follow.
    answer = false;
    button(view->banner(), "jigsaw-rematch")->click();
    run(50);
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0], (Json{{"type", "rematch"}}));
    // Two entries of the room's list are still false, the own one among them, as the request has
    // not been accepted yet.
    EXPECT_EQ(whileSent, QStringLiteral("Waiting for 2 more…"));
    EXPECT_FALSE(buttonWhileSent);
    EXPECT_FALSE(view->rematchSent());
    EXPECT_NE(button(view->banner(), "jigsaw-rematch"), nullptr) << "the refusal brings the button back";

    // Asked and accepted: the own entry says so, no button.
    position["rematch"] = Json::array({true, true, false});
    // Now the room's own list carries the request, so the waiting text no longer depends on
    // anything the view remembers: one false entry is left.
    view->setContract(contract(position, 0, 2));
    EXPECT_EQ(bannerText(*view), QStringLiteral("Waiting for 1 more…"));
    EXPECT_EQ(button(view->banner(), "jigsaw-rematch"), nullptr);
    EXPECT_NE(button(view->banner(), "jigsaw-view"), nullptr);

    // The new seed is a new puzzle: the start cue, the banner gone.
    const int starts = cues(GameCue::start);
    // Seed 99 instead of 7 marks the new puzzle; the players are back at 0 pieces and the rematch
    // list is empty again.
    view->setContract(contract(viewPosition("coop", Json::array({viewPlayer(0), viewPlayer(0), viewPlayer(0)}), true, 99), 0, 3));
    run(50);
    EXPECT_EQ(cues(GameCue::start), starts + 1);
    EXPECT_EQ(bannerText(*view), QString());
}

TEST_F(JigsawOnline, SpectatorsWatchACoopRoomWithJoinAndARaceOnTheWatchPage)
{
    auto coop = open(contract(viewPosition("coop", Json::array({viewPlayer(2), viewPlayer(1)})), -1));
    ASSERT_TRUE(waitForFrame(*coop));
    EXPECT_TRUE(coop->strip()->watching());
    EXPECT_EQ(bannerText(*coop), QStringLiteral("Watching"));
    QPushButton* join = button(coop->banner(), "jigsaw-join");
    ASSERT_NE(join, nullptr);
    EXPECT_EQ(join->accessibleName(), QStringLiteral("Join"));
    join->click();
    EXPECT_EQ(joins, 1);
    // Pressing Join merely asks the room. The contract still says seat -1, so the board stays out
    // of reach until a new one arrives.
    EXPECT_FALSE(coop->model().playable());

    auto race = open(contract(viewPosition("race", Json::array({viewPlayer(2), viewPlayer(9)}), false), -1));
    ASSERT_NE(race->watchPage(), nullptr);
    // The watch page takes the place of the frame, so this view must not be waited for with
    // waitForFrame().
    EXPECT_EQ(race->frame(), nullptr);
    EXPECT_FALSE(race->banner()->isVisible());
    // The larger of 2 and 9, not their sum: in a race each player solves a puzzle of their own.
    EXPECT_EQ(race->watchProgress()->countText(), QStringLiteral("9/12")) << "the best count";
    ASSERT_NE(race->watchPage()->findChild<QWidget*>(QStringLiteral("jigsaw-watch-veil")), nullptr);
    EXPECT_TRUE(race->watchPage()->findChild<QWidget*>(QStringLiteral("jigsaw-watch-veil"))->isVisible());
}

TEST_F(JigsawOnline, ArrivalsDeparturesAndFinishesAreAnnouncedOnce)
{
    QStringList notices;
    // The null entry is a seat nobody has taken; a player appearing there later counts as joining.
    Json position = viewPosition("race", Json::array({viewPlayer(0), viewPlayer(0), Json()}));
    auto view = open(contract(position, 0, 1));
    // Connected after opening, so the list holds what the updates below cause. The signal can also
    // come when no notice is current, hence the check before dereferencing.
    QObject::connect(&view->notices(), &jigsaw::JigsawNotices::changed, &window, [&] {
        if (view->notices().current()) notices << *view->notices().current();
    });
    const int joinCues = cues(GameCue::jigsawJoin);
    position["players"][2] = viewPlayer(0);
    view->setContract(contract(position, 0, 2));
    position["players"][1]["left"] = true;
    view->setContract(contract(position, 0, 3));
    // Pieces placed in a race give no notice: the expected list has nothing between "Ben left" and
    // "Cai finished!".
    position["players"][2]["placed"] = 3;
    view->setContract(contract(position, 0, 4));
    position["players"][2]["finished_at"] = 5;
    view->setContract(contract(position, 0, 5));
    // The own finish is not announced to oneself, so this last update adds nothing to the list.
    position["players"][0]["finished_at"] = 6;
    view->setContract(contract(position, 0, 6));
    EXPECT_EQ(notices, (QStringList{QStringLiteral("Cai joined"), QStringLiteral("Ben left"), QStringLiteral("Cai finished!")}));
    EXPECT_EQ(cues(GameCue::jigsawJoin), joinCues + 1);

    // In coop another player's progress is heard, not shown.
    notices.clear();
    Json coop = viewPosition("coop", Json::array({viewPlayer(0), viewPlayer(0)}));
    auto together = open(contract(coop, 0, 1));
    QObject::connect(&together->notices(), &jigsaw::JigsawNotices::changed, &window, [&] {
        if (together->notices().current()) notices << *together->notices().current();
    });
    coop["players"][1]["placed"] = 2;
    const int places = cues(GameCue::jigsawPlace);
    together->setContract(contract(coop, 0, 2));
    EXPECT_EQ(cues(GameCue::jigsawPlace), places + 1);
    // The list gets shorter instead of marking the seat as left; both forms have to be told as a
    // departure.
    coop["players"] = Json::array({viewPlayer(0)});
    together->setContract(contract(coop, 0, 3));
    EXPECT_EQ(notices, QStringList{QStringLiteral("Ben left")}) << "a seat that went away";
}

TEST_F(JigsawOnline, LeavingAsksOnlyWhileTheRaceRuns)
{
    Json race = viewPosition("race", Json::array({viewPlayer(0), viewPlayer(0)}));
    auto view = open(contract(race, 0, 1));
    ASSERT_TRUE(waitForFrame(*view));
    view->leave();
    run(400);
    EXPECT_EQ(leaves, 0) << "a running race asks first";
    QPushButton* confirm = nullptr;
    // Searches the whole window, because the question need not be a child of the view. The
    // visibility test passes over hidden buttons with the same text.
    for (QPushButton* candidate : window.findChildren<QPushButton*>())
        if (candidate->isVisible() && candidate->text() == QStringLiteral("Leave")) confirm = candidate;
    ASSERT_NE(confirm, nullptr);
    QTest::mouseClick(confirm, Qt::LeftButton);
    run(400);
    EXPECT_EQ(leaves, 1);

    Json end = finishedOf(race);
    end["winner"] = 1;
    // The race is lost now, so leaving no longer gives anything up and the question is not asked.
    view->setContract(contract(end, 0, 2));
    run(400);
    view->leave();
    run(50);
    EXPECT_EQ(leaves, 2) << "after the end it leaves at once";
}

TEST_F(JigsawOnline, ARefusedOwnDropRollsBackWithTheNoticeAndAReload)
{
    auto view = open(contract(viewPosition("coop", Json::array({viewPlayer(0), viewPlayer(0)})), 0));
    ASSERT_TRUE(waitForFrame(*view));
    answer = false;
    const int illegal = cues(GameCue::illegal);
    // Starts as false, so the check also fails if no action was sent.
    bool shownWhileSent = false;
    duringAction = [&] { shownWhileSent = view->model().board().poseOf(1).has_value(); };
    // Group 1 is the first piece, dropped well away from its place at zero. A returned value means
    // the model took the drop locally; the room's refusal comes afterwards and has to undo it.
    ASSERT_TRUE(view->model().drop(1, {3000, 3000, 0}).has_value());
    run(100);
    EXPECT_TRUE(shownWhileSent) << "shown at once, before the room answers";
    ASSERT_FALSE(actions.empty());
    EXPECT_EQ(actions.back()["type"], "drop");
    // A piece without a pose is in the tray, so an empty pose shows that the local drop was
    // undone.
    EXPECT_FALSE(view->model().board().poseOf(1).has_value()) << "back in the tray";
    ASSERT_TRUE(view->notices().current().has_value());
    EXPECT_EQ(*view->notices().current(), QStringLiteral("Someone got there first — the board was refreshed."));
    EXPECT_EQ(cues(GameCue::illegal), illegal + 1);
    // One refusal asks for the room once, so that the board shown is the server's again.
    EXPECT_EQ(reloads, 1);
}

} // namespace
} // namespace kavo::test

namespace kavo::test {
namespace {

TEST_F(JigsawOnline, TheBannerButtonsAndLeaveAreReachedWithTabAndNamedByTheirTexts)
{
    Json position = finishedOf(viewPosition("coop", Json::array({viewPlayer(6), viewPlayer(6)})));
    position["board"] = solvedBoard();
    auto view = open(contract(position, 0));
    ASSERT_TRUE(waitForFrame(*view));
    struct Case {
        const char* key;
        const char* name;
    };
    for (const Case& c : std::vector<Case>{{"jigsaw-rematch", "Play again"}, {"jigsaw-view", "View"}}) {
        QPushButton* shown = button(view->banner(), c.key);
        ASSERT_NE(shown, nullptr) << c.key;
        EXPECT_EQ(shown->accessibleName(), QString::fromUtf8(c.name));
        // Focus policies are bit flags, and the test accepts a policy that allows clicking as well
        // as Tab.
        EXPECT_TRUE(shown->focusPolicy() & Qt::TabFocus) << c.key;
    }
    auto* leave = view->frame()->findChild<QAbstractButton*>(QStringLiteral("jigsaw-leave"));
    ASSERT_NE(leave, nullptr);
    EXPECT_EQ(leave->accessibleName(), QStringLiteral("Leave"));
    EXPECT_TRUE(leave->focusPolicy() & Qt::TabFocus);
    // Tab walks from the leave button on to the banner's buttons.
    leave->setFocus();
    QStringList reached;
    // Twelve steps bound the walk, since Tab goes round in a circle. The name is noted before the
    // key is sent, and the key goes to whichever widget has the focus at that moment.
    for (int step = 0; step < 12 && QApplication::focusWidget(); ++step) {
        reached << QApplication::focusWidget()->objectName();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    // Being reached is what counts; the order of the two buttons is left open.
    EXPECT_TRUE(reached.contains(QStringLiteral("jigsaw-rematch"))) << reached.join(u',').toStdString();
    EXPECT_TRUE(reached.contains(QStringLiteral("jigsaw-view"))) << reached.join(u',').toStdString();
}

} // namespace
} // namespace kavo::test
