// The zoomable placement board's view: frame, raster, keys and the change events.
#include "games/shell/zoomable_board_view.h"

#include "base/clock.h"
#include "games/shell/board_raster.h"
#include "games/shell/game_feedback.h"
#include "games/shell/zoomable_board.h"
#include "verad/verad_animation.h"

#include <QEasingCurve>
#include <QEvent>

namespace kavo {

// The cursor starts at side / 2 on both axes: (7, 7) for a side of 15, (4, 4) for a side of 8. The
// event filter goes in before holdKeys has filled keys_, which is why eventFilter checks for it.
ZoomableBoardView::ZoomableBoardView(const ZoomableBoardLook& look, const GameFeedback* feedback, int side, QWidget* parent)
    : QWidget(parent), frame_(new ZoomableBoard(look, this)),
      raster_(new BoardRaster(feedback != nullptr ? feedback->clock() : systemClock(), this)),
      cursor_(side, side, QPoint(side / 2, side / 2))
{
    frame_->setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(frame_);
    frame_->installEventFilter(this);
}

ZoomableBoardView::~ZoomableBoardView()
{
    link_.hold(nullptr);
    raster_->dispose();
}

bool ZoomableBoardView::zoomed() const { return frame_->zoomed(); }

bool ZoomableBoardView::keysOnFocus() const { return keysUsed() && frame_->hasFocus(); }

void ZoomableBoardView::holdKeys(std::function<void()> activate, std::function<void()> cancel, std::function<QString()> cursorName,
                                 std::function<void(QPoint)> step)
{
    // A second call replaces the keys, and used starts again as false. They hold references to the
    // frame and to cursor_, which is declared before keys_ and so outlives them.
    keys_.emplace(*frame_, cursor_,
                  ZoomableBoardKeys::Hooks{std::move(activate), std::move(cancel), std::move(cursorName), [this] { refresh(); },
                                           std::move(step)});
}

void ZoomableBoardView::previewOrPlace(int point, bool mustConfirm, GameFeedback* feedback, const std::function<void(int)>& onPlace)
{
    if (link_.previewFirst(point, mustConfirm)) {
        if (feedback != nullptr) feedback->play(GameCue::select);
        return;
    }
    // A copy: the page may hand over a new description from inside the callback.
    if (const auto place = onPlace) place(point);
}

void ZoomableBoardView::refusePoint(int point, bool flash, GameFeedback* feedback)
{
    if (flash) {
        flashPoint_ = point;
        // Jumping back to 0 lets a second refusal restart a flash that is still running. flash_ is
        // null until the board makes it, so it must be set before a call with flash true.
        flash_->jumpTo(0);
        flash_->animateTo(1, kFlash, QEasingCurve(QEasingCurve::Linear));
        refresh();
        if (feedback != nullptr) feedback->play(GameCue::illegal);
    }
    link_.clear();
}

// flashPoint_ keeps its value after the run ends, so the running state decides whether it counts.
// flash_ is read even when nothing was ever refused, and must be set by then.
std::optional<int> ZoomableBoardView::flashedPoint() const { return flash_->isRunning() ? flashPoint_ : std::nullopt; }

void ZoomableBoardView::confirmPreview()
{
    // The point goes through tryPlace's checks again, as the board may have changed since the
    // preview; in ZoomablePlacementViewOf the true makes mustConfirm false, so no second
    // confirmation is asked for.
    if (link_.preview()) tryPlace(*link_.preview(), true);
}

bool ZoomableBoardView::eventFilter(QObject* watched, QEvent* event)
{
    if (keys_ && keys_->filter(watched, event)) return true;
    return QWidget::eventFilter(watched, event);
}

void ZoomableBoardView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LocaleChange) {
        // announce asks for the cursor's name afresh, so a name that reads differently in the new
        // language reaches the frame without a key press.
        retitle();
        if (keys_) keys_->announce();
    }
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange) refresh();
    QWidget::changeEvent(event);
}

void ZoomableBoardView::resizeEvent(QResizeEvent*) { frame_->setGeometry(rect()); }

} // namespace kavo
