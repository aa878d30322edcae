// The fading edge of a scrolling page or strip.
#include "games/shell/game_scroll_fade.h"

#include "games/shell/game_texts.h"
#include "verad/verad_scope.h"
#include "verad/verad_tokens.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <QScrollBar>

namespace kavo {

GameScrollFade::GameScrollFade(QAbstractScrollArea* area, Edge edge) : QWidget(area), area_(area), edge_(edge)
{
    setObjectName(QStringLiteral("scroll-fade"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    veradWatchScopes(this);
    area->viewport()->installEventFilter(this);
    connect(bar(), &QScrollBar::valueChanged, this, [this] { follow(); });
    connect(bar(), &QScrollBar::rangeChanged, this, [this] { follow(); });
    follow();
}

QScrollBar* GameScrollFade::bar() const
{
    return edge_ == Edge::bottom ? area_->verticalScrollBar() : area_->horizontalScrollBar();
}

bool GameScrollFade::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == area_->viewport() && (event->type() == QEvent::Resize || event->type() == QEvent::Move || event->type() == QEvent::Show))
        follow();
    return QWidget::eventFilter(watched, event);
}

void GameScrollFade::follow()
{
    const QRect view = area_->viewport()->geometry();
    const QScrollBar* scroll = bar();
    switch (edge_) {
    case Edge::bottom:
        setGeometry(view.left(), view.bottom() + 1 - kDepth, view.width(), kDepth);
        setVisible(scroll->value() < scroll->maximum());
        break;
    case Edge::left:
        setGeometry(view.left(), view.top(), kDepth, view.height());
        setVisible(scroll->value() > scroll->minimum());
        break;
    case Edge::right:
        setGeometry(view.right() + 1 - kDepth, view.top(), kDepth, view.height());
        setVisible(scroll->value() < scroll->maximum());
        break;
    }
    raise();
}

void GameScrollFade::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QColor surface = QColor::fromRgba(gameTokens(this).surface);
    // From the inner side, clear, to the edge, the card's surface.
    QLinearGradient fade = edge_ == Edge::bottom ? QLinearGradient(0, 0, 0, height())
                           : edge_ == Edge::right ? QLinearGradient(0, 0, width(), 0)
                                                  : QLinearGradient(width(), 0, 0, 0);
    // The edge keeps a quarter of what it covers: a row the edge cuts stays in sight, dimmed, so it reads
    // as more beyond rather than vanishing under the card's colour.
    surface.setAlpha(0);
    fade.setColorAt(0, surface);
    surface.setAlpha(191);
    fade.setColorAt(1, surface);
    painter.fillRect(rect(), fade);
}

} // namespace kavo
