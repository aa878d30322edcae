// The ludo board view: layers, pulse, taps and keys.
#include "games/ludo/ludo_board.h"

#include "games/ludo/ludo_access.h"
#include "games/ludo/ludo_plane.h"
#include "games/ludo/ludo_scene.h"
#include "games/ludo/ludo_strings.h"
#include "games/shell/board_raster.h"
#include "games/shell/game_blurred_oval.h"
#include "games/shell/game_texts.h"
#include "verad/verad_animation_driver.h"
#include "verad/verad_motion.h"
#include "verad/verad_tokens.h"

#include <QKeyEvent>
#include <QLineF>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QVariantAnimation>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace kavo::ludo {

// One painted layer: fills the board square, lets every input through to the view.
class LudoBoardLayer final : public QWidget {
public:
    using Paint = std::function<void(QPainter&, QSizeF)>;
    LudoBoardLayer(QWidget* parent) : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        // The layers lie on top of one another, so a background fill in an upper one would hide
        // those below.
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
    }
    void setPaint(Paint paint) { paint_ = std::move(paint); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!paint_) return;
        QPainter painter(this);
        paint_(painter, QSizeF(size()));
    }

private:
    Paint paint_;
};

// A movable piece as an accessible button; pressing it reports the piece.
class LudoPieceAccess final : public QWidget, public LudoPressable {
public:
    LudoPieceAccess(QWidget* parent, std::function<void()> onPress) : QWidget(parent), onPress_(std::move(onPress))
    {
        // Pointer input goes past these children to the board, where tap() chooses the piece by
        // distance; they serve accessibility alone.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_NoSystemBackground);
        setFocusPolicy(Qt::NoFocus);
        setLudoButtonAccess(this, true);
    }
    void press() override
    {
        // A copy, because the action can lead to syncAccess(), which may delete this child and its
        // stored function while the call is still running.
        const std::function<void()> action = onPress_;
        if (action) action();
    }

private:
    std::function<void()> onPress_;
};

namespace {

// The English place word used in a piece's accessible name; a zone not listed here reads as track.
QString placeWord(const LudoSpot& spot)
{
    if (spot.zone == "base" || spot.zone == "takeoff") return QStringLiteral("hangar");
    if (spot.zone == "lane") return QStringLiteral("home lane");
    if (spot.zone == "goal") return QStringLiteral("goal");
    return QStringLiteral("track");
}

} // namespace

LudoBoardView::LudoBoardView(LudoScene& scene, LudoBoardInputs inputs, Clock& clock, QWidget* parent)
    : QWidget(parent), scene_(scene), in_(std::move(inputs)), raster_(std::make_unique<BoardRaster>(clock)),
      shadows_(std::make_unique<GameBlurredOvals>()), glowImages_(std::make_unique<LudoGlowImages>()),
      tokenImages_(std::make_unique<LudoTokenImages>())
{
    setObjectName(QStringLiteral("ludo-board"));
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_NoSystemBackground);
    // Later siblings are stacked above earlier ones, so the order of creation puts the glow over
    // the board and the pieces over the glow.
    board_ = new LudoBoardLayer(this);
    glow_ = new LudoBoardLayer(this);
    pieces_ = new LudoBoardLayer(this);
    // Painters are built anew for each paint from the current inputs, so the layers hold no state
    // that could fall behind in_.
    board_->setPaint([this](QPainter& p, QSizeF size) { boardPainter().paint(p, size); });
    glow_->setPaint([this](QPainter& p, QSizeF size) { piecesPainter(LudoPiecesLayer::turnGlow).paint(p, size); });
    pieces_->setPaint([this](QPainter& p, QSizeF size) { piecesPainter(LudoPiecesLayer::pieces).paint(p, size); });
    connect(raster_.get(), &BoardRaster::changed, board_, qOverload<>(&QWidget::update));
    // Each scene change repaints the pieces, but the accessible buttons are placed again only once
    // the scene is idle, so they do not follow every animation frame.
    connect(&scene_, &LudoScene::changed, pieces_, [this] {
        pieces_->update();
        if (scene_.idle()) syncAccess();
    });
    syncPulse();
    rebuild();
}

void LudoBoardView::showEvent(QShowEvent* event)
{
    // The preference is looked up from the board's surroundings, which may differ from those at
    // construction, so both the scene and the pulse are brought into line on each show.
    QWidget::showEvent(event);
    // The scene plays what this board shows: it follows the motion preference above the board.
    scene_.reduceMotion = VeradMotion::reduceMotion(this);
    syncPulse();
}

LudoBoardView::~LudoBoardView()
{
    // The animation is a child object and outlives the members that its callbacks use, so it is
    // stopped while they still exist.
    if (pulse_ != nullptr) pulse_->stop();
    raster_->dispose();
}

// Index 0 is the board and 1 the glow; any other index gives the pieces.
QWidget* LudoBoardView::layer(int index) const
{
    return index == 0 ? static_cast<QWidget*>(board_) : index == 1 ? static_cast<QWidget*>(glow_) : pieces_;
}

LudoBoardTheme LudoBoardView::theme() const
{
    return LudoBoardTheme{gameTokens(this).isDark()};
}

LudoBoardPainter LudoBoardView::boardPainter() const
{
    std::optional<double> ratio;
    // A child widget without a native window has no window handle; the screen's ratio stands in
    // then, and with neither the painter gets none.
    if (const QWindow* window = windowHandle()) ratio = window->devicePixelRatio();
    else if (const QScreen* screen = this->screen()) ratio = screen->devicePixelRatio();
    return LudoBoardPainter(in_.rule, in_.colours, in_.inPlay, theme(), in_.quarterTurns, in_.legacy, raster_.get(), ratio);
}

LudoPiecesPainter LudoBoardView::piecesPainter(LudoPiecesLayer layer) const
{
    LudoPiecesInputs inputs;
    inputs.glowImages = glowImages_.get();
    inputs.tokenImages = tokenImages_.get();
    // Only the pieces layer receives the movable set, preview, ranks, labels and focus. The glow's
    // painter is built without them, so a change in them gives setInputs no difference to see
    // there.
    if (layer == LudoPiecesLayer::pieces) {
        inputs.movable = in_.movable;
        inputs.preview = in_.preview;
        inputs.previewSeat = in_.mySeat;
        inputs.ranks = in_.ranks;
        inputs.retired = in_.retired;
        inputs.legacy = in_.legacy;
        inputs.labels = in_.labels;
        inputs.font = font();
        // The ring needs both focus and keyboard use, so a click on the board does not bring it
        // up.
        if (hasFocus() && keyboardFocus_ && focusKey_) inputs.focusKey = focusKey_;
    }
    return LudoPiecesPainter(layer, scene_, in_.quarterTurns, in_.colours, in_.seatColours, theme(), pulse_,
                             in_.activeColour, std::move(inputs), shadows_.get());
}

void LudoBoardView::setInputs(LudoBoardInputs inputs)
{
    // Both painters are taken before in_ is replaced, since they are the old side of the
    // comparisons below. The pieces layer is not compared: rebuild() repaints it every time.
    const LudoBoardPainter oldBoard = boardPainter();
    const LudoPiecesPainter oldGlow = piecesPainter(LudoPiecesLayer::turnGlow);
    in_ = std::move(inputs);
    syncPulse();
    if (boardPainter().shouldRepaint(oldBoard)) board_->update();
    if (piecesPainter(LudoPiecesLayer::turnGlow).shouldRepaint(oldGlow)) glow_->update();
    rebuild();
}

void LudoBoardView::rebuild()
{
    setAccessibleName(in_.semanticsLabel);
    // Focus stays on a piece that can still move; otherwise it passes to the first movable one, or
    // to none when nothing can move.
    if (focusKey_ && in_.movable.count(*focusKey_) == 0) focusKey_.reset();
    if (!focusKey_ && !in_.movable.empty()) focusKey_ = *in_.movable.begin();
    placeLayers();
    pieces_->update();
    syncAccess();
}

QRectF LudoBoardView::square() const
{
    // The largest centred square: a 400 by 300 widget gives side 300 at x 50, y 0.
    const double side = std::min(width(), height());
    return QRectF((width() - side) / 2, (height() - side) / 2, side, side);
}

LudoGeometry LudoBoardView::geometry() const
{
    return LudoGeometry{square().width(), in_.quarterTurns};
}

void LudoBoardView::placeLayers()
{
    const QRect r = square().toRect();
    // An unchanged rectangle is skipped, so updating the inputs alone does not touch the layers'
    // geometry.
    for (QWidget* layer : {static_cast<QWidget*>(board_), static_cast<QWidget*>(glow_), static_cast<QWidget*>(pieces_)})
        if (layer->geometry() != r) layer->setGeometry(r);
}

void LudoBoardView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeLayers();
    syncAccess();
}

void LudoBoardView::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) {
        board_->update();
        glow_->update();
        pieces_->update();
    }
}

std::optional<std::pair<int, int>> LudoBoardView::cellOf(int key) const
{
    const auto found = scene_.spots().find(key);
    if (found == scene_.spots().end()) return std::nullopt;
    return std::make_pair(found->second.row, found->second.col);
}

// Keeps one accessible child for each movable key, reusing the existing ones: with three children
// and one key, two are deleted from the end and the first takes the key. Names and positions are
// then renewed for all of them.
void LudoBoardView::syncAccess()
{
    std::vector<int> keys(in_.movable.begin(), in_.movable.end());
    while (access_.size() > keys.size()) {
        delete access_.back();
        access_.pop_back();
    }
    while (access_.size() < keys.size()) {
        const std::size_t index = access_.size();
        // The callback captures the child's position and not a key, because a reused child may
        // stand for another piece later; the key is read from the property at the time of the
        // press.
        auto* child = new LudoPieceAccess(pieces_, [this, index] {
            if (index >= access_.size()) return;
            const int key = access_[index]->property("ludoKey").toInt();
            const std::function<void(int)> action = in_.onTapPiece;
            if (action) action(key);
        });
        // Qt does not show a child added to an already visible parent by itself.
        child->show();
        access_.push_back(child);
    }
    const LudoGeometry g = geometry();
    std::map<int, LudoLaidPiece> laid;
    std::set<int> moving;
    // Pieces with a sprite in the scene are passed to the layout as moving, here and in tap(), so
    // buttons and taps rest on the same positions.
    for (const auto& [key, sprite] : scene_.sprites()) moving.insert(key);
    for (const LudoLaidPiece& piece : LudoPiecesPainter::layout(g, scene_.spots(), moving)) laid[piece.key] = piece;
    const double c = g.cell();
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const int key = keys[i];
        LudoPieceAccess* child = access_[i];
        child->setProperty("ludoKey", key);
        // A key is seat * 4 + piece: key 6 is seat 1, piece 2, and is announced as number 3
        // because people count from 1.
        const int seat = key / 4;
        // A seat without an assigned colour falls back to its own number, reduced to 0..3.
        const int colour = seat < int(in_.seatColours.size()) ? in_.seatColours[std::size_t(seat)] : seat & 3;
        const QString name = in_.colours.isEmpty() ? QString() : in_.colours[colour % int(in_.colours.size())];
        const auto spot = scene_.spots().find(key);
        const QString place = spot != scene_.spots().end() ? placeWord(spot->second) : QStringLiteral("track");
        child->setAccessibleName(QStringLiteral("%1 %2, %3").arg(ludoColourName(this, name)).arg(key % 4 + 1).arg(place));
        // The button is 0.9 cells wide and centred on the piece: with 40 pixel cells, 36 pixels
        // starting 18 left of and above the centre. A key that the layout leaves out keeps its
        // child's former rectangle.
        const auto at = laid.find(key);
        if (at != laid.end())
            child->setGeometry(QRectF(at->second.centre - QPointF(0.45 * c, 0.45 * c), QSizeF(0.9 * c, 0.9 * c)).toRect());
    }
}

// Created on first use, so pulse_ stays null on a board that never pulsed and the other methods
// test for that.
QVariantAnimation& LudoBoardView::pulseAnimation()
{
    if (pulse_ == nullptr) {
        pulse_ = new QVariantAnimation(this);
        // One loop is a sweep up and one back: 0 to 1 in 900 ms, then 1 to 0.
        pulse_->setStartValue(0.0);
        pulse_->setKeyValueAt(0.5, 1.0);
        pulse_->setEndValue(0.0);
        pulse_->setDuration(2 * kPulseMs);
        // Every step repaints the glow; the pieces follow only while they pulse themselves, which
        // spares their repaint during a turn burst.
        connect(pulse_, &QVariantAnimation::valueChanged, this, [this] {
            glow_->update();
            if (piecesPulse()) pieces_->update();
        });
        connect(pulse_, &QAbstractAnimation::finished, this, [this] {
            // Only a burst ends by itself; it rests at 0.
            burst_ = false;
            glow_->update();
            pieces_->update();
        });
    }
    return *pulse_;
}

double LudoBoardView::pulse() const
{
    return pulse_ != nullptr ? pulse_->currentValue().toDouble() : 0.0;
}

bool LudoBoardView::pulsing() const
{
    return pulse_ != nullptr && pulse_->state() == QAbstractAnimation::Running;
}

// Chooses between an endless pulse while the pieces ask for one, a short burst when the active
// colour changes, and rest. It runs on each change of inputs, so it must leave a pulse that is
// already right undisturbed.
void LudoBoardView::syncPulse()
{
    const bool wants = piecesPulse();
    const bool changed = in_.activeColour.has_value() && in_.activeColour != lastActive_;
    // Recorded before the reduced-motion exit, so a colour change seen there does not set off a
    // late burst when motion is allowed again.
    lastActive_ = in_.activeColour;
    // Reduced motion: the pulse rests at 0, and rings show without a bob.
    if (VeradMotion::reduceMotion(this)) {
        if (pulsing()) pulse_->stop();
        burst_ = false;
        return;
    }
    const auto run = [this](int loops) {
        QVariantAnimation& pulse = pulseAnimation();
        // Stopping first makes start() begin again from the beginning with the new loop count; on
        // a running animation, start() would do nothing.
        pulse.stop();
        pulse.setLoopCount(loops);
        pulse.start();
        if (auto* driver = VeradClockAnimationDriver::current()) driver->wake();
    };
    if (wants) {
        // An endless pulse already running is left alone, as a restart on each change of inputs
        // would make it jump; a burst is replaced.
        if (!pulsing() || burst_) {
            burst_ = false;
            run(-1);
        }
    } else if (changed) {
        burst_ = true;
        // One loop holds two sweeps, up and back, so the loop count is half the number of sweeps.
        run(kBurstSweeps / 2);
    } else if (pulsing() && !burst_) {
        pulse_->stop();
        // stop() leaves the value where it was, so the time is set back to 0 to keep the glow from
        // freezing half lit.
        pulse_->setCurrentTime(0);
        glow_->update();
        pieces_->update();
    }
}

// Settles a tap in three steps: the nearest movable piece in reach, then the preview's target if
// that is nearer, and otherwise the plain cell. With side 600 a cell is 40, so a piece reaches 34
// pixels and a target 32.
void LudoBoardView::tap(QPointF point, double side)
{
    const LudoGeometry g{side, in_.quarterTurns};
    const double c = side / 15;
    std::set<int> moving;
    for (const auto& [key, sprite] : scene_.sprites()) moving.insert(key);
    const std::vector<LudoLaidPiece> laid = LudoPiecesPainter::layout(g, scene_.spots(), moving);
    std::optional<int> best;
    double bestDistance = 0.85 * c;
    // Only movable pieces compete, so a tap on any other piece ends up as a tap on its cell.
    for (int key : in_.movable) {
        const auto found = std::find_if(laid.begin(), laid.end(), [key](const LudoLaidPiece& l) { return l.key == key; });
        if (found == laid.end()) continue;
        const double d = QLineF(found->centre, point).length();
        if (d < bestDistance) {
            best = key;
            bestDistance = d;
        }
    }
    if (in_.preview) {
        const LudoChoice& preview = *in_.preview;
        // A crash is previewed at the last step of its path, so that is where the confirming tap
        // is expected; other plans use their destination.
        const LudoSpot target = preview.crash && !preview.path.empty() ? preview.path.back().to : preview.to;
        const double dt = QLineF(g.toScreen(ludoCell(target)), point).length();
        // With the target 20 pixels away, a piece at 25 loses and the move is confirmed, while a
        // piece at 15 is chosen instead. An equal distance goes to the piece.
        if (dt < 0.8 * c && (!best || dt < bestDistance)) {
            // Copied before the call, as elsewhere in this class, because the callback may call
            // setInputs and replace the function while it runs.
            const std::function<void()> action = in_.onConfirm;
            if (action) action();
            return;
        }
    }
    if (!best) {
        // Turns the point back from the board's rotation into cell units, where y gives the row
        // and x the column.
        const QPointF p = g.fromScreen(point);
        // The right and bottom edges belong to the last row and column.
        const int row = std::clamp(int(std::floor(p.y())), 0, 14);
        const int col = std::clamp(int(std::floor(p.x())), 0, 14);
        const std::function<void(int, int)> action = in_.onTapBoard;
        if (action) action(row, col);
        return;
    }
    const std::function<void(int)> action = in_.onTapPiece;
    if (action) action(*best);
}

void LudoBoardView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    keyboardFocus_ = false;
    const QRectF sq = square();
    // The widget may be wider or taller than the board; releases in the margins beside the square
    // do nothing.
    if (!sq.contains(event->position())) return;
    tap(event->position() - sq.topLeft(), sq.width());
}

void LudoBoardView::moveFocus(int step)
{
    if (in_.movable.empty()) return;
    std::vector<int> keys(in_.movable.begin(), in_.movable.end());
    auto at = focusKey_ ? std::find(keys.begin(), keys.end(), *focusKey_) : keys.end();
    int index = at == keys.end() ? 0 : int(at - keys.begin()) + step;
    // The remainder of a negative number is negative in C++, so the size is added before the
    // second one: with three keys, index 0 and step -1 give (-1 + 3) % 3 = 2, and the arrow keys
    // wrap around.
    index = ((index % int(keys.size())) + int(keys.size())) % int(keys.size());
    focusKey_ = keys[std::size_t(index)];
    pieces_->update();
}

bool LudoBoardView::focusNextPrevChild(bool next)
{
    // Tab walks the movable pieces; past the last (or before the first) it leaves the board.
    if (hasFocus() && !in_.movable.empty() && focusKey_) {
        std::vector<int> keys(in_.movable.begin(), in_.movable.end());
        const auto at = std::find(keys.begin(), keys.end(), *focusKey_);
        // True only with a neighbour in the direction of travel, so moveFocus never wraps from
        // here and Tab cannot be caught in the board.
        const bool inside = next ? at != keys.end() && at + 1 != keys.end() : at != keys.end() && at != keys.begin();
        if (inside) {
            moveFocus(next ? 1 : -1);
            return true;
        }
    }
    return QWidget::focusNextPrevChild(next);
}

void LudoBoardView::keyPressEvent(QKeyEvent* event)
{
    // The focus ring shows once the keyboard is in use on the board.
    if (!keyboardFocus_) {
        keyboardFocus_ = true;
        pieces_->update();
    }
    // Cases that return have used the key; those that break pass it to QWidget, which lets it
    // travel on to the parent.
    switch (event->key()) {
    case Qt::Key_Left:
        moveFocus(-1);
        return;
    case Qt::Key_Right:
        moveFocus(1);
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space: {
        if (!focusKey_ || in_.movable.count(*focusKey_) == 0) break;
        // Enter or Space on the piece already previewed confirms the move, so the first press can
        // choose and the second play. Seat 1 with piece 2 matches key 6.
        if (in_.preview && in_.mySeat * 4 + in_.preview->piece == *focusKey_) {
            const std::function<void()> action = in_.onConfirm;
            if (action) action();
            return;
        }
        const std::function<void(int)> action = in_.onTapPiece;
        if (action) action(*focusKey_);
        return;
    }
    case Qt::Key_Escape: {
        if (!focusKey_) break;
        // Escape is reported as a tap on the focused piece's own cell, so the owner handles it
        // through the same callback as a tap beside the pieces.
        const auto cell = cellOf(*focusKey_);
        if (!cell) break;
        const std::function<void(int, int)> action = in_.onTapBoard;
        if (action) action(cell->first, cell->second);
        return;
    }
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}

void LudoBoardView::focusInEvent(QFocusEvent* event)
{
    QWidget::focusInEvent(event);
    // Focus gained by Tab or a shortcut shows the ring at once; after a click it waits for the
    // first key press.
    keyboardFocus_ = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason ||
                     event->reason() == Qt::ShortcutFocusReason;
    if (!focusKey_ && !in_.movable.empty()) focusKey_ = *in_.movable.begin();
    pieces_->update();
}

void LudoBoardView::focusOutEvent(QFocusEvent* event)
{
    QWidget::focusOutEvent(event);
    keyboardFocus_ = false;
    pieces_->update();
}

} // namespace kavo::ludo
