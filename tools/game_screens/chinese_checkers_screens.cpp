// The Chinese checkers screens: the board alone in its box (two and six seats at the start, a selected
// marble with its targets, a previewed chain, a chain frozen mid-leap, the turn's glow, a celebration, a
// hint, zoomed in) and the seven pages of the rules sheet.
#include "game_screens.h"

#include "games/chinese_checkers/chinese_checkers_board.h"
#include "games/chinese_checkers/chinese_checkers_rules_sheet.h"
#include "games/shell/rules_sheet_frame.h"
#include "games/shell/zoomable_board.h"
#include "verad/verad_app_theme.h"

#include <functional>

namespace kavo::tools {
namespace {

using namespace kavo::chinese_checkers;

constexpr int kCcBoardWidth = 380;

// The inputs of one board picture. A cell holds the colour of its marble, or -1 when empty. A
// preview needs both selected and myMove, because its path is looked up among the viewer's legal
// moves.
struct CcScene {
    std::vector<int> cells;
    int players = 2;
    std::optional<int> selected;
    std::optional<int> preview;
    std::optional<int> turnCamp;
    bool myMove = true;
    std::optional<CcMove> hint;
    std::optional<CcBoardAnimation> animation;
    std::optional<CcCelebration> celebration;
    int rotation = 3;
    std::function<void(CcBoardView&)> then;
};

// Works out the moves for each marble of one colour by rules code and not by hand. A marble that
// can go nowhere gets no entry, since its entry is made only with the first target.
CcLegal ccScreenLegal(const std::vector<int>& cells, int colour)
{
    CcLegal legal;
    for (const int h : CcGeo::instance().holes) {
        if (cells[std::size_t(h)] != colour) continue;
        const CcReach reach = ccReach([&cells](int cell) { return cells[std::size_t(cell)] >= 0; }, h);
        for (const CcTarget& target : reach) legal[h][target.to] = target.path;
    }
    return legal;
}

// The two-seat start after a few moves of each side.
std::vector<int> ccMidGame()
{
    std::vector<int> cells = ccStartCells(2);
    // The order counts, because later moves use earlier ones: 226 to 192 hops over 209, filled by
    // the first move, and the last move takes the marble on 209 further to 175. One side ends on
    // 175 and 192, the other on 79 and 96.
    const std::pair<int, int> moves[] = {{225, 209}, {63, 79}, {226, 192}, {62, 96}, {209, 175}};
    for (const auto& [from, to] : moves) {
        // The colour is copied before the old hole is emptied; the other way round the marble
        // would be lost.
        cells[std::size_t(to)] = cells[std::size_t(from)];
        cells[std::size_t(from)] = -1;
    }
    return cells;
}

GameScreen ccBoardScreen(CcScene scene, std::optional<std::chrono::milliseconds> at = std::nullopt)
{
    const int height = int(std::ceil(kCcBoardWidth / kCcAspect));
    // The extra 20 in each direction are the margins of 10 around the board that setGeometry
    // leaves below.
    return {QSize(kCcBoardWidth + 20, height + 20),
            [scene, height](QWidget& host, GameScreenFixture& fixture) {
                auto* controller = new CcBoardController(&host);
                CcBoardInputs in;
                in.cells = scene.cells;
                in.rotation = scene.rotation;
                in.campColors = {0, 1, 2, 3, 4, 5};
                const auto& camps = ccSeatCamps(scene.players);
                in.activeCamps = {camps.begin(), camps.end()};
                in.goalCamp = 3;
                in.turnCamp = scene.turnCamp;
                // The camp's number serves as its colour too, because campColors above gives each
                // camp the colour of the same number.
                if (scene.turnCamp) in.turnColor = *scene.turnCamp;
                in.myColor = 0;
                in.myTurn = scene.myMove;
                if (scene.myMove) in.legal = ccScreenLegal(scene.cells, 0);
                in.hint = scene.hint;
                in.animation = scene.animation;
                in.celebration = scene.celebration;
                in.controller = controller;
                in.feedback = &fixture.feedback;
                in.dark = fixture.theme.isDark();
                in.semanticLabel = QStringLiteral("Chinese Checkers board");
                if (scene.selected) {
                    std::vector<int> path;
                    // Relies on in.legal being filled above and not yet moved into the view. For a
                    // pair that is not among the legal moves the path comes out empty.
                    if (scene.preview) path = in.legal[*scene.selected][*scene.preview];
                    // The controller is set before the view exists, so the board starts out with
                    // the selection in place.
                    controller->set(scene.selected, scene.preview, path);
                }
                auto* view = new CcBoardView(std::move(in), &host);
                view->setGeometry(10, 10, kCcBoardWidth, height);
                view->show();
                // Runs after the view has its size and is shown, because the zoomed screen works
                // out points from the board's geometry.
                if (scene.then) scene.then(*view);
            },
            at};
}

CcScene ccChainScene()
{
    const CcChainExample example = ccChainExample();
    CcScene scene{example.cells};
    scene.rotation = 0;
    scene.selected = example.start;
    scene.preview = example.longest.back();
    return scene;
}

// The cells show the position after the move, with the marble already on the last hole of the
// chain, while the animation carries the cells from before it. The board can so draw the marble on
// its way between the two.
CcScene ccHopScene()
{
    const CcChainExample example = ccChainExample();
    CcScene scene{example.cells};
    scene.rotation = 0;
    scene.myMove = false;
    std::vector<int> after = example.cells;
    after[std::size_t(example.start)] = -1;
    after[std::size_t(example.longest.back())] = 0;
    scene.cells = after;
    scene.animation = CcBoardAnimation{1, example.cells, {{example.start, example.longest, 0}}, false};
    return scene;
}

CcScene ccCelebrationScene()
{
    std::vector<int> cells = ccStartCells(2);
    // Red has filled the goal; green still on its way.
    for (const int h : CcGeo::instance().camps[0]) cells[std::size_t(h)] = -1;
    // This also overwrites the marbles of colour 3 that started in camp 3, which is why ten of
    // them are put back below, on holes between the camps.
    for (const int h : CcGeo::instance().camps[3]) cells[std::size_t(h)] = 0;
    const int greens[] = {144, 128, 111, 160, 127, 94, 110, 76, 178, 93};
    for (const int h : greens) cells[std::size_t(h)] = 3;
    CcScene scene{cells};
    scene.myMove = false;
    scene.celebration = CcCelebration{4, 3, 0};
    return scene;
}

void ccRulesPage(QWidget& host, GameScreenFixture& fixture, int page)
{
    (void)showCcRules(&host);
    // The turn waits 300 ms on the fixture's clock, then looks for the frame under the host. Pages
    // count from 0, so cc-rules-1 is page 0.
    fixture.clock.schedule(std::chrono::milliseconds(300), [&host, page] {
        if (auto* frame = host.findChild<RulesSheetFrame*>()) frame->turnTo(page);
    });
}

} // namespace

void addChineseCheckersScreens()
{
    using std::chrono::milliseconds;
    CcScene start{ccStartCells(2)};
    start.turnCamp = 0;
    GameScreens::add(QStringLiteral("cc-board-2p"), ccBoardScreen(start, milliseconds(0)));
    CcScene six{ccStartCells(6)};
    six.players = 6;
    six.myMove = false;
    GameScreens::add(QStringLiteral("cc-board-6p"), ccBoardScreen(six, milliseconds(0)));
    CcScene selected{ccMidGame()};
    // The hole where ccMidGame leaves the marble from 62. Another hole would need a marble of
    // colour 0, since the targets are worked out for that colour alone.
    selected.selected = 96;
    GameScreens::add(QStringLiteral("cc-board-selected"), ccBoardScreen(selected, milliseconds(0)));
    GameScreens::add(QStringLiteral("cc-board-chain-preview"), ccBoardScreen(ccChainScene(), milliseconds(0)));
    // 0.42 of the 560 ms chain: the marble in the air on its second hop.
    GameScreens::add(QStringLiteral("cc-board-hop-mid"), ccBoardScreen(ccHopScene(), milliseconds(250)));
    CcScene glow{ccStartCells(3)};
    glow.players = 3;
    glow.myMove = false;
    glow.turnCamp = 2;
    // A full breath: the glow at its brightest.
    GameScreens::add(QStringLiteral("cc-board-turn-glow"), ccBoardScreen(glow, milliseconds(350)));
    GameScreens::add(QStringLiteral("cc-board-celebration"), ccBoardScreen(ccCelebrationScene(), milliseconds(380)));
    CcScene hint{ccMidGame()};
    // The marble on 79 hops over the one on 96 and lands on 113, the single entry of the path.
    // With myMove off no legal moves are passed in, so the hint stands alone.
    hint.hint = CcMove{79, 113, {113}};
    hint.myMove = false;
    GameScreens::add(QStringLiteral("cc-board-hint"), ccBoardScreen(hint, milliseconds(350)));
    CcScene zoomed{ccMidGame()};
    zoomed.then = [](CcBoardView& view) {
        // The centre of hole 96 is given in the view's coordinates. It is mapped to the frame and
        // from there to the board, so that the zoom is centred on that hole.
        view.frame()->zoomBy(2.0, view.frame()->toBoard(view.frame()->mapFrom(&view, view.holeCentre(96).toPoint())));
    };
    GameScreens::add(QStringLiteral("cc-board-zoomed"), ccBoardScreen(zoomed, milliseconds(0)));
    for (int page = 0; page < 7; ++page)
        GameScreens::add(QStringLiteral("cc-rules-%1").arg(page + 1),
                         {QSize(420, 860), [page](QWidget& host, GameScreenFixture& fixture) { ccRulesPage(host, fixture, page); }, {}});
}

} // namespace kavo::tools
