// The game-window harness: named screens of game pieces and pages, each built into a themed host over a
// fixture (an app state with a signed-in primary session, its user and two contacts, the game feedback
// on the silent player, a stepped clock at a fixed wall time), rendered to
// <name>-<light|dark>@<1|2>x.png once its animations have ended or at the moment it names.
#pragma once

#include "base/clock.h"
#include "base/json.h"

#include <QSize>
#include <QStringList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <map>
#include <optional>

class QWidget;

namespace kavo {
class AppState;
class GameChatRegistries;
class GameFeedback;
class GameServices;
struct VeradAppTheme;
} // namespace kavo

namespace kavo::tools {

// Time moves only when the harness says so; due timers fire in order on the way.
class SteppedClock final : public Clock {
public:
    explicit SteppedClock(Timestamp wall) : wall_(wall) {}
    Timestamp now() const override { return wall_; }
    std::int64_t monotonicMicros() const override { return monotonic_; }
    TimerId schedule(std::chrono::microseconds delay, std::function<void()> fn) override;
    void cancel(TimerId id) override;
    void advance(std::chrono::microseconds duration);

private:
    Timestamp wall_;
    std::int64_t monotonic_ = 0;
    TimerId lastId_ = 0;
    std::map<std::pair<std::int64_t, TimerId>, std::function<void()>> timers_;
};

struct GameScreenFixture {
    AppState& state;
    GameFeedback& feedback;
    // The registries the games module would hold, on the state.
    GameServices& games;
    GameChatRegistries& chat;
    Clock& clock;
    const VeradAppTheme& theme;
    // What followed `--window NAME` on the command line (empty for rendered screens).
    QStringList arguments = {};
    // Set by a screen whose state comes from outside the clock (a fake server's replies): true while an
    // answer is on its way. Each step of the clock waits for it, so the answer lands at the same moment
    // of the clock on any machine.
    std::function<bool()> answering = {};
};

struct GameScreen {
    QSize size;
    // Fills the host (a themed page with its own overlay host) for the fixture.
    std::function<void(QWidget& host, GameScreenFixture& fixture)> build;
    // Where the picture is taken; none: once every animation has ended.
    std::optional<std::chrono::milliseconds> at;
};

class GameScreens final {
public:
    static void add(const QString& name, GameScreen screen);
    [[nodiscard]] static const std::map<QString, GameScreen>& all();
};

// The game of the game server's own catalogue (as the development server serves it) under the id, or an
// empty object.
[[nodiscard]] Json catalogueGame(const char* id);

// Runs the event loop and the frames until the condition holds or five seconds passed, then a few frames more.
void waitFor(const std::function<bool()>& condition);
// Runs the event loop and the frames until nothing has happened for a quarter of a second (the fake server's
// answers and what they set off have arrived) or five seconds passed, then a few frames more.
void settle();

// The screens of the game shell's pieces.
void addShellScreens();
// The chess screens.
void addChessScreens();
// The xiangqi screens.
void addXiangqiScreens();
// The draughts board screens.
void addDraughtsScreens();
void addDraughtsPiecesScreens();
void addDraughtsAiScreens();
void addDraughtsOnlineScreens();
// The gomoku board and rules sheet screens.
void addGomokuScreens();
// The go board, stone icon and rules sheet screens.
void addGoScreens();
// The hex board and rules sheet screens.
void addHexScreens();
// The reversi board, score track and rules sheet screens.
void addReversiScreens();
// The gomoku pages against the computer and their sheets.
void addGomokuAiScreens();
// The go pages against the computer and their sheets.
void addGoAiScreens();
// The go online view on the room fixtures, and the hall's invite sheet with go's choices.
void addGoOnlineScreens();
// The reversi pages against the computer and their sheets.
void addReversiAiScreens();
// The hex pages against the computer and the hex online view.
void addHexAiScreens();
// The connect four pages against the computer, rules sheet and online view.
void addConnect4Screens();
// The room page's screens, over an in-process fake game server.
void addRoomScreens();
// The chess and xiangqi online views on the room page, over the room fixtures.
void addBoardRoomScreens();
// The game hall's screens and the records page, over an in-process fake game server.
void addHallScreens();
// The classic rooms' art, celebrations, stages and the game-turn push row.
void addClassicScreens();
// Games in conversations: the picker, the busy card and the live game cards.
void addGameChatScreens();
// The tacit quiz: the quiz screen in every phase, the result view, the kit and the cover.
void addTacitScreens();
// The tacit quiz online: setup sheet, waiting panel, online view over seeded referee runs, rules pages.
void addTacitOnlineScreens();
// The card-table kit and the doudizhu table, effects, sheets and rules pages.
void addCardScreens();
// The online doudizhu table in every phase over seeded referee runs, and the waiting room's seat panel.
void addDoudizhuOnlineScreens();
// The paodekuai felt, suit texts, table layouts, seats, result sheets, rules pages and cover.
void addPaodekuaiScreens();
// The online paodekuai table over seeded refereed hands, and its seat panel.
void addPdkOnlineScreens();
void addGuandanScreens();
void addGuandanOnlineScreens();
// The riichi tile faces.
void addRiichiScreens();
// The online riichi screen.
void addRiichiOnlineScreens();
// The riichi seat fill, the hall's riichi sheets and the rules sheet's pages.
void addRiichiWayInScreens();
// The Chinese checkers board and rules sheet screens.
void addChineseCheckersScreens();
// The Chinese checkers pages against the computer, their sheets and the countdown pieces.
void addChineseCheckersAiScreens();
// The online Chinese checkers table over the room fixtures, its seat fill and the invitation sheet.
void addChineseCheckersOnlineScreens();
// The match-3 gems and board: at rest, marked, mid-animation, and a board to play by hand.
void addMatch3Screens();
// The match-3 solo road: level map, level page and results.
void addMatch3SoloScreens();
// The match-3 score challenge room.
void addMatch3ChallengeScreens();
// The match-3 cover, plain and greyed, at the hall's sizes.
void addMatch3CoverScreens();
// The match-3 rules sheet's seven pages.
void addMatch3RulesScreens();
// The ludo board, pieces, scene frames, die and plane tokens, and a match to watch.
void addLudoScreens();
// The ludo table and the game against the computer, and its page to play in a window.
void addLudoTableScreens();
void addLudoRoomScreens();
// The jigsaw's pictures, sprites, builder states and puzzle frames, and a puzzle to play.
void addJigsawScreens();
// The sixteen built-in jigsaw pictures, landscape and portrait.
void addJigsawGalleryScreens();
// The jigsaw mode sheet and the setup page.
void addJigsawSetupScreens();
// The solo jigsaw page with a saved puzzle.
void addJigsawSoloScreens();
void addJigsawOnlineScreens();

} // namespace kavo::tools
