// The draughts board view.
#include "games/draughts/draughts_board.h"

#include "base/clock.h"
#include "games/draughts/draughts_strings.h"
#include "games/shell/board_raster.h"
#include "games/shell/game_feedback.h"
#include "games/shell/game_texts.h"
#include "verad/verad_animation.h"
#include "verad/verad_focus_ring.h"
#include "verad/verad_scope.h"
#include "verad/verad_tokens.h"

#include <QAccessible>
#include <QEasingCurve>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kavo::draughts {

// One of the two painted layers: a child of the view over its board square, painting the view's inputs.
// The still layer keeps what it painted as an image and paints it again only when its own inputs ask for
// it; a repaint of the layer above only copies that image.
class DraughtsBoardLayer final : public QWidget {
public:
    // The layer keeps a reference to the view and is also its child, so Qt deletes it with the
    // view. While the view's constructor runs, no paint event has reached the layer, so
    // paintInputs is read first when it is shown or refreshed.
    DraughtsBoardLayer(DraughtsBoardView& view, DraughtsLayer layer) : QWidget(&view), view_(view), layer_(layer)
    {
        // Presses pass through to the view, which handles taps and drags for both layers.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // Without a background of its own the top layer lets the still layer show through.
        setAttribute(Qt::WA_NoSystemBackground);
    }

    // The still layer compares the current inputs with those of its image and skips the update
    // when draughtsStillRepaints finds nothing for it. Once marked, it stays stale until the next
    // paint, so several refreshes in a row lead to one new image. The top layer updates on every
    // call.
    void refresh()
    {
        if (layer_ == DraughtsLayer::still) {
            if (!stale_ && painted_ && !draughtsStillRepaints(view_.paintInputs(layer_), last_)) return;
            stale_ = true;
        }
        update();
    }
    // The raster cache made its image again: paint anew.
    void invalidate()
    {
        // The view's inputs may be the same as before when the raster changes, so comparing them
        // in refresh() would not notice; the mark is set directly.
        stale_ = true;
        update();
    }
    // Counts new images, not paint events: copying the kept image leaves it as it is, and for the
    // top layer it stays 0.
    [[nodiscard]] int paints() const { return paints_; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter canvas(this);
        if (layer_ == DraughtsLayer::top) {
            paintDraughtsLayer(canvas, view_.paintInputs(layer_), view_.caches_);
            return;
        }
        const double ratio = devicePixelRatioF();
        // Physical pixels: a layer of 300 by 300 at a ratio of 1.5 gets an image of 450 by 450.
        const QSize pixels = (QSizeF(size()) * ratio).toSize();
        // An image made for another size or pixel ratio cannot be copied sharply, so it is made
        // again even when no refresh has marked it stale.
        if (stale_ || !painted_ || image_.size() != pixels || image_.devicePixelRatio() != ratio) {
            // Remembered together with the image, so that refresh() compares against what is
            // really on screen and not against the last request.
            last_ = view_.paintInputs(layer_);
            image_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
            image_.setDevicePixelRatio(ratio);
            // A new QImage holds undefined pixels until it is filled.
            image_.fill(Qt::transparent);
            QPainter picture(&image_);
            paintDraughtsLayer(picture, last_, view_.caches_);
            painted_ = true;
            stale_ = false;
            ++paints_;
        }
        canvas.drawImage(QPointF(0, 0), image_);
    }

private:
    DraughtsBoardView& view_;
    DraughtsLayer layer_;
    DraughtsPaintInputs last_;
    QImage image_;
    bool painted_ = false;
    bool stale_ = true;
    int paints_ = 0;
};

namespace {

bool holds(const std::vector<int>& list, int value) { return std::find(list.begin(), list.end(), value) != list.end(); }

bool landsOn(const DraughtsMove& m, int square) { return holds(m.path, square); }

// Lands on the square before its last landing, or captures on it.
bool crosses(const DraughtsMove& m, int square)
{
    // Written as i + 1 < size so that an empty path does not wrap the unsigned count. Of the path
    // {12, 21, 32} the squares 12 and 21 count, 32 does not.
    for (std::size_t i = 0; i + 1 < m.path.size(); ++i)
        if (m.path[i] == square) return true;
    return holds(m.captured, square);
}

} // namespace

QString draughtsTapRejectionName(DraughtsTapRejection rejection)
{
    // Indexed by the enum's value: the names must stand in the order in which DraughtsTapRejection
    // declares them, and a new value needs a name here.
    static constexpr const char* names[] = {"notYourTurn", "notYours", "pickPiece", "mustCapture",
                                            "mustCaptureMost", "chain", "cannotMove", "badTarget"};
    return QStringLiteral("DraughtsTapRejection.") + QString::fromLatin1(names[int(rejection)]);
}

// For these four the answer to the refused tap is which pieces can move, so reject() has them
// ringed along with the flash.
bool draughtsRejectionRingsMovable(DraughtsTapRejection r)
{
    return r == DraughtsTapRejection::mustCapture || r == DraughtsTapRejection::mustCaptureMost ||
           r == DraughtsTapRejection::chain || r == DraughtsTapRejection::cannotMove;
}

// Finds the square that tells this route from the others: first a landing before the last on which
// no other route lands, then a capture no other route makes. Routes with the paths {12, 23} and
// {14, 23} get 12 and 14. When neither exists a fallback is used, and two routes may then share a
// square. The index must be in range and the route must have at least one landing.
int draughtsBadgeSquare(const std::vector<DraughtsMove>& routes, int index)
{
    const DraughtsMove& route = routes[std::size_t(index)];
    const auto othersDo = [&](const auto& test) {
        for (int j = 0; j < int(routes.size()); ++j)
            if (j != index && test(routes[std::size_t(j)])) return true;
        return false;
    };
    for (std::size_t i = 0; i + 1 < route.path.size(); ++i) {
        const int q = route.path[i];
        if (!othersDo([q](const DraughtsMove& m) { return landsOn(m, q); })) return q;
    }
    for (const int q : route.captured)
        if (!othersDo([q](const DraughtsMove& m) { return holds(m.captured, q); })) return q;
    // A single landing has none before it, so size - 2 below would wrap; the target or the first
    // captured square stands in.
    if (route.path.size() == 1) return route.captured.empty() ? route.to() : route.captured.front();
    return route.path[route.path.size() - 2];
}

// Compares pair by pair, so the same moves in another order count as different and make setParams
// drop the player's choice.
bool draughtsSameMoves(const std::vector<DraughtsMove>& a, const std::vector<DraughtsMove>& b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (!a[i].samePath(b[i])) return false;
    return true;
}

DraughtsBoardView::DraughtsBoardView(GameFeedback* feedback, DraughtsBoardParams params, QWidget* parent)
    : QWidget(parent), feedback_(feedback), clock_(feedback != nullptr ? feedback->clock() : systemClock()),
      params_(std::move(params)), raster_(new BoardRaster(clock_, this)),
      still_(new DraughtsBoardLayer(*this, DraughtsLayer::still)), top_(new DraughtsBoardLayer(*this, DraughtsLayer::top)),
      // The clocks run whether the board is shown yet or not: a page builds its board before showing it.
      move_(new VeradAnimation(this, [this] { changed(); })), pulse_(new VeradAnimation(this, [this] { changed(); })),
      flash_(new VeradAnimation(this, [this] { changed(); })), cursor_(1, 1),
      pointer_({[this](QPointF p) { tap(p); }, [this](QPointF p) { panStart(p); }, [this](QPointF p) { panUpdate(p); },
                [this] { panEnd(); }})
{
    setObjectName(QStringLiteral("draughts-board"));
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(120, 120);
    veradWatchScopes(this);
    connect(raster_, &BoardRaster::changed, still_, [this] { still_->invalidate(); });
    // paintInputs asks isRunning() for the progress and the flash, so one more refresh is needed
    // after the end to draw the settled board.
    move_->setOnFinished([this] { changed(); });
    flash_->setOnFinished([this] { changed(); });
    // Each finished half starts the opposite one, 0 to 1 and then 1 to 0, for as long as
    // pulseRunning_ is set.
    pulse_->setOnFinished([this] {
        if (pulseRunning_) pulse_->animateTo(pulse_->value() >= 1 ? 0 : 1, std::chrono::milliseconds(kPulseMs), QEasingCurve(QEasingCurve::Linear));
    });
    // The cursor starts on the bottom left cell, where x + y is n - 1. The steps in stepCursor
    // change x + y by 0 or 2, so its parity, and with it the colour of the square, is kept.
    cursor_ = BoardKeyCursor(n(), n(), QPoint(0, n() - 1));
    attach(params_.controller);
    startAnimation();
    if (params_.controller != nullptr) {
        c().setDeferNotify(true);
        autoSelect();
        c().setDeferNotify(false);
    }
    updatePulse();
    setAccessibleName(params_.semanticLabel);
    announceCursor();
    layoutLayers();
}

// The cue timers hold this view in their callbacks and the controller holds its hooks, so both are
// released before the members go.
DraughtsBoardView::~DraughtsBoardView()
{
    cancelCues();
    detach();
    raster_->dispose();
}

int DraughtsBoardView::n() const { return DraughtsRules::of(params_.variant).size; }

// A square outside the board reads as 0, the same as an empty one, so callers need no range check.
std::uint8_t DraughtsBoardView::at(int square) const
{
    return square >= 0 && square < int(params_.board.size()) ? params_.board[std::size_t(square)] : 0;
}

// A null controller is allowed: the board is still painted, but tapSquare and panStart do nothing.
// Code that reaches c() has to check for it first.
void DraughtsBoardView::attach(DraughtsBoardController* controller)
{
    params_.controller = controller;
    bound_ = controller;
    if (controller == nullptr) return;
    controllerLink_ = connect(controller, &DraughtsBoardController::changed, this, [this] { changed(); });
    bindHooks();
}

// Works from bound_, not from params_.controller, so it releases the controller that was really
// bound; a second call finds nothing to unbind.
void DraughtsBoardView::detach()
{
    disconnect(controllerLink_);
    if (bound_) bound_->unbind(this);
    bound_.clear();
}

// The hooks are passed by position: choose a route, confirm the pending move, drop the choice.
void DraughtsBoardView::bindHooks()
{
    c().bind(this, {[this](int index) { chooseRoute(index); }, [this] { confirmPending(); }, [this] { clearChoice(); }});
}

// Takes what it must compare out of the old params before they are replaced. The order matters:
// the old controller is detached first, its pointer is carried over into the new params, and
// attach() then puts the new one in place.
void DraughtsBoardView::setParams(DraughtsBoardParams next)
{
    DraughtsBoardController* previous = params_.controller;
    const bool animated = params_.animation != nullptr;
    const int previousId = animated ? params_.animation->id : 0;
    const std::vector<DraughtsMove> previousMoves = std::move(params_.legalMoves);
    const int previousN = n();
    DraughtsBoardController* nextController = next.controller;
    if (nextController != previous) detach();
    next.controller = previous;
    params_ = std::move(next);
    if (nextController != previous) attach(nextController);
    if (n() != previousN) cursor_ = BoardKeyCursor(n(), n(), QPoint(0, n() - 1));
    // The same animation handed over again with other params goes on running; a new id, or an
    // animation appearing or going away, leads to startAnimation.
    if ((params_.animation != nullptr) != animated || (animated && params_.animation->id != previousId)) startAnimation();
    // The selection, the waypoints and the offered routes refer to the old legal moves, so they
    // are dropped when the moves change. With equal moves the player's half-made choice survives
    // the update.
    if (!draughtsSameMoves(previousMoves, params_.legalMoves) && params_.controller != nullptr) {
        c().setDeferNotify(true);
        clearChoice();
        c().setDeferNotify(false);
    }
    updatePulse();
    setAccessibleName(params_.semanticLabel);
    announceCursor();
    layoutLayers();
    changed();
}

// Can be called on every change of params: a hint that is already pulsing goes on without jumping
// back to 0.
void DraughtsBoardView::updatePulse()
{
    if (params_.hint) {
        if (pulseRunning_) return;
        pulseRunning_ = true;
        pulse_->jumpTo(0);
        pulse_->animateTo(1, std::chrono::milliseconds(kPulseMs), QEasingCurve(QEasingCurve::Linear));
        return;
    }
    if (!pulseRunning_) return;
    // Cleared before the stop, so that the finish handler cannot start another half.
    pulseRunning_ = false;
    pulse_->stop();
}

bool DraughtsBoardView::pulsing() const { return pulseRunning_; }

// Ids of cues that have already played stay in the list until this call empties it.
void DraughtsBoardView::cancelCues()
{
    for (const std::uint64_t id : cueTimers_) clock_.cancel(id);
    cueTimers_.clear();
}

void DraughtsBoardView::cue(int atMs, GameCue which, double volume)
{
    cueTimers_.push_back(clock_.schedule(std::chrono::milliseconds(atMs), [this, which, volume] {
        if (feedback_ != nullptr) feedback_->play(which, std::nullopt, volume);
    }));
}

// Cues of the former move are cancelled first, so they cannot sound over the new one. An animation
// that was taken away and comes back under the same id is not played again: current_ stays empty
// and the board is drawn settled.
void DraughtsBoardView::startAnimation()
{
    cancelCues();
    const std::shared_ptr<const DraughtsAnimation>& animation = params_.animation;
    if (!animation) {
        current_.reset();
        return;
    }
    if (animation->id == currentId_) return;
    currentId_ = animation->id;
    current_ = animation;
    const DraughtsMove& move = animation->move;
    const int size = n();
    const int total = draughtsMoveMs(move, size, animation->startHop);
    move_->jumpTo(0);
    // One linear run covers all hops; at least 1 ms, so that a move with no duration still gets a
    // run that ends.
    move_->animateTo(1, std::chrono::milliseconds(std::max(total, 1)), QEasingCurve(QEasingCurve::Linear));
    int start = 0;
    // Hops before startHop are skipped. If each hop lasted 200 ms, captures from hop 0 would sound
    // at 124 and 324 ms with volumes 0.75 and 0.83, rising by 0.08 a hop up to 1; a quiet move
    // would sound at 180 ms, just before it lands.
    for (int hop = std::max(animation->startHop, 0); hop < int(move.path.size()); ++hop) {
        const int length = draughtsHopMs(move, size, hop);
        if (move.isCapture())
            cue(int(std::lround(start + length * 0.62)), GameCue::capture,
                std::clamp(0.75 + 0.08 * (hop - animation->startHop), 0.0, 1.0));
        else
            cue(start + length - 20, GameCue::move, 1.0);
        start += length;
    }
    // By now start is the end of the last hop, so the crowning sounds 30 ms after the piece has
    // landed.
    if (move.crowns) cue(start + 30, GameCue::promote, 1.0);
}

bool DraughtsBoardView::animating() const { return current_ != nullptr && move_->isRunning(); }
bool DraughtsBoardView::flashing() const { return flash_->isRunning(); }

// Each origin appears once, in the order of the legal moves, however many moves start there.
std::vector<int> DraughtsBoardView::movable() const
{
    std::vector<int> squares;
    for (const DraughtsMove& m : params_.legalMoves)
        if (!holds(squares, m.from)) squares.push_back(m.from);
    return squares;
}

// Keeps the moves that land on all waypoints tapped so far, in whatever order they were tapped.
// With no waypoints this is every move of the piece.
std::vector<DraughtsMove> DraughtsBoardView::movesOf(int square) const
{
    std::vector<DraughtsMove> moves;
    for (const DraughtsMove& m : params_.legalMoves) {
        if (m.from != square) continue;
        if (std::all_of(waypoints_.begin(), waypoints_.end(), [&m](int w) { return landsOn(m, w); })) moves.push_back(m);
    }
    return moves;
}

// A single movable piece is selected without a tap, and without the select cue. The controller
// must not be null here.
void DraughtsBoardView::autoSelect()
{
    const std::vector<int> pieces = movable();
    if (!canMove() || pieces.size() != 1) return;
    c().set({std::optional<int>(pieces.front()), draughtsNoRoutes(), std::nullopt, true});
}

void DraughtsBoardView::clearChoice()
{
    waypoints_.clear();
    // In the first field an empty std::optional<int> removes the selection, while std::nullopt, as
    // in offerRoutes, leaves it alone. The last field drops a pending move.
    c().set({std::optional<int>(), draughtsNoRoutes(), std::nullopt, true});
    autoSelect();
    changed();
}

// Does not check the square itself: callers pass the origin of a legal move. Waypoints of the
// former piece must go, or movesOf would filter the new piece by them.
void DraughtsBoardView::select(int square)
{
    waypoints_.clear();
    c().set({std::optional<int>(square), draughtsNoRoutes(), std::nullopt, true});
    if (feedback_ != nullptr) feedback_->play(GameCue::select);
    changed();
}

// Leaves the selection in place and gives the controller its own copy of the moves, so the
// caller's vector may go.
void DraughtsBoardView::offerRoutes(const std::vector<DraughtsMove>& moves)
{
    if (feedback_ != nullptr) feedback_->play(GameCue::select);
    c().set({std::nullopt, std::make_shared<const std::vector<DraughtsMove>>(moves), std::nullopt, false});
    changed();
}

// The flash starts over on each refusal. The callback comes last, when the view's own state is
// complete.
void DraughtsBoardView::reject(int square, DraughtsTapRejection rejection)
{
    if (feedback_ != nullptr) feedback_->play(GameCue::illegal);
    flashSquare_ = square;
    flashMovable_ = draughtsRejectionRingsMovable(rejection);
    flash_->jumpTo(0);
    flash_->animateTo(1, std::chrono::milliseconds(kFlashMs), QEasingCurve(QEasingCurve::Linear));
    changed();
    if (params_.onRejected) params_.onRejected(square, rejection);
}

void DraughtsBoardView::commit(const DraughtsMove& move)
{
    // The move may be a reference to the controller's pending move, which the set() below drops,
    // so it is copied first.
    const DraughtsMove chosen = move;
    waypoints_.clear();
    c().set({std::optional<int>(), draughtsNoRoutes(), std::nullopt, true});
    changed();
    // Called after the choice is cleared, so a handler that hands over new params at once finds no
    // leftovers of this move.
    if (params_.onMove) params_.onMove(chosen);
}

// With confirmMoves on, the move is only parked as pending; it goes out through a second tap on
// its target or through confirmPending.
void DraughtsBoardView::play(const DraughtsMove& move)
{
    if (!params_.confirmMoves) {
        commit(move);
        return;
    }
    c().set({std::nullopt, draughtsNoRoutes(), move, false});
    if (feedback_ != nullptr) feedback_->play(GameCue::select);
    changed();
}

void DraughtsBoardView::confirmPending()
{
    if (c().pending()) commit(*c().pending());
}

void DraughtsBoardView::chooseRoute(int index)
{
    // A copy, since play() replaces the controller's routes while it still works with one of them.
    // An index past the end, such as key 9 with three routes, does nothing.
    const std::vector<DraughtsMove> routes = c().routes();
    if (index < 0 || index >= int(routes.size())) return;
    play(routes[std::size_t(index)]);
}

// Entry i belongs to route i, so the list must not be sorted or freed of duplicates.
std::vector<int> DraughtsBoardView::badges() const
{
    std::vector<int> squares;
    if (params_.controller == nullptr) return squares;
    const std::vector<DraughtsMove>& routes = c().routes();
    for (int i = 0; i < int(routes.size()); ++i) squares.push_back(draughtsBadgeSquare(routes, i));
    return squares;
}

// A badge wins. Otherwise the square must be crossed by just one route: if two different routes
// cross it, neither counts, and two with the same path count twice, so both cases give none. The
// shared target of the routes picks nothing either, as crosses() leaves out the last landing.
std::optional<int> DraughtsBoardView::routeAt(int square) const
{
    if (params_.controller == nullptr) return std::nullopt;
    const std::vector<DraughtsMove>& routes = c().routes();
    for (int i = 0; i < int(routes.size()); ++i)
        if (draughtsBadgeSquare(routes, i) == square) return i;
    std::optional<int> only;
    int count = 0;
    for (int i = 0; i < int(routes.size()); ++i) {
        const DraughtsMove& route = routes[std::size_t(i)];
        if (!crosses(route, square)) continue;
        bool alone = true;
        for (int j = 0; j < int(routes.size()); ++j) {
            const DraughtsMove& other = routes[std::size_t(j)];
            if (j != i && !other.samePath(route) && crosses(other, square)) alone = false;
        }
        if (!alone) continue;
        only = i;
        ++count;
    }
    return count == 1 ? only : std::nullopt;
}

// The checks run from the narrowest state to the widest: a pending move, offered routes, an own
// piece, a target with no selection, then a target or waypoint of the selected piece. Steps that
// use up the tap return, so changing their order changes what a tap means.
void DraughtsBoardView::tapSquare(int s)
{
    if (s < 0 || s >= n() * n() || params_.controller == nullptr) return;
    // The running move jumps to its end, so the tap acts on the settled position.
    if (animating()) move_->finish();
    if (!canMove()) {
        // Off turn, a tap on an empty square is ignored without a cue or flash.
        if (at(s) != 0) reject(s, DraughtsTapRejection::notYourTurn);
        return;
    }
    if (const std::optional<DraughtsMove> pending = c().pending()) {
        if (s == pending->to()) {
            commit(*pending);
            return;
        }
        // A tap elsewhere withdraws the pending move but keeps the selection, and the same tap is
        // then handled as usual below.
        c().set({std::nullopt, std::nullopt, std::nullopt, true});
    }
    if (!c().routes().empty()) {
        if (const std::optional<int> route = routeAt(s)) {
            play(c().routes()[std::size_t(*route)]);
            return;
        }
    }
    const bool own = at(s) != 0 && draughtsColorOf(at(s)) == params_.myColor;
    const std::optional<int> selected = c().selected();
    if (own && selected != s) {
        if (holds(movable(), s)) {
            select(s);
            return;
        }
        // The running chain is tested first, as it explains the refusal more closely than the
        // capture duty that may hold at the same time.
        DraughtsTapRejection why = DraughtsTapRejection::cannotMove;
        if (params_.chainLocked) why = DraughtsTapRejection::chain;
        else if (params_.narrowing == DraughtsNarrowing::mostCaptured) why = DraughtsTapRejection::mustCaptureMost;
        else if (params_.narrowing == DraughtsNarrowing::capture) why = DraughtsTapRejection::mustCapture;
        reject(s, why);
        return;
    }
    if (own) {
        // A capture can lead round and end on the square it started from, so a tap on the selected
        // piece may also be its target. If routes are already on offer, the tap takes them back
        // instead.
        std::vector<DraughtsMove> home;
        for (const DraughtsMove& m : movesOf(s))
            if (m.to() == s) home.push_back(m);
        if (!home.empty() && c().routes().empty()) {
            if (home.size() == 1) play(home.front());
            else offerRoutes(home);
            return;
        }
        // A second tap on the piece first undoes waypoints and routes and keeps it selected; the
        // next one deselects it. The sole movable piece stays selected, as autoSelect would pick
        // it again.
        if (!waypoints_.empty() || !c().routes().empty()) {
            waypoints_.clear();
            c().set({std::nullopt, draughtsNoRoutes(), std::nullopt, false});
            changed();
        } else if (movable().size() > 1) {
            c().set({std::optional<int>(), draughtsNoRoutes(), std::nullopt, false});
        }
        return;
    }
    if (!selected) {
        // With nothing selected, a tap on a target is enough if it is clear which piece is meant.
        // One move ending there is played, several from one piece are offered as routes, and moves
        // from two pieces are refused with pickPiece.
        std::vector<DraughtsMove> ending;
        for (const DraughtsMove& m : params_.legalMoves)
            if (m.to() == s) ending.push_back(m);
        const bool sameStart = !ending.empty() && std::all_of(ending.begin(), ending.end(), [&](const DraughtsMove& m) {
            return m.from == ending.front().from;
        });
        if (at(s) == 0 && ending.size() == 1) {
            play(ending.front());
            return;
        }
        if (at(s) == 0 && ending.size() >= 2 && sameStart) {
            // select() empties the routes, so it has to come before the offer.
            select(ending.front().from);
            offerRoutes(ending);
            return;
        }
        reject(s, at(s) != 0 ? DraughtsTapRejection::notYours : DraughtsTapRejection::pickPiece);
        return;
    }
    // Already narrowed by the waypoints, so a target reached by two paths may be down to one move
    // here and is then played without offering routes.
    std::vector<DraughtsMove> moves = movesOf(*selected);
    std::vector<DraughtsMove> ending;
    for (const DraughtsMove& m : moves)
        if (m.to() == s) ending.push_back(m);
    if (ending.size() == 1) {
        play(ending.front());
        return;
    }
    if (ending.size() >= 2) {
        offerRoutes(ending);
        return;
    }
    const bool waypoint = std::any_of(moves.begin(), moves.end(), [s](const DraughtsMove& m) {
        for (std::size_t i = 0; i + 1 < m.path.size(); ++i)
            if (m.path[i] == s) return true;
        return false;
    });
    if (!waypoint) {
        reject(s, at(s) != 0 ? DraughtsTapRejection::notYours : DraughtsTapRejection::badTarget);
        return;
    }
    // Each landing tapped narrows the choice. With the paths {12, 21, 32}, {12, 23, 34} and {15,
    // 26}, tapping 12 leaves two moves; tapping 21 then leaves one, which is played through to 32
    // without a further tap.
    waypoints_.push_back(s);
    if (feedback_ != nullptr) feedback_->play(GameCue::select);
    moves = movesOf(*selected);
    if (moves.size() == 1) {
        play(moves.front());
        return;
    }
    c().set({std::nullopt, draughtsNoRoutes(), std::nullopt, false});
    changed();
}

DraughtsBoardGeometry DraughtsBoardView::geometry() const
{
    return DraughtsBoardGeometry::of(std::min(width(), height()), n(), params_.flipped);
}

// The largest square centred in the view: at 400 by 300 it has a side of 300 and starts at x = 50.
// Geometry counts from its corner, so pointer positions have this corner subtracted first.
QRectF DraughtsBoardView::boardRect() const
{
    const double side = std::min(width(), height());
    return QRectF((width() - side) / 2, (height() - side) / 2, side, side);
}

QPointF DraughtsBoardView::pointOf(int square) const { return boardRect().topLeft() + geometry().centre(square); }

int DraughtsBoardView::stillPaints() const { return still_->paints(); }

bool DraughtsBoardView::showsCursor() const { return hasFocus() && keyboardFocus_; }

int DraughtsBoardView::cursorSquare() const
{
    const QPoint cell = cursor_.cell();
    return geometry().squareOfCell(cell.x(), cell.y());
}

// A snapshot of what a layer paints, made anew for each comparison and paint. Fields of the
// controller stay at their defaults when there is none.
DraughtsPaintInputs DraughtsBoardView::paintInputs(DraughtsLayer layer) const
{
    DraughtsPaintInputs in;
    in.layer = layer;
    in.raster = raster_;
    in.pixelRatio = devicePixelRatioF();
    in.geometry = geometry();
    in.variant = params_.variant;
    in.dark = params_.dark;
    in.showNames = params_.showNames;
    in.narrowed = params_.narrowing != DraughtsNarrowing::none;
    in.showHints = params_.showHints;
    in.board = params_.board;
    in.animation = current_;
    // With no move running the progress is 1, which shows the move as finished.
    in.progress = current_ && move_->isRunning() ? move_->value() : 1;
    in.flash = flash_->value();
    in.pulse = pulse_->value();
    in.lastMove = params_.lastMove;
    in.hint = params_.hint;
    if (canMove() && params_.showHints) in.movable = movable();
    const bool flash = flash_->isRunning();
    // Independent of showHints: after such a refusal the movable pieces are ringed even for a
    // player who has hints off.
    if (flashMovable_ && flash) in.flashMovable = movable();
    if (flash) in.flashSquare = flashSquare_;
    if (params_.controller != nullptr) {
        in.pending = c().pending();
        in.selected = c().selected();
        if (in.selected) in.selectedMoves = movesOf(*in.selected);
        in.routes = c().routes();
        in.badges = badges();
    }
    in.waypoints = waypoints_;
    in.dragFrom = dragFrom_;
    in.hover = hover_;
    in.dragPoint = dragPoint_;
    in.primary = gameTokens(this).accent;
    if (showsCursor()) in.cursor = cursorSquare();
    return in;
}

// Asks both layers; the still one decides for itself whether it has to repaint. Until both exist
// the call does nothing.
void DraughtsBoardView::changed()
{
    if (still_ == nullptr || top_ == nullptr) return;
    still_->refresh();
    top_->refresh();
}

void DraughtsBoardView::layoutLayers()
{
    // Rounded outwards to whole pixels: at 401 by 300 the board starts at x = 50.5, and the layers
    // cover 50 to 351 so that no edge is cut off.
    const QRect rect = boardRect().toAlignedRect();
    still_->setGeometry(rect);
    top_->setGeometry(rect);
    still_->lower();
}

void DraughtsBoardView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutLayers();
    changed();
}

void DraughtsBoardView::tap(QPointF point)
{
    if (const std::optional<int> square = geometry().squareAt(point - boardRect().topLeft())) tapSquare(*square);
}

// A drag starts only on a piece that can move. If it is already selected, select() is skipped,
// which would drop its waypoints and play the cue again.
void DraughtsBoardView::panStart(QPointF point)
{
    if (!canMove() || params_.controller == nullptr) return;
    const std::optional<int> square = geometry().squareAt(point - boardRect().topLeft());
    if (!square || !holds(movable(), *square)) return;
    if (c().selected() != square) select(*square);
    dragFrom_ = square;
    hover_ = square;
    dragPoint_ = point - boardRect().topLeft();
    changed();
}

void DraughtsBoardView::panUpdate(QPointF point)
{
    if (!dragFrom_) return;
    dragPoint_ = point - boardRect().topLeft();
    // Empty while the pointer is off the board, so letting go there plays nothing.
    hover_ = geometry().squareAt(*dragPoint_);
    changed();
}

void DraughtsBoardView::panEnd()
{
    if (!dragFrom_) return;
    // Taken before the drag state is reset. Dropping on another square counts as a tap on it, with
    // the same routes, waypoints and refusals; dropping at the origin leaves the piece selected.
    const std::optional<int> hovered = hover_;
    const int origin = *dragFrom_;
    dragFrom_.reset();
    dragPoint_.reset();
    hover_.reset();
    changed();
    if (hovered && *hovered != origin) tapSquare(*hovered);
}

void DraughtsBoardView::mousePressEvent(QMouseEvent* event)
{
    // Using the mouse hides the cursor until a key or keyboard focus brings it back.
    keyboardFocus_ = false;
    pointer_.press(*event);
}

void DraughtsBoardView::mouseMoveEvent(QMouseEvent* event) { pointer_.move(*event); }
void DraughtsBoardView::mouseReleaseEvent(QMouseEvent* event) { pointer_.release(*event); }

void DraughtsBoardView::stepCursor(int key)
{
    // The cursor keeps to the dark squares: Up and Down take the diagonal step (to the right going up, to
    // the left going down, the other way at an edge), Left and Right the next dark square of the row.
    const QPoint cell = cursor_.cell();
    const int size = n();
    const auto inside = [size](QPoint p) { return p.x() >= 0 && p.y() >= 0 && p.x() < size && p.y() < size; };
    std::vector<QPoint> tries;
    switch (key) {
    case Qt::Key_Up: tries = {cell + QPoint(1, -1), cell + QPoint(-1, -1)}; break;
    case Qt::Key_Down: tries = {cell + QPoint(-1, 1), cell + QPoint(1, 1)}; break;
    case Qt::Key_Left: tries = {cell + QPoint(-2, 0)}; break;
    case Qt::Key_Right: tries = {cell + QPoint(2, 0)}; break;
    default: return;
    }
    // The first cell on the board wins. On a board of 8, Up from (7, 4) tries (8, 3), which is
    // outside, and takes (6, 3). If no cell fits, the cursor stays.
    for (const QPoint p : tries) {
        if (!inside(p)) continue;
        cursor_.setCell(p);
        announceCursor();
        changed();
        return;
    }
}

void DraughtsBoardView::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    if (key >= Qt::Key_1 && key <= Qt::Key_9) {
        // Digits count for the board only while routes are on offer; otherwise they go on to the
        // base class. Key 1 means route 0.
        if (params_.controller == nullptr || c().routes().empty()) {
            QWidget::keyPressEvent(event);
            return;
        }
        keyboardFocus_ = true;
        c().chooseRoute(key - Qt::Key_1);
        event->accept();
        return;
    }
    if (!BoardKeyCursor::takes(*event)) {
        QWidget::keyPressEvent(event);
        return;
    }
    keyboardFocus_ = true;
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right: stepCursor(key); break;
    case Qt::Key_Escape:
        if (params_.controller == nullptr || (c().routes().empty() && !c().pending())) {
            // Nothing to cancel: Escape is the page's back.
            event->ignore();
            return;
        }
        c().cancel();
        break;
    // The remaining keys that BoardKeyCursor takes act as a tap on the cursor's square, so
    // keyboard and pointer play by the same rules.
    default: tapSquare(cursorSquare()); break;
    }
    changed();
    event->accept();
}

void DraughtsBoardView::focusInEvent(QFocusEvent* event)
{
    // Other reasons leave the flag as it was, so a board that regains focus with its window shows
    // the cursor if it did before.
    if (veradIsKeyboardFocusReason(event->reason())) keyboardFocus_ = true;
    QWidget::focusInEvent(event);
    changed();
}

void DraughtsBoardView::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    changed();
}

QString DraughtsBoardView::squareDescription(int square) const
{
    QString text = QString::fromStdString(draughtsSquareName(params_.variant, square));
    const std::uint8_t code = at(square);
    if (code == 0) return text;
    const QString side = draughtsText(this, draughtsColorOf(code) == kWhite ? QStringLiteral("white_short") : QStringLiteral("black_short"));
    return text + QStringLiteral(", ") +
           draughtsText(this, draughtsIsKing(code) ? QStringLiteral("a11y_king") : QStringLiteral("a11y_man"), {{QStringLiteral("side"), side}});
}

// Also called from setParams: the cursor may stand still while a piece arrives on its square or
// leaves it. An unchanged text is not announced again, and the event is sent only while the board
// has focus.
void DraughtsBoardView::announceCursor()
{
    const QString text = squareDescription(cursorSquare());
    if (text == accessibleDescription()) return;
    setAccessibleDescription(text);
    if (hasFocus()) {
        QAccessibleEvent event(this, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&event);
    }
}

} // namespace kavo::draughts
