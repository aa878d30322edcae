// The segments' painting, keys and accessibility, and the track that lays them out.
#include "verad/verad_segmented.h"

#include "verad/verad_animation.h"
#include "verad/verad_color.h"
#include "verad/verad_focus_ring.h"
#include "verad/verad_glyph_icon.h"
#include "verad/verad_motion.h"
#include "verad/verad_raster_cache.h"
#include "verad/verad_scope.h"
#include "verad/verad_shadow_paint.h"
#include "verad/verad_tap_target.h"
#include "verad/verad_text_fit.h"
#include "verad/verad_theme_scope.h"
#include "verad/verad_view_scope.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace kavo {
namespace {

constexpr double kSegmentPaddingX = 14;
constexpr double kSegmentGlyphSize = 18;
constexpr double kSegmentGlyphGap = 8;

QFont segmentFont(const QWidget* segment, bool chosen)
{
    return veradPlainFont(14, chosen ? 700 : 600, VeradViewScope::textScaleOf(segment));
}

QRgb trackFill(const VeradTokens& t) { return t.isDark() ? t.canvas : t.fillSubtle; }

// The track is the group that names the choice.
QAccessibleInterface* segmentedAccessible(const QString& className, QObject* object)
{
    if (object == nullptr || !object->isWidgetType() || className != QLatin1String("kavo::VeradSegmented")) return nullptr;
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Grouping);
}

void installGroupFactory()
{
    static const bool installed = [] {
        QAccessible::installFactory(segmentedAccessible);
        return true;
    }();
    (void)installed;
}

} // namespace

VeradSegment::VeradSegment(VeradSegmentChoice choice, bool selected, QWidget* parent)
    : VeradPaintedButton(parent, 0.97), choice_(std::move(choice)), selection_(new VeradAnimation(this, selected ? 1.0 : 0.0))
{
    setText(choice_.label);
    setSelectable(true);
    setRadio(true);
    VeradPaintedButton::setSelected(selected);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

std::pair<QRgb, QRgb> VeradSegment::colors(const VeradTokens& t, bool selected)
{
    if (selected) return {t.surfaceFor(2), t.ink};
    return {0, t.inkSecondary};
}

void VeradSegment::setChosen(bool chosen)
{
    if (chosen == isSelected()) return;
    VeradPaintedButton::setSelected(chosen);
    selection_->animateTo(chosen ? 1.0 : 0.0, VeradMotion::of(this, VeradMotionKind::state));
}

QSize VeradSegment::sizeHint() const
{
    const QFontMetricsF metrics(segmentFont(this, true));
    const double glyph = choice_.glyph ? kSegmentGlyphSize + kSegmentGlyphGap : 0;
    const double width = 2 * kSegmentPaddingX + glyph + metrics.horizontalAdvance(text());
    const double height = std::max(metrics.height() + 20, double(VeradTapTarget::kMinSide));
    return VeradTapTarget::areaFor(QSize(int(std::ceil(width)), int(std::ceil(height))));
}

// Squeezed, the label is elided; the hit area stays the tap target's.
QSize VeradSegment::minimumSizeHint() const { return VeradTapTarget::areaFor(QSize(0, sizeHint().height())); }

void VeradSegment::paintButton(QPainter& painter)
{
    const VeradTokens& t = VeradThemeScope::tokensOf(this);
    const double s = std::clamp(selection_->value(), 0.0, 1.0);
    const auto [onFill, onInk] = colors(t, true);
    const QRgb ink = veradLerp(colors(t, false).second, onInk, s);
    if (!isEnabled()) painter.setOpacity(0.45);
    const double inset = VeradSegmented::kTrackInset;
    const QRectF pill = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    const double radius = VeradSegmented::kTrackRadius - inset;
    QPainterPath shape;
    shape.addRoundedRect(pill, radius, radius);
    if (s > 0) {
        painter.save();
        painter.setOpacity(painter.opacity() * s);
        if (!t.isDark()) veradPaintBoxShadows(painter, pill, radius, t.control());
        painter.fillPath(shape, QColor::fromRgba(onFill));
        painter.restore();
    }
    if (isDown()) painter.fillPath(shape, QColor::fromRgba(isSelected() ? veradWithAlpha(t.ink, 0.06) : t.fillSubtle));

    const QFont font = segmentFont(this, isSelected());
    const QFontMetricsF metrics(font);
    const double glyph = choice_.glyph ? kSegmentGlyphSize + kSegmentGlyphGap : 0;
    const double room = std::max(0.0, pill.width() - 2 * (kSegmentPaddingX - inset) - glyph);
    const QString label = metrics.elidedText(text(), Qt::ElideRight, room);
    const double content = glyph + metrics.horizontalAdvance(label);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    double x = pill.center().x() - content / 2;
    if (choice_.glyph) {
        const QRgb glyphInk = veradLerp(t.inkSecondary, t.accent, s);
        const double gx = rtl ? x + content - kSegmentGlyphSize : x;
        painter.save();
        painter.translate(gx, pill.center().y() - kSegmentGlyphSize / 2);
        paintVeradGlyph(painter, *choice_.glyph, QSizeF(kSegmentGlyphSize, kSegmentGlyphSize), glyphInk, veradPixelRatio(painter));
        painter.restore();
        if (!rtl) x += glyph;
    }
    painter.setFont(font);
    painter.setPen(QColor::fromRgba(ink));
    painter.drawText(QRectF(x, pill.top(), metrics.horizontalAdvance(label) + 1, pill.height()), Qt::AlignVCenter | Qt::AlignLeft,
                     label);
    painter.setOpacity(1);
    QPainterPath ring;
    ring.addRoundedRect(pill.adjusted(1, 1, -1, -1), radius - 1, radius - 1);
    paintFocusRing(painter, ring);
}

void VeradSegment::keyPressEvent(QKeyEvent* event)
{
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    switch (event->key()) {
    case Qt::Key_Left: veradNoteKeyboardUse(this); emit stepRequested(rtl ? 1 : -1); return;
    case Qt::Key_Right: veradNoteKeyboardUse(this); emit stepRequested(rtl ? -1 : 1); return;
    case Qt::Key_Up: veradNoteKeyboardUse(this); emit stepRequested(-1); return;
    case Qt::Key_Down: veradNoteKeyboardUse(this); emit stepRequested(1); return;
    case Qt::Key_Home: veradNoteKeyboardUse(this); emit endRequested(false); return;
    case Qt::Key_End: veradNoteKeyboardUse(this); emit endRequested(true); return;
    default: VeradPaintedButton::keyPressEvent(event);
    }
}

VeradSegmented::VeradSegmented(std::vector<VeradSegmentChoice> choices, QString selected, QString accessibleName,
                               QString keyPrefix, QWidget* parent)
    : QWidget(parent), selected_(std::move(selected))
{
    installGroupFactory();
    setAccessibleName(accessibleName);
    setAttribute(Qt::WA_TranslucentBackground);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    for (VeradSegmentChoice& choice : choices) {
        const QString id = choice.id;
        auto* segment = new VeradSegment(std::move(choice), id == selected_, this);
        segment->setObjectName(keyPrefix + id);
        const int index = int(segments_.size());
        segments_.push_back(segment);
        connect(segment, &QAbstractButton::clicked, this, [this, id] {
            if (id != selected_) emit selectedChanged(id);
        });
        connect(segment, &VeradSegment::stepRequested, this, [this, index](int steps) { moveTo(index + steps); });
        connect(segment, &VeradSegment::endRequested, this, [this](bool last) { moveTo(last ? count() - 1 : 0); });
    }
    keepTabStop();
    veradWatchScopes(this, [this] {
        updateGeometry();
        layOut();
        update();
    });
}

std::vector<int> VeradSegmented::widthsFor(int width) const
{
    const int n = count();
    std::vector<int> widths(std::size_t(n), 0);
    if (n == 0) return widths;
    std::vector<int> natural;
    int sum = 0;
    for (const VeradSegment* s : segments_) {
        natural.push_back(s->sizeHint().width());
        sum += natural.back();
    }
    const int share = width / n;
    const bool even = std::all_of(natural.begin(), natural.end(), [share](int w) { return w <= share; });
    // Equal shares while every label fits in one; else each label whole with an equal part of the rest,
    // and squeezed below that, shares by label width.
    for (int i = 0; i < n; ++i) {
        const std::size_t k = std::size_t(i);
        if (even) widths[k] = share;
        else if (sum <= width) widths[k] = natural[k] + (width - sum) / n;
        else widths[k] = int(std::floor(double(width) * natural[k] / sum));
    }
    int used = 0;
    for (int w : widths) used += w;
    widths.back() += width - used; // the rounding's last pixels
    return widths;
}

void VeradSegmented::layOut()
{
    const std::vector<int> widths = widthsFor(width());
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    int x = 0;
    for (std::size_t i = 0; i < segments_.size(); ++i) {
        const int left = rtl ? width() - x - widths[i] : x;
        segments_[i]->setGeometry(left, 0, widths[i], height());
        x += widths[i];
    }
}

void VeradSegmented::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOut();
}

void VeradSegmented::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LayoutDirectionChange) layOut();
}

void VeradSegmented::setSelected(const QString& id)
{
    if (id == selected_) return;
    selected_ = id;
    for (VeradSegment* segment : segments_) segment->setChosen(segment->id() == id);
    keepTabStop();
}

VeradSegment* VeradSegmented::segment(const QString& id) const
{
    const auto it = std::find_if(segments_.begin(), segments_.end(), [&](VeradSegment* s) { return s->id() == id; });
    return it == segments_.end() ? nullptr : *it;
}

void VeradSegmented::moveTo(int index)
{
    if (segments_.empty()) return;
    const int n = count();
    VeradSegment* target = segments_[std::size_t(((index % n) + n) % n)];
    if (!target->isEnabled()) return;
    target->setFocus(Qt::TabFocusReason);
    if (target->id() != selected_) emit selectedChanged(target->id());
}

// One Tab stop for the group, on the chosen segment (the first while none is).
void VeradSegmented::keepTabStop()
{
    const VeradSegment* stop = segment(selected_);
    if (stop == nullptr && !segments_.empty()) stop = segments_.front();
    for (VeradSegment* s : segments_) s->setFocusPolicy(s == stop ? Qt::TabFocus : Qt::NoFocus);
}

QSize VeradSegmented::sizeHint() const
{
    int sum = 0;
    int height = VeradTapTarget::kMinSide;
    for (const VeradSegment* s : segments_) {
        sum += s->sizeHint().width();
        height = std::max(height, s->sizeHint().height());
    }
    return {sum, height};
}

QSize VeradSegmented::minimumSizeHint() const
{
    return {VeradTapTarget::kMinSide * count(), sizeHint().height()};
}

void VeradSegmented::paintEvent(QPaintEvent*)
{
    const VeradTokens& t = VeradThemeScope::tokensOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath track;
    track.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), kTrackRadius, kTrackRadius);
    painter.fillPath(track, QColor::fromRgba(trackFill(t)));
    painter.setPen(QPen(QColor::fromRgba(t.line), 1));
    painter.drawPath(track);
}

} // namespace kavo
