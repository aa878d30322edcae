// The reversi board view: pointer and keyboard placement, refusals, previews, the comparison of boards
// into placed and turned discs, the flip runs with their cues, and the shared felts' lifetime.
#include "games/reversi/reversi_board.h"

#include "base/clock.h"
#include "games/reversi/reversi_strings.h"
#include "games/shell/board_layer.h"
#include "games/shell/game_feedback.h"
#include "games/shell/game_texts.h"
#include "verad/verad_animation.h"
#include "verad/verad_focus_ring.h"
#include "verad/verad_scope.h"
#include "verad/verad_tokens.h"

#include <QAccessible>
#include <QEasingCurve>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QShowEvent>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace kavo::reversi {
namespace {

// Shows a reversi board, takes mouse and keyboard input and animates the change from one position
// to the next. setInputs compares the new board with the one on show and starts the place and flip
// runs with their sounds. Input reaches the surface child through eventFilter and ends in
// tryPlace, which calls onPlace, sets a preview or refuses. The view does not play the move
// itself: a new disc appears when the owner sends new inputs. A still and a motion layer draw from
// the same paintInputs, and animation frames repaint only the motion layer.
QEasingCurve linearCurve() { return QEasingCurve(QEasingCurve::Linear); }

} // namespace

// Gives each turned disc a ring, its distance from the nearest placed disc, so that the flips
// spread outwards. If nothing was placed, the ring stays 1 and the angle 0.
ReversiBoardDiff reversiBoardDiff(const ReversiBoard& before, const ReversiBoard& after)
{
    ReversiBoardDiff d;
    std::vector<int> placed;
    std::vector<int> turned;
    for (int p = 0; p < 64; ++p) {
        // A point that became empty is neither placed nor turned, so a removed disc goes without
        // animation.
        if (before[p] == after[p] || after[p] == 0) continue;
        if (before[p] == 0) placed.push_back(p);
        else turned.push_back(p);
    }
    d.placed = {placed.begin(), placed.end()};
    for (const int f : turned) {
        ReversiFlip flip{1, before[f], 0};
        std::optional<int> nearest;
        int best = 0;
        for (const int p : placed) {
            // A diagonal step counts as one: from point 27 (row 3, column 3) to 45 (row 5, column
            // 5) the distance is 2.
            const int distance = std::max(std::abs(f / 8 - p / 8), std::abs(f % 8 - p % 8));
            // The strict comparison keeps the lowest-numbered placed point when two are equally
            // near.
            if (!nearest || distance < best) {
                nearest = p;
                best = distance;
            }
        }
        if (nearest) {
            flip.ring = std::clamp(best, 1, 8);
            // Row difference over column difference: a disc to the right of the placed one gives
            // 0, one straight below gives a quarter turn.
            flip.angle = std::atan2(double(f / 8 - *nearest / 8), double(f % 8 - *nearest % 8));
        }
        d.rings = std::max(d.rings, flip.ring);
        d.flips[f] = flip;
    }
    return d;
}

// shown_ starts as the given board, so the opening position appears without an animation or a
// sound.
ReversiBoardView::ReversiBoardView(ReversiBoardInputs inputs, QWidget* parent)
    : QWidget(parent), inputs_(std::move(inputs)), felts_(inputs_.felts != nullptr ? inputs_.felts : &ownFelts_),
      surface_(new QWidget(this)), shown_(inputs_.board)
{
    // Paired with drop() in the destructor, for shared felts and the view's own alike.
    felts_->hold();
    setAccessibleName(reversiText(this, QStringLiteral("board_label")));
    surface_->setFocusPolicy(Qt::StrongFocus);
    surface_->setMouseTracking(true);
    surface_->setAttribute(Qt::WA_Hover);
    surface_->installEventFilter(this);
    setFocusProxy(surface_);
    still_ = new BoardLayer([this](QPainter& p, const BoardLayerFrame& at) {
        ReversiPaint paint = paintInputs();
        paint.pixelRatio = at.pixelRatio;
        stillImage_.paint(p, paint, at.side);
    }, surface_);
    motion_ = new BoardLayer([this](QPainter& p, const BoardLayerFrame& at) {
        ReversiPaint paint = paintInputs();
        paint.pixelRatio = at.pixelRatio;
        paintReversiMotion(p, paint, at.side);
    }, surface_);
    const auto tick = [this] { motion_->update(); };
    // Place, flip and flash run from 0 to 1, so starting at 1 means finished; the pulse rests at
    // 0.
    place_ = new VeradAnimation(motion_, 1, tick);
    flip_ = new VeradAnimation(motion_, 1, tick);
    pulse_ = new VeradAnimation(motion_, 0, tick);
    flash_ = new VeradAnimation(motion_, 1, tick);
    // The end of a place or flip run hands its discs back to the still layer.
    place_->setOnFinished([this] { statusChanged(); });
    flip_->setOnFinished([this] { statusChanged(); });
    // Each finished half starts the way back, which makes the pulse endless. The visibility test
    // breaks the chain on a hidden board, where a run would finish at once and call this again and
    // again.
    pulse_->setOnFinished([this] {
        if (!inputs_.hint || !isVisible()) return;
        pulse_->animateTo(pulse_->value() >= 1 ? 0 : 1, kPulse, linearCurve());
    });
    link_.hold(inputs_.controller);
    if (inputs_.hint) runPulse();
    veradWatchScopes(this, [this] { refresh(); });
    announceCursor();
}

ReversiBoardView::~ReversiBoardView()
{
    // The pending cues call back into this view, so they go before anything else is taken down.
    cueTimers_.clear();
    link_.hold(nullptr);
    felts_->drop();
}

void ReversiBoardView::setInputs(ReversiBoardInputs next)
{
    inputs_ = std::move(next);
    // Attached again only when the controller really changed.
    if (inputs_.controller != link_.controller()) link_.hold(inputs_.controller);
    // Has to come before the repaint, because painting uses shown_ and not the board in the
    // inputs.
    diff();
    if (inputs_.hint && !pulse_->isRunning()) runPulse();
    else if (!inputs_.hint && pulse_->isRunning()) pulse_->stop();
    // Drops a preview that the new position has made illegal, or that remains when nobody may play
    // here.
    link_.clearWhenStale([this](int point) { return !inputs_.toPlay || !inputs_.legal.contains(point); });
    announceCursor();
    refresh();
}

void ReversiBoardView::diff()
{
    ReversiBoardDiff d = reversiBoardDiff(shown_, inputs_.board);
    // Updated ahead of the early return, so that a change made only of removed discs is still
    // taken over.
    shown_ = inputs_.board;
    // Inputs that change no disc, such as a new hint, leave a running animation untouched.
    if (d.placed.empty() && d.flips.empty()) return;
    placed_ = std::move(d.placed);
    flips_ = std::move(d.flips);
    // Back to the start first, since a run from the last move may be unfinished or resting at 1.
    place_->jumpTo(0);
    place_->animateTo(1, kPlace, linearCurve());
    if (!flips_.empty()) {
        flipMillis_ = reversiFlipRunMillis(d.rings);
        flip_->jumpTo(0);
        flip_->animateTo(1, std::chrono::milliseconds(flipMillis_), linearCurve());
    }
    statusChanged();
    sounds(!placed_.empty(), d.rings);
}

void ReversiBoardView::sounds(bool placedAny, int rings)
{
    // Cues still waiting from the previous move are cancelled, or they would sound in the middle
    // of this one.
    cueTimers_.clear();
    if (inputs_.feedback == nullptr) return;
    if (placedAny) inputs_.feedback->play(GameCue::place);
    for (int k = 1; k <= std::min(rings, kCuedRings); ++k) {
        auto timer = std::make_unique<ClockTimer>(inputs_.feedback->clock());
        GameFeedback* feedback = inputs_.feedback;
        // Ring 1 sounds after 90 ms and ring 3 two ring steps later. The timer keeps the feedback
        // pointer, so that object must live until the timer has fired or been cleared.
        timer->start(std::chrono::milliseconds(kReversiRingStepMillis * (k - 1) + 90), [this, feedback] {
            if (isVisible()) feedback->play(GameCue::flip, std::nullopt, kFlipVolume);
        });
        cueTimers_.push_back(std::move(timer));
    }
}

// Needed at both ends of a run, when discs pass between the layers; refresh() repaints the same
// layers without raising the counter.
void ReversiBoardView::statusChanged()
{
    ++ticks_;
    still_->update();
    motion_->update();
}

void ReversiBoardView::runPulse()
{
    // Heads for the opposite end: from 1 down to 0, and from anywhere below 1 up to 1.
    pulse_->animateTo(pulse_->value() >= 1 ? 0 : 1, kPulse, linearCurve());
}

// resizeEvent keeps the surface square, so its width is the side.
double ReversiBoardView::side() const { return surface_->width(); }

QPointF ReversiBoardView::pointCentre(int point) const { return ReversiGeometry::of(side()).centre(point); }

std::optional<int> ReversiBoardView::pointAt(QPointF position) const { return ReversiGeometry::of(side()).hit(position); }

bool ReversiBoardView::legal(std::optional<int> point) const { return point && inputs_.legal.contains(*point); }

// The controller's preview wins, then the keyboard cursor, then the hovered point. The last two
// count only on legal points and while a side may play.
std::optional<int> ReversiBoardView::shownPreview() const
{
    if (link_.preview()) return link_.preview();
    if (!inputs_.toPlay) return std::nullopt;
    if (keyboard_ && surface_->hasFocus() && legal(cursorPoint())) return cursorPoint();
    if (legal(hover_)) return hover_;
    return std::nullopt;
}

ReversiPaint ReversiBoardView::paintInputs() const
{
    ReversiPaint paint;
    paint.felts = felts_;
    paint.pixelRatio = devicePixelRatioF();
    paint.board = shown_;
    paint.dark = inputs_.dark;
    paint.lastMove = inputs_.lastMove;
    paint.toPlay = inputs_.toPlay;
    paint.hint = inputs_.hint;
    if (inputs_.showHints && inputs_.toPlay) paint.hints = inputs_.legal;
    paint.preview = shownPreview();
    // The flips need both a mover and a point; a preview left over with no side to play shows
    // none.
    if (paint.preview && paint.toPlay) paint.previewFlips = reversiFlips(shown_, *paint.toPlay, *paint.preview);
    paint.placed = placed_;
    paint.flips = flips_;
    paint.flashTarget = flashTarget_;
    paint.place = {place_->value(), place_->isRunning(), int(kPlace.count())};
    paint.flip = {flip_->value(), flip_->isRunning(), flipMillis_};
    paint.pulse = {pulse_->value(), pulse_->isRunning(), int(kPulse.count())};
    paint.flash = {flash_->value(), flash_->isRunning(), int(kFlash.count())};
    if (keyboard_ && surface_->hasFocus() && !inputs_.finished) paint.cursor = cursorPoint();
    paint.accent = gameTokens(this).accent;
    paint.fontFamily = font().family();
    return paint;
}

bool ReversiBoardView::flipping() const { return flip_->isRunning(); }
bool ReversiBoardView::placing() const { return place_->isRunning(); }
bool ReversiBoardView::pulsing() const { return pulse_->isRunning(); }
// flashTarget_ keeps its last point after the flash, so the running animation decides whether
// there is one to report.
std::optional<int> ReversiBoardView::flashPoint() const { return flash_->isRunning() ? flashTarget_ : std::nullopt; }
// Column 3 in row 2 gives 2 * 8 + 3 = 19.
int ReversiBoardView::cursorPoint() const { return cursor_.cell().y() * 8 + cursor_.cell().x(); }
QWidget* ReversiBoardView::stillLayer() const { return still_; }
QWidget* ReversiBoardView::motionLayer() const { return motion_; }

QString ReversiBoardView::pointDescription(int point) const
{
    const QString name = QString::fromStdString(reversiPointName(point));
    const int disc = inputs_.board[point];
    const QString what = disc == kReversiBlack   ? reversiText(this, QStringLiteral("black_short"))
                         : disc == kReversiWhite ? reversiText(this, QStringLiteral("white_short"))
                                                 : reversiText(this, QStringLiteral("empty"));
    return name + QStringLiteral(", ") + what;
}

void ReversiBoardView::down(std::optional<int> point)
{
    // Remembered before this press can set a preview of its own. tryPlace compares it with the
    // point to recognise a second tap under confirm-moves.
    downPreview_ = link_.preview();
    downPoint_ = point;
    dragPoint_ = point;
    if (!point || !inputs_.toPlay || !legal(point) || inputs_.confirmMoves) return;
    link_.setPreview(point);
}

void ReversiBoardView::move(std::optional<int> point)
{
    if (point == dragPoint_) return;
    dragPoint_ = point;
    if (!inputs_.toPlay || inputs_.confirmMoves) return;
    // The preview follows the drag, and goes away over a point that cannot be played.
    link_.setPreview(legal(point) ? point : std::nullopt);
}

void ReversiBoardView::up(std::optional<int> point)
{
    dragPoint_ = std::nullopt;
    // Letting go off the board, or on an illegal point other than the pressed one, abandons the
    // move without a refusal. An illegal point both pressed and released goes on to tryPlace,
    // which says why; a different legal point is played.
    if (!point || (point != downPoint_ && !legal(point))) {
        if (!inputs_.confirmMoves) link_.clear();
        return;
    }
    tryPlace(*point);
}

void ReversiBoardView::cancelPointer()
{
    // Under confirm-moves the preview comes from an earlier tap and outlives a broken press.
    dragPoint_ = std::nullopt;
    if (!inputs_.confirmMoves) link_.clear();
}

void ReversiBoardView::hoverAt(std::optional<int> point)
{
    if (point == hover_) return;
    hover_ = point;
    refresh();
}

void ReversiBoardView::tryPlace(int point, bool confirmed)
{
    if (point < 0 || point >= 64) return;
    // The turn is checked first, so an occupied point tapped out of turn is refused for the turn.
    if (!inputs_.toPlay) return reject(point, ReversiTapRejection::notYourTurn);
    if (inputs_.board[point] != 0) return reject(point, ReversiTapRejection::occupied);
    if (!inputs_.legal.contains(point)) return reject(point, ReversiTapRejection::noFlip);
    // Three ways to place: confirm-moves is off, the preview was confirmed, or this point was
    // already previewed when the press began. A tap on another legal point only moves the preview
    // there.
    if (!inputs_.confirmMoves || confirmed || downPreview_ == point) {
        link_.clear();
        // A copy: the page may hand over a new description from inside the callback.
        if (const auto onPlace = inputs_.onPlace) onPlace(point);
        return;
    }
    link_.setPreview(point);
    if (inputs_.feedback != nullptr) inputs_.feedback->play(GameCue::select);
}

void ReversiBoardView::confirmPreview()
{
    // Skips the second tap but not the tests in tryPlace, so a preview that is no longer legal is
    // still refused.
    if (link_.preview()) tryPlace(*link_.preview(), true);
}

void ReversiBoardView::reject(int point, ReversiTapRejection rejection)
{
    // A tap out of turn says nothing about the point, so it gets no flash or sound, though it is
    // still reported below.
    if (rejection != ReversiTapRejection::notYourTurn) {
        flashTarget_ = point;
        flash_->jumpTo(0);
        flash_->animateTo(1, kFlash, linearCurve());
        refresh();
        if (inputs_.feedback != nullptr) inputs_.feedback->play(GameCue::illegal);
    }
    link_.clear();
    if (const auto onRejected = inputs_.onRejected) onRejected(point, rejection);
}

void ReversiBoardView::refresh()
{
    still_->update();
    motion_->update();
}

void ReversiBoardView::announceCursor()
{
    const QString name = pointDescription(cursorPoint());
    // Most refreshes leave the cursor's point as it was, and an unchanged name must not be read
    // out again.
    if (name == surface_->accessibleName()) return;
    surface_->setAccessibleName(name);
    if (surface_->hasFocus()) {
        QAccessibleEvent changed(surface_, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&changed);
    }
}

bool ReversiBoardView::handleKey(QKeyEvent& event)
{
    // A key the cursor does not take is left to the normal event handling.
    if (!BoardKeyCursor::takes(event)) return false;
    keyboard_ = true;
    switch (cursor_.handle(event)) {
    case BoardKeyCursor::Key::activate:
        // Enter is a tap on the cursor: under confirm-moves the first previews, the second places.
        downPreview_ = link_.preview();
        tryPlace(cursorPoint());
        break;
    case BoardKeyCursor::Key::cancel:
        link_.clear();
        break;
    case BoardKeyCursor::Key::moved:
    case BoardKeyCursor::Key::none: break;
    }
    announceCursor();
    refresh();
    return true;
}

bool ReversiBoardView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != surface_) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton) break;
        // Using the mouse puts the keyboard cursor away.
        if (keyboard_) {
            keyboard_ = false;
            refresh();
        }
        pressed_ = true;
        down(pointAt(mouse->position()));
        return true;
    }
    case QEvent::MouseMove: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        const std::optional<int> point = pointAt(mouse->position());
        // During a press the pointer drives the preview and the hovered point stays as it was.
        if (pressed_) move(point);
        else hoverAt(point);
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton || !pressed_) break;
        pressed_ = false;
        up(pointAt(mouse->position()));
        return true;
    }
    case QEvent::Leave: hoverAt(std::nullopt); break;
    // The release may not arrive after any of these, so the press is ended here; otherwise later
    // moves would still count as a drag.
    case QEvent::UngrabMouse:
    case QEvent::WindowDeactivate:
    case QEvent::Hide:
        if (pressed_) {
            pressed_ = false;
            cancelPointer();
        }
        break;
    case QEvent::KeyPress:
        if (handleKey(*static_cast<QKeyEvent*>(event))) {
            event->accept();
            return true;
        }
        break;
    case QEvent::FocusIn:
        // Only focus gained from the keyboard brings the cursor up; a click does not.
        if (veradIsKeyboardFocusReason(static_cast<QFocusEvent*>(event)->reason())) keyboard_ = true;
        refresh();
        break;
    case QEvent::FocusOut: refresh(); break;
    default: break;
    }
    return QWidget::eventFilter(watched, event);
}

void ReversiBoardView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LocaleChange) {
        setAccessibleName(reversiText(this, QStringLiteral("board_label")));
        announceCursor();
    }
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange) refresh();
    QWidget::changeEvent(event);
}

void ReversiBoardView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Animations end at once off screen: the endless pulse starts when the board shows.
    if (inputs_.hint && !pulse_->isRunning()) runPulse();
}

void ReversiBoardView::resizeEvent(QResizeEvent*)
{
    // The largest square that fits, centred: 400 by 300 gives a side of 300 at x 50. The layers
    // are children of the surface, so they start at 0, 0.
    const int s = std::min(width(), height());
    surface_->setGeometry((width() - s) / 2, (height() - s) / 2, s, s);
    still_->setGeometry(0, 0, s, s);
    motion_->setGeometry(0, 0, s, s);
}

} // namespace kavo::reversi
