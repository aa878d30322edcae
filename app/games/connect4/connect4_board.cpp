// The connect four board view: aiming, drops, refusals, the falls of new discs and the winning line.
#include "games/connect4/connect4_board.h"

#include "base/clock.h"
#include "games/connect4/connect4_strings.h"
#include "games/shell/board_raster.h"
#include "games/shell/game_feedback.h"
#include "verad/verad_animation.h"
#include "verad/verad_scope.h"

#include <QAccessible>
#include <QEasingCurve>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace kavo::connect4 {
namespace {

// One of the two painted layers: it paints what the view hands it and lets every pointer event through.
class Connect4LayerWidget final : public QWidget {
public:
    Connect4LayerWidget(Connect4BoardView* view, Connect4Layer layer) : QWidget(view), view_(view), layer_(layer)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        Connect4Paint paint = view_->paintInputs();
        // The painter works in coordinates that start at the board's top left corner, while this
        // layer covers the whole view. The shift by boardRect() keeps the picture in step with
        // columnAt(), which subtracts the same offset from the pointer.
        painter.translate(view_->boardRect().topLeft());
        paintConnect4(painter, layer_, paint);
    }

private:
    Connect4BoardView* view_;
    Connect4Layer layer_;
};

} // namespace

double connect4BoardWidth(double maxWidth, double maxHeight, int rows, int cols)
{
    const double across = cols + 0.5;
    double width = maxWidth;
    // A board as wide as the box is tried first and shrunk only if it comes out too tall. For 6
    // rows and 7 columns in a 750 by 600 box, the full width would need 750 * 8 / 7.5 = 800 of
    // height, so the width becomes 600 * 7.5 / 8 = 562.5.
    if (width * (rows + 2) / across > maxHeight) width = maxHeight * across / (rows + 2);
    return std::max(width, 0.0);
}

// The initialisers of the raster and the timers already read inputs_ through its feedback, which
// works because inputs_ is declared first and so is built first. shown_ starts as a copy of the
// cells, so discs that are on the board from the start do not fall.
Connect4BoardView::Connect4BoardView(Connect4BoardInputs inputs, QWidget* parent)
    : QWidget(parent), inputs_(std::move(inputs)),
      raster_(new BoardRaster(inputs_.feedback != nullptr ? inputs_.feedback->clock() : systemClock(), this)),
      cueTimer1_(std::make_unique<ClockTimer>(clock())), cueTimer2_(std::make_unique<ClockTimer>(clock())),
      lineTimer_(std::make_unique<ClockTimer>(clock())), timerClock_(&clock()), shown_(inputs_.cells)
{
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(connect4Text(this, QStringLiteral("board_label")));
    keyColumn_ = inputs_.cols / 2;
    layers_[0] = new Connect4LayerWidget(this, Connect4Layer::board);
    layers_[1] = new Connect4LayerWidget(this, Connect4Layer::marks);
    QWidget* board = layers_[0];
    QWidget* marks = layers_[1];
    connect(raster_, &BoardRaster::changed, board, qOverload<>(&QWidget::update));
    // The falls repaint both layers (the discs, and the marks that hide while they fall); the rest only the marks.
    drop_ = new VeradAnimation(board, 1, [board, marks] {
        board->update();
        marks->update();
    });
    line_ = new VeradAnimation(marks, 0);
    glow_.emplace(marks, kPulse, kPulsePasses);
    flash_ = new VeradAnimation(marks, 0);
    // The rings wait until the line has been drawn to its end. The line may also come to rest at 0
    // after the win was taken away, hence the check of both the value and the inputs.
    line_->setOnFinished([this] {
        if (line_->value() >= 1 && !inputs_.winningLine.empty()) glow_->start();
    });
    // The link's callbacks run refresh(), which reads the layers and the animations, so the
    // controller is taken up only after those exist.
    link_.hold(inputs_.controller);
    // A finished game shown afresh: the line stands at once and its rings pulse.
    if (!inputs_.winningLine.empty()) {
        line_->jumpTo(1);
        // The start is put off until the event loop runs, after construction. By then setInputs()
        // may have removed the winning line, so it is looked at again; passing this as the context
        // drops the call if the view is gone.
        QTimer::singleShot(0, this, [this] {
            if (!inputs_.winningLine.empty()) glow_->start();
        });
    }
    veradWatchScopes(this, [this] { refresh(); });
    // Both snapshots are seeded with the present state, so that the first refresh() compares
    // against something real instead of default values.
    painted_[0] = painted_[1] = paintInputs();
}

Connect4BoardView::~Connect4BoardView()
{
    link_.hold(nullptr);
    raster_->dispose();
}

Clock& Connect4BoardView::clock() const { return inputs_.feedback != nullptr ? inputs_.feedback->clock() : systemClock(); }

void Connect4BoardView::setInputs(Connect4BoardInputs next)
{
    const Connect4BoardInputs old = std::move(inputs_);
    inputs_ = std::move(next);
    // Clocks are compared by address. A change replaces the timers and the raster together, and
    // the new raster pointer in paintInputs() makes connect4LayerChanged() report both layers as
    // changed.
    if (&clock() != timerClock_) {
        // The timers follow the feedback's clock, which a page may hand over only after the first build.
        timerClock_ = &clock();
        cueTimer1_ = std::make_unique<ClockTimer>(clock());
        cueTimer2_ = std::make_unique<ClockTimer>(clock());
        lineTimer_ = std::make_unique<ClockTimer>(clock());
        // The face cache settles on the same clock.
        raster_->dispose();
        raster_->deleteLater();
        raster_ = new BoardRaster(clock(), this);
        connect(raster_, &BoardRaster::changed, layers_[0], qOverload<>(&QWidget::update));
    }
    if (inputs_.controller != link_.controller()) {
        link_.hold(inputs_.controller);
    }
    keyColumn_ = std::clamp(keyColumn_, 0, std::max(inputs_.cols - 1, 0));
    // This has to come before the winning line is handled, because the wait below is worked out
    // from the drop_ and dropMs_ that diff() has just set for the winning disc.
    diff();
    if (!inputs_.winningLine.empty() && old.winningLine.empty()) {
        // What is left of the fall, in milliseconds: with dropMs_ at 500 and drop_ at 0.4, the
        // line waits 500 * 0.6 = 300. With no fall running the wait is 0.
        const double rest = drop_->isRunning() ? std::round(dropMs_ * (1 - drop_->value())) : 0;
        lineTimer_->start(std::chrono::milliseconds(std::int64_t(rest)), [this] {
            if (!inputs_.winningLine.empty()) startLine();
        });
    } else if (inputs_.winningLine.empty() && !old.winningLine.empty()) {
        lineTimer_->stop();
        line_->jumpTo(0);
        glow_->stop();
    }
    // An aim is stale once the user is not to play or its column has filled up. The test reads
    // inputs_, so it must run after the new description is in place.
    link_.clearWhenStale([this](int column) { return !inputs_.toPlay || !landing(column); });
    refresh();
}

// Only a cell that goes from empty to filled counts as a new disc. Removed or recoloured discs are
// simply taken over, and so is a whole board whose size differs, since its indices can no longer
// be matched with the old ones.
void Connect4BoardView::diff()
{
    if (inputs_.cells.size() != shown_.size()) {
        shown_ = inputs_.cells;
        fallStart_.clear();
        return;
    }
    std::vector<int> fresh;
    for (std::size_t i = 0; i < shown_.size(); ++i)
        if (shown_[i] == 0 && inputs_.cells[i] != 0) fresh.push_back(int(i));
    shown_ = inputs_.cells;
    // Leaving here keeps fallStart_ and drop_ as they are, so a description that changes just the
    // hint or the turn does not cut short a fall in progress.
    if (fresh.empty()) return;
    // A higher index lies lower on the board, so descending order lets the lower discs go first.
    // Two new discs at 31 and 38 with 7 columns give 38 a start of 0 and 31 a start of 115.
    std::sort(fresh.begin(), fresh.end(), std::greater<>());
    fallStart_.clear();
    int length = 1;
    for (std::size_t j = 0; j < fresh.size(); ++j) {
        const int start = int(kBatchGap.count()) * int(j);
        const int row = inputs_.cols > 0 ? fresh[j] / inputs_.cols : 0;
        fallStart_[fresh[j]] = start;
        // The animation must last until the slowest disc has landed and bounced, which need not be
        // the last to start. For 38 (row 5) and 31 (row 4) the fall ends are 0 + 305 and 115 + 291
        // = 406, so the length is 406 plus the bounce.
        length = std::max(length, start + connect4FallMs(row + 1) + kConnect4BounceMs);
    }
    dropMs_ = length;
    // One linear run from 0 to 1 drives the whole batch; connect4FallOffset() turns it back into
    // milliseconds and gives each disc its own delay and curve.
    drop_->jumpTo(0);
    drop_->animateTo(1, std::chrono::milliseconds(dropMs_), QEasingCurve(QEasingCurve::Linear));
    GameFeedback* feedback = inputs_.feedback;
    if (feedback == nullptr) return;
    feedback->play(GameCue::drop);
    // The second and third sounds match the start times 115 and 230. A batch of more than three
    // discs makes no further sounds.
    if (fresh.size() >= 2) cueTimer1_->start(kBatchGap, [feedback] { feedback->play(GameCue::drop); });
    if (fresh.size() >= 3) cueTimer2_->start(2 * kBatchGap, [feedback] { feedback->play(GameCue::drop); });
}

void Connect4BoardView::startLine()
{
    line_->jumpTo(0);
    line_->animateTo(1, kLine, QEasingCurve(QEasingCurve::Linear));
    // Covers an animation that already stands at its end when animateTo() returns, so the rings
    // pulse in that case too.
    if (!line_->isRunning() && line_->value() >= 1) glow_->start();
}

Connect4Geometry Connect4BoardView::geometry() const
{
    return {connect4BoardWidth(width(), height(), inputs_.rows, inputs_.cols), inputs_.rows, inputs_.cols};
}

QRectF Connect4BoardView::boardRect() const
{
    const Connect4Geometry g = geometry();
    return {(width() - g.width) / 2, (height() - g.height()) / 2, g.width, g.height()};
}

QPoint Connect4BoardView::columnPoint(int column, int row) const
{
    return (geometry().centre(row, column) + boardRect().topLeft()).toPoint();
}

// Row 0 is the top, so the search runs upwards from the last row. With 7 columns and one disc at
// index 38, column 3 finds 38 taken and 31 empty and returns row 4. A cell beyond the end of a
// short list does not count as free.
std::optional<int> Connect4BoardView::landing(int column) const
{
    if (column < 0 || column >= inputs_.cols) return std::nullopt;
    for (int r = inputs_.rows - 1; r >= 0; --r) {
        const std::size_t index = std::size_t(r * inputs_.cols + column);
        if (index < inputs_.cells.size() && inputs_.cells[index] == 0) return r;
    }
    return std::nullopt;
}

bool Connect4BoardView::dropping() const { return drop_->isRunning() && drop_->target() >= 1; }
double Connect4BoardView::lineValue() const { return line_->value(); }
double Connect4BoardView::pulseValue() const { return glow_->value(); }
bool Connect4BoardView::flashing() const { return flash_->isRunning(); }

Connect4Paint Connect4BoardView::paintInputs() const
{
    Connect4Paint paint;
    paint.raster = raster_;
    paint.pixelRatio = devicePixelRatioF();
    paint.geometry = geometry();
    paint.cells = shown_;
    paint.dark = inputs_.dark;
    paint.lastMove = inputs_.lastMove;
    paint.winningLine = inputs_.winningLine;
    paint.hint = inputs_.hint;
    // A preview from the controller wins over the hovered column, and neither is shown unless the
    // user is to play. In a full column aimRow stays empty, which leaves out the ghost disc but
    // keeps the one above the board.
    std::optional<int> aim = link_.preview();
    if (!aim && inputs_.toPlay) aim = hover_;
    if (aim && inputs_.toPlay) {
        paint.aim = aim;
        paint.aimDisc = inputs_.toPlay;
        paint.aimRow = landing(*aim);
    }
    paint.fallStart = fallStart_;
    paint.dropMs = dropMs_;
    paint.drop = drop_->value();
    paint.dropping = dropping();
    paint.flashColumn = flashColumn_;
    paint.line = line_->value();
    paint.pulse = glow_->value();
    paint.flash = flash_->value();
    paint.flashing = flash_->isRunning();
    return paint;
}

// Each layer is repainted only if something it draws differs from its last snapshot. The snapshot
// is stored either way, so the next comparison starts from the latest state.
void Connect4BoardView::refresh()
{
    const Connect4Paint paint = paintInputs();
    for (int i = 0; i < 2; ++i) {
        if (connect4LayerChanged(i == 0 ? Connect4Layer::board : Connect4Layer::marks, painted_[i], paint)) layers_[i]->update();
        painted_[i] = paint;
    }
}

int Connect4BoardView::columnAt(QPointF at) const { return geometry().column(at.x() - boardRect().left()); }

// The turn is tested before the column, so a tap on a full column out of turn is reported as
// notYourTurn and does not flash. Under confirmMoves a tap drops only if the column was already
// aimed when the button went down; otherwise it just sets the aim.
void Connect4BoardView::tryDrop(int column, bool confirmed)
{
    if (!inputs_.toPlay) return reject(column, Connect4TapRejection::notYourTurn);
    if (!landing(column)) return reject(column, Connect4TapRejection::full);
    if (inputs_.confirmMoves && !confirmed && aimAtDown_ != column) {
        link_.setPreview(column);
        if (inputs_.feedback != nullptr) inputs_.feedback->play(GameCue::select);
        return;
    }
    link_.clear();
    // A copy: the page may hand over a new description from inside the callback.
    if (const auto onPlace = inputs_.onPlace) onPlace(column);
}

void Connect4BoardView::confirmAim()
{
    if (link_.preview()) tryDrop(*link_.preview(), true);
}

void Connect4BoardView::reject(int column, Connect4TapRejection rejection)
{
    if (rejection == Connect4TapRejection::full) {
        flashColumn_ = column;
        flash_->jumpTo(0);
        flash_->animateTo(1, kFlash, QEasingCurve(QEasingCurve::Linear));
        if (inputs_.feedback != nullptr) inputs_.feedback->play(GameCue::illegal);
        refresh();
    }
    link_.clear();
    if (const auto onRejected = inputs_.onRejected) onRejected(column, rejection);
}

void Connect4BoardView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    setFocus(Qt::MouseFocusReason);
    keysUsed_ = false;
    const int column = columnAt(event->position());
    // The earlier aim has to be saved before the preview below overwrites it, since the release
    // uses it to tell a second tap from a first one.
    aimAtDown_ = link_.preview();
    pressed_ = true;
    if (inputs_.toPlay && !inputs_.confirmMoves) link_.setPreview(column);
}

void Connect4BoardView::mouseMoveEvent(QMouseEvent* event)
{
    const int column = columnAt(event->position());
    if (!pressed_) {
        if (hover_ != column) {
            hover_ = column;
            refresh();
        }
        return;
    }
    if (!inputs_.toPlay || !link_.controller()) return;
    // Under confirmMoves a slide can carry an existing aim along but cannot create one; a first
    // aim comes from the release.
    if (inputs_.confirmMoves && !link_.preview()) return;
    if (link_.preview() == column) return;
    link_.setPreview(column);
    if (inputs_.feedback != nullptr) inputs_.feedback->play(GameCue::select, std::nullopt, 0.35);
}

void Connect4BoardView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !pressed_) return QWidget::mouseReleaseEvent(event);
    pressed_ = false;
    const int column = columnAt(event->position());
    // A slide that moved the aim ends as an aim, not as a drop. With the aim at 2, dragging to 5
    // leaves the aim at 5. A plain tap on 5 still has the preview at 2 here, so it goes on to
    // tryDrop(), which moves the aim.
    if (inputs_.confirmMoves && aimAtDown_ && column != *aimAtDown_ && link_.preview() == column) return;
    tryDrop(column);
}

void Connect4BoardView::leaveEvent(QEvent* event)
{
    if (hover_) {
        hover_.reset();
        refresh();
    }
    QWidget::leaveEvent(event);
}

void Connect4BoardView::moveKeyColumn(int step)
{
    const std::optional<int> aimed = link_.preview();
    const int from = aimed.value_or(keyColumn_);
    // Without an aim the first arrow key shows the current column and takes no step. From column
    // 3, Right aims at 3 and a second Right at 4; at the edges the clamp holds the column.
    keyColumn_ = std::clamp(aimed ? from + step : from, 0, std::max(inputs_.cols - 1, 0));
    if (inputs_.toPlay && link_.controller()) {
        if (link_.preview() != keyColumn_) {
            link_.setPreview(keyColumn_);
            if (inputs_.feedback != nullptr) inputs_.feedback->play(GameCue::select, std::nullopt, 0.35);
        }
    }
    announce();
}

void Connect4BoardView::keyPressEvent(QKeyEvent* event)
{
    keysUsed_ = true;
    update();
    switch (event->key()) {
    case Qt::Key_Left: moveKeyColumn(-1); return;
    case Qt::Key_Right: moveKeyColumn(1); return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
    case Qt::Key_Down:
        if (link_.preview()) {
            keyColumn_ = *link_.preview();
            link_.controller()->confirm();
        } else {
            // A column remembered from an earlier mouse press would make tryDrop() take this key
            // for a second tap, so it is forgotten first. Under confirmMoves the key then aims,
            // otherwise it drops at once.
            aimAtDown_.reset();
            tryDrop(keyColumn_, !inputs_.confirmMoves);
        }
        return;
    case Qt::Key_Escape:
        // Escape is used up only when there is an aim to clear; otherwise it goes to the base
        // class, so that a parent can act on it.
        if (link_.preview()) {
            link_.clear();
            return;
        }
        break;
    default: break;
    }
    QWidget::keyPressEvent(event);
}

void Connect4BoardView::announce()
{
    const std::optional<int> aimed = link_.preview();
    const int column = aimed.value_or(keyColumn_);
    int free = 0;
    for (int r = 0; r < inputs_.rows; ++r) {
        const std::size_t index = std::size_t(r * inputs_.cols + column);
        if (index < inputs_.cells.size() && inputs_.cells[index] == 0) ++free;
    }
    const QString description = connect4Text(this, QStringLiteral("column_n"), {GameTextArg(QStringLiteral("n"), column + 1)}) +
                                QStringLiteral(", ") + QString::number(free);
    // An unchanged text ends here, so a repeated call does not make a screen reader say the same
    // column again.
    if (description == accessibleDescription()) return;
    setAccessibleDescription(description);
    if (hasFocus() && QAccessible::isActive()) {
        QAccessibleEvent event(this, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&event);
    }
}

void Connect4BoardView::paintEvent(QPaintEvent*)
{
    // The ring stands in for the aimed disc and gives way to it as soon as there is a preview. A
    // mouse press clears keysUsed_, which hides the ring until the next key.
    if (!keysUsed_ || !hasFocus() || !link_.controller() || link_.preview() || !inputs_.toPlay) return;
    // The keyboard's column before any aim: a thin ring of the accent above it.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Connect4Geometry g = geometry();
    const QPointF at = g.aimCentre(keyColumn_) + boardRect().topLeft();
    painter.setPen(QPen(QColor(255, 255, 255, 150), std::max(0.04 * g.cell, 1.0), Qt::DashLine));
    painter.drawEllipse(at, g.discRadius(), g.discRadius());
}

void Connect4BoardView::focusInEvent(QFocusEvent* event)
{
    announce();
    update();
    QWidget::focusInEvent(event);
}

void Connect4BoardView::focusOutEvent(QFocusEvent* event)
{
    update();
    QWidget::focusOutEvent(event);
}

void Connect4BoardView::resizeEvent(QResizeEvent*)
{
    // The layers are in no layout, so they are sized by hand. A new size also changes the
    // geometry, which refresh() notices.
    for (QWidget* layer : layers_) layer->setGeometry(rect());
    refresh();
}

void Connect4BoardView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LocaleChange) {
        setAccessibleName(connect4Text(this, QStringLiteral("board_label")));
        announce();
    }
    QWidget::changeEvent(event);
}

} // namespace kavo::connect4
