// The challenge room's screen alone, its room page played by the test: the lobby's faces and texts, the
// kept try resumed or sent, a failed send and its retry, the end cues, and positions it cannot read.
#include <gtest/gtest.h>

#include "games/match3/match3_game.h"
#include "games/match3/match3_online_view.h"
#include "games/match3/match3_play_view.h"
#include "platform/preferences.h"
#include "tests/games/support/vs_computer_driver.h"
#include "verad/verad_overlay_host.h"
#include "verad/verad_scroll_bar_look.h"
#include "verad/verad_style.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextLayout>

namespace kavo::match3 {
namespace {

using namespace std::chrono_literals;

// Drives the challenge screen with hand-built positions and records what it asks of the room. A
// test builds a JSON position, wraps it in a contract and opens the view; then it reads labels and
// buttons by object name, or hands the view a newer contract to play the server's next answer. A
// kept try has to be in the preferences before the view opens, because the view resumes or sends
// it while opening. Time passes through the driver: a test advances its clock and then lets the
// view settle.
constexpr std::int64_t kSeed = 41;
constexpr std::int64_t kDeadline = 90'000'000;
// The key ends in the seed and the deadline. If either constant above changes, this text must
// change with it, or the tests store a try the screen does not look for.
const QString kTryKey = QStringLiteral("games.match3.challenge.41.90000000");

// A random-board challenge (the default 8 x 8 board) with ana and ben; entries as given.
Json challengePosition(Json entries, Json extra = Json::object())
{
    // server_now is 3,600,000 ms before the deadline, so a fresh position has exactly one hour
    // left.
    Json position{{"status", "playing"}, {"seed", kSeed}, {"deadline_at", kDeadline}, {"server_now", kDeadline - 3'600'000},
                  {"entries", std::move(entries)}};
    // Applied last so that a test can replace a default such as status or server_now as well as
    // add keys.
    for (auto it = extra.begin(); it != extra.end(); ++it) position[it.key()] = it.value();
    return position;
}

// Joined but not submitted: this player's try is still open.
Json openEntry() { return Json{{"joined_at", 1}}; }

// Plays the engine's own hints on the challenge's board and seed. The tests rely on the result
// being repeatable, so that hintedMoves(3) equals the first three moves of hintedMoves(5).
std::vector<Match3Move> hintedMoves(int count)
{
    Match3Game game(Match3ChallengeView::defaultSpec(), kSeed);
    for (int i = 0; i < count && !game.over(); ++i) {
        const Match3Move move = *game.hint();
        (void)game.move(move[0], move[1]);
    }
    return game.moveLog();
}

// Writes the stored form by hand, for example {"moves":[[0,1]],"stopped":false}, so a change of
// the format in the screen shows up as a failure instead of being followed silently.
QString storedTry(const std::vector<Match3Move>& moves, bool stopped)
{
    Json list = Json::array();
    for (const Match3Move& m : moves) list.push_back(Json::array({m[0], m[1]}));
    return dumpJsonText(Json{{"moves", list}, {"stopped", stopped}});
}

// Plays the room for the view: the contract's callbacks fill the lists and counters below. The
// driver is declared before the view, so the view, which is given the driver's feedback and home,
// is destroyed first.
class Match3ChallengeScreen : public ::testing::Test {
protected:
    Match3ChallengeScreen() : driver(QSize(420, 760)) {}

    // Seat 0 is Ana and seat 1 is Ben; -1 makes the viewer a spectator. Tests that hand over a
    // later position pass a higher revision.
    GameOnlineContract contract(Json position, int mySeat = 0, int revision = 1)
    {
        GameOnlineContract c;
        c.gameId = QStringLiteral("match3");
        c.position = std::move(position);
        c.revision = revision;
        c.mySeat = mySeat;
        c.seats = {GameSeatInfo{QStringLiteral("Ana"), {}}, GameSeatInfo{QStringLiteral("Ben"), {}}};
        // Records the action before it answers, so a refused send is counted too. A test that
        // wants a refusal sets answer to false before the action can happen.
        c.onAction = [this](Json action) -> QCoro::Task<bool> {
            actions.push_back(action);
            co_return answer;
        };
        c.title = QStringLiteral("Challenge room");
        c.onLeave = [this] { ++leaves; };
        c.onReload = [this] { ++reloads; };
        c.onPlayAgain = [this] { ++again; };
        return c;
    }

    // May be called several times in one test: each call replaces the view, while the preferences,
    // recorded actions and counters carry over. The 100 ms let a send that starts on opening
    // finish before the test looks.
    Match3OnlineView& open(const GameOnlineContract& c, QSize size = QSize(420, 760))
    {
        view = std::make_unique<Match3OnlineView>(
            c, Match3OnlineServices{&driver.feedback, [this]() -> Preferences& { return driver.preferences(); }}, driver.home());
        view->resize(size);
        view->show();
        driver.settle(100ms);
        return *view;
    }

    // A missing label gives an empty text, so comparing it with the expected words fails instead
    // of crashing.
    [[nodiscard]] QString textOf(const char* key) const
    {
        auto* label = view->findChild<QLabel*>(QString::fromLatin1(key));
        return label != nullptr ? label->text() : QString();
    }
    [[nodiscard]] QPushButton* button(const char* key) const { return view->findChild<QPushButton*>(QString::fromLatin1(key)); }
    // Looks only in the lobby and counts a label only if it is not hidden within the view, so a
    // label that exists but is hidden does not pass.
    [[nodiscard]] bool shows(const QString& text) const
    {
        if (view->lobby() == nullptr) return false;
        const QList<QLabel*> labels = view->lobby()->findChildren<QLabel*>();
        return std::any_of(labels.begin(), labels.end(), [&](const QLabel* l) { return l->text() == text && l->isVisibleTo(view.get()); });
    }

    test::VsComputerDriver driver;
    std::unique_ptr<Match3OnlineView> view;
    std::vector<Json> actions;
    bool answer = true;
    int leaves = 0;
    int reloads = 0;
    int again = 0;
};

TEST_F(Match3ChallengeScreen, ASpectatorSeesTheChallengeAndOnlyTheWayBack)
{
    // Both seats are taken by others, and seat -1 leaves the viewer without a try to play.
    open(contract(challengePosition(Json::array({openEntry(), openEntry()})), -1));
    EXPECT_TRUE(shows(QStringLiteral("You’re not in this challenge")));
    EXPECT_EQ(button("m3-play-challenge"), nullptr);
    ASSERT_NE(button("m3-back"), nullptr);
    EXPECT_EQ(button("m3-back")->text(), QStringLiteral("Back"));
    driver.click(button("m3-back"));
    EXPECT_EQ(leaves, 1);
}

TEST_F(Match3ChallengeScreen, PlayStartsTheTryAndEveryMoveIsKeptAtOnce)
{
    open(contract(challengePosition(Json::array({openEntry(), openEntry()}))));
    ASSERT_NE(button("m3-play-challenge"), nullptr);
    EXPECT_EQ(button("m3-play-challenge")->text(), QStringLiteral("Play my turn"));
    driver.click(button("m3-play-challenge"));
    driver.settle(1500ms);
    ASSERT_NE(view->playView(), nullptr);
    // A try started from the lobby carries the suffix 1; one resumed on opening carries 0, as the
    // next test shows.
    EXPECT_EQ(view->playView()->objectName(), QStringLiteral("challenge-1"));
    Match3PlayView& play = *view->playView();
    const Match3Move move = *play.game().hint();
    ASSERT_TRUE(play.board()->trySwap(move[0], move[1]));
    // Nothing settles between the swap and this read, so the move must be stored during the swap
    // itself. A delayed write would fail here.
    const auto stored = driver.preferences().getString(kTryKey);
    ASSERT_TRUE(stored.has_value());
    // Compared as parsed JSON, so key order and spacing do not matter.
    EXPECT_EQ(parseJson(*stored), parseJson(storedTry({move}, false)));
}

TEST_F(Match3ChallengeScreen, AKeptTryOfFiveMovesResumesInThePlayView)
{
    const std::vector<Match3Move> five = hintedMoves(5);
    driver.preferences().setString(kTryKey, storedTry(five, false));
    open(contract(challengePosition(Json::array({openEntry(), openEntry()}))));
    ASSERT_NE(view->playView(), nullptr);
    EXPECT_EQ(view->playView()->objectName(), QStringLiteral("challenge-0"));
    EXPECT_EQ(view->playView()->game().moveLog(), five);
    // An unfinished try is resumed, not sent.
    EXPECT_TRUE(actions.empty());
}

// The fault: a kept move the engine refuses threw while the screen opened.
TEST_F(Match3ChallengeScreen, AKeptTryStopsAtTheFirstMoveTheEngineRefuses)
{
    std::vector<Match3Move> moves = hintedMoves(3);
    moves.push_back({0, 63}); // not neighbours
    // Nothing after the refused move may be taken up, so a further move follows it and the
    // expected log still ends at three.
    moves.push_back(hintedMoves(5).back());
    driver.preferences().setString(kTryKey, storedTry(moves, false));
    open(contract(challengePosition(Json::array({openEntry(), openEntry()}))));
    ASSERT_NE(view->playView(), nullptr);
    EXPECT_EQ(view->moves(), hintedMoves(3));
    EXPECT_EQ(view->playView()->game().moveLog(), hintedMoves(3));
}

TEST_F(Match3ChallengeScreen, AGivenUpTryKeptBeforeItWasSentIsSentAtOnce)
{
    const std::vector<Match3Move> four = hintedMoves(4);
    driver.preferences().setString(kTryKey, storedTry(four, true));
    open(contract(challengePosition(Json::array({openEntry(), openEntry()}))));
    EXPECT_EQ(view->playView(), nullptr);
    // Nothing was clicked: the stopped flag in the kept try alone makes the screen send it while
    // opening.
    ASSERT_EQ(actions.size(), 1u);
    const Match3Game replayed = Match3Game::replay(Match3ChallengeView::defaultSpec(), kSeed, four);
    EXPECT_EQ(actions[0]["type"], "submit");
    EXPECT_EQ(actions[0]["moves"], parseJson(storedTry(four, true))["moves"]);
    // The sent score includes the end bonus, and the expected sum comes from an independent replay
    // of the same four moves.
    EXPECT_EQ(actions[0]["score"], replayed.score() + replayed.bonus());
    EXPECT_EQ(actions[0]["stopped"], true);
    EXPECT_EQ(view->phase(), Match3OnlineView::Phase::lobby);
    // Once the room has accepted the result, the kept copy is removed.
    EXPECT_FALSE(driver.preferences().contains(kTryKey));
}

TEST_F(Match3ChallengeScreen, AFailedSendKeepsTheTryAndSendsTheSameTryAgain)
{
    // Set before opening, because the stopped try is sent during open.
    answer = false;
    driver.preferences().setString(kTryKey, storedTry(hintedMoves(2), true));
    open(contract(challengePosition(Json::array({openEntry(), openEntry()}))));
    EXPECT_EQ(view->phase(), Match3OnlineView::Phase::failed);
    // A failed send also asks for the position again, since the result may have arrived even
    // though the answer was negative.
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(driver.sounds().back(), QStringLiteral("illegal"));
    EXPECT_EQ(textOf("m3-send-failed"), QStringLiteral("Couldn’t send your result"));
    ASSERT_NE(button("m3-resubmit"), nullptr);
    EXPECT_EQ(button("m3-resubmit")->text(), QStringLiteral("Send again"));
    // The kept copy must outlast the failure, or closing the screen now would lose the try.
    EXPECT_TRUE(driver.preferences().contains(kTryKey));
    driver.click(button("m3-resubmit"));
    driver.settle(100ms);
    ASSERT_EQ(actions.size(), 2u);
    // The retry sends the identical action, with the same moves, score and stopped flag.
    EXPECT_EQ(actions[1], actions[0]);
    EXPECT_EQ(view->phase(), Match3OnlineView::Phase::failed);
    // The reload shows the try taken after all.
    view->setContract(contract(challengePosition(Json::array({Json{{"submitted", true}, {"final", 900}, {"moves_used", 2}, {"stopped", true}},
                                                              openEntry()})),
                               0, 2));
    driver.settle(100ms);
    // The entry now says submitted, which ends the failed phase without another send, removes the
    // kept copy and shows the final score from the position.
    EXPECT_EQ(view->phase(), Match3OnlineView::Phase::lobby);
    EXPECT_FALSE(driver.preferences().contains(kTryKey));
    EXPECT_EQ(textOf("m3-my-score"), QStringLiteral("900"));
}

TEST_F(Match3ChallengeScreen, TimeLeftIsRoundedUpToWholeMinutes)
{
    struct Case {
        bool playing;
        std::int64_t remainingMs;
        const char* text;
    };
    // 59 min 1 s rounds up to 60 minutes and so reads 1 h 0 min; 58 min 30 s reads 59 min. Hours
    // are not turned into days. Zero, negative time and a challenge no longer playing all read as
    // ended, the last even with ten minutes left.
    const Case cases[] = {{true, 59 * 60'000 + 1'000, "Ends in 1 h 0 min"}, {true, 58 * 60'000 + 30'000, "Ends in 59 min"},
                          {true, 25 * 3'600'000 + 60'000, "Ends in 25 h 1 min"}, {true, 0, "Ended"}, {true, -5, "Ended"},
                          {false, 600'000, "Ended"}};
    for (const Case& c : cases)
        EXPECT_EQ(Match3OnlineView::timeLeftText(driver.home(), c.playing, c.remainingMs), QString::fromUtf8(c.text)) << c.remainingMs;
    open(contract(challengePosition(Json::array({openEntry(), openEntry()}))));
    EXPECT_EQ(textOf("m3-deadline"), QStringLiteral("Ends in 1 h 0 min"));
    driver.clock.advance(30min);
    driver.settle(20ms);
    EXPECT_EQ(textOf("m3-deadline"), QStringLiteral("Ends in 30 min"));
}

TEST_F(Match3ChallengeScreen, TheDeadlineAsksForOneReloadPerPosition)
{
    open(contract(challengePosition(Json::array({openEntry(), openEntry()}))));
    // One minute past the hour that the position allows.
    driver.clock.advance(61min);
    driver.settle(20ms);
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(textOf("m3-deadline"), QStringLiteral("Ended"));
    // More time on the same position must not ask again, or the screen would keep reloading while
    // the server has yet to close the challenge.
    driver.clock.advance(2min);
    driver.settle(20ms);
    EXPECT_EQ(reloads, 1);
    // This position is already 1 ms past the deadline but still playing. Being new, it allows one
    // more reload, which has been asked for once 21 s have gone by.
    view->setContract(contract(challengePosition(Json::array({openEntry(), openEntry()}), Json{{"server_now", kDeadline + 1}}), 0, 2));
    driver.clock.advance(21s);
    driver.settle(20ms);
    EXPECT_EQ(reloads, 2);
}

TEST_F(Match3ChallengeScreen, EntryLinesSayHowEachTryEnded)
{
    struct Case {
        bool level;
        Json entry;
        const char* line;
    };
    // Giving up comes first, then cleared or not, which is said only for a level. A random board
    // shows just the moves used, and a missing count drops that part, down to an empty line.
    const Case cases[] = {
        {true, Json{{"submitted", true}, {"stopped", true}, {"moves_used", 7}}, "Gave up · 7 moves"},
        {true, Json{{"submitted", true}, {"won", false}, {"moves_used", 20}}, "Not cleared · 20 moves"},
        {true, Json{{"submitted", true}, {"won", true}, {"moves_used", 12}}, "Cleared · 12 moves"},
        {false, Json{{"submitted", true}, {"moves_used", 20}}, "20 moves"},
        {false, Json{{"submitted", true}, {"stopped", true}}, "Gave up"},
        {false, Json{{"submitted", true}}, ""},
    };
    for (const Case& c : cases) {
        // The view is opened anew for each case because entryLine gets only the entry and takes
        // from the open challenge whether a level is played.
        open(contract(challengePosition(Json::array({c.entry, openEntry()}), c.level ? Json{{"level", 3}} : Json::object())));
        EXPECT_EQ(view->entryLine(Match3Entry::fromJson(c.entry)), QString::fromUtf8(c.line));
    }
}

TEST_F(Match3ChallengeScreen, TheRanksReadAsThePartsSay)
{
    // Two entries share rank 1 and both seats are among the winners, so the viewer is tied rather
    // than placed first.
    const Json tie = Json::array({Json{{"submitted", true}, {"final", 5000}, {"rank", 1}, {"won", true}},
                                  Json{{"submitted", true}, {"final", 5000}, {"rank", 1}, {"won", true}}});
    open(contract(challengePosition(tie, Json{{"status", "finished"}, {"reason", "complete"}, {"winners", {0, 1}}, {"level", 2}})));
    EXPECT_EQ(textOf("m3-my-rank"), QStringLiteral("Tied for first"));
    EXPECT_EQ(textOf("m3-reason"), QStringLiteral("Challenge finished"));
    const Json alone = Json::array({Json{{"submitted", true}, {"final", 5000}, {"rank", 1}}, Json{{"submitted", true}, {"final", 10}, {"rank", 2}}});
    // Both entries are submitted here, yet the line speaks of fewer than two players: the text
    // follows the reason alone and does not count entries.
    open(contract(challengePosition(alone, Json{{"status", "finished"}, {"reason", "expired"}, {"winners", {0}}})));
    EXPECT_EQ(textOf("m3-my-rank"), QStringLiteral("You placed #1"));
    EXPECT_EQ(textOf("m3-reason"), QStringLiteral("Expired: fewer than 2 players finished"));
    ASSERT_NE(button("m3-new-challenge"), nullptr);
    driver.click(button("m3-new-challenge"));
    EXPECT_EQ(again, 1);
    // An open seat and a submitted entry without rank.
    open(contract(challengePosition(Json::array({Json{{"submitted", true}, {"final", 300}}, nullptr}))));
    // A null entry is a seat nobody has taken. Its row still has a number, and an entry without a
    // rank is read with its row number, name and score.
    EXPECT_EQ(view->findChild<QWidget*>(QStringLiteral("m3-row-1"))->accessibleName(), QStringLiteral("2, Open seat"));
    EXPECT_EQ(view->findChild<QWidget*>(QStringLiteral("m3-row-0"))->accessibleName(), QStringLiteral("1, Ana, 300"));
}

TEST_F(Match3ChallengeScreen, TwoColumnsFrom760Wide)
{
    open(contract(challengePosition(Json::array({openEntry(), openEntry()}))), QSize(760, 800));
    EXPECT_TRUE(view->twoColumns());
    // One pixel below the limit, so the boundary itself is checked and the layout must change on
    // resize, not only on opening.
    view->resize(759, 800);
    driver.settle(20ms);
    EXPECT_FALSE(view->twoColumns());
}

// At the narrowest two-column width the leaderboard's line "Cleared · 3 moves" stands on one line beside the
// stars and the score, and both columns stay within the page: the challenge card's pills take two lines there.
TEST_F(Match3ChallengeScreen, TheNarrowestTwoColumnLobbyKeepsEachEntryLineOnOneLine)
{
    const Json cleared{{"submitted", true}, {"won", true}, {"moves_used", 3}, {"final", 7900}, {"stars", 3}, {"rank", 1}};
    open(contract(challengePosition(Json::array({openEntry(), cleared}), Json{{"level", 5}})), QSize(Match3OnlineView::kWideFrom, 900));
    ASSERT_TRUE(view->twoColumns());
    QLabel* line = nullptr;
    for (QLabel* label : view->lobby()->findChildren<QLabel*>())
        if (label->text() == QStringLiteral("Cleared · 3 moves")) line = label;
    ASSERT_NE(line, nullptr);
    // A wrapped label would be at least two line spacings high, so anything below that is a single
    // line.
    EXPECT_LT(line->height(), 2 * line->fontMetrics().lineSpacing()) << line->height();
    for (const char* key : {"m3-leaderboard", "m3-hero"}) {
        auto* card = view->lobby()->findChild<QWidget*>(QString::fromLatin1(key));
        ASSERT_NE(card, nullptr);
        // Maps the card's right edge into the view's coordinates, since the card sits inside
        // nested widgets and its own x says nothing about the page.
        EXPECT_LE(card->mapTo(view.get(), QPoint(card->width(), 0)).x(), view->width()) << key;
    }
}

// The lobby scrolls under the design system's slim bar, not the platform's bar with its arrows and track
// along the page's right edge.
TEST_F(Match3ChallengeScreen, TheLobbyScrollsUnderTheSlimBar)
{
    open(contract(challengePosition(Json::array({openEntry(), openEntry()}))), QSize(420, 600));
    auto* scroll = view->lobby()->findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr);
    QScrollBar* bar = scroll->verticalScrollBar();
    // Checks the style's type as well as its width, because another style could happen to report
    // the same extent.
    ASSERT_NE(qobject_cast<VeradStyle*>(bar->style()), nullptr);
    EXPECT_EQ(bar->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, bar), kVeradScrollBarExtent);
}

// The challenge's tagline wraps between its parts: "24 h" never splits into "24" and "h".
TEST_F(Match3ChallengeScreen, TheTaglineBreaksOnlyBetweenItsParts)
{
    open(contract(challengePosition(Json::array({openEntry(), openEntry()}))), QSize(420, 600));
    auto* tagline = view->lobby()->findChild<QLabel*>(QStringLiteral("m3-challenge-tagline"));
    ASSERT_NE(tagline, nullptr);
    const QString plain = QStringLiteral("Same board for everyone · one try each · 24 h");
    EXPECT_EQ(tagline->accessibleName(), plain);
    // A label does not tell where it wraps, so its text is laid out again with the same font and
    // width to find the line breaks.
    QTextLayout layout(tagline->text(), tagline->font());
    layout.beginLayout();
    QStringList lines;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(tagline->contentsRect().width());
        // No-break spaces become plain ones so that the pieces can be compared with the plain
        // tagline.
        lines << tagline->text().mid(line.textStart(), line.textLength()).trimmed().replace(QChar(0x00A0), QLatin1Char(' '));
    }
    layout.endLayout();
    const QStringList parts = plain.split(QStringLiteral(" · "));
    for (const QString& line : lines)
        for (QString part : line.split(QStringLiteral(" · "), Qt::SkipEmptyParts)) {
            // A line may break on either side of a dot, so a dot left at the end or the start is
            // removed first: "one try each ·" becomes "one try each". A stray "24" would match no
            // part and fail.
            part = part.trimmed();
            if (part.endsWith(QStringLiteral(" ·"))) part.chop(2);
            if (part.startsWith(QStringLiteral("· "))) part.remove(0, 2);
            EXPECT_TRUE(parts.contains(part)) << part.toStdString();
        }
}

TEST_F(Match3ChallengeScreen, TheReconnectingStripShowsWhileTheRoomIsNotLive)
{
    GameOnlineContract c = contract(challengePosition(Json::array({openEntry(), openEntry()})));
    c.live = false;
    open(c);
    ASSERT_NE(view->findChild<QWidget*>(QStringLiteral("m3-reconnecting")), nullptr);
    c.live = true;
    // The revision is the same as before and only live differs, so the view must not skip a
    // contract just because its revision is unchanged.
    view->setContract(c);
    driver.settle(20ms);
    EXPECT_EQ(view->lobby()->findChild<QWidget*>(QStringLiteral("m3-reconnecting")), nullptr);
}

TEST_F(Match3ChallengeScreen, TheEndCuePlaysOnceAndOnlyWhenTheChallengeEndsWhileOpen)
{
    const Json done = Json::array({Json{{"submitted", true}, {"final", 800}, {"rank", 1}}, Json{{"submitted", true}, {"final", 10}, {"rank", 2}}});
    open(contract(challengePosition(done, Json{{"status", "finished"}, {"winners", {0}}})));
    // The challenge had already ended when the screen opened, so there is no cue.
    EXPECT_FALSE(driver.sounds().contains(QStringLiteral("win")));
    driver.clearSounds();
    open(contract(challengePosition(Json::array({Json{{"submitted", true}, {"final", 800}}, openEntry()}))));
    view->setContract(contract(challengePosition(done, Json{{"status", "finished"}, {"winners", {0}}}), 0, 2));
    // Still finished, only with another server time: a further update of an ended challenge must
    // not play the cue again, so the count below stays at one.
    view->setContract(contract(challengePosition(done, Json{{"status", "finished"}, {"winners", {0}}, {"server_now", 5}}), 0, 3));
    EXPECT_EQ(driver.sounds().count(QStringLiteral("win")), 1);
    driver.clearSounds();
    // The same ending seen from seat 1, which is not among the winners.
    open(contract(challengePosition(Json::array({Json{{"submitted", true}, {"final", 800}}, openEntry()})), 1));
    view->setContract(contract(challengePosition(done, Json{{"status", "finished"}, {"winners", {0}}}), 1, 2));
    EXPECT_EQ(driver.sounds().count(QStringLiteral("lose")), 1);
}

// The fault: a position of the wrong shape took the screen down.
TEST_F(Match3ChallengeScreen, APositionItCannotReadShowsTheUnavailablePageAndKeepsTheTry)
{
    driver.preferences().setString(kTryKey, storedTry(hintedMoves(2), false));
    // The status is a number where a text is expected, so the whole position counts as unreadable.
    open(contract(challengePosition(Json::array({openEntry(), openEntry()}), Json{{"status", 7}})));
    EXPECT_FALSE(view->challenge().has_value());
    ASSERT_NE(view->findChild<QWidget*>(QStringLiteral("m3-unavailable")), nullptr);
    auto* back = button("m3-unavailable-back");
    ASSERT_NE(back, nullptr);
    driver.click(back);
    EXPECT_EQ(leaves, 1);
    // The try is neither sent nor dropped, so it is still there when a readable position arrives.
    EXPECT_TRUE(driver.preferences().contains(kTryKey));
    EXPECT_TRUE(actions.empty());
}

} // namespace
} // namespace kavo::match3
