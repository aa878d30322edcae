#include "games/shell/game_sheet_scroll.h"

#include "games/shell/game_scroll_fade.h"
#include "verad/verad_style.h"

#include <QVBoxLayout>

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
    // Where the window is too low for the sheet, its last rows fade out rather than stop at a hard edge.
    new GameScrollFade(this);
}

int GameSheetScroll::heightForWidth(int width) const { return column_->totalHeightForWidth(width); }

QSize GameSheetScroll::sizeHint() const { return QSize(360, heightForWidth(360)); }

} // namespace kavo
