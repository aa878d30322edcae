// The hex screens: the board lying and standing, 19 × 19 with and without room for the labels, a
// preview, the swap effect frozen mid-turn, a won game's glowing path, a zoomed board, and the five pages
// of the rules sheet.
#include "game_screens.h"

#include "games/hex/hex_board.h"
#include "games/hex/hex_position.h"
#include "games/hex/hex_rules_sheet.h"
#include "games/shell/rules_sheet_frame.h"
#include "games/shell/zoomable_board.h"
#include "verad/verad_app_theme.h"

#include <functional>

namespace kavo::tools {
namespace {

// An 11 × 11 middle game, Red to move.
const std::vector<int> kHexElevenOpening{60, 49, 38, 71, 82, 48, 27, 70, 58};
// A 19 × 19 opening.
const std::vector<int> kHexNineteenOpening{180, 161, 142, 199, 218, 160, 104, 238, 122, 181};

// One board picture: the position, whether labels are asked for, an optional previewed cell, and a
// step run on the finished view. The screens fill it by position, as in {eleven, true, 62}, so the
// order of the fields matters.
struct HexBoardScene {
    hex::HexPosition position{11, false};
    bool coordinates = true;
    std::optional<int> preview;
    std::function<void(hex::HexBoardView&)> then;
};

// Cells are numbered row * size + column from zero: 60 on the 11 × 11 board is row 5, column 5,
// and 180 on the 19 × 19 board is row 9, column 9.
hex::HexPosition hexPlayed(int size, const std::vector<int>& moves) { return hex::HexPosition::fromMoves(size, moves, false); }

// Red runs down column f while Blue plays down column a: Red's chain of eleven wins.
hex::HexPosition hexRedWins()
{
    std::vector<int> moves;
    // Red's stone comes first in each round, since the moves alternate. Row 0 gives 5 and 0, row 1
    // gives 16 and 20: Blue's cells switch between columns 0 and 9 and so never take one of column
    // 5.
    for (int row = 0; row < 11; ++row) {
        moves.push_back(row * 11 + 5);
        // No reply follows Red's eleventh stone, so the list ends on the winning cell 115 after 21
        // moves.
        if (row < 10) moves.push_back(row * 11 + (row % 2 == 0 ? 0 : 9));
    }
    return hexPlayed(11, moves);
}

hex::HexBoardInputs hexInputsOf(const hex::HexPosition& position, bool coordinates, BoardPreviewController* controller,
                                GameScreenFixture& fixture)
{
    hex::HexBoardInputs in;
    in.size = position.size();
    in.cells = position.cells();
    // back() must not be called on an empty list, and a negative entry is no cell that could be
    // marked as the last move.
    if (!position.moves().empty() && position.moves().back() >= 0) in.lastMove = position.moves().back();
    in.winningPath = position.winningPath();
    // A decided game leaves toPlay at its default, so no side is shown as having the turn.
    if (position.winner() == 0) in.toPlay = position.toMove();
    in.confirmMoves = true;
    in.controller = controller;
    in.feedback = &fixture.feedback;
    in.dark = fixture.theme.isDark();
    in.coordinates = coordinates;
    return in;
}

// The lambda copies the board size and the scene because it runs after this function has returned.
// The host is 20 larger each way, leaving a margin of 10 on every side: a 600 × 380 board gets a
// 620 × 400 screen.
GameScreen hexBoardScreen(QSize board, HexBoardScene scene, std::optional<std::chrono::milliseconds> at = std::nullopt)
{
    return {board + QSize(20, 20),
            [board, scene](QWidget& host, GameScreenFixture& fixture) {
                auto* controller = new BoardPreviewController(&host);
                controller->setPreview(scene.preview);
                auto* view = new hex::HexBoardView(hexInputsOf(scene.position, scene.coordinates, controller, fixture), &host);
                view->setGeometry(10, 10, board.width(), board.height());
                view->show();
                // Runs last because the zoom step reads cell centres and maps points between
                // widgets, which needs the geometry set above.
                if (scene.then) scene.then(*view);
            },
            at};
}

void hexRulesPage(QWidget& host, GameScreenFixture& fixture, int page)
{
    (void)hex::showHexRules(&host);
    // The turn waits on the fixture's clock so that the sheet has time to appear; if no frame is
    // found under the host by then, nothing happens. The host is held by reference and must still
    // exist when the step runs.
    fixture.clock.schedule(std::chrono::milliseconds(300), [&host, page] {
        if (auto* frame = host.findChild<RulesSheetFrame*>()) frame->turnTo(page);
    });
}

} // namespace

void addHexScreens()
{
    const hex::HexPosition eleven = hexPlayed(11, kHexElevenOpening);
    GameScreens::add(QStringLiteral("hex-board-11-lying"), hexBoardScreen({600, 380}, {eleven, true}));
    GameScreens::add(QStringLiteral("hex-board-11-standing"), hexBoardScreen({380, 600}, {eleven, true}));
    GameScreens::add(QStringLiteral("hex-board-19-coords"), hexBoardScreen({900, 560}, {hexPlayed(19, kHexNineteenOpening), true}));
    GameScreens::add(QStringLiteral("hex-board-19-small"), hexBoardScreen({420, 270}, {hexPlayed(19, kHexNineteenOpening), true}));
    // Cell 62 is row 5, column 7, which the opening leaves empty.
    GameScreens::add(QStringLiteral("hex-board-preview"), hexBoardScreen({600, 380}, {eleven, true, 62}));
    // The computer took Red's opening stone: the ring spreads and the arrows turn, caught halfway.
    const hex::HexPosition opened = hex::HexPosition::fromMoves(11, {60}, true);
    GameScreens::add(QStringLiteral("hex-board-swap"),
                     hexBoardScreen({600, 380},
                                    {opened, true, {},
                                     [](hex::HexBoardView& view) {
                                         // Starts from a copy of the view's current inputs, so the
                                         // controller, feedback and cells stay as they were and
                                         // only the swap differs. Cell 60 is the single stone of
                                         // the opened position.
                                         hex::HexBoardInputs in = view.inputs();
                                         in.swapCount = 1;
                                         in.swapCell = 60;
                                         view.setInputs(std::move(in));
                                     }},
                                    std::chrono::milliseconds(340)));
    GameScreens::add(QStringLiteral("hex-board-path"), hexBoardScreen({600, 380}, {hexRedWins(), true}, std::chrono::milliseconds(1300)));
    GameScreens::add(QStringLiteral("hex-board-zoomed"),
                     hexBoardScreen({600, 380}, {eleven, true, {}, [](hex::HexBoardView& view) {
                                                     // The cell centre is in the view's coordinates, so
                                                     // it goes through the frame's to the board's before
                                                     // it can anchor the zoom. mapFrom needs the view to
                                                     // be an ancestor of the frame.
                                                     view.frame()->zoomBy(2.5, view.frame()->toBoard(view.frame()->mapFrom(
                                                                                   &view, view.cellCentre(60).toPoint())));
                                                 }}));
    for (int page = 0; page < 5; ++page)
        GameScreens::add(QStringLiteral("hex-rules-%1").arg(page + 1),
                         {QSize(420, 860), [page](QWidget& host, GameScreenFixture& fixture) { hexRulesPage(host, fixture, page); }, {}});
}

} // namespace kavo::tools
