// The gomoku screens: the board alone in a square host (empty, a preview, renju's forbidden points, move
// numbers, the winning line, zoomed in, a small board) and the seven pages of the rules sheet.
#include "game_screens.h"

#include "games/gomoku/gomoku_board.h"
#include "games/gomoku/gomoku_rules.h"
#include "games/gomoku/gomoku_rules_sheet.h"
#include "games/shell/rules_sheet_frame.h"
#include "games/shell/zoomable_board.h"
#include "verad/verad_app_theme.h"

#include <functional>

namespace kavo::tools {
namespace {

// A middle game of thirteen stones, Black to move.
const std::vector<int> kGomokuOpening{112, 113, 97, 127, 98, 83, 128, 143, 126, 99, 82, 142, 96};

// Filled by position in the scenes below, so the order of the fields matters. An empty pair of
// braces in the preview's place means no preview.
struct GomokuBoardScene {
    std::vector<int> moves;
    // This default applies when the list stops before the rule. Braces written in its place give
    // the enumerator with the value 0 instead.
    gomoku::GomokuRule rule = gomoku::GomokuRule::freestyle;
    std::optional<int> preview;
    bool numbers = false;
    bool forbidden = false;
    std::function<void(gomoku::GomokuBoardView&)> then;
};

// The position is replayed from its moves each time the screen is built, so last move, numbers,
// winning line and side to move agree with one another.
GameScreen gomokuBoardScreen(int side, GomokuBoardScene scene)
{
    return {QSize(side + 20, side + 20), [side, scene](QWidget& host, GameScreenFixture& fixture) {
                const gomoku::GomokuPosition position = gomoku::GomokuPosition::fromMoves(scene.rule, scene.moves);
                auto* controller = new BoardPreviewController(&host);
                gomoku::GomokuBoardInputs in;
                in.board = position.board();
                in.lastMove = position.lastMove();
                std::map<int, int> order;
                // Counts from one in playing order: in the middle game above, point 112 gets 1 and
                // point 113 gets 2. The map is handed over in every scene, and the flag below
                // decides whether the numbers show.
                for (std::size_t i = 0; i < position.moves().size(); ++i) order[position.moves()[i]] = int(i) + 1;
                in.moveNumbers = order;
                in.showNumbers = scene.numbers;
                in.winLine = position.winLine();
                if (scene.forbidden) in.forbidden = {position.forbiddenPoints().begin(), position.forbiddenPoints().end()};
                // Left unset once the game is over, so the finished board names no side to move.
                if (position.status() == gomoku::GomokuStatus::playing) in.toPlay = position.toMove();
                in.confirmMoves = true;
                in.controller = controller;
                in.feedback = &fixture.feedback;
                in.dark = fixture.theme.isDark();
                controller->setPreview(scene.preview);
                auto* view = new gomoku::GomokuBoardView(std::move(in), &host);
                // The host is 20 pixels larger than the board, which leaves a margin of 10 on
                // every side.
                view->setGeometry(10, 10, side, side);
                view->show();
                // Comes last, so that an action which asks for a point's centre, as the zoom does,
                // finds the board at its final size.
                if (scene.then) scene.then(*view);
            }};
}

void gomokuRulesPage(QWidget& host, GameScreenFixture& fixture, int page)
{
    (void)gomoku::showGomokuRules(&host);
    // The turn waits on the fixture's clock until the sheet stands. If no frame is found by then,
    // nothing is turned. The host is held by reference and must still exist at that time.
    fixture.clock.schedule(std::chrono::milliseconds(300), [&host, page] {
        if (auto* frame = host.findChild<RulesSheetFrame*>()) frame->turnTo(page);
    });
}

} // namespace

void addGomokuScreens()
{
    GameScreens::add(QStringLiteral("gomoku-board-empty"), gomokuBoardScreen(400, {}));
    // Point 84 is row 5, column 9, which the middle game leaves empty.
    GameScreens::add(QStringLiteral("gomoku-board-preview"), gomokuBoardScreen(400, {kGomokuOpening, {}, 84}));
    // Renju with Black to move: G8 would make two open threes at once.
    GameScreens::add(QStringLiteral("gomoku-board-forbidden"),
                     gomokuBoardScreen(400, {{110, 0, 111, 14, 82, 210, 97, 224, 140, 128}, gomoku::GomokuRule::renju, {}, false, true}));
    GameScreens::add(QStringLiteral("gomoku-board-numbers"), gomokuBoardScreen(400, {kGomokuOpening, {}, {}, true}));
    // Black's moves are the first, third and so on: 112, 96, 80, 128 and 144. They lie 16 apart,
    // one row down and one column right, so the ninth move completes a diagonal five.
    GameScreens::add(QStringLiteral("gomoku-board-winline"),
                     gomokuBoardScreen(400, {{112, 113, 96, 127, 80, 98, 128, 142, 144}}));
    GameScreens::add(QStringLiteral("gomoku-board-zoomed"),
                     gomokuBoardScreen(400, {kGomokuOpening, {}, {}, false, false, [](gomoku::GomokuBoardView& view) {
                                             // The centre point is converted from the view's
                                             // coordinates to the board's before it serves as the
                                             // anchor of the zoom.
                                             view.frame()->zoomBy(2.2, view.frame()->toBoard(view.pointCentre(112)));
                                         }}));
    GameScreens::add(QStringLiteral("gomoku-board-small"), gomokuBoardScreen(240, {kGomokuOpening, {}, 84}));
    // Pages count from zero in the code and from one in the screen names.
    for (int page = 0; page < 7; ++page)
        GameScreens::add(QStringLiteral("gomoku-rules-%1").arg(page + 1),
                         {QSize(420, 860), [page](QWidget& host, GameScreenFixture& fixture) { gomokuRulesPage(host, fixture, page); }, {}});
}

} // namespace kavo::tools
