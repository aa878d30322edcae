#include "verad/verad_scroll_bar_look.h"

#include "verad/verad_color.h"
#include "verad/verad_theme_scope.h"

#include <QPainter>
#include <QStyleOptionSlider>

#include <algorithm>

namespace kavo {

namespace {

constexpr int kMinimumThumb = 32;

struct Track {
    bool horizontal;
    int start;  // along the bar
    int length; // along the bar
};

Track trackOf(const QStyleOptionSlider& option)
{
    const bool horizontal = option.orientation == Qt::Horizontal;
    const QRect r = option.rect;
    return {horizontal, horizontal ? r.left() : r.top(), horizontal ? r.width() : r.height()};
}

QRect along(const QStyleOptionSlider& option, int from, int length)
{
    const QRect r = option.rect;
    return option.orientation == Qt::Horizontal ? QRect(from, r.top(), length, r.height())
                                                : QRect(r.left(), from, r.width(), length);
}

} // namespace

QRect veradScrollBarRect(const QStyleOptionSlider& option, QStyle::SubControl part)
{
    const Track track = trackOf(option);
    const qint64 span = qint64(option.maximum) - option.minimum;
    const qint64 page = std::max(1, option.pageStep);
    int thumb = span <= 0 ? track.length : int(qint64(track.length) * page / (span + page));
    thumb = std::clamp(thumb, std::min(kMinimumThumb, track.length), track.length);
    const int offset = span <= 0 ? 0
                                 : QStyle::sliderPositionFromValue(option.minimum, option.maximum, option.sliderPosition,
                                                                   track.length - thumb, option.upsideDown);
    switch (part) {
    case QStyle::SC_ScrollBarGroove: return option.rect;
    case QStyle::SC_ScrollBarSlider: return along(option, track.start + offset, thumb);
    case QStyle::SC_ScrollBarSubPage: return along(option, track.start, offset);
    case QStyle::SC_ScrollBarAddPage:
        return along(option, track.start + offset + thumb, track.length - offset - thumb);
    default: return {};
    }
}

void veradPaintScrollBar(const QStyleOptionSlider& option, QPainter& painter, const QWidget* widget)
{
    if (option.maximum <= option.minimum) return;
    const bool active = (option.state & QStyle::State_MouseOver) || (option.activeSubControls & QStyle::SC_ScrollBarSlider
                                                                     && option.state & QStyle::State_Sunken);
    const double thickness = active ? 8 : 6;
    const QRectF thumb = veradScrollBarRect(option, QStyle::SC_ScrollBarSlider);
    const bool horizontal = option.orientation == Qt::Horizontal;
    const QRectF shape = horizontal ? QRectF(thumb.left() + 2, thumb.center().y() - thickness / 2, thumb.width() - 4, thickness)
                                    : QRectF(thumb.center().x() - thickness / 2, thumb.top() + 2, thickness, thumb.height() - 4);
    const QRgb ink = VeradThemeScope::tokensOf(widget).ink;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(veradWithAlpha(ink, active ? 0.42 : 0.24)));
    painter.drawRoundedRect(shape, thickness / 2, thickness / 2);
    painter.restore();
}

} // namespace kavo
