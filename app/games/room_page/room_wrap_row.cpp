/*
 * Measures and places wrapped lines of child widgets with one walk over the list. The parent
 * layout asks for the height at a width, and a later resize repeats the walk to set the geometry;
 * no line is stored in between.
 */
#include "games/room_page/room_wrap_row.h"

#include <algorithm>

namespace kavo {

RoomWrapRow::RoomWrapRow(int spacing, int lineSpacing, QWidget* parent)
    : QWidget(parent), spacing_(spacing), lineSpacing_(lineSpacing)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void RoomWrapRow::addWidget(QWidget* child)
{
    child->setParent(this);
    children_.append(child);
    updateGeometry();
}

int RoomWrapRow::arrange(int width, bool place) const
{
    int x = 0;
    int y = 0;
    int line = 0;
    for (QWidget* child : children_) {
        if (child->isHidden() && place)
            continue;
        const QSize size = child->sizeHint();
        // A line's first child stays where it is however wide, so no empty line appears. With
        // width 200, gap 12 and children of 90, 90 and 60, the second ends at 192 and stays, and
        // the third would end at 264 and wraps.
        if (x > 0 && x + size.width() > width) {
            x = 0;
            y += line + lineSpacing_;
            line = 0;
        }
        if (place)
            child->setGeometry(x, y, std::min(size.width(), std::max(width, 0)), size.height());
        x += size.width() + spacing_;
        line = std::max(line, size.height());
    }
    return y + line;
}

int RoomWrapRow::heightForWidth(int width) const { return arrange(width, false); }

QSize RoomWrapRow::sizeHint() const
{
    int width = 0;
    for (QWidget* child : children_)
        width += child->sizeHint().width() + (width > 0 ? spacing_ : 0);
    return {width, arrange(width, false)};
}

QSize RoomWrapRow::minimumSizeHint() const
{
    int width = 0;
    for (QWidget* child : children_)
        width = std::max(width, child->minimumSizeHint().width());
    return {width, 0};
}

void RoomWrapRow::resizeEvent(QResizeEvent*) { arrange(width(), true); }

} // namespace kavo
