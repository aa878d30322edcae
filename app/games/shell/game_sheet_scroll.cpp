#include "games/shell/game_sheet_scroll.h"

#include "games/shell/game_scroll_fade.h"
#include "verad/verad_style.h"

#include <QAbstractButton>
#include <QEvent>
#include <QVBoxLayout>

#include <algorithm>

namespace kavo {

GameSheetScroll::GameSheetScroll(QMargins margins, int spacing, QWidget* parent) : QScrollArea(parent)
{
    VeradStyle::applyToScrollBars(this);
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The card shows through: the scroll area paints nothing of its own.
    QPalette clear = palette();
    clear.setColor(QPalette::Window, Qt::transparent);
    clear.setColor(QPalette::Base, Qt::transparent);
    setPalette(clear);
    setAutoFillBackground(false);
    viewport()->setPalette(clear);
    viewport()->setAutoFillBackground(false);
    auto* body = new QWidget;
    body->setPalette(clear);
    body->setAutoFillBackground(false);
    column_ = new QVBoxLayout(body);
    column_->setContentsMargins(margins);
    column_->setSpacing(spacing);
    setWidget(body);
    body->installEventFilter(this);
    // Where the window is too low for the sheet, its last rows fade out rather than stop at a hard edge.
    new GameScrollFade(this);
}

void GameSheetScroll::resizeEvent(QResizeEvent* event)
{
    QScrollArea::resizeEvent(event);
    keepOffSlivers();
}

bool GameSheetScroll::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == widget() && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest)) keepOffSlivers();
    return QScrollArea::eventFilter(watched, event);
}

void GameSheetScroll::keepOffSlivers()
{
    // Measured with the body at its top, where the sheet opens, against the whole height the area has.
    const QWidget* body = widget();
    const int full = height();
    int cut = 0;
    if (body != nullptr && body->height() > full) {
        for (const QAbstractButton* control : body->findChildren<QAbstractButton*>()) {
            if (!control->isVisibleTo(body)) continue;
            const int top = control->mapTo(body, QPoint(0, 0)).y();
            const int seen = full - top;
            if (isSliver(seen, control->height())) cut = std::max(cut, seen);
        }
    }
    if (viewportMargins().bottom() != cut) setViewportMargins(0, 0, 0, cut);
}

int GameSheetScroll::heightForWidth(int width) const { return column_->totalHeightForWidth(width); }

QSize GameSheetScroll::sizeHint() const { return QSize(360, heightForWidth(360)); }

} // namespace kavo
