// The padded scroll view.
#include "settings/padded_scroll.h"

#include "verad/verad_scroll_content.h"
#include "verad/verad_style.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace kavo {

QScrollArea* paddedScroll(QWidget* child, QMargins padding)
{
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    VeradStyle::applyTo(scroll->verticalScrollBar()); // the slim bar, whatever the platform's style
    // The rows inside take the focus, and the view follows it.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->viewport()->setAutoFillBackground(false);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(padding);
    column->setSpacing(0);
    column->addWidget(child);
    column->addStretch(1);
    veradSetSeeThroughWidget(scroll, content);
    return scroll;
}

} // namespace kavo
