// The match-3 board view.
#include "games/match3/match3_board.h"

#include "games/match3/match3_board_painter.h"
#include "games/match3/match3_clear_planner.h"
#include "games/match3/match3_game.h"
#include "games/match3/match3_segments.h"
#include "games/match3/match3_sfx.h"
#include "games/match3/match3_strings.h"
#include "games/match3/match3_tiles.h"
#include "games/shell/game_feedback.h"
#include "games/shell/game_texts.h"
#include "verad/verad_animation_driver.h"
#include "verad/verad_motion.h"
#include "verad/verad_tokens.h"

#include <QAbstractAnimation>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kavo::match3 {

namespace {

// An endless animation under the design system's driver: one call per frame with the elapsed time.
class M3FrameTicker final : public QAbstractAnimation {
public:
    // The callback is stored as a plain std::function; the board passes a lambda holding its own
    // pointer, so this object must not tick once the board is going away.
    M3FrameTicker(std::function<void(int)> frame, QObject* parent) : QAbstractAnimation(parent), frame_(std::move(frame)) {}
    // QAbstractAnimation reads -1 as an undefined duration, so the animation runs on until stop()
    // is called.
    [[nodiscard]] int duration() const override { return -1; }

protected:
    void updateCurrentTime(int currentTime) override { frame_(currentTime); }

private:
    std::function<void(int)> frame_;
};

} // namespace

// Both numbers are index + 1, but capped differently: index 1 gives "×2" with chain_2, index 4
// gives "×5" with chain_5, and index 5 or more keeps "×5" while the words move on to chain_6.
QString m3ChainText(QStringView language, int index)
{
    if (index <= 0) return {};
    return QStringLiteral("×%1  ").arg(std::min(index + 1, 5)) +
           m3TextFor(language, QStringLiteral("chain_%1").arg(std::min(index + 1, 6)));
}

// Does nothing while no board is attached, which is also the state after the attached board's
// destructor has run.
void Match3BoardController::showHint()
{
    if (board_ != nullptr) board_->showHint();
}

Match3Board::Match3Board(GameFeedback& feedback, Match3BoardParams params, QWidget* parent)
    : QWidget(parent), feedback_(feedback), params_(std::move(params)), raster_(feedback.clock()), hintTimer_(feedback.clock())
{
    setObjectName(QStringLiteral("match3-board"));
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The ticker has to exist before adoptGame() below, because adoptGame() calls wake(), which
    // reads the ticker's state.
    ticker_ = new M3FrameTicker([this](int elapsed) { onFrame(elapsed); }, this);
    // Each model tick ends by calling its listeners, so one tick asks for one repaint.
    model_.listen([this] { update(); });
    connect(&raster_, &BoardRaster::changed, this, qOverload<>(&QWidget::update));
    attach(params_.controller);
    applyLook();
    adoptGame();
}

Match3Board::~Match3Board()
{
    // The pointer is cleared only if it still names this board; a newer board may have attached
    // itself to the same controller in the meantime.
    if (params_.controller != nullptr && params_.controller->board_ == this) params_.controller->board_ = nullptr;
    hintTimer_.stop();
    // The ticker is a QObject child and is deleted only after this class's members are gone, so it
    // is stopped here to keep a frame from reaching them.
    ticker_->stop();
    raster_.dispose();
}

// The last board to attach wins: a controller holds a single board pointer and the earlier one is
// overwritten.
void Match3Board::attach(Match3BoardController* controller)
{
    if (controller != nullptr) controller->board_ = this;
}

// The controllers are compared before params_ is replaced, since the old controller is needed to
// detach from. After that the game pointer decides: a different game object goes through
// adoptGame(), while the same one only takes over the guide and leaves a running replay alone.
void Match3Board::setParams(Match3BoardParams params)
{
    if (params.controller != params_.controller) {
        if (params_.controller != nullptr && params_.controller->board_ == this) params_.controller->board_ = nullptr;
        attach(params.controller);
    }
    params_ = std::move(params);
    applyLook();
    if (params_.game != shownGame_) {
        adoptGame();
        return;
    }
    model_.guideSwap = params_.guideSwap;
    model_.guideCells = params_.guideCells;
    // The guide hand moves with the board clock, so an idle board needs its frames started again.
    if (model_.guideSwap) wake();
    refreshNames();
}

// Order matters here. The reset empties the segment queue, so the intro is queued after it, and
// the layout follows because the new game may have other row and column counts.
void Match3Board::adoptGame()
{
    shownGame_ = params_.game;
    model_.guideSwap = params_.guideSwap;
    model_.guideCells = params_.guideCells;
    if (shownGame_ == nullptr) return;
    const Match3Game& game = *shownGame_;
    model_.reset(game);
    // The cursor is rebuilt for the new board size, starting from the cell it was on.
    cursor_ = BoardKeyCursor(game.cols(), game.rows(), cursor_.cell());
    if (params_.intro) model_.queue.push_back(std::make_unique<M3IntroSeg>(game.rows(), game.cols()));
    layOut();
    wake();
    armHint();
    refreshNames();
}

// Speed is segment time per clock time, so the higher reduced-motion value makes the replay
// shorter: a 348 ms segment takes 240 ms at 1.45 and 145 ms at 2.4.
void Match3Board::applyLook()
{
    model_.speed = VeradMotion::reduceMotion(this) ? M3Anim::kReducedSpeed : M3Anim::kSpeed;
    // Only the font family is carried over to the model; size and weight stay at the QFont
    // defaults.
    QFont family;
    family.setFamilies(font().families().isEmpty() ? QStringList{font().family()} : font().families());
    model_.textStyle = family;
}

// Keeps cells square in integer arithmetic: 9 rows by 8 columns at width 360 give 405. Without a
// game or columns the answer is a square, which also avoids dividing by zero.
int Match3Board::heightForWidth(int width) const
{
    if (shownGame_ == nullptr || shownGame_->cols() == 0) return width;
    return shownGame_->rows() * width / shownGame_->cols();
}

void Match3Board::layOut()
{
    if (shownGame_ == nullptr) return;
    const int rows = shownGame_->rows();
    const int cols = std::max(shownGame_->cols(), 1);
    const double w = width();
    const double h = height();
    // The extra 0.3 leaves at least 0.15 of a cell free on each side. With 8 by 8 cells in 498 by
    // 498 pixels the cell is 60 and the board starts at 9, 9.
    const double cell = std::min(w / (cols + 0.3), h / (rows + 0.3));
    // A view without area keeps the previous geometry, or none if there was none yet.
    if (!(cell > 0)) return;
    model_.geo = M3Geo{QPointF((w - cols * cell) / 2, (h - rows * cell) / 2), cell, rows, cols};
}

void Match3Board::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOut();
}

void Match3Board::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        applyLook();
}

bool Match3Board::ticking() const { return ticker_->state() == QAbstractAnimation::Running; }

// Whatever sets the model moving has to come through here, because onFrame() stops the ticker as
// soon as the board is at rest. Calling it while the ticker runs changes nothing.
void Match3Board::wake()
{
    if (ticking()) return;
    // A started animation counts its elapsed time from zero again, so the last reading must go
    // back to zero too, or the first frames would yield no progress.
    lastElapsed_ = 0;
    ticker_->start();
    if (auto* driver = VeradClockAnimationDriver::current()) driver->wake();
}

void Match3Board::stopTicker() { ticker_->stop(); }

// Turns the ticker's elapsed time into the board clock, runs the model, then plays the cues it
// raised. timeMs_ only ever adds deltas, so it carries on across ticker restarts and stored times
// such as hintSince stay comparable.
void Match3Board::onFrame(double elapsedMs)
{
    // After a stall of 500 ms the board moves on by 100 ms and the rest is dropped, since
    // lastElapsed_ takes the full reading. Animations slow down rather than jump.
    const double delta = std::clamp(elapsedMs - lastElapsed_, 0.0, kMaxFrameMs);
    lastElapsed_ = elapsedMs;
    timeMs_ += delta;
    model_.tick(timeMs_);
    // The cues are taken out of the model before any is played, so each is heard once.
    auto cues = std::move(model_.sfxQueue);
    model_.sfxQueue.clear();
    for (const auto& [cue, volume] : cues) m3Play(feedback_, cue, std::nullopt, volume);
    // With no segment left and nothing pulsing, frames would only redraw the same picture.
    if (!model_.busy() && !model_.idleAnimated()) stopTicker();
}

// Input is refused, not stored, while a replay runs: the engine is already at the end of the move,
// while the model still shows tiles from before it.
bool Match3Board::canPlay() const
{
    return params_.interactive && !model_.busy() && shownGame_ != nullptr && shownGame_->status() == Match3Status::playing;
}

std::optional<int> Match3Board::cellAt(QPointF point) const
{
    if (!model_.geo) return std::nullopt;
    const M3Geo& g = *model_.geo;
    // Floor is needed instead of a plain cast: a point 0.4 cells left of the board gives -1 and is
    // rejected, where truncation would give column 0.
    const int col = int(std::floor((point.x() - g.origin.x()) / g.cell));
    const int row = int(std::floor((point.y() - g.origin.y()) / g.cell));
    if (row < 0 || row >= g.rows || col < 0 || col >= g.cols) return std::nullopt;
    const int i = row * g.cols + col;
    // Cells are numbered row by row, and a mask value other than 1 marks a hole that cannot be
    // hit.
    if (std::size_t(i) >= model_.mask.size() || model_.mask[std::size_t(i)] != 1) return std::nullopt;
    return i;
}

void Match3Board::onTap(QPointF point)
{
    const auto c = cellAt(point);
    if (!c || !canPlay()) return;
    tapCell(*c);
}

// Works as a small state machine on model_.selected: the first tap picks a piece, a tap on the
// same cell drops it, a tap on a neighbour tries the swap, and a tap on another piece moves the
// selection there. A distant cell without a piece leaves the selection as it was. Callers check
// canPlay() first, which guarantees a game.
void Match3Board::tapCell(int c)
{
    Match3Game& game = *shownGame_;
    if (!model_.selected) {
        if (game.hasPiece(c)) {
            model_.selected = c;
            m3Play(feedback_, M3Sfx::select, std::nullopt, 0.6);
            clearHint();
            wake();
        } else if (std::size_t(c) < game.ice().size() && game.ice()[std::size_t(c)] > 0 && params_.onIllegal) {
            params_.onIllegal(QStringLiteral("illegal_ice"));
        }
        return;
    }
    // A copy, because attempt() may reset model_.selected while the index is still in use.
    const int s = *model_.selected;
    if (c == s) {
        model_.selected.reset();
        update();
        return;
    }
    if (game.adjacent(s, c)) {
        attempt(s, c);
        // attempt() returns before clearing the selection when the guide refuses the pair, so it
        // is cleared here for every outcome.
        model_.selected.reset();
        update();
        return;
    }
    if (game.hasPiece(c)) {
        model_.selected = c;
        m3Play(feedback_, M3Sfx::select, std::nullopt, 0.6);
    }
    wake();
}

// Turns a drag into one swap towards the neighbour on the dominant axis. The distance is measured
// from the centre of the pressed cell, not from the press point, so pressing near an edge shortens
// the way; with 60-pixel cells the swap fires 22.8 pixels from the centre.
void Match3Board::onPanUpdate(QPointF point)
{
    if (!panFrom_ || panUsed_ || !model_.geo || !canPlay()) return;
    const M3Geo& g = *model_.geo;
    const QPointF d = point - g.cellCenter(*panFrom_);
    if (std::hypot(d.x(), d.y()) < kDragThreshold * g.cell) return;
    const int row = *panFrom_ / g.cols;
    const int col = *panFrom_ % g.cols;
    std::optional<int> target;
    // An exact diagonal counts as vertical, because the horizontal branch needs a strictly larger
    // distance.
    if (std::abs(d.x()) > std::abs(d.y())) {
        const int c = d.x() > 0 ? col + 1 : col - 1;
        if (c >= 0 && c < g.cols) target = row * g.cols + c;
    } else {
        const int r = d.y() > 0 ? row + 1 : row - 1;
        if (r >= 0 && r < g.rows) target = r * g.cols + col;
    }
    // The drag is spent even when it points off the board, so one press leads to at most one
    // attempt.
    panUsed_ = true;
    if (target) attempt(*panFrom_, *target);
}

// The common path for taps, drags, keys and trySwap(). It returns true only if the engine made the
// move; a refusal leaves the engine untouched and differs only in what the player sees and hears.
bool Match3Board::attempt(int a, int b)
{
    if (!canPlay()) return false;
    Match3Game& game = *shownGame_;
    // While a guide is set only its own pair passes, in either order. Any other swap gets the cue
    // but no onIllegal call, and the selection stays.
    if (params_.guideSwap) {
        const auto [g1, g2] = *params_.guideSwap;
        if (!((a == g1 && b == g2) || (a == g2 && b == g1))) {
            m3Play(feedback_, M3Sfx::illegal, std::nullopt, 0.6);
            return false;
        }
    }
    model_.selected.reset();
    clearHint();
    if (const auto kind = game.swapKind(a, b)) {
        m3Play(feedback_, M3Sfx::swap);
        // The engine plays the whole move here at once, cascades included. onStep hears the
        // finished result before its replay is queued, while onWave and onSettled follow in step
        // with the animation.
        const Match3Step step = game.move(a, b);
        if (params_.onStep) params_.onStep(step);
        enqueue(step);
        return true;
    }
    const auto& mask = game.mask();
    // Both indices are checked against the mask before the ice lookup below uses them. Holes and
    // cells that are not neighbours are refused silently.
    const bool cells = std::size_t(std::max(a, b)) < mask.size() && a >= 0 && b >= 0 && mask[std::size_t(a)] == 1 &&
                       mask[std::size_t(b)] == 1;
    if (!game.adjacent(a, b) || !cells) return false;
    const auto& ice = game.ice();
    const bool iced = ice[std::size_t(a)] > 0 || ice[std::size_t(b)] > 0;
    // Ice takes precedence: if either cell is iced, that is the reason reported, whether or not
    // the swap would have matched.
    const QString reason = iced ? QStringLiteral("illegal_ice") : QStringLiteral("illegal_nomatch");
    // The refused swap is animated only when there are two pieces to show; otherwise the cue and
    // the callback stand alone.
    if (game.hasPiece(a) && game.hasPiece(b)) {
        model_.queue.push_back(std::make_unique<M3SwapSeg>(a, b, false, false));
        wake();
    }
    m3Play(feedback_, M3Sfx::illegal, std::nullopt, 0.7);
    if (params_.onIllegal) params_.onIllegal(reason);
    return false;
}

// Lays the finished step out as segments in playing order: the swap, then clear, fall and landing
// cue for each wave, then a reshuffle if there was one, and last the settling call. Nothing is
// shown yet; the model works through the queue tick by tick.
void Match3Board::enqueue(const Match3Step& made)
{
    // The segments run long after the caller's step is gone, so they share one heap copy of it.
    const auto step = std::make_shared<const Match3Step>(made);
    const QString language = gameLanguageOf(this);
    const int cols = shownGame_->cols();
    const int rows = shownGame_->rows();
    model_.queue.push_back(std::make_unique<M3SwapSeg>(step->from, step->to, true, step->kind == Match3SwapKind::combo));
    for (const Match3Wave& wave : step->waves) {
        std::optional<QString> chain;
        if (wave.index > 0) chain = m3ChainText(language, wave.index);
        std::optional<QString> combo;
        if (wave.combo) {
            const bool super = wave.combo->kind == Match3ComboKind::rainbowRainbow || wave.combo->kind == Match3ComboKind::rainbowBomb;
            combo = m3TextFor(language, super ? QStringLiteral("combo_super") : QStringLiteral("combo"));
        }
        // This shared_ptr form points at the wave but owns the whole step, so the wave stays valid
        // for as long as a segment holds it, without being copied.
        const std::shared_ptr<const Match3Wave> shared(step, &wave);
        model_.queue.push_back(std::make_unique<M3ClearSeg>(shared, cols, rows, chain, combo, [this](const Match3Wave& w) {
            // The callback is looked up when the wave plays, so one replaced through setParams()
            // during the replay takes effect.
            if (params_.onWave) params_.onWave(w);
        }));
        model_.queue.push_back(std::make_unique<M3FallSeg>(shared, cols));
        // Worked out now and captured by value; a wave in which nothing fell or spawned lands
        // without a sound.
        const bool moved = !wave.falls.empty() || !wave.spawns.empty();
        model_.queue.push_back(std::make_unique<M3CallSeg>([this, moved] {
            if (moved) m3Play(feedback_, M3Sfx::land, std::nullopt, 0.35);
        }));
    }
    if (step->shuffleBefore && step->shuffleAfter) {
        model_.queue.push_back(std::make_unique<M3CallSeg>([this] { m3Play(feedback_, M3Sfx::shuffle); }));
        model_.queue.push_back(std::make_unique<M3ReshuffleSeg>(*step->shuffleBefore, *step->shuffleAfter, cols,
                                                                m3TextFor(language, QStringLiteral("shuffle")), model_.textStyle));
    }
    Match3Game* game = shownGame_;
    model_.queue.push_back(std::make_unique<M3CallSeg>([this, step, game] {
        // Guards against a game switched during the replay: state of the old game must not be
        // written over the new one.
        if (game != shownGame_) return;
        // Brings the shown state level with the engine at the end of the replay, whatever the
        // segments left in the model.
        model_.tiles = game->tiles();
        model_.jelly = game->jelly();
        model_.ice = game->ice();
        refreshNames();
        // The screen may reset the board from inside this call. M3Anim::tick() has already moved
        // the running segment out of the model, so the lambda outlives such a reset.
        if (params_.onSettled) params_.onSettled(*step);
        armHint();
    }));
    wake();
}

void Match3Board::enqueueSegment(std::unique_ptr<M3Seg> segment)
{
    model_.queue.push_back(std::move(segment));
    wake();
}

// Restarts the delay from zero, so the hint appears only after an unbroken pause. With a guide set
// the timer stays stopped.
void Match3Board::armHint()
{
    hintTimer_.stop();
    if (params_.guideSwap) return;
    hintTimer_.start(params_.hintDelay, [this] { showHint(); });
}

// Reached from the timer, the H key and the controller. If play is not possible at that moment,
// for instance during a replay, the delay is armed again; if it is, the hint is shown when the
// engine has one.
void Match3Board::showHint()
{
    if (!model_.busy() && params_.interactive && shownGame_ != nullptr && shownGame_->status() == Match3Status::playing) {
        if (const auto hint = shownGame_->hint()) {
            model_.hint = M3CellPair{(*hint)[0], (*hint)[1]};
            // Stored in board time, the same clock the painter reads, so the sway starts at its
            // rest position.
            model_.hintSince = timeMs_;
            wake();
        }
        return;
    }
    armHint();
}

void Match3Board::clearHint()
{
    model_.hint.reset();
    armHint();
}

// Describes the cell as the model shows it, which during a replay can lag behind the engine. Words
// come in a fixed order: gem, special kind, ice, jelly.
QString Match3Board::cellName(int cell) const
{
    const QString language = gameLanguageOf(this);
    if (shownGame_ == nullptr || cell < 0 || std::size_t(cell) >= model_.tiles.size()) return {};
    if (model_.mask[std::size_t(cell)] != 1) return m3TextFor(language, QStringLiteral("cell_empty"));
    QStringList words;
    const int tile = model_.tiles[std::size_t(cell)];
    // Tested before the split below, which would otherwise read it as an ordinary gem and kind.
    if (tile == kRainbowTile) words << m3TextFor(language, QStringLiteral("gem_rainbow"));
    else if (tile >= 0) {
        // A tile packs two values: tile % 8 is the gem and tile / 8 its kind. Tile 10 is gem 2 of
        // kind 1, and tiles 0 to 7 are plain gems of kind 0.
        words << m3TextFor(language, QStringLiteral("gem_%1").arg(tile % 8));
        const int kind = tile / 8;
        if (kind == kRowLine || kind == kColumnLine) words << m3TextFor(language, QStringLiteral("gem_line"));
        else if (kind == kBomb) words << m3TextFor(language, QStringLiteral("gem_bomb"));
    } else {
        words << m3TextFor(language, QStringLiteral("cell_empty"));
    }
    if (std::size_t(cell) < model_.ice.size() && model_.ice[std::size_t(cell)] > 0) words << m3TextFor(language, QStringLiteral("cell_ice"));
    if (std::size_t(cell) < model_.jelly.size() && model_.jelly[std::size_t(cell)] > 0)
        words << m3TextFor(language, QStringLiteral("cell_jelly"));
    return words.join(QLatin1Char(' '));
}

// The name carries the moves and score, the description the cell under the keyboard cursor, so
// this has to run after anything that changes either.
void Match3Board::refreshNames()
{
    if (shownGame_ == nullptr) return;
    setAccessibleName(m3Text(this, QStringLiteral("board_semantics"),
                             {{QStringLiteral("moves"), shownGame_->movesLeft()}, {QStringLiteral("score"), shownGame_->score()}}));
    setAccessibleDescription(cellName(cursorIndex()));
}

// Gives -1 without a game, so code that uses the result as an index has to check shownGame_ first.
int Match3Board::cursorIndex() const
{
    const QPoint c = cursor_.cell();
    return shownGame_ == nullptr ? -1 : c.y() * shownGame_->cols() + c.x();
}

void Match3Board::moveCursor(QKeyEvent& event)
{
    const QPoint start = cursor_.cell();
    // Holes are skipped: keep going the same way until a cell, or stay where the cursor was.
    while (cursor_.handle(event) == BoardKeyCursor::Key::moved) {
        const int i = cursorIndex();
        if (model_.mask[std::size_t(i)] == 1) return;
    }
    cursor_.setCell(start);
}

void Match3Board::keyPressEvent(QKeyEvent* event)
{
    if (shownGame_ == nullptr) return QWidget::keyPressEvent(event);
    const int key = event->key();
    const bool arrow = key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
    // Handled ahead of the cursor's own keys and only without modifiers, so combinations with H
    // stay free for others.
    if (key == Qt::Key_H && event->modifiers() == Qt::NoModifier) {
        showHint();
        return;
    }
    // Keys the board does not use go to the base class, which lets them travel on to the parent
    // widget.
    if (!BoardKeyCursor::takes(*event)) return QWidget::keyPressEvent(event);
    showCursor_ = true;
    // Shift with an arrow swaps the cell under the cursor with its neighbour that way; the cursor
    // itself stays put.
    if (arrow && (event->modifiers() & Qt::ShiftModifier)) {
        const QPoint c = cursor_.cell();
        const QPoint to = c + QPoint(key == Qt::Key_Right ? 1 : key == Qt::Key_Left ? -1 : 0,
                                     key == Qt::Key_Down ? 1 : key == Qt::Key_Up ? -1 : 0);
        // The bounds are checked on the coordinates, not the index: with 8 columns, a step right
        // from column 7 of row 2 would give 2 * 8 + 8 = 24, the first cell of row 3.
        if (to.x() >= 0 && to.x() < shownGame_->cols() && to.y() >= 0 && to.y() < shownGame_->rows() && canPlay()) {
            model_.selected.reset();
            attempt(cursorIndex(), to.y() * shownGame_->cols() + to.x());
        }
        update();
        return;
    }
    if (arrow) {
        moveCursor(*event);
    } else if (key == Qt::Key_Escape) {
        // Escape is used up only when there is a selection to drop; otherwise it is passed on, so
        // the surrounding screen can act on it.
        if (model_.selected) model_.selected.reset();
        else return QWidget::keyPressEvent(event);
    } else if (canPlay() && model_.mask[std::size_t(cursorIndex())] == 1) {
        tapCell(cursorIndex());
    }
    refreshNames();
    update();
}

// Moves a cursor that sits on a hole to the first real cell in row order; with 8 columns, index 19
// becomes column 3, row 2. The ring is not switched on here, only by a key press.
void Match3Board::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    if (shownGame_ != nullptr && model_.mask[std::size_t(cursorIndex())] != 1) {
        for (std::size_t i = 0; i < model_.mask.size(); ++i)
            if (model_.mask[i] == 1) {
                cursor_.setCell(QPoint(int(i) % shownGame_->cols(), int(i) / shownGame_->cols()));
                break;
            }
    }
    refreshNames();
    update();
}

void Match3Board::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    showCursor_ = false;
    update();
}

// Starts a possible tap or drag. A press outside the cells leaves panFrom_ empty, and
// onPanUpdate() then ignores the whole drag.
void Match3Board::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    showCursor_ = false;
    pressPoint_ = event->position();
    dragging_ = false;
    panFrom_ = cellAt(event->position());
    panUsed_ = false;
}

void Match3Board::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton)) return;
    const QPointF moved = event->position() - pressPoint_;
    // Small jitters still count as a tap. Once the platform's drag distance is passed the press
    // remains a drag, even if the pointer comes back.
    if (!dragging_ && std::hypot(moved.x(), moved.y()) < QApplication::startDragDistance()) return;
    dragging_ = true;
    onPanUpdate(event->position());
}

void Match3Board::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
    // A drag never doubles as a tap, so a swap made while dragging is not followed by a selection
    // on release.
    if (!dragging_) onTap(event->position());
    dragging_ = false;
    panFrom_.reset();
    update();
}

void Match3Board::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const VeradTokens& tokens = gameTokens(this);
    // The painter lives for this one call, while the raster, gem art, glows and sprites are
    // members of the board and last from paint to paint.
    M3BoardPainter painter(model_, M3BoardStyle{tokens.isDark()}, raster_, art_, glows_, fxSprites_, p.device()->devicePixelRatioF());
    painter.paint(p);
    // Drawn after the painter has restored the canvas, so the ring stays still while the board
    // shakes. Its line is 3 pixels at a cell of 60 and never thinner than 2.
    if (showCursor_ && hasFocus() && model_.geo && shownGame_ != nullptr) {
        const QRectF cell = model_.geo->cellRect(cursorIndex());
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(QColor::fromRgba(tokens.accent), std::max(2.0, 0.05 * cell.width())));
        p.drawRoundedRect(cell.adjusted(1, 1, -1, -1), 0.2 * cell.width(), 0.2 * cell.width());
    }
}

} // namespace kavo::match3
