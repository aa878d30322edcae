// The match-3 screens: every gem and cover, the board at rest, selected, hinted and guided, caught in the
// middle of a refused swap, a beam, a blast, a rainbow's bolts, a fall, a reshuffle and its floating texts,
// and "match3-board", a level to play by hand (`--window match3-board [level.json]`).
#include "game_screens.h"

#include "base/json.h"
#include "games/match3/match3_board.h"
#include "games/match3/match3_clear_planner.h"
#include "games/match3/match3_game.h"
#include "games/match3/match3_gems.h"
#include "games/match3/match3_segments.h"
#include "games/match3/match3_strings.h"
#include "games/shell/game_feedback.h"

#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QRandomGenerator>
#include <QTextStream>
#include <QVBoxLayout>

#include <chrono>
#include <functional>
#include <memory>

namespace kavo::tools {

namespace {

using namespace kavo::match3;
using std::chrono::milliseconds;

// The built-in 9 × 9 test level: jelly, ice and two holes.
Match3Spec m3ScreenLevel()
{
    Match3Spec spec;
    spec.rows = 9;
    spec.cols = 9;
    spec.colors = 5;
    spec.moves = 25;
    // Nine strings of nine characters, which have to agree with rows and cols. Cells count row by
    // row from the top left, so the two holes, marked #, are cells 31 and 49 and the centre is
    // cell 40.
    spec.layout = std::vector<std::string>{".........", ".jj...jj.", ".j3...3j.", "....#....", "...2J2...",
                                           "....#....", ".j3...3j.", ".jj...jj.", "........."};
    spec.goals = {Match3Goal::jelly(), Match3Goal::ice()};
    spec.stars = std::vector<std::int64_t>{4000, 8000};
    return spec;
}

// Keeps the shown game as long as the host that shows it.
class M3GameHolder final : public QObject {
public:
    // The board gets a bare pointer to this game. As a child of the host, the holder keeps the
    // game at one address until the host deletes its children.
    M3GameHolder(Match3Game game, QObject* parent) : QObject(parent), game(std::move(game)) {}
    Match3Game game;
};

bool m3HasSpecials(const Match3Game& game, int count)
{
    // A tile is its kind times 8 plus its colour, so 0 to 7 are plain gems and 10 is kind 1 in
    // colour 2. Anything above 7 is therefore a special, and negative values do not count.
    return std::count_if(game.tiles().begin(), game.tiles().end(), [](int t) { return t > 7; }) >= count;
}

// The first valid move whose step passes the test, playing the engine's hint between tries.
std::optional<Match3Move> m3FindMove(Match3Game& game, const std::function<bool(const Match3Game&, const Match3Step&)>& wanted,
                                     int tries = 60)
{
    // Changes the game it is given. On success the game stands just before the returned move,
    // which is still to be played; on failure it stands wherever the hints led. The search gives
    // up when the tries run out, the game ends or no hint is left.
    for (int i = 0; i < tries && game.status() == Match3Status::playing; ++i) {
        for (const Match3Move& move : game.validMoves()) {
            // move() alters the game, so each candidate is tried on a copy and the real game stays
            // where the next candidate is valid too.
            Match3Game probe = game.copy();
            if (wanted(game, probe.move(move[0], move[1]))) return move;
        }
        const auto hint = game.hint();
        if (!hint) break;
        (void)game.move((*hint)[0], (*hint)[1]);
    }
    return std::nullopt;
}

// The kind is the tile divided by 8, so a tile of 25 counts as kind 3. Waves that carry a combo
// are passed over, which keeps a combined swap from standing in for a special going off by itself.
bool m3Fires(const Match3Step& step, int kind)
{
    for (const Match3Wave& wave : step.waves)
        for (const Match3Activation& act : wave.activations)
            if (act.tile / 8 == kind && !wave.combo) return true;
    return false;
}

// Runs the board's frames by hand, 16 ms apart, until the moment wanted (or the cap): the capture then
// takes the board as it stands, since the harness's own clock does not move for a capture at 0 ms.
void m3DriveUntil(Match3Board& board, const std::function<bool(const M3Anim&)>& wanted, double capMs = 6000)
{
    // Frames come at 16, 32, 48 and so on. The test follows each frame, so the board is left
    // exactly at the first one that passes. Reaching the cap is not reported: the picture then
    // shows the last frame run.
    for (double elapsed = 16; elapsed <= capMs; elapsed += 16) {
        board.onFrame(elapsed);
        if (wanted(board.model())) return;
    }
}

// Time spent in the current segment, scaled by the playback speed: 100 ms after its start at speed
// 1.5 it reads 150. Thresholds compared with it are in the segment's own milliseconds, not in
// clock time.
double m3SegmentTime(const M3Anim& model) { return (model.now - model.segStart) * model.speed; }

// The effect type cannot be deduced from the arguments, so callers name it, as in
// m3Running<M3Beam>(...). Both ends of the progress range are included.
template <typename Fx>
bool m3Running(const M3Anim& model, double from, double to, const std::function<bool(const Fx&)>& also = {})
{
    for (const auto& fx : model.effects)
        if (const auto* kind = dynamic_cast<const Fx*>(fx.get())) {
            const double p = kind->progress(model.now);
            // The start test keeps out effects that are queued but have not begun. An empty extra
            // test has to be checked before the call, since calling an empty std::function throws.
            if (fx->start <= model.now && p >= from && p <= to && (!also || also(*kind))) return true;
        }
    return false;
}

// For screens whose frames are driven by hand while the host is being filled: a capture at 0 ms
// adds no time to the moment already reached.
constexpr milliseconds kM3Now{0};

// Owns nothing: the board is a child of the host and the game lives in the holder, so both
// pointers are good only as long as the host is.
struct M3Shown {
    Match3Board* board = nullptr;
    Match3Game* game = nullptr;
};

M3Shown m3Show(QWidget& host, GameScreenFixture& fixture, Match3Game game, const std::function<void(Match3BoardParams&)>& tweak = {})
{
    // The game is moved into the holder before its address is taken, because the board works on
    // that very object.
    auto* holder = new M3GameHolder(std::move(game), &host);
    auto* controller = new Match3BoardController;
    Match3BoardParams params;
    params.game = &holder->game;
    params.controller = controller;
    params.intro = false;
    // A day's delay keeps the idle hint out of the pictures. The tweak below runs after these
    // defaults and before the board is built, so a screen can still replace them.
    params.hintDelay = milliseconds(86'400'000);
    if (tweak) tweak(params);
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(12, 12, 12, 12);
    auto* board = new Match3Board(fixture.feedback, params, &host);
    // The controller has no parent to delete it. destroyed is emitted from a base class
    // destructor, after the board's own has finished, so the controller outlives the board's last
    // use of it.
    QObject::connect(board, &QObject::destroyed, [controller] { delete controller; });
    layout->addWidget(board);
    // Lays the board out now instead of on a later pass of the event loop. Callers go on at once
    // to tap cells and run frames, which needs the final size.
    layout->activate();
    board->show();
    board->setFocus();
    return {board, &holder->game};
}

// Needs a board that is already laid out, since the cell's centre comes from its geometry.
// sendEvent() delivers before it returns, so the events can live on the stack.
void m3TapCell(Match3Board& board, int cell)
{
    const QPointF at = board.model().geo->cellCenter(cell);
    QMouseEvent press(QEvent::MouseButtonPress, at, board.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    // The released button is still named as the left one, but the set of buttons held is empty by
    // then.
    QMouseEvent release(QEvent::MouseButtonRelease, at, board.mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&board, &press);
    QCoreApplication::sendEvent(&board, &release);
}

Match3Game m3Played(std::int64_t seed, int specials)
{
    Match3Game game(m3ScreenLevel(), seed);
    // The count of specials is a goal and not a promise: the game is also returned after 40 moves,
    // when it ends or when no hint is left.
    for (int i = 0; i < 40 && !m3HasSpecials(game, specials) && game.status() == Match3Status::playing; ++i) {
        const auto hint = game.hint();
        if (!hint) break;
        (void)game.move((*hint)[0], (*hint)[1]);
    }
    return game;
}

// A move found on the seeded level, shown on the board and played at once, then replayed to the moment
// the picture is about.
GameScreen m3MoveScreen(std::int64_t seed, const std::function<bool(const Match3Game&, const Match3Step&)>& wanted,
                        const std::function<bool(const M3Anim&)>& moment)
{
    // The first of a few seeded games that comes to such a move.
    Match3Game game(m3ScreenLevel(), seed);
    std::optional<Match3Move> move;
    // This search runs when the screen is registered, not when it is shown. It tries eight seeds
    // in a row, 11 to 18 for a start of 11, and stops at the first that yields a move.
    for (std::int64_t s = seed; s < seed + 8 && !move; ++s) {
        game = Match3Game(m3ScreenLevel(), s);
        move = m3FindMove(game, wanted);
    }
    return {QSize(460, 460),
            [game = std::make_shared<Match3Game>(game), move, moment](QWidget& host, GameScreenFixture& fixture) {
                // Each showing plays on a fresh copy, so the game found at registration stays
                // ready just before the move.
                const M3Shown shown = m3Show(host, fixture, game->copy());
                // Without a move the board is still shown, at rest, and the message on stderr is
                // the sign that the seed or the test needs another choice.
                if (!move) {
                    QTextStream(stderr) << "no such move on this level\n";
                    return;
                }
                shown.board->trySwap((*move)[0], (*move)[1]);
                m3DriveUntil(*shown.board, moment);
            },
            kM3Now};
}

// Every tile value at three sizes beside the ice and jelly covers.
class M3GemSheet final : public QWidget {
public:
    explicit M3GemSheet(QWidget* parent) : QWidget(parent)
    {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(16, 16, 16, 16);
        column->setSpacing(14);
        const std::vector<int> tiles{0, 1, 2, 3, 4, 5, 8, 9, 10, 11, 12, 13, 16, 17, 18, 19, 20, 21, 24, 25, 26, 27, 28, 29, 32};
        // One block per size, a row per special kind; the rainbow ends the last row.
        for (const int size : {24, 48, 96}) {
            auto* grid = new QGridLayout;
            // Gaps grow with the gems: 3, 6 and 12 px for 24, 48 and 96.
            grid->setSpacing(size / 8);
            for (std::size_t i = 0; i < tiles.size(); ++i) {
                const int kind = tiles[i] / 8;
                // The rainbow, tile 32, has kind 4 and would come to column 0 of a fifth row. It
                // goes to column 6 of the fourth row instead, after tiles 24 to 29 in columns 0 to
                // 5.
                const int col = kind == 4 ? 6 : tiles[i] % 8;
                grid->addWidget(new M3GemIcon(art_, tiles[i], size, 0, this), std::min(kind, 3), col, Qt::AlignCenter);
            }
            auto* row = new QHBoxLayout;
            row->addLayout(grid);
            row->addStretch();
            column->addLayout(row);
        }
        auto* covers = new QWidget(this);
        covers->setFixedHeight(80);
        column->addWidget(covers);
        covers_ = covers;
        // The strip is a plain widget painted from outside: eventFilter() below does its drawing,
        // and covers_ must be set for it to know the strip.
        covers->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Other events pass through with false. A handled paint returns true, so the strip's own
        // paint handler does not run after it.
        if (watched != covers_ || event->type() != QEvent::Paint) return false;
        QPainter p(covers_);
        for (int layers = 1; layers <= 4; ++layers) paintM3Ice(p, QRectF(8 + (layers - 1) * 84, 4, 72, 72), layers);
        // Jelly follows the four ice covers in the same 84 px steps with 20 px more between: ice
        // starts at 8, 92, 176 and 260, jelly at 364 and 448.
        for (int layers = 1; layers <= 2; ++layers) paintM3Jelly(p, QRectF(8 + (layers + 3) * 84 + 20, 4, 72, 72), layers);
        return true;
    }

private:
    M3GemArt art_;
    QWidget* covers_ = nullptr;
};

} // namespace

void addMatch3Screens()
{
    GameScreens::add(QStringLiteral("match3-gems"), {QSize(820, 1000), [](QWidget& host, GameScreenFixture&) {
        auto* layout = new QVBoxLayout(&host);
        layout->addWidget(new M3GemSheet(&host));
        auto* icons = new QWidget(&host);
        auto* row = new QHBoxLayout(icons);
        row->addWidget(new M3TileIcon(true, 48, icons));
        row->addWidget(new M3TileIcon(false, 48, icons));
        row->addStretch();
        layout->addWidget(icons);
    }, milliseconds(50)});

    // A board at a chosen time. The game is made when the screen is shown, unlike in
    // m3MoveScreen(), and act may be empty for a board left alone.
    const auto still = [](std::function<Match3Game()> make, std::function<void(M3Shown&)> act, double ms) {
        return GameScreen{QSize(460, 460),
                          [make, act, ms](QWidget& host, GameScreenFixture& fixture) {
                              M3Shown shown = m3Show(host, fixture, make());
                              if (act) act(shown);
                              // The extra 16 leaves room for the first frame at or past ms: for
                              // 420 the cap is 436, which still admits the frame at 432.
                              m3DriveUntil(*shown.board, [ms](const M3Anim& m) { return m.now >= ms; }, ms + 16);
                          },
                          kM3Now};
    };
    GameScreens::add(QStringLiteral("match3-board-rest"), still([] { return m3Played(3, 2); }, {}, 420));
    // Cell 40 is row 4, column 4 counted from 0 (4 × 9 + 4), the centre of the board.
    GameScreens::add(QStringLiteral("match3-board-selected"),
                     still([] { return m3Played(3, 1); }, [](M3Shown& shown) { m3TapCell(*shown.board, 40); }, 176));
    // Asks for the hint through the controller, because the idle delay set by m3Show() is a day.
    GameScreens::add(QStringLiteral("match3-board-hint"),
                     still([] { return Match3Game(m3ScreenLevel(), 5); }, [](M3Shown& shown) { shown.board->params().controller->showHint(); },
                           225));
    GameScreens::add(QStringLiteral("match3-board-guide"), {QSize(460, 460), [](QWidget& host, GameScreenFixture& fixture) {
        Match3Game game(m3ScreenLevel(), 7);
        // Taken before the game is moved into m3Show(), after which this variable must not be
        // read.
        const auto hint = game.hint();
        const M3Shown shown = m3Show(host, fixture, std::move(game), [hint](Match3BoardParams& params) {
            if (hint) params.guideSwap = M3CellPair{(*hint)[0], (*hint)[1]};
        });
        m3DriveUntil(*shown.board, [](const M3Anim& m) { return m.now >= 560; });
    }, kM3Now});

    GameScreens::add(QStringLiteral("match3-swap-refused-mid"),
                     still([] { return Match3Game(m3ScreenLevel(), 9); },
                           [](M3Shown& shown) {
                               const Match3Game& game = *shown.game;
                               for (int a = 0; a + 1 < game.size(); ++a) {
                                   const int b = a + 1;
                                   // Looks for the first pair of neighbours in a row that cannot
                                   // be swapped. A b in column 0 is on the next row, as with cells
                                   // 8 and 9, and cells without a piece or pairs with a swap kind
                                   // are passed over.
                                   if (b % game.cols() == 0 || !game.hasPiece(a) || !game.hasPiece(b) || game.swapKind(a, b)) continue;
                                   shown.board->trySwap(a, b);
                                   break;
                               }
                               m3DriveUntil(*shown.board, [](const M3Anim& m) {
                                   return dynamic_cast<const M3SwapSeg*>(m.current.get()) != nullptr && m3SegmentTime(m) >= 150;
                               });
                           },
                           0));

    const auto lineBeam = [](const M3Anim& m) {
        return m3Running<M3Beam>(m, 0.3, 0.6, [](const M3Beam& beam) { return beam.color >= 0; });
    };
    GameScreens::add(QStringLiteral("match3-clear-line-mid"),
                     m3MoveScreen(11, [](const Match3Game&, const Match3Step& s) { return m3Fires(s, 1) || m3Fires(s, 2); }, lineBeam));
    GameScreens::add(QStringLiteral("match3-clear-bomb-mid"),
                     m3MoveScreen(13, [](const Match3Game&, const Match3Step& s) { return m3Fires(s, 3); },
                                  [](const M3Anim& m) {
                                      // Both have to hold on the same frame: a blast partly grown
                                      // and the board still shaking.
                                      return m3Running<M3Blast>(m, 0.22, 0.5, [](const M3Blast& blast) { return blast.color >= 0; }) &&
                                             m.now < m.shakeUntil;
                                  }));
    GameScreens::add(QStringLiteral("match3-combo-rainbow-mid"),
                     m3MoveScreen(17,
                                  [](const Match3Game&, const Match3Step& s) {
                                      // The order matters: the first wave may be missing, and its
                                      // combo may be empty, so both are checked before the kind is
                                      // read.
                                      if (s.waves.empty() || !s.waves[0].combo) return false;
                                      const Match3ComboKind k = s.waves[0].combo->kind;
                                      return k == Match3ComboKind::rainbowNormal || k == Match3ComboKind::rainbowLine ||
                                             k == Match3ComboKind::rainbowBomb;
                                  },
                                  [](const M3Anim& m) {
                                      int bolts = 0;
                                      for (const auto& fx : m.effects)
                                          if (dynamic_cast<const M3Bolt*>(fx.get()) && fx->start <= m.now) ++bolts;
                                      return bolts >= 4;
                                  }));
    GameScreens::add(QStringLiteral("match3-fall-mid"),
                     m3MoveScreen(19, [](const Match3Game&, const Match3Step& s) { return !s.waves.empty() && s.waves[0].spawns.size() >= 3; },
                                  [](const M3Anim& m) {
                                      const auto* fall = dynamic_cast<const M3FallSeg*>(m.current.get());
                                      // The fall's length varies, so the moment is a share of it:
                                      // a fall of 400 ms is caught at 180.
                                      return fall != nullptr && m3SegmentTime(m) >= 0.45 * fall->duration;
                                  }));

    GameScreens::add(QStringLiteral("match3-reshuffle-banner"),
                     still([] { return m3Played(21, 2); },
                           [](M3Shown& shown) {
                               const Match3Game& game = *shown.game;
                               // Only the picture is reshuffled: the game keeps its tiles, and the
                               // segment below animates from them to this altered copy.
                               std::vector<int> after = game.tiles();
                               std::vector<int> plain;
                               for (const int t : after)
                                   if (t >= 0 && t <= 7) plain.push_back(t);
                               // Turns the list of plain gems left by seven places, so the eighth
                               // becomes the first. The minimum keeps the middle iterator within a
                               // list shorter than seven.
                               std::rotate(plain.begin(), plain.begin() + std::min<std::ptrdiff_t>(7, std::ptrdiff_t(plain.size())), plain.end());
                               // The same test picks the same cells in the same order as when the
                               // list was filled, so k stays within it. Specials and empty cells
                               // keep their places.
                               std::size_t k = 0;
                               for (int& t : after)
                                   if (t >= 0 && t <= 7) t = plain[k++];
                               shown.board->enqueueSegment(std::make_unique<M3ReshuffleSeg>(
                                   game.tiles(), after, game.cols(), m3TextFor(u"en", QStringLiteral("shuffle")), shown.board->model().textStyle));
                               m3DriveUntil(*shown.board, [](const M3Anim& m) {
                                   return dynamic_cast<const M3ReshuffleSeg*>(m.current.get()) != nullptr && m3SegmentTime(m) >= 330;
                               });
                           },
                           0));

    GameScreens::add(QStringLiteral("match3-floating-texts"),
                     m3MoveScreen(23,
                                  [](const Match3Game&, const Match3Step& s) {
                                      return s.waves.size() >= 3 && s.waves[0].groups.size() + s.waves[0].activations.size() >= 2;
                                  },
                                  [](const M3Anim& m) {
                                      // Other texts may be afloat at the same time, so the wording
                                      // is tested too, not just the progress.
                                      return m3Running<M3FloatText>(m, 0.2, 0.6, [](const M3FloatText& t) { return t.text.startsWith(QStringLiteral("×3")); });
                                  }));

    GameScreens::add(QStringLiteral("match3-board"), {QSize(560, 620), [](QWidget& host, GameScreenFixture& fixture) {
        Match3Spec spec = m3ScreenLevel();
        if (!fixture.arguments.isEmpty()) {
            QFile file(fixture.arguments.front());
            if (!file.open(QIODevice::ReadOnly)) {
                QTextStream(stderr) << "cannot read " << fixture.arguments.front() << "\n";
            } else {
                try {
                    // Assigned only once parsing has succeeded, so a broken or unreadable file
                    // leaves the built-in level in place and the window still opens.
                    spec = Match3Spec::fromJson(parseJson(file.readAll()));
                } catch (const std::exception& e) {
                    QTextStream(stderr) << "not a level: " << e.what() << "\n";
                }
            }
        }
        // A fresh seed on the real clock (a window to play); a fixed one when rendered.
        const bool live = &fixture.clock == &systemClock();
        // The upper bound is excluded, so a live seed lies between 1 and 999,999.
        const std::int64_t seed = live ? std::int64_t(QRandomGenerator::global()->bounded(1, 1'000'000)) : 31;
        auto* title = &host;
        const M3Shown shown = m3Show(host, fixture, Match3Game(spec, seed), [title](Match3BoardParams& params) {
            // Puts back the intro and an idle hint after 6 seconds, both of which m3Show() turns
            // off or delays for the pictures.
            params.intro = true;
            params.hintDelay = milliseconds(6000);
            params.onSettled = [title](const Match3Step&) {
                // The board is looked up when a step settles, because these parameters are filled
                // in before it exists.
                if (auto* board = title->findChild<Match3Board*>()) title->window()->setWindowTitle(board->accessibleName());
            };
        });
        // Sets the first title; later ones come from onSettled as moves are played.
        host.window()->setWindowTitle(shown.board->accessibleName());
    }, {}});
}

} // namespace kavo::tools
