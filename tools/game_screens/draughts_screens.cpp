// The draughts board screens over fixture boards: the four variants' woods and names, a turned board,
// the capture duty, a refused tap, two routes to one square, a capture frozen mid-chain, the crown pop,
// the hint and a drag.
#include "game_screens.h"

#include "games/draughts/draughts_board.h"
#include "games/draughts/draughts_position.h"
#include "games/shell/game_feedback.h"
#include "games/shell/game_texts.h"
#include "verad/verad_tokens.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QVBoxLayout>

#include <initializer_list>
#include <memory>
#include <tuple>

namespace kavo::tools {
namespace {

using namespace kavo::draughts;
using std::chrono::milliseconds;

using Piece = std::tuple<int, int, std::uint8_t>; // row, column, code

// Squares are numbered row by row from the top left, so {5, 4, W} lands on 54 of a ten-wide board
// and on 44 of an eight-wide one. Rows and columns must lie within 0 to size - 1, as the index is
// not checked; of two pieces on one square the later stays.
DraughtsBoard arranged(DraughtsVariant variant, std::initializer_list<Piece> pieces)
{
    const int n = DraughtsRules::of(variant).size;
    DraughtsBoard board(std::size_t(n * n), 0);
    for (const auto& [row, column, code] : pieces) board[std::size_t(row * n + column)] = code;
    return board;
}

constexpr std::uint8_t W = kWhite;
constexpr std::uint8_t B = kBlack;
// A king is its colour's code with the king bit added, the same step after() takes when a move
// crowns.
constexpr std::uint8_t WK = kWhite | kKingBit;
constexpr std::uint8_t BK = kBlack | kKingBit;

// The screens fill the leading members by position, so a new member belongs behind these and the
// order must stay.
struct DraughtsScene {
    DraughtsVariant variant = DraughtsVariant::international;
    DraughtsBoard board;
    // Also the side whose moves are generated, so with mayMove set it must be this colour's turn
    // on the board.
    int myColor = kWhite;
    bool flipped = false;
    // When false, the legal moves and the narrowing stay empty, and a hint has nothing to show.
    bool mayMove = true;
    std::optional<DraughtsMove> lastMove;
    std::shared_ptr<const DraughtsAnimation> animation;
    bool hint = false;
    // What the user does once the board shows.
    std::function<void(DraughtsBoardView&)> then;
};

// The generator gets a copy, so the caller's board stays as it is. The legal moves must be those
// generated for this same board and colour.
DraughtsNarrowing narrowingOf(DraughtsVariant variant, const DraughtsBoard& board, int colour,
                              const std::vector<DraughtsMove>& legal)
{
    DraughtsBoard copy = board;
    return DraughtsMoveGen::of(variant).narrowing(copy, colour, legal);
}

void buildDraughts(QWidget& host, GameScreenFixture& fixture, DraughtsScene scene)
{
    auto* controller = new DraughtsBoardController(&host);
    DraughtsBoardParams p;
    p.variant = scene.variant;
    p.board = scene.board;
    p.flipped = scene.flipped;
    p.myColor = scene.myColor;
    if (scene.mayMove) {
        DraughtsBoard copy = scene.board;
        p.legalMoves = DraughtsMoveGen::of(scene.variant).generate(copy, scene.myColor);
        p.narrowing = narrowingOf(scene.variant, scene.board, scene.myColor, p.legalMoves);
    }
    p.lastMove = scene.lastMove;
    p.animation = scene.animation;
    // The hint is simply the first move generated; the check for an empty list is needed because
    // front() has no answer there.
    if (scene.hint && !p.legalMoves.empty()) p.hint = p.legalMoves.front();
    p.controller = controller;
    p.dark = gameTokens(&host).isDark();
    p.semanticLabel = QStringLiteral("Draughts board");
    auto* view = new DraughtsBoardView(&fixture.feedback, std::move(p), &host);
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addWidget(view);
    if (!scene.then) return;
    const QPointer<DraughtsBoardView> shown(view);
    // The action waits 20 ms on the fixture's clock, so the board is laid out before it is tapped
    // or dragged on. It is copied into the timer because the scene ends with this function, and
    // the guarded pointer skips it if the view has gone.
    fixture.clock.schedule(milliseconds(20), [shown, then = scene.then] {
        if (shown) then(*shown);
    });
}

// Without a moment the renderer runs its full 2600 ms; with one it stops exactly there, shortening
// its last 16 ms step.
GameScreen draughtsScreen(DraughtsScene scene, std::optional<milliseconds> at = std::nullopt)
{
    return GameScreen{QSize(440, 440), [scene](QWidget& host, GameScreenFixture& fixture) { buildDraughts(host, fixture, scene); }, at};
}

void mouse(QWidget& widget, QEvent::Type type, QPointF at, Qt::MouseButtons buttons)
{
    // Qt names the button that changed, which for a move is none; the held buttons travel
    // separately.
    QMouseEvent event(type, at, widget.mapToGlobal(at), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, {});
    QApplication::sendEvent(&widget, &event);
}

int sq(DraughtsVariant variant, int row, int column) { return row * DraughtsRules::of(variant).size + column; }

// A middle game of the international board, White to move with a capture due from two pieces.
DraughtsBoard dutyBoard()
{
    // The two captures meet on (3,6): the man on (5,4) jumps (4,5) and the man on (5,8) jumps
    // (4,7). Neither can go on from there, so both take one piece and the majority rule leaves
    // both standing.
    return arranged(DraughtsVariant::international,
                    {{1, 2, B}, {1, 4, B}, {2, 1, B}, {2, 5, B}, {3, 2, B}, {3, 8, B}, {4, 5, B}, {4, 7, B},
                     {5, 4, W}, {5, 8, W}, {6, 1, W}, {6, 3, W}, {6, 7, W}, {7, 2, W}, {7, 6, W}, {8, 5, W}, {0, 7, BK}});
}

// An English man takes two pieces to (2,3) by either side.
DraughtsBoard routesBoard()
{
    // From 51 the man goes over 42 to 33 and over 26 to 19, or over 44 to 37 and over 28 to 19.
    return arranged(DraughtsVariant::english, {{6, 3, W}, {5, 2, B}, {5, 4, B}, {3, 2, B}, {3, 4, B}, {7, 0, W}, {7, 4, W},
                                               {0, 1, B}, {0, 5, B}, {1, 6, B}});
}

std::shared_ptr<const DraughtsAnimation> threeHops()
{
    auto a = std::make_shared<DraughtsAnimation>();
    const DraughtsVariant v = DraughtsVariant::english;
    a->id = 1;
    a->before = arranged(v, {{7, 0, W}, {6, 1, B}, {4, 3, B}, {2, 5, B}, {7, 6, W}, {6, 5, W}, {0, 3, B}, {1, 2, B}});
    // The path lists landings without the start, and the captured squares follow in hop order: 56
    // over 49 to 42, over 35 to 28, over 21 to 14. Row 1 is one short of the crowning row, so the
    // move does not crown.
    a->move = DraughtsMove{sq(v, 7, 0), {sq(v, 5, 2), sq(v, 3, 4), sq(v, 1, 6)}, {sq(v, 6, 1), sq(v, 4, 3), sq(v, 2, 5)}, false};
    return a;
}

// Gives the board a scene shows beside its animation, which itself holds the board before the
// move.
DraughtsBoard after(const DraughtsAnimation& a)
{
    DraughtsBoard board = a.before;
    const std::uint8_t code = board[std::size_t(a.move.from)];
    board[std::size_t(a.move.from)] = 0;
    for (const int q : a.move.captured) board[std::size_t(q)] = 0;
    // Written last, so a capture that circles back to its starting square does not lose the piece
    // to the clearing above.
    board[std::size_t(a.move.to())] = a.move.crowns ? std::uint8_t(code | kKingBit) : code;
    return board;
}

std::shared_ptr<const DraughtsAnimation> crowning()
{
    auto a = std::make_shared<DraughtsAnimation>();
    const DraughtsVariant v = DraughtsVariant::russian;
    a->id = 1;
    a->before = arranged(v, {{1, 2, W}, {2, 3, W}, {5, 4, W}, {6, 1, W}, {0, 5, B}, {2, 7, B}, {3, 0, BK}, {4, 5, B}});
    // A plain step from 10 to 1 with nothing captured; the crown flag makes after() put a king on
    // 1.
    a->move = DraughtsMove{sq(v, 1, 2), {sq(v, 0, 1)}, {}, true};
    return a;
}

} // namespace

void addDraughtsScreens()
{
    GameScreens::add(QStringLiteral("draughts-board-international"),
                     draughtsScreen({DraughtsVariant::international, draughtsStartBoard(DraughtsVariant::international)}));
    GameScreens::add(QStringLiteral("draughts-board-russian"),
                     draughtsScreen({DraughtsVariant::russian, draughtsStartBoard(DraughtsVariant::russian)}));
    {
        // Black's view after White's first move, Black to move.
        DraughtsPosition position(DraughtsVariant::international);
        // Taken as a copy before play() changes the position. Index 6 is one of White's nine
        // opening moves, and which one depends on the order in which they are generated.
        const DraughtsMove first = position.legalMoves()[6];
        position.play(first);
        DraughtsScene scene{DraughtsVariant::international, position.board(), kBlack, true};
        scene.lastMove = first;
        GameScreens::add(QStringLiteral("draughts-board-turned"), draughtsScreen(scene));
    }
    GameScreens::add(QStringLiteral("draughts-board-duty"), draughtsScreen({DraughtsVariant::international, dutyBoard()}));
    {
        // A man that cannot move while the capture is due: refused, the capturing pieces ringed.
        DraughtsScene scene{DraughtsVariant::international, dutyBoard()};
        // The man on 85 has (7,4) free before it, so only the capture due elsewhere holds it back.
        scene.then = [](DraughtsBoardView& view) { view.tapSquare(sq(DraughtsVariant::international, 8, 5)); };
        // The tap comes at 20 ms, so the picture is taken 190 ms after it.
        GameScreens::add(QStringLiteral("draughts-board-flash"), draughtsScreen(scene, milliseconds(20 + 190)));
    }
    {
        DraughtsScene scene{DraughtsVariant::english, routesBoard()};
        // The tap goes to the shared landing square 19, with no man chosen first.
        scene.then = [](DraughtsBoardView& view) { view.tapSquare(sq(DraughtsVariant::english, 2, 3)); };
        GameScreens::add(QStringLiteral("draughts-board-routes"), draughtsScreen(scene));
    }
    {
        // The second hop of three, 100 ms into it.
        const auto animation = threeHops();
        DraughtsScene scene{DraughtsVariant::english, after(*animation)};
        // White has just moved, so no moves are generated for it on the board after the capture.
        scene.mayMove = false;
        scene.animation = animation;
        scene.lastMove = animation->move;
        // The first hop takes 215 ms, so 315 falls within the second; the sum must follow if the
        // hop's timing changes.
        GameScreens::add(QStringLiteral("draughts-board-hop"), draughtsScreen(scene, milliseconds(215 + 100)));
    }
    {
        // 56 ms into the crown's pop, at its widest.
        const auto animation = crowning();
        DraughtsScene scene{DraughtsVariant::russian, after(*animation)};
        scene.mayMove = false;
        scene.animation = animation;
        scene.lastMove = animation->move;
        // The crown's pop begins at 145 ms, after the step to the last row, which puts its widest
        // point at 201.
        GameScreens::add(QStringLiteral("draughts-board-crown"), draughtsScreen(scene, milliseconds(145 + 56)));
    }
    {
        DraughtsScene scene{DraughtsVariant::brazilian, draughtsStartBoard(DraughtsVariant::brazilian)};
        scene.hint = true;
        GameScreens::add(QStringLiteral("draughts-board-hint"), draughtsScreen(scene, milliseconds(1100)));
    }
    {
        // A man held over its target.
        DraughtsScene scene{DraughtsVariant::international, draughtsStartBoard(DraughtsVariant::international)};
        scene.then = [](DraughtsBoardView& view) {
            const QPointF from = view.pointOf(sq(DraughtsVariant::international, 6, 3));
            const QPointF to = view.pointOf(sq(DraughtsVariant::international, 5, 4)) + QPointF(6, -4);
            mouse(view, QEvent::MouseButtonPress, from, Qt::LeftButton);
            // A short move towards the target comes before the long one, as a hand would start a
            // drag. No release follows, so the man is still held when the picture is taken, 100 ms
            // after the press.
            mouse(view, QEvent::MouseMove, from + QPointF(12, -12), Qt::LeftButton);
            mouse(view, QEvent::MouseMove, to, Qt::LeftButton);
        };
        GameScreens::add(QStringLiteral("draughts-board-drag"), draughtsScreen(scene, milliseconds(120)));
    }
}

} // namespace kavo::tools
