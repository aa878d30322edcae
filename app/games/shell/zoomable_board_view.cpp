// The zoomable placement board's view: frame, raster, keys and the change events.
#include "games/shell/zoomable_board_view.h"

#include "base/clock.h"
#include "games/shell/board_raster.h"
#include "games/shell/game_feedback.h"
#include "games/shell/zoomable_board.h"

#include <QEvent>

namespace kavo {

ZoomableBoardView::ZoomableBoardView(const ZoomableBoardLook& look, const GameFeedback* feedback, int side, QWidget* parent)
    : QWidget(parent), frame_(new ZoomableBoard(look, this)),
      raster_(new BoardRaster(feedback != nullptr ? feedback->clock() : systemClock(), this)),
      cursor_(side, side, QPoint(side / 2, side / 2))
{
    frame_->setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(frame_);
    frame_->installEventFilter(this);
}

bool ZoomableBoardView::zoomed() const { return frame_->zoomed(); }

void ZoomableBoardView::holdKeys(std::function<void()> activate, std::function<void()> cancel, std::function<QString()> cursorName)
{
    keys_.emplace(*frame_, cursor_,
                  ZoomableBoardKeys::Hooks{std::move(activate), std::move(cancel), std::move(cursorName), [this] { refresh(); }});
}

bool ZoomableBoardView::eventFilter(QObject* watched, QEvent* event)
{
    if (keys_ && keys_->filter(watched, event)) return true;
    return QWidget::eventFilter(watched, event);
}

void ZoomableBoardView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LocaleChange) {
        retitle();
        if (keys_) keys_->announce();
    }
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange) refresh();
    QWidget::changeEvent(event);
}

void ZoomableBoardView::resizeEvent(QResizeEvent*) { frame_->setGeometry(rect()); }

} // namespace kavo
