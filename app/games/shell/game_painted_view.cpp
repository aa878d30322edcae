// A widget that is only a drawing.
#include "games/shell/game_painted_view.h"

#include <QPainter>

namespace kavo {

GamePaintedView::GamePaintedView(Painting painting, QSize hint, QWidget* parent)
    : QWidget(parent), painting_(std::move(painting)), hint_(hint)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

// A default QSize is -1 by -1 and so invalid, which leaves the answer to QWidget; a hint of 0 by 0
// counts as valid and is returned.
QSize GamePaintedView::sizeHint() const { return hint_.isValid() ? hint_ : QWidget::sizeHint(); }

void GamePaintedView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painting_(painter, *this);
}

} // namespace kavo
