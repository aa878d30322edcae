// The Chinese checkers board view and its selection controller.
#include "games/chinese_checkers/chinese_checkers_board.h"

#include "games/chinese_checkers/chinese_checkers_strings.h"
#include "games/shell/board_raster.h"
#include "games/shell/game_feedback.h"
#include "games/shell/zoomable_board.h"
#include "verad/verad_animation.h"

#include <QEasingCurve>
#include <QEvent>
#include <QPainter>
#include <QTimer>

#include <array>
#include <cmath>

namespace kavo::chinese_checkers {

// Keeps what is picked on the board, which the view reads back when it paints and when it is
// tapped. An unchanged pair of selection and preview ends the call at once; the path takes no part
// in that comparison.
void CcBoardController::set(std::optional<int> selected, std::optional<int> preview, std::vector<int> path)
{
    if (selected == selected_ && preview == preview_) return;
    selected_ = selected;
    preview_ = preview;
    path_ = std::move(path);
    // Several calls in one turn of the event loop share one changed(): a selection set, cleared
    // and set again reaches listeners once, with the last values. The getters show the new values
    // at once, before the signal.
    if (pending_) return;
    pending_ = true;
    QTimer::singleShot(0, this, [this] {
        pending_ = false;
        emit changed();
    });
}

void CcBoardController::confirm()
{
    // The hook is called through a copy, since it may lead to bind() or unbind(), which replace
    // confirm_ while it would still be running.
    if (const auto hook = confirm_) hook();
}

void CcBoardController::cancel()
{
    if (const auto hook = cancel_) hook();
}

// The last owner to bind wins: its hooks replace those of an earlier one without asking it.
void CcBoardController::bind(const void* owner, std::function<void()> confirm, std::function<void()> cancel)
{
    owner_ = owner;
    confirm_ = std::move(confirm);
    cancel_ = std::move(cancel);
}

void CcBoardController::unbind(const void* owner)
{
    // When view B binds before view A is destroyed, A's late unbind must not take away B's hooks,
    // so only the current owner can clear them.
    if (owner_ != owner) return;
    owner_ = nullptr;
    confirm_ = {};
    cancel_ = {};
}

// Compares which marbles can move and where to, not the paths that lead there. With equal sizes on
// both levels, finding each key of a in b is enough to prove the key sets equal.
bool ccSameLegal(const CcLegal& a, const CcLegal& b)
{
    if (&a == &b) return true;
    if (a.size() != b.size()) return false;
    for (const auto& [hole, targets] : a) {
        const auto other = b.find(hole);
        if (other == b.end() || other->second.size() != targets.size()) return false;
        for (const auto& [target, path] : targets)
            if (!other->second.contains(target)) return false;
    }
    return true;
}

namespace {

ZoomableBoardLook ccFrameLook()
{
    ZoomableBoardLook look;
    // The plate draws its own shadow and shape: the square stays bare.
    look.cornerRatio = 0;
    look.shadowAlpha = 0;
    look.maxScale = CcBoardView::kMaxZoom;
    look.zoomedAbove = CcBoardView::kZoomedAbove;
    return look;
}

// The order is the stacking order from bottom to top. The plate is the frame's layer 0, so entry i
// here is layer i + 1, which refresh() relies on.
constexpr std::array<CcLayer, 3> kCcMarbleLayers{CcLayer::under, CcLayer::marbles, CcLayer::over};

} // namespace

// The base class is built before the members, so inputs.feedback is read before inputs is moved
// from; after that only inputs_ may be used, as clock_ does.
CcBoardView::CcBoardView(CcBoardInputs inputs, QWidget* parent)
    : ZoomableBoardView(ccFrameLook(), inputs.feedback, kCcGrid, parent), inputs_(std::move(inputs)),
      clock_(inputs_.feedback != nullptr ? inputs_.feedback->clock() : systemClock()), partyTimer_(clock_)
{
    setAccessibleName(inputs_.semanticLabel);
    frame_->addLayer([this](QPainter& painter, const BoardLayerFrame& at) {
        const QRectF b = box();
        painter.translate(b.topLeft());
        paintCcPlateLayer(painter, b.size(),
                          CcPlateLook{inputs_.campColors, inputs_.dark, inputs_.goalCamp, inputs_.rotation, inputs_.activeCamps},
                          raster_, at.pixelRatio, at.zoomed);
    });
    for (const CcLayer layer : kCcMarbleLayers) {
        frame_->addLayer([this, layer](QPainter& painter, const BoardLayerFrame&) {
            const QRectF b = box();
            painter.translate(b.topLeft());
            paintCcPieces(painter, CcBoardGeometry(b.size(), inputs_.rotation), layer, paintInputs(), &paintCache_);
        });
    }
    connect(raster_, &BoardRaster::changed, frame_->layers()[0], qOverload<>(&QWidget::update));
    const auto repaint = [this] { refresh(); };
    move_ = new VeradAnimation(this, 0, repaint);
    pulse_ = new VeradAnimation(this, 0, repaint);
    flash_ = new VeradAnimation(this, 0, repaint);
    party_ = new VeradAnimation(this, 0, repaint);
    // A celebration that came due while marbles were still moving starts here, once the move has
    // ended.
    move_->setOnFinished([this] {
        if (partyAfterMove_) playParty();
        refresh();
    });
    pulse_->setOnFinished([this] {
        // Each run goes from 0 to 1 once; going back to 0 and asking syncPulse() again makes it
        // repeat for as long as something on the board calls for it.
        pulse_->jumpTo(0);
        // Hidden, a run ends at once: the breath waits for the view to be shown again.
        if (isVisible()) syncPulse();
    });
    party_->setOnFinished([this] {
        celebration_.reset();
        refresh();
    });
    frame_->setOnTap([this](QPointF at) {
        // A touch ends keyboard steering, so the cursor ring goes before the tap is handled. The
        // point comes in the frame's square and is shifted into the plate's box.
        if (keysUsed()) {
            keys_->forget();
            refresh();
        }
        tap(geometry().holeAt(at - box().topLeft()));
    });
    connect(frame_, &ZoomableBoard::zoomedChanged, this, [this] {
        placeFitButton();
        // The plate is painted differently when zoomed, and refresh() only updates the marble
        // layers, so layer 0 is updated here.
        frame_->layers()[0]->update();
    });

    attach(inputs_.controller);
    // The keyboard cursor starts on the first of the player's own marbles in hole order; without
    // one it keeps its initial hole.
    for (const int h : CcGeo::instance().holes) {
        if (inputs_.myColor && inputs_.cells[std::size_t(h)] == *inputs_.myColor) {
            cursorHole_ = h;
            break;
        }
    }
    // The baseline for the first refresh(), taken after attach() because it includes the
    // controller's selection.
    painted_ = paintInputs();
    holdKeys([this] { tap(cursorHole_); }, [this] { clear(); }, [this] { return holeDescription(cursorHole_); },
             [this](QPoint step) { moveCursor(step); });
    keys_->announce();
}

CcBoardView::~CcBoardView()
{
    cancelCues();
    partyTimer_.stop();
    partyAfterMove_ = false;
    // The hooks bound to the controller capture this view, so they have to be taken back before it
    // is gone.
    detach();
}

void CcBoardView::attach(CcBoardController* controller)
{
    controller_ = controller;
    if (controller == nullptr) return;
    connect(controller, &CcBoardController::changed, this, [this] {
        syncPulse();
        refresh();
    });
    controller->bind(this, [this] { confirmPreview(); }, [this] { clear(); });
}

void CcBoardView::detach()
{
    if (!controller_) return;
    disconnect(controller_, nullptr, this, nullptr);
    controller_->unbind(this);
    controller_ = nullptr;
}

void CcBoardView::setInputs(CcBoardInputs next)
{
    const CcBoardInputs old = std::move(inputs_);
    inputs_ = std::move(next);
    if (inputs_.semanticLabel != old.semanticLabel) setAccessibleName(inputs_.semanticLabel);
    // The controller is swapped before the selection is checked below, so that check works on the
    // new controller's selection.
    if (inputs_.controller != controller_.data()) {
        detach();
        attach(inputs_.controller);
    }
    const auto idOf = [](const auto& value) { return value ? std::optional<int>(value->id) : std::nullopt; };
    // Only ids are compared: new contents under an old id start nothing. The move goes first
    // because startParty() measures how much of it is left.
    if (idOf(inputs_.animation) != idOf(old.animation)) startAnimation(inputs_.animation);
    if (idOf(inputs_.celebration) != idOf(old.celebration)) startParty();
    // The selection survives new legal moves as far as it still holds. With marble 40 selected and
    // 42 previewed, both stay if 40 can still reach 42; only 40 stays if it has other targets;
    // with no targets at all everything is dropped.
    if (!ccSameLegal(inputs_.legal, old.legal) && controller_) {
        const auto selected = controller_->selected();
        const auto marble = selected ? inputs_.legal.find(*selected) : inputs_.legal.end();
        if (marble != inputs_.legal.end() && !marble->second.empty()) {
            const auto preview = controller_->preview();
            if (preview && marble->second.contains(*preview)) controller_->set(selected, preview, controller_->path());
            else controller_->set(selected);
        } else {
            controller_->set();
        }
    }
    syncPulse();
    keys_->announce();
    refresh();
}

// The plate's box inside the frame's square: full height, centred sideways. With a side of 400 and
// an aspect of 0.9, the width would be 360 and the left edge 20.
QRectF CcBoardView::box() const
{
    const double side = frame_->side();
    const double width = side * kCcAspect;
    return {(side - width) / 2, 0, width, side};
}

CcBoardGeometry CcBoardView::geometry() const { return CcBoardGeometry(box().size(), inputs_.rotation); }

QPointF CcBoardView::holeCentre(int hole) const
{
    // From the plate's box to the square, then through the current zoom to the frame, then to this
    // view, rounded to whole pixels.
    const QPointF inSquare = geometry().hole(hole) + box().topLeft();
    return frame_->mapTo(this, frame_->fromBoard(inSquare).toPoint());
}

// A snapshot of everything the marble layers draw; refresh() compares two of them, so a value that
// affects those layers must be in here to cause a repaint.
CcPiecesPaint CcBoardView::paintInputs() const
{
    CcPiecesPaint paint;
    paint.cells = inputs_.cells;
    paint.cells.resize(kCcCells, -1);
    paint.dark = inputs_.dark;
    if (inputs_.showTargets) paint.legal = inputs_.legal;
    if (controller_) {
        paint.selected = controller_->selected();
        paint.preview = controller_->preview();
        paint.path = controller_->path();
    }
    paint.myColor = inputs_.myColor;
    paint.turnCamp = inputs_.turnCamp;
    paint.turnColor = inputs_.turnColor;
    paint.hint = inputs_.hint;
    paint.last = inputs_.last;
    // Left out unless running, so a finished or stopped move makes the marbles appear where cells
    // puts them.
    if (animating()) {
        paint.animation = current_;
        paint.animT = move_->value();
    }
    paint.pulse = pulse_->value();
    paint.flashCell = flashedPoint();
    paint.flash = flash_->value();
    if (partying()) {
        paint.party = celebration_;
        paint.partyT = party_->value();
    }
    if (keysOnFocus()) paint.cursor = cursorHole_;
    paint.fontFamily = font().family();
    return paint;
}

bool CcBoardView::animating() const { return current_.has_value() && move_->isRunning(); }
bool CcBoardView::pulsing() const { return pulse_->isRunning(); }
bool CcBoardView::partying() const { return celebration_.has_value() && party_->isRunning(); }
double CcBoardView::moveValue() const { return move_->value(); }

QString CcBoardView::holeDescription(int hole) const
{
    // Holes are numbered row by row from 0 but spoken from 1: hole kCcGrid + 2 is row 2, diagonal
    // 3.
    const int row = hole / kCcGrid;
    const int col = hole % kCcGrid;
    QString name = ccText(this, QStringLiteral("hole_name"), {{QStringLiteral("row"), row + 1}, {QStringLiteral("diagonal"), col + 1}});
    const int marble = hole >= 0 && hole < kCcCells ? inputs_.cells[std::size_t(hole)] : -1;
    name += QStringLiteral(", ") + (marble >= 0 ? ccText(this, ccColorKey(marble)) : ccText(this, QStringLiteral("hole_empty")));
    return name;
}

void CcBoardView::tap(std::optional<int> h)
{
    // A tap beside the holes clears the selection even while marbles move; other taps wait for the
    // move to end.
    if (!h) return clear();
    if (animating()) return;
    const int m = *h >= 0 && *h < int(inputs_.cells.size()) ? inputs_.cells[std::size_t(*h)] : -1;
    const bool mine = m >= 0 && inputs_.myColor == m;
    // Without legal moves nothing can be picked; only a tap on an own marble out of turn gets an
    // answer.
    if (inputs_.legal.empty()) {
        if (mine && !inputs_.myTurn) reject(*h, CcTapRejection::notYourTurn);
        return;
    }
    const std::optional<int> selected = controller_ ? controller_->selected() : std::nullopt;
    if (selected) {
        const auto marble = inputs_.legal.find(*selected);
        if (marble != inputs_.legal.end()) {
            const auto target = marble->second.find(*h);
            if (target != marble->second.end()) {
                // A path of several steps takes two taps: with a path of three steps, the first
                // tap on the target shows it and the second plays it. A single step, or any path
                // with previewChains off, is played at once.
                if (inputs_.previewChains && target->second.size() > 1 && controller_->preview() != *h) {
                    controller_->set(selected, *h, target->second);
                    if (inputs_.feedback != nullptr) inputs_.feedback->play(GameCue::select, std::nullopt, 0.7);
                    return;
                }
                return commit(*selected, *h);
            }
        }
    }
    if (mine) {
        // A second tap on the selected marble lets it go; a tap on another movable one switches to
        // it directly.
        if (selected == *h) return clear();
        const auto marble = inputs_.legal.find(*h);
        if (marble == inputs_.legal.end() || marble->second.empty()) return reject(*h, CcTapRejection::cannotMove);
        if (controller_) controller_->set(*h);
        if (inputs_.feedback != nullptr) inputs_.feedback->play(GameCue::select);
        return;
    }
    if (m >= 0) return reject(*h, CcTapRejection::notYours);
    reject(*h, selected ? CcTapRejection::badTarget : CcTapRejection::pickPiece);
}

void CcBoardView::commit(int from, int to)
{
    // The selection is dropped before the callback runs, so the owner already finds the board
    // without one.
    if (controller_) controller_->set();
    // A copy: the owner may hand over a new description from inside the callback.
    if (const auto onMove = inputs_.onMove) onMove(from, to);
}

void CcBoardView::confirmPreview()
{
    if (!controller_ || !controller_->selected() || !controller_->preview()) return;
    // Both holes are passed by value, so commit() can clear the controller first and still report
    // them.
    commit(*controller_->selected(), *controller_->preview());
}

void CcBoardView::clear()
{
    if (controller_) controller_->set();
}

void CcBoardView::reject(int hole, CcTapRejection reason)
{
    refusePoint(hole, true, inputs_.feedback);
    if (const auto onReject = inputs_.onReject) onReject(hole, reason);
}

void CcBoardView::cancelCues()
{
    for (const TimerId id : cueTimers_) clock_.cancel(id);
    cueTimers_.clear();
}

void CcBoardView::startAnimation(const std::optional<CcBoardAnimation>& animation)
{
    // Cues of an earlier move go first, even if nothing new starts, or its sounds would play over
    // the new position.
    cancelCues();
    if (!animation || animation->moves.empty()) {
        current_.reset();
        move_->jumpTo(0);
        refresh();
        return;
    }
    // The last id is kept when an animation is withdrawn: id 7, then none, then 7 again does not
    // replay.
    if (animation->id == lastAnimationId_) return;
    lastAnimationId_ = animation->id;
    current_ = animation;
    moveDuration_ = std::chrono::milliseconds(std::max(ccAnimationMs(*animation), 1));
    move_->jumpTo(0);
    move_->animateTo(1, moveDuration_, QEasingCurve(QEasingCurve::Linear));
    const bool quick = animation->quick;
    // Running time for the sounds, each 20 ms before its step ends. Two hops at normal speed end
    // at 165 and 330 ms, so the hop sounds at 145 and the landing at 310; the next move starts
    // counting from 395. These step times are kept apart from ccAnimationMs(), which sets the
    // length of the movement.
    int t = 0;
    for (const CcAnimatedMove& move : animation->moves) {
        int at = move.from;
        for (std::size_t i = 0; i < move.path.size(); ++i) {
            t += ccIsHop(at, move.path[i]) ? (quick ? 110 : 165) : (quick ? 90 : 125);
            at = move.path[i];
            const bool landing = i + 1 == move.path.size();
            QPointer<CcBoardView> self(this);
            cueTimers_.push_back(clock_.schedule(std::chrono::milliseconds(std::max(t - 20, 0)), [self, landing, quick] {
                if (!self || !self->isVisible() || self->inputs_.feedback == nullptr) return;
                if (landing) self->inputs_.feedback->play(GameCue::marble, std::nullopt, quick ? 0.7 : 1.0);
                else self->inputs_.feedback->play(GameCue::hop, std::nullopt, 0.65);
            }));
        }
        t += quick ? 45 : 65;
    }
    refresh();
}

void CcBoardView::startParty()
{
    const auto& celebration = inputs_.celebration;
    if (!celebration || celebration->id == lastCelebrationId_) return;
    lastCelebrationId_ = celebration->id;
    celebration_ = celebration;
    party_->jumpTo(0);
    // The celebration waits for the rest of a running move: at 0.75 of 800 ms, that is 200 ms.
    const auto rest = animating() ? std::chrono::milliseconds(std::lround((1 - move_->value()) * double(moveDuration_.count())))
                                  : std::chrono::milliseconds(0);
    waitForParty(rest);
}

void CcBoardView::waitForParty(std::chrono::milliseconds delay)
{
    partyTimer_.start(delay, [this] {
        if (!isVisible()) return;
        // A newer animation began meanwhile, or this one has not quite ended: the marbles land first.
        if (animating()) {
            // The move's finish handler sees this flag and calls playParty().
            partyAfterMove_ = true;
            return;
        }
        playParty();
    });
}

void CcBoardView::playParty()
{
    partyAfterMove_ = false;
    if (!celebration_) return;
    party_->jumpTo(0);
    party_->animateTo(1, kParty, QEasingCurve(QEasingCurve::Linear));
    refresh();
}

bool CcBoardView::wantsPulse() const
{
    const bool selected = controller_ && controller_->selected();
    return inputs_.turnCamp || selected || inputs_.hint || (!inputs_.legal.empty() && inputs_.showTargets);
}

// Can be called after any change: a pulse already running is left alone, so its rhythm doesn't
// jump.
void CcBoardView::syncPulse()
{
    const bool wanted = wantsPulse();
    if (wanted && !pulse_->isRunning() && isVisible()) pulse_->animateTo(1, kPulse, QEasingCurve(QEasingCurve::Linear));
    else if (!wanted && pulse_->isRunning()) pulse_->jumpTo(0);
}

void CcBoardView::refresh()
{
    const CcPiecesPaint paint = paintInputs();
    // Only layers whose own picture differs are repainted, so a pulse step need not redraw marbles
    // that stand still.
    for (std::size_t i = 0; i < kCcMarbleLayers.size(); ++i)
        if (ccLayerChanged(kCcMarbleLayers[i], painted_, paint)) frame_->layers()[i + 1]->update();
    painted_ = paint;
}

void CcBoardView::placeFitButton()
{
    // The frame's square is wider than the plate: the button sits in the plate box's top right corner.
    const QRectF b = box().translated(frame_->square().topLeft());
    QWidget* fit = frame_->fitButton();
    // The square can stick out of the view at the sides. In a view 360 wide with the frame 400
    // wide at -20, the visible part ends at 380 in frame coordinates, and the button's right edge
    // lands at 376.
    const QRect visible = QRect(QPoint(0, 0), size()).translated(-frame_->pos());
    const double right = std::min(b.right(), double(visible.right() + 1));
    fit->move(int(right) - 4 - fit->width(), int(b.top()) + 4);
}

void CcBoardView::resizeEvent(QResizeEvent*)
{
    // The square is as high as the largest box of the plate's aspect that fits.
    const double side = std::min(double(height()), width() / kCcAspect);
    const int s = int(std::floor(side));
    frame_->setGeometry((width() - s) / 2, (height() - s) / 2, s, s);
    placeFitButton();
}

void CcBoardView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Animations run only on screen: the first showing starts what the view was made with.
    if (!shown_) {
        shown_ = true;
        startAnimation(inputs_.animation);
        startParty();
    }
    syncPulse();
}

// Works on hole positions as drawn, so the arrows follow the screen at any rotation. If no hole
// qualifies, the cursor stays.
void CcBoardView::moveCursor(QPoint step)
{
    const CcBoardGeometry g = geometry();
    const double u = g.unit();
    const QPointF from = g.hole(cursorHole_);
    std::optional<int> best;
    double bestScore = 0;
    for (const int h : CcGeo::instance().holes) {
        const QPointF d = g.hole(h) - from;
        double score = 0;
        if (step.x() != 0) {
            // Along the row on screen.
            if (std::abs(d.y()) > 0.3 * u || d.x() * step.x() <= 0.1 * u) continue;
            score = std::abs(d.x());
        } else {
            // The next row on screen, the nearest hole in it.
            if (d.y() * step.y() < 0.5 * u || std::abs(d.y()) > 1.2 * u) continue;
            score = std::abs(d.x());
        }
        // On a tie the hole that comes first in the list wins.
        if (!best || score < bestScore) {
            best = h;
            bestScore = score;
        }
    }
    if (best) cursorHole_ = *best;
}

bool CcBoardView::eventFilter(QObject* watched, QEvent* event)
{
    // Deferred to the next turn of the event loop, because the filter runs before the frame has
    // handled its own resize.
    if (watched == frame_ && event->type() == QEvent::Resize) QTimer::singleShot(0, this, [this] { placeFitButton(); });
    return ZoomableBoardView::eventFilter(watched, event);
}

} // namespace kavo::chinese_checkers
