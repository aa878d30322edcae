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
    spec.layout = std::vector<std::string>{".........", ".jj...jj.", ".j1...1j.", "....#....", "...2J2...",
                                           "....#....", ".j1...1j.", ".jj...jj.", "........."};
    spec.goals = {Match3Goal::jelly(), Match3Goal::ice()};
    spec.stars = std::vector<std::int64_t>{4000, 8000};
    return spec;
}

// Keeps the shown game as long as the host that shows it.
class M3GameHolder final : public QObject {
public:
    M3GameHolder(Match3Game game, QObject* parent) : QObject(parent), game(std::move(game)) {}
    Match3Game game;
};

bool m3HasSpecials(const Match3Game& game, int count)
{
    return std::count_if(game.tiles().begin(), game.tiles().end(), [](int t) { return t > 7; }) >= count;
}

// The first valid move whose step passes the test, playing the engine's hint between tries.
std::optional<Match3Move> m3FindMove(Match3Game& game, const std::function<bool(const Match3Game&, const Match3Step&)>& wanted,
                                     int tries = 60)
{
    for (int i = 0; i < tries && game.status() == Match3Status::playing; ++i) {
        for (const Match3Move& move : game.validMoves()) {
            Match3Game probe = game.copy();
            if (wanted(game, probe.move(move[0], move[1]))) return move;
        }
        const auto hint = game.hint();
        if (!hint) break;
        (void)game.move((*hint)[0], (*hint)[1]);
    }
    return std::nullopt;
}

bool m3Fires(const Match3Step& step, int kind)
{
    for (const Match3Wave& wave : step.waves)
        for (const Match3Activation& act : wave.activations)
            if (act.tile / 8 == kind && !wave.combo) return true;
    return false;
}

// Segment milliseconds of the replay up to a wave's clear segment (and into it), on the board clock: the
// first frame admits the ticker, and each boundary loses about half a frame.
double m3ClockAt(const Match3Game& before, const Match3Step& step, int wave, double intoClear)
{
    M3Anim scratch;
    scratch.reset(before);
    scratch.geo = M3Geo{QPointF(0, 0), 40, before.rows(), before.cols()};
    double segment = M3SwapSeg::kAccepted;
    int boundaries = 1;
    for (int i = 0; i < wave && i < int(step.waves.size()); ++i) {
        auto shared = std::make_shared<const Match3Wave>(step.waves[std::size_t(i)]);
        M3ClearSeg clear(shared, before.cols(), before.rows(), {}, {}, {});
        clear.plan(scratch);
        M3FallSeg fall(shared, before.cols());
        fall.begin(scratch);
        segment += clear.duration + fall.duration;
        boundaries += 3;
    }
    return 16 + (segment + intoClear) / M3Anim::kSpeed + boundaries * 8;
}

struct M3Shown {
    Match3Board* board = nullptr;
    Match3Game* game = nullptr;
};

M3Shown m3Show(QWidget& host, GameScreenFixture& fixture, Match3Game game, const std::function<void(Match3BoardParams&)>& tweak = {})
{
    auto* holder = new M3GameHolder(std::move(game), &host);
    auto* controller = new Match3BoardController;
    Match3BoardParams params;
    params.game = &holder->game;
    params.controller = controller;
    params.intro = false;
    params.hintDelay = milliseconds(86'400'000);
    if (tweak) tweak(params);
    auto* layout = new QVBoxLayout(&host);
    layout->setContentsMargins(12, 12, 12, 12);
    auto* board = new Match3Board(fixture.feedback, params, &host);
    QObject::connect(board, &QObject::destroyed, [controller] { delete controller; });
    layout->addWidget(board);
    layout->activate();
    board->show();
    board->setFocus();
    return {board, &holder->game};
}

void m3TapCell(Match3Board& board, int cell)
{
    const QPointF at = board.model().geo->cellCenter(cell);
    QMouseEvent press(QEvent::MouseButtonPress, at, board.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, board.mapToGlobal(at), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&board, &press);
    QCoreApplication::sendEvent(&board, &release);
}

Match3Game m3Played(std::int64_t seed, int specials)
{
    Match3Game game(m3ScreenLevel(), seed);
    for (int i = 0; i < 40 && !m3HasSpecials(game, specials) && game.status() == Match3Status::playing; ++i) {
        const auto hint = game.hint();
        if (!hint) break;
        (void)game.move((*hint)[0], (*hint)[1]);
    }
    return game;
}

// A move found on the seeded level, shown on the board and played at once; the capture moment comes
// from where in the replay the wanted thing happens.
GameScreen m3MoveScreen(std::int64_t seed, const std::function<bool(const Match3Game&, const Match3Step&)>& wanted,
                        const std::function<double(const Match3Game&, const Match3Step&)>& moment)
{
    Match3Game game(m3ScreenLevel(), seed);
    const auto move = m3FindMove(game, wanted);
    double at = 600;
    if (move) {
        Match3Game probe = game.copy();
        at = moment(game, probe.move((*move)[0], (*move)[1]));
    }
    return {QSize(460, 460),
            [game = std::make_shared<Match3Game>(game), move](QWidget& host, GameScreenFixture& fixture) {
                const M3Shown shown = m3Show(host, fixture, game->copy());
                if (move) shown.board->trySwap((*move)[0], (*move)[1]);
            },
            milliseconds(std::int64_t(at))};
}

// Every tile value at three sizes beside the ice and jelly covers.
class M3GemSheet final : public QWidget {
public:
    explicit M3GemSheet(QWidget* parent) : QWidget(parent)
    {
        auto* grid = new QGridLayout(this);
        grid->setContentsMargins(16, 16, 16, 16);
        grid->setHorizontalSpacing(6);
        grid->setVerticalSpacing(6);
        const std::vector<int> tiles{0, 1, 2, 3, 4, 5, 8, 9, 10, 11, 12, 13, 16, 17, 18, 19, 20, 21, 24, 25, 26, 27, 28, 29, 32};
        int row = 0;
        for (const int size : {24, 48, 96}) {
            const int perRow = size == 96 ? 9 : 25;
            for (std::size_t i = 0; i < tiles.size(); ++i) {
                auto* icon = new M3GemIcon(art_, tiles[i], size, 0, this);
                grid->addWidget(icon, row + int(i) / perRow, int(i) % perRow, Qt::AlignCenter);
            }
            row += (int(tiles.size()) + perRow - 1) / perRow;
        }
        auto* covers = new QWidget(this);
        covers->setFixedHeight(80);
        grid->addWidget(covers, row, 0, 1, 25);
        covers_ = covers;
        covers->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != covers_ || event->type() != QEvent::Paint) return false;
        QPainter p(covers_);
        for (int layers = 1; layers <= 4; ++layers) paintM3Ice(p, QRectF(8 + (layers - 1) * 84, 4, 72, 72), layers);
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
    GameScreens::add(QStringLiteral("match3-gems"), {QSize(1120, 760), [](QWidget& host, GameScreenFixture&) {
        auto* layout = new QVBoxLayout(&host);
        layout->addWidget(new M3GemSheet(&host));
        auto* icons = new QWidget(&host);
        auto* row = new QHBoxLayout(icons);
        row->addWidget(new M3TileIcon(true, 48, icons));
        row->addWidget(new M3TileIcon(false, 48, icons));
        row->addStretch();
        layout->addWidget(icons);
    }, milliseconds(50)});

    GameScreens::add(QStringLiteral("match3-board-rest"), {QSize(460, 460), [](QWidget& host, GameScreenFixture& fixture) {
        (void)m3Show(host, fixture, m3Played(3, 3));
    }, milliseconds(420)});

    GameScreens::add(QStringLiteral("match3-board-selected"), {QSize(460, 460), [](QWidget& host, GameScreenFixture& fixture) {
        const M3Shown shown = m3Show(host, fixture, m3Played(3, 1));
        m3TapCell(*shown.board, 40);
    }, milliseconds(190)});

    GameScreens::add(QStringLiteral("match3-board-hint"), {QSize(460, 460), [](QWidget& host, GameScreenFixture& fixture) {
        const M3Shown shown = m3Show(host, fixture, Match3Game(m3ScreenLevel(), 5));
        shown.board->params().controller->showHint();
    }, milliseconds(240)});

    GameScreens::add(QStringLiteral("match3-board-guide"), {QSize(460, 460), [](QWidget& host, GameScreenFixture& fixture) {
        Match3Game game(m3ScreenLevel(), 7);
        const auto hint = game.hint();
        (void)m3Show(host, fixture, std::move(game), [hint](Match3BoardParams& params) {
            if (hint) params.guideSwap = M3CellPair{(*hint)[0], (*hint)[1]};
        });
    }, milliseconds(560)});

    GameScreens::add(QStringLiteral("match3-swap-refused-mid"), {QSize(460, 460), [](QWidget& host, GameScreenFixture& fixture) {
        const M3Shown shown = m3Show(host, fixture, Match3Game(m3ScreenLevel(), 9));
        const Match3Game& game = *shown.game;
        for (int a = 0; a < game.size(); ++a) {
            const int b = a + 1;
            if (b % game.cols() == 0 || !game.hasPiece(a) || !game.hasPiece(b) || game.swapKind(a, b)) continue;
            shown.board->trySwap(a, b);
            break;
        }
    }, milliseconds(16 + 117)});

    GameScreens::add(QStringLiteral("match3-clear-line-mid"),
                     m3MoveScreen(11, [](const Match3Game&, const Match3Step& s) { return m3Fires(s, 1) || m3Fires(s, 2); },
                                  [](const Match3Game& g, const Match3Step& s) {
                                      for (const Match3Wave& w : s.waves)
                                          for (const Match3Activation& a : w.activations)
                                              if (a.tile / 8 == 1 || a.tile / 8 == 2) return m3ClockAt(g, s, w.index, 0) + 150 + 0.0;
                                      return 600.0;
                                  }));

    GameScreens::add(QStringLiteral("match3-clear-bomb-mid"),
                     m3MoveScreen(13, [](const Match3Game&, const Match3Step& s) { return m3Fires(s, 3); },
                                  [](const Match3Game& g, const Match3Step& s) {
                                      for (const Match3Wave& w : s.waves)
                                          for (const Match3Activation& a : w.activations)
                                              if (a.tile / 8 == 3) return m3ClockAt(g, s, w.index, 0) + 150 + 0.0;
                                      return 600.0;
                                  }));

    GameScreens::add(QStringLiteral("match3-combo-rainbow-mid"),
                     m3MoveScreen(17,
                                  [](const Match3Game&, const Match3Step& s) {
                                      return !s.waves.empty() && s.waves[0].combo && s.waves[0].combo->kind != Match3ComboKind::lineLine &&
                                             s.waves[0].combo->kind != Match3ComboKind::lineBomb &&
                                             s.waves[0].combo->kind != Match3ComboKind::bombBomb;
                                  },
                                  [](const Match3Game& g, const Match3Step& s) { return m3ClockAt(g, s, 0, 260); }));

    GameScreens::add(QStringLiteral("match3-fall-mid"),
                     m3MoveScreen(19, [](const Match3Game&, const Match3Step& s) { return !s.waves.empty() && s.waves[0].spawns.size() >= 3; },
                                  [](const Match3Game& g, const Match3Step& s) { return m3ClockAt(g, s, 1, 0) - 0.5 * 260 / 1.45 - 16; }));

    GameScreens::add(QStringLiteral("match3-reshuffle-banner"), {QSize(460, 460), [](QWidget& host, GameScreenFixture& fixture) {
        Match3Game game = m3Played(21, 2);
        std::vector<int> after = game.tiles();
        std::vector<int> plain;
        for (const int t : after)
            if (t >= 0 && t <= 7) plain.push_back(t);
        std::rotate(plain.begin(), plain.begin() + std::min<std::size_t>(7, plain.size()), plain.end());
        std::size_t k = 0;
        for (int& t : after)
            if (t >= 0 && t <= 7) t = plain[k++];
        const M3Shown shown = m3Show(host, fixture, game.copy());
        shown.board->enqueueSegment(std::make_unique<M3ReshuffleSeg>(
            game.tiles(), after, game.cols(), m3TextFor(u"en", QStringLiteral("shuffle")), shown.board->model().textStyle));
    }, milliseconds(16 + 330)});

    GameScreens::add(QStringLiteral("match3-floating-texts"),
                     m3MoveScreen(23,
                                  [](const Match3Game&, const Match3Step& s) {
                                      return s.waves.size() >= 3 && std::any_of(s.waves.begin(), s.waves.end(), [](const Match3Wave& w) {
                                                 return w.combo.has_value();
                                             });
                                  },
                                  [](const Match3Game& g, const Match3Step& s) { return m3ClockAt(g, s, 2, 200); }));

    GameScreens::add(QStringLiteral("match3-board"), {QSize(560, 620), [](QWidget& host, GameScreenFixture& fixture) {
        Match3Spec spec = m3ScreenLevel();
        if (!fixture.arguments.isEmpty()) {
            QFile file(fixture.arguments.front());
            if (!file.open(QIODevice::ReadOnly)) {
                QTextStream(stderr) << "cannot read " << fixture.arguments.front() << "\n";
            } else {
                try {
                    spec = Match3Spec::fromJson(parseJson(file.readAll()));
                } catch (const std::exception& e) {
                    QTextStream(stderr) << "not a level: " << e.what() << "\n";
                }
            }
        }
        // A fresh seed on the real clock (a window to play); a fixed one when rendered.
        const bool live = &fixture.clock == &systemClock();
        const std::int64_t seed = live ? std::int64_t(QRandomGenerator::global()->bounded(1, 1'000'000)) : 31;
        auto* title = &host;
        const M3Shown shown = m3Show(host, fixture, Match3Game(spec, seed), [title](Match3BoardParams& params) {
            params.intro = true;
            params.hintDelay = milliseconds(6000);
            params.onSettled = [title](const Match3Step&) {
                if (auto* board = title->findChild<Match3Board*>()) title->window()->setWindowTitle(board->accessibleName());
            };
        });
        host.window()->setWindowTitle(shown.board->accessibleName());
    }, {}});
}

} // namespace kavo::tools
