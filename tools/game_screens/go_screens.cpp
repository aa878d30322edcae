// The go screens: the board alone in a square host (an opening, a preview with lit coordinates, a ko,
// counting with dead stones and territory, an estimate's shading, a hint, a zoomed 19-line board), the
// stone icons, and the eight pages of the rules sheet.
#include "game_screens.h"

#include "games/go/go_board.h"
#include "games/go/go_position.h"
#include "games/go/go_rules_sheet.h"
#include "games/shell/rules_sheet_frame.h"
#include "games/shell/zoomable_board.h"
#include "verad/verad_app_theme.h"

#include <QHBoxLayout>

#include <cmath>
#include <functional>
#include <memory>

namespace kavo::tools {
namespace {

// A 9-line opening of nine stones, White to move.
const std::vector<int> kGoNineOpening{40, 30, 32, 48, 50, 22, 58, 42, 24};
// A 19-line opening on the four corners and the sides.
const std::vector<int> kGoNineteenOpening{72, 288, 60, 300, 316, 44, 41, 320, 242, 98, 136, 174, 280, 117, 225, 61};

struct GoBoardScene {
    go::GoPosition position{9};
    bool coordinates = true;
    std::optional<int> preview;
    std::optional<int> hint;
    bool scoring = false;
    std::set<int> dead;
    bool territory = false;
    bool estimate = false;
    std::function<void(go::GoBoardView&)> then;
};

// An endgame: Black's wall on the fourth column, White's on the fifth, a dead stone inside each area.
go::GoPosition goEndgame()
{
    go::GoCells board(81, 0);
    for (int row = 0; row < 9; ++row) {
        board[row * 9 + (row < 5 ? 3 : 4)] = go::kGoBlack;
        board[row * 9 + (row < 5 ? 4 : 5)] = go::kGoWhite;
    }
    board[2 * 9 + 1] = go::kGoWhite;
    board[7 * 9 + 7] = go::kGoBlack;
    board[6 * 9 + 2] = go::kGoBlack;
    return go::GoPosition::setup(9, board, -1, go::kGoBlack, 6.5);
}

// The estimate of the endgame: each empty point leans to the wall nearer it, more the farther it lies.
std::shared_ptr<const std::vector<double>> goEndgameOwnership()
{
    auto ownership = std::make_shared<std::vector<double>>(81, 0.0);
    for (int point = 0; point < 81; ++point) {
        const int row = point / 9;
        const double wall = row < 5 ? 3.5 : 4.5;
        const double lean = (wall - point % 9) / 3.0;
        (*ownership)[point] = std::clamp(lean, -1.0, 1.0);
    }
    return ownership;
}

GameScreen goBoardScreen(int side, GoBoardScene scene)
{
    return {QSize(side + 20, side + 20), [side, scene](QWidget& host, GameScreenFixture& fixture) {
                auto* controller = new BoardPreviewController(&host);
                const go::GoPosition& position = scene.position;
                go::GoBoardInputs in;
                in.size = position.size();
                in.board = position.board();
                in.lastMove = position.lastPoint();
                if (position.koPoint() >= 0) in.ko = position.koPoint();
                if (!scene.scoring) in.toPlay = position.toMove();
                in.illegalReason = [position](int point) { return position.illegalReason(point); };
                in.confirmMoves = true;
                in.controller = controller;
                in.scoring = scene.scoring;
                in.deadMarks = scene.dead;
                if (scene.scoring) in.onToggleDead = [](int) {};
                if (scene.territory) {
                    const go::GoScore score = position.score({scene.dead.begin(), scene.dead.end()});
                    in.territory = std::make_shared<const go::GoCells>(score.owner);
                }
                if (scene.estimate) in.ownership = goEndgameOwnership();
                in.hint = scene.hint;
                in.feedback = &fixture.feedback;
                in.dark = fixture.theme.isDark();
                in.coordinates = scene.coordinates;
                controller->setPreview(scene.preview);
                auto* view = new go::GoBoardView(std::move(in), &host);
                view->setGeometry(10, 10, side, side);
                view->show();
                if (scene.then) scene.then(*view);
            }};
}

void goRulesPage(QWidget& host, GameScreenFixture& fixture, int page)
{
    (void)go::showGoRules(&host);
    fixture.clock.schedule(std::chrono::milliseconds(300), [&host, page] {
        if (auto* frame = host.findChild<RulesSheetFrame*>()) frame->turnTo(page);
    });
}

// Black and white icons at the sizes the pages use.
void goStoneIcons(QWidget& host, GameScreenFixture&)
{
    auto* row = new QHBoxLayout(&host);
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(12);
    for (const int size : {16, 24, 32, 48, 72})
        for (const int colour : {go::kGoBlack, go::kGoWhite}) row->addWidget(new go::GoStoneIcon(colour, size), 0, Qt::AlignVCenter);
    row->addStretch();
}

// The ko of the rules sheet on a 9-line board: Black has just taken at E6; White may not take back at once.
go::GoPosition goKoPosition()
{
    go::GoCells board(81, 0);
    const auto put = [&board](int column, int row, int stone) { board[row * 9 + column] = std::uint8_t(stone); };
    for (const auto& [c, r] : {std::pair(3, 2), std::pair(2, 3), std::pair(3, 4), std::pair(6, 6)}) put(c, r, go::kGoBlack);
    for (const auto& [c, r] : {std::pair(5, 3), std::pair(4, 2), std::pair(4, 4), std::pair(2, 6)}) put(c, r, go::kGoWhite);
    // White's stone at D6 in atari; Black takes it from E6, so the rules engine sets the last move and the ko.
    put(3, 3, go::kGoWhite);
    go::GoPosition position = go::GoPosition::setup(9, board, -1, go::kGoBlack, 6.5);
    (void)position.play(3 * 9 + 4);
    return position;
}

} // namespace

void addGoScreens()
{
    GameScreens::add(QStringLiteral("go-board-9"),
                     goBoardScreen(400, {go::GoPosition::fromMoves(9, kGoNineOpening), false}));
    GameScreens::add(QStringLiteral("go-board-19-coords"),
                     goBoardScreen(440, {go::GoPosition::fromMoves(19, kGoNineteenOpening), true, 5 * 19 + 12}));
    GameScreens::add(QStringLiteral("go-board-ko"), goBoardScreen(400, {goKoPosition(), true}));
    GameScreens::add(QStringLiteral("go-board-scoring"),
                     goBoardScreen(400, {goEndgame(), true, {}, {}, true, {2 * 9 + 1, 7 * 9 + 7}, true}));
    GameScreens::add(QStringLiteral("go-board-estimate"), goBoardScreen(400, {goEndgame(), true, {}, {}, false, {}, false, true}));
    GameScreens::add(QStringLiteral("go-board-hint"),
                     goBoardScreen(400, {go::GoPosition::fromMoves(9, kGoNineOpening), true, {}, 20}));
    GameScreens::add(QStringLiteral("go-board-zoomed-19"),
                     goBoardScreen(440, {go::GoPosition::fromMoves(19, kGoNineteenOpening), false, {}, {}, false, {}, false,
                                         false, [](go::GoBoardView& view) {
                                             view.frame()->zoomBy(3.6, view.frame()->toBoard(view.pointCentre(60)));
                                         }}));
    GameScreens::add(QStringLiteral("go-stone-icons"), {QSize(560, 104), goStoneIcons, {}});
    for (int page = 0; page < 8; ++page)
        GameScreens::add(QStringLiteral("go-rules-%1").arg(page + 1),
                         {QSize(420, 860), [page](QWidget& host, GameScreenFixture& fixture) { goRulesPage(host, fixture, page); }, {}});
}

} // namespace kavo::tools
