#include "verad/verad_scroll_content.h"

#include <QScrollArea>

namespace kavo {

void veradSetSeeThroughWidget(QScrollArea* scroll, QWidget* content)
{
    scroll->setWidget(content);
    content->setAutoFillBackground(false);
}

} // namespace kavo
