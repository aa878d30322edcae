// The fading bottom edge of a scrolling page.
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

GameScrollFade::GameScrollFade(QAbstractScrollArea* area) : QWidget(area), area_(area)
{
    setObjectName(QStringLiteral("scroll-fade"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    veradWatchScopes(this);
    area->viewport()->installEventFilter(this);
    QScrollBar* bar = area->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this, [this] { follow(); });
    connect(bar, &QScrollBar::rangeChanged, this, [this] { follow(); });
    follow();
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
    setGeometry(view.left(), view.bottom() + 1 - kHeight, view.width(), kHeight);
    const QScrollBar* bar = area_->verticalScrollBar();
    setVisible(bar->value() < bar->maximum());
    raise();
}

void GameScrollFade::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QColor surface = QColor::fromRgba(gameTokens(this).surface);
    QLinearGradient fade(0, 0, 0, height());
    surface.setAlpha(0);
    fade.setColorAt(0, surface);
    surface.setAlpha(255);
    fade.setColorAt(0.8, surface);
    fade.setColorAt(1, surface);
    painter.fillRect(rect(), fade);
}

} // namespace kavo
