// Painting, layout and motion of the rail, the floating bar, their destinations and badges.
#include "verad/verad_navigation.h"

#include "texts/local_text.h"

#include "verad/gem_icon.h"
#include "verad/verad_icon_font.h"
#include "verad/verad_animation.h"
#include "verad/verad_color.h"
#include "verad/verad_glyph_icon.h"
#include "verad/verad_motion.h"
#include "verad/verad_raster_cache.h"
#include "verad/verad_scope.h"
#include "verad/verad_scroll_content.h"
#include "verad/verad_shadow_under.h"
#include "verad/verad_text_fit.h"
#include "verad/verad_theme_scope.h"
#include "verad/verad_view_scope.h"

#include <QEasingCurve>
#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <cmath>
#include <functional>

namespace kavo {
namespace {

// Lays out and paints the two forms of navigation, a scrolling rail and a floating bar, from the
// same list of items. Both keep one button per item at the same position; a click only emits the
// index, and the highlight moves when the owner answers with setSelectedIndex(). That call starts
// the buttons' fades and the icon lift, and sends the pill to its new rectangle. Layout decides
// the geometry of buttons and pill together and hands each button the colour behind its badge, so
// it has to run again when size, items, text scale or theme change.
constexpr double kIcon = 24;
constexpr double kLabelSize = 11;
constexpr double kPillRadius = 20;

// The second control point lies above 1, so the lift rises a little past its end value and then
// settles back.
QEasingCurve liftCurve()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.2, 0.9), QPointF(0.25, 1.2), QPointF(1, 1));
    return curve;
}

// The platform is fixed to one that never blurs, so this is the 0.97 blend. The bar's painting and
// the badge rings both take their colour from here, which makes the rings merge with the bar.
QRgb opaqueBarFill(const VeradTokens& t)
{
    return VeradFloatingNavBar::opaqueFill(t, VeradFloatingNavBar::blursBehind(QStringLiteral("windows"), false));
}

// Makes the destination buttons match the items: reuses the ones there are, drops the extra, makes the
// missing ones; a click on button i reports i.
void syncDestinations(std::vector<VeradNavDestination*>& buttons, const std::vector<VeradNavItem>& items,
                      bool rail, QWidget* parent, const std::function<void(int)>& onSelected)
{
    while (buttons.size() > items.size()) {
        delete buttons.back();
        buttons.pop_back();
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i < buttons.size()) {
            // A reused button keeps its click connection. Its position in the list has not
            // changed, so the index captured when it was made still holds.
            buttons[i]->setItem(items[i]);
            continue;
        }
        auto* button = new VeradNavDestination(items[i], rail, parent);
        QObject::connect(button, &QAbstractButton::clicked, parent, [onSelected, i] { onSelected(int(i)); });
        buttons.push_back(button);
        // Qt leaves a child hidden when it is added to a parent that is already visible, so
        // buttons made by a later setItems() need this.
        button->show();
    }
}

} // namespace

QString VeradNavBadge::labelFor(int count)
{
    if (count < 1)
        return {};
    return count > 99 ? QStringLiteral("99+") : QString::number(count);
}

QSizeF VeradNavBadge::sizeFor(int count)
{
    if (count < 1)
        return {10, 10};
    const QFontMetricsF metrics(veradPlainFont(10, 700));
    // The 8 extra pixels are 4 on each side, half of them taken by the ring. A label 13.2 wide
    // gives 14 + 8 = 22; one 6 wide gives 14 and is raised to 16, a circle.
    return {std::max(16.0, std::ceil(metrics.horizontalAdvance(labelFor(count))) + 8), 16};
}

void VeradNavBadge::paint(QPainter& painter, QPointF topLeft, int count, QRgb ringColor, const VeradTokens& tokens)
{
    const QRectF box(topLeft, sizeFor(count));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath outer;
    outer.addRoundedRect(box, box.height() / 2, box.height() / 2);
    // The ring is the full shape in the background's colour; the fill inset by 2 then covers its
    // middle. A 10 × 10 dot thus shows 6 × 6 of the danger colour.
    painter.fillPath(outer, QColor::fromRgba(ringColor));
    const QRectF inner = box.adjusted(2, 2, -2, -2);
    QPainterPath fill;
    fill.addRoundedRect(inner, inner.height() / 2, inner.height() / 2);
    painter.fillPath(fill, QColor::fromRgba(tokens.danger));
    if (count >= 1) {
        painter.setFont(veradPlainFont(10, 700));
        painter.setPen(Qt::white);
        painter.drawText(box, Qt::AlignCenter, labelFor(count));
    }
    painter.restore();
}

VeradNavDestination::VeradNavDestination(VeradNavItem item, bool inRail, QWidget* parent)
    : VeradPaintedButton(parent), inRail_(inRail), lift_(new VeradAnimation(this, 0.0)),
      selection_(new VeradAnimation(this, 0.0))
{
    registerVeradIconFont();
    setSelectable(true);
    setItem(std::move(item));
}

void VeradNavDestination::setItem(VeradNavItem item)
{
    item_ = std::move(item);
    // An item's own glyph wins over the one looked up from selectedIcon. This has to be worked out
    // again for each new item, since painting uses the stored gem as it is.
    selectedGem_ = veradSelectedGem(item_.glyph ? *item_.glyph : veradGlyphFor(item_.selectedIcon));
    if (!item_.key.isEmpty())
        setObjectName(item_.key);
    setText(item_.label);
    setAccessibleName(item_.label);
    // The badge speaks the full count, also above 99; a dot says nothing.
    setAccessibleDescription(item_.count >= 1 ? QString::number(item_.count) : QString());
    update();
}

void VeradNavDestination::setSelected(bool selected)
{
    // Worked out before the base call, which changes isSelected(). A button selected and
    // deselected before its animation has moved still has the value 0; being selected, it doesn't
    // count as first, and so the running animation is turned back to 0. Only a button already at
    // rest and unselected skips the animations.
    const bool first = !isSelected() && !selected && selection_->value() == 0;
    VeradPaintedButton::setSelected(selected);
    if (first)
        return;
    const bool reduced = VeradMotion::reduceMotion(this);
    selection_->animateTo(selected ? 1.0 : 0.0, VeradMotion::of(this, VeradMotionKind::state));
    // Under reduced motion the target is 0 even for the selected button: the icon stays flat and
    // only the cross-fade shows the selection. An icon lifted earlier comes down at the next call.
    const double lifted = selected && !reduced ? 1.0 : 0.0;
    if (reduced)
        lift_->animateTo(lifted, VeradMotion::reducedSpec());
    else
        lift_->animateTo(lifted, std::chrono::milliseconds(180), liftCurve());
}

double VeradNavDestination::lift() const { return lift_->value(); }
double VeradNavDestination::selection() const { return selection_->value(); }

double VeradNavDestination::labelScale() const
{
    const double scale = VeradViewScope::textScaleOf(this);
    return inRail_ ? std::min(scale, VeradNavRail::kMaxTextScale) : scale;
}

void VeradNavDestination::paintButton(QPainter& painter)
{
    const VeradTokens& t = VeradThemeScope::tokensOf(this);
    // Clamped because it serves as an opacity and a colour mix; the lift below is left unclamped
    // so that its overshoot shows.
    const double s = std::clamp(selection(), 0.0, 1.0);
    const QRectF box = QRectF(rect());
    QPainterPath shape;
    shape.addRoundedRect(box.adjusted(1, 1, -1, -1), kPillRadius, kPillRadius);
    // The hover fill is 0.6 of the token's own alpha, not 0.6 outright: a token with alpha 128 is
    // painted at about 0.3.
    if (underMouse() && isEnabled())
        painter.fillPath(shape, QColor::fromRgba(veradWithAlpha(t.fillSubtle, 0.6 * qAlpha(t.fillSubtle) / 255.0)));

    const double scale = labelScale();
    const double lineHeight = 14 * scale;
    const double block = kIcon + 3 + lineHeight;
    // At scale 1 the block is 24 + 3 + 14 = 41 high, which puts the icon 7.5 from the top of a 56
    // high button. At scale 3 it is 69 high and the centred top would be negative, so it is held
    // at 4.
    const double top = std::max(4.0, (box.height() - block) / 2);
    const QPointF iconAt((box.width() - kIcon) / 2, top);
    const QRgb color = veradLerp(t.inkSecondary, t.accent, s);
    const double ratio = veradPixelRatio(painter);

    // The icon: the line glyph at rest cross-fades into the gem of its filled form; the lift raises and
    // enlarges it a little.
    const VeradGlyph glyph = item_.glyph.value_or(veradGlyphFor(item_.icon));
    painter.save();
    const double l = lift();
    // Moves the origin to the icon's centre, scales there and moves back, so the icon grows evenly
    // around its middle. At lift 1 it sits 1 pixel higher and is 25.92 wide; both icons are then
    // painted from (0, 0).
    painter.translate(iconAt + QPointF(kIcon / 2, kIcon / 2 - l));
    painter.scale(1 + 0.08 * l, 1 + 0.08 * l);
    painter.translate(-kIcon / 2, -kIcon / 2);
    if (s < 1) {
        painter.setOpacity(1 - s);
        paintVeradGlyph(painter, glyph, QSizeF(kIcon, kIcon), t.inkSecondary, ratio);
    }
    if (s > 0) {
        painter.setOpacity(s);
        paintGemIcon(painter, selectedGem_, kIcon, t.accent, {}, QSizeF(kIcon, kIcon), ratio);
    }
    painter.restore();

    // A pending item with count 0 takes the same path: the size falls back to the dot and no label
    // is drawn.
    if (item_.count >= 1 || item_.pending) {
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const QSizeF badge = VeradNavBadge::sizeFor(item_.count);
        // The badge covers the outer 4 pixels of the icon's width. Right to left this is mirrored:
        // its right edge lies 4 pixels inside the icon's left edge, whatever the badge's width.
        const double x = rtl ? iconAt.x() + kIcon - 20 - badge.width() : iconAt.x() + 20;
        VeradNavBadge::paint(painter, QPointF(x, iconAt.y() + 1.5), item_.count, ring_, t);
    }

    painter.setFont(veradPlainFont(kLabelSize, 600, scale));
    painter.setPen(QColor::fromRgba(color));
    veradDrawElided(painter, QRectF(4, top + kIcon + 3, box.width() - 8, lineHeight), Qt::AlignHCenter | Qt::AlignVCenter,
                    item_.label);
    paintFocusRing(painter, shape);
}

VeradSlidingPill::VeradSlidingPill(QWidget* owner) : owner_(owner), glide_(new VeradAnimation(owner, 1.0)) {}

void VeradSlidingPill::moveTo(const QRectF& rect)
{
    // Layout and selection often ask for the same target in a row; returning here keeps a running
    // glide from starting over.
    if (rect == to_)
        return;
    // Nothing glides before the owner is on screen: the first layouts place the pill.
    if (to_.isNull() || !owner_->isVisible()) {
        from_ = to_ = rect;
        glide_->jumpTo(1.0);
        return;
    }
    // Read before to_ and fading_ change, as rect() depends on both. A new target in mid-glide
    // therefore starts from where the pill is drawn now, without a jump.
    from_ = this->rect();
    to_ = rect;
    const VeradMotionSpec spec = VeradMotion::of(owner_, VeradMotionKind::nav);
    fading_ = spec.reduced;
    // The value rests at 1 after a move, so it has to go back to 0 before it can run again.
    glide_->jumpTo(0.0);
    glide_->animateTo(1.0, spec);
}

QRectF VeradSlidingPill::rect() const
{
    const double t = glide_->value();
    // The nav curve runs slightly past 1; from there on the pill is drawn at its target and
    // doesn't slide beyond it.
    if (fading_ || t >= 1)
        return to_;
    const auto mix = [t](double a, double b) { return a + (b - a) * t; };
    // Opposite corners are mixed separately, so position and size change together. Between tops of
    // 90 and 162, halfway gives 126.
    return QRectF(QPointF(mix(from_.left(), to_.left()), mix(from_.top(), to_.top())),
                  QPointF(mix(from_.right(), to_.right()), mix(from_.bottom(), to_.bottom())));
}

void VeradSlidingPill::paint(QPainter& painter, QRgb color) const
{
    const auto fill = [&](const QRectF& r, double opacity) {
        // With no selection the target is a null rectangle, and nothing is painted for it.
        if (r.isEmpty() || opacity <= 0)
            return;
        QPainterPath path;
        path.addRoundedRect(r, kPillRadius, kPillRadius);
        painter.setOpacity(opacity);
        painter.fillPath(path, QColor::fromRgba(color));
    };
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double t = std::clamp(glide_->value(), 0.0, 1.0);
    // In a fade both rectangles stay where they are and only their opacities change, 1 - t against
    // t.
    if (fading_ && t < 1) {
        fill(from_, 1 - t);
        fill(to_, t);
    } else {
        fill(rect(), 1);
    }
    painter.restore();
}

// The scrolled column of the rail: the mark, the pill and the destinations.
class VeradNavRail::Content final : public QWidget {
public:
    // The pill belongs to the scrolled column, not to the rail: it scrolls with the buttons, and
    // the column's visibility decides whether it glides.
    explicit Content(VeradNavRail* rail) : QWidget(rail), rail_(rail), pill(this)
    {
        setAttribute(Qt::WA_TranslucentBackground);
    }

    VeradNavRail* rail_;
    VeradSlidingPill pill;
    bool mark = false;

protected:
    void paintEvent(QPaintEvent*) override
    {
        const VeradTokens& t = VeradThemeScope::tokensOf(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        pill.paint(painter, t.accentSoft);
        if (!mark)
            return;
        // The mark: a rounded accent square with one character, not scaled by the text scale.
        const QRectF box((width() - 44) / 2.0, 24, 44, 44);
        QPainterPath square;
        square.addRoundedRect(box, 14, 14);
        painter.fillPath(square, QColor::fromRgba(t.accentFill));
        painter.setFont(veradPlainFont(18, 700));
        painter.setPen(QColor::fromRgba(t.onAccent));
        painter.drawText(box, Qt::AlignCenter, rail_->mark_);
    }
};

QString veradNavigationLabel(AppLanguage language)
{
    return LocalText(language).call(QStringLiteral("navigation"));
}

VeradNavRail::VeradNavRail(std::vector<VeradNavItem> items, int selectedIndex, QString mark, QWidget* parent)
    : QWidget(parent), selected_(selectedIndex), mark_(std::move(mark)), scroll_(new QScrollArea(this)),
      content_(new Content(this))
{
    setObjectName(QStringLiteral("verad-nav-rail"));
    setAccessibleName(veradNavigationLabel(AppLanguage::en));
    setFixedWidth(int(kWidth));
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setFocusPolicy(Qt::NoFocus); // Tab stops at the destinations only
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll_->viewport()->setAutoFillBackground(false);
    scroll_->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    veradSetSeeThroughWidget(scroll_, content_);
    // arrange() sizes the column itself, so the area must not stretch it; it scrolls once the
    // column is taller than the rail.
    scroll_->setWidgetResizable(false);
    // A repaint alone would not do: the text scale changes the item heights, and the theme changes
    // the ring colours that arrange() hands to the buttons.
    veradWatchScopes(this, [this] {
        arrange();
        update();
    });
    // Comes last because it lays out the scroll area and the column, which must both exist by
    // then.
    setItems(std::move(items));
}

double VeradNavRail::extentOf(const QWidget*) { return kWidth; } // a desktop window has no safe-area padding

// The label size cancels out. Of the 50, the icon and the gap below it take 27, and 23 are left as
// room above and below. At the capped scale of 1.6 an item is 72.4 high.
double VeradNavRail::itemExtentFor(double textScale) { return kLabelSize * textScale * 14 / kLabelSize + 50; }

void VeradNavRail::setItems(std::vector<VeradNavItem> items)
{
    items_ = std::move(items);
    syncDestinations(buttons_, items_, true, content_, [this](int i) { emit selected(i); });
    // New buttons start unselected, so the stored index is applied again before the layout.
    setSelectedIndex(selected_);
    arrange();
}

void VeradNavRail::setSelectedIndex(int index)
{
    // The index is not checked: one outside the list, such as -1, deselects every button and gives
    // the pill a null target.
    selected_ = index;
    for (std::size_t i = 0; i < buttons_.size(); ++i)
        buttons_[i]->setSelected(int(i) == index);
    content_->pill.moveTo(pillTarget());
    content_->update();
}

VeradNavDestination* VeradNavRail::destination(int index) const
{
    return index >= 0 && index < int(buttons_.size()) ? buttons_[std::size_t(index)] : nullptr;
}

bool VeradNavRail::showsMark() const { return content_->mark; }

// Mapping through the column takes in its scroll offset, so the result moves as the rail is
// scrolled.
QRectF VeradNavRail::pillRect() const { return content_->pill.rect().translated(content_->mapTo(this, QPoint(0, 0))); }

QSize VeradNavRail::sizeHint() const
{
    const double e = itemExtentFor(std::min(VeradViewScope::textScaleOf(this), kMaxTextScale));
    const int n = int(items_.size());
    // Counts the room for the mark whether or not it is shown. Two items at scale 1 need 90 + 128
    // + 8 + 24 = 250.
    return {int(kWidth), int(std::ceil(90 + e * n + std::max(0, n - 1) * 8 + 24))};
}

QRectF VeradNavRail::pillTarget() const
{
    if (selected_ < 0 || selected_ >= int(items_.size()))
        return {};
    const double e = itemExtentFor(std::min(VeradViewScope::textScaleOf(this), kMaxTextScale));
    const double top = content_->mark ? 90 : 24;
    // Must use the same top and gap as the buttons in arrange(). With the mark and scale 1, index
    // 2 starts at 90 + 2 × 72 = 234. The pill is 12 narrower than a button and centred on it.
    return {14, top + (8 + e) * selected_, 64, e};
}

void VeradNavRail::arrange()
{
    const double e = itemExtentFor(std::min(VeradViewScope::textScaleOf(this), kMaxTextScale));
    const int n = int(items_.size());
    const double itemsHeight = e * n + std::max(0, n - 1) * 8;
    // 114 is the 90 above the items with the mark plus the 24 below them. Three items at scale 1
    // take 208, so the mark needs a height of 322; in a lower rail it gives way and the items move
    // up. Set before the pill moves, since pillTarget() reads it.
    content_->mark = !mark_.isEmpty() && height() >= 114 + itemsHeight;
    const double top = content_->mark ? 90 : 24;
    scroll_->setGeometry(rect().adjusted(0, 0, -1, 0));
    content_->resize(int(kWidth) - 1, int(std::ceil(top + itemsHeight + 24)));
    for (int i = 0; i < n; ++i)
        buttons_[std::size_t(i)]->setGeometry(QRectF(8, top + i * (e + 8), 76, e).toAlignedRect());
    const QRgb ring = VeradThemeScope::tokensOf(this).railSurface();
    // The selected badge lies on the pill, so its ring takes the pill's colour blended over the
    // rail's surface.
    for (int i = 0; i < n; ++i)
        buttons_[std::size_t(i)]->setRingColor(
            i == selected_ ? veradOver(VeradThemeScope::tokensOf(this).accentSoft, ring) : ring);
    content_->pill.moveTo(pillTarget());
}

void VeradNavRail::paintEvent(QPaintEvent*)
{
    const VeradTokens& t = VeradThemeScope::tokensOf(this);
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(t.railSurface()));
    const double edge = layoutDirection() == Qt::RightToLeft ? 0 : width() - 1;
    painter.fillRect(QRectF(edge, 0, 1, height()), QColor::fromRgba(t.line));
}

void VeradNavRail::resizeEvent(QResizeEvent*) { arrange(); }

VeradFloatingNavBar::VeradFloatingNavBar(std::vector<VeradNavItem> items, int selectedIndex, QWidget* parent)
    : QWidget(parent), selected_(selectedIndex), pill_(this)
{
    setObjectName(QStringLiteral("verad-floating-nav-bar"));
    setAccessibleName(veradNavigationLabel(AppLanguage::en));
    setAttribute(Qt::WA_TranslucentBackground);
    veradWatchScopes(this, [this] {
        arrange();
        update();
        // The shadow exists only once the bar has been attached, while scopes can change before
        // that.
        if (shadow_ != nullptr)
            shadow_->refresh();
    });
    setItems(std::move(items));
}

bool VeradFloatingNavBar::blursBehind(const QString& platform, bool reduceMotion)
{
    return !reduceMotion && (platform == QLatin1String("ios") || platform == QLatin1String("macos"));
}

QRgb VeradFloatingNavBar::opaqueFill(const VeradTokens& tokens, bool blur)
{
    return veradOver(veradWithAlpha(tokens.surface, blur ? 0.82 : 0.97), tokens.canvas);
}

void VeradFloatingNavBar::attachTo(QWidget* pane)
{
    // The bar follows one pane at a time; without this, resizing the former pane would still reach
    // the filter. The new pane must not be null.
    if (pane_)
        pane_->removeEventFilter(this);
    pane_ = pane;
    setParent(pane);
    if (shadow_ == nullptr)
        shadow_ = new VeradShadowUnder(this, [this] {
            return VeradShadowLook{QRectF(rect()), kRadius, VeradThemeScope::tokensOf(this).floating()};
        });
    pane->installEventFilter(this);
    place();
    // setParent() hides a widget, so it has to be shown again, here with its geometry already set.
    show();
}

void VeradFloatingNavBar::place()
{
    if (!pane_)
        return;
    const int h = sizeHint().height();
    // The bar keeps 20 pixels at the sides and 24 below. In a 400 × 600 pane, with a height of 56
    // + 12 = 68, it lies at (20, 508) and is 360 wide. The width stops at 0 in a pane narrower
    // than 40.
    const QRect bar(20, pane_->height() - 24 - h, std::max(0, pane_->width() - 40), h);
    setGeometry(bar);
    raise();
}

bool VeradFloatingNavBar::eventFilter(QObject* watched, QEvent* event)
{
    // A child added later is stacked above its siblings, so the bar must be raised again, not only
    // when the pane is resized. The event itself still goes on to the pane.
    if (watched == pane_ && (event->type() == QEvent::Resize || event->type() == QEvent::ChildAdded))
        place();
    return false;
}

void VeradFloatingNavBar::setItems(std::vector<VeradNavItem> items)
{
    items_ = std::move(items);
    syncDestinations(buttons_, items_, false, this, [this](int i) { emit selected(i); });
    setSelectedIndex(selected_);
    arrange();
}

void VeradFloatingNavBar::setSelectedIndex(int index)
{
    selected_ = index;
    for (std::size_t i = 0; i < buttons_.size(); ++i)
        buttons_[i]->setSelected(int(i) == index);
    // Selection changes the ring colours as well as the pill's target, so the whole layout runs,
    // not just the pill's move.
    arrange();
}

VeradNavDestination* VeradFloatingNavBar::destination(int index) const
{
    return index >= 0 && index < int(buttons_.size()) ? buttons_[std::size_t(index)] : nullptr;
}

QRectF VeradFloatingNavBar::pillRect() const { return pill_.rect(); }

QSize VeradFloatingNavBar::sizeHint() const { return {320, int(kRowHeight + 2 * kPadding)}; }

QRectF VeradFloatingNavBar::pillTarget() const
{
    // Counting at least one item avoids a division by zero when the list is empty.
    const double slot = (width() - 2 * kPadding) / std::max(1, int(items_.size()));
    if (selected_ < 0 || selected_ >= int(items_.size()))
        return {};
    // Slots are counted from the left, so right to left the index is mirrored: of four items,
    // index 0 takes slot 3. In a 352 wide bar a slot is 85 wide and that one starts at 6 + 3 × 85
    // = 261. arrange() has to mirror the buttons in the same way.
    const int visual = layoutDirection() == Qt::RightToLeft ? int(items_.size()) - 1 - selected_ : selected_;
    return {kPadding + visual * slot, kPadding, slot, kRowHeight};
}

void VeradFloatingNavBar::arrange()
{
    const int n = int(items_.size());
    const double slot = (width() - 2 * kPadding) / std::max(1, n);
    const VeradTokens& t = VeradThemeScope::tokensOf(this);
    const QRgb fill = opaqueBarFill(t);
    for (int i = 0; i < n; ++i) {
        const int visual = layoutDirection() == Qt::RightToLeft ? n - 1 - i : i;
        VeradNavDestination* button = buttons_[std::size_t(i)];
        button->setGeometry(QRectF(kPadding + visual * slot, kPadding, slot, kRowHeight).toAlignedRect());
        button->setRingColor(i == selected_ ? veradOver(t.accentSoft, fill) : fill);
    }
    pill_.moveTo(pillTarget());
    update();
}

void VeradFloatingNavBar::paintEvent(QPaintEvent*)
{
    const VeradTokens& t = VeradThemeScope::tokensOf(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect());
    QPainterPath shape;
    shape.addRoundedRect(box, kRadius, kRadius);
    painter.fillPath(shape, QColor::fromRgba(opaqueBarFill(t)));
    if (t.isDark()) {
        painter.setPen(QPen(QColor::fromRgba(t.surfaceRaised), 1));
        // Inset by half a pixel so that the 1 pixel line lies wholly inside the bar.
        painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), kRadius, kRadius);
    }
    // Set after the outline, so the clip applies to the pill alone and keeps it within the rounded
    // corners while it glides.
    painter.setClipPath(shape);
    pill_.paint(painter, t.accentSoft);
}

void VeradFloatingNavBar::resizeEvent(QResizeEvent*) { arrange(); }

} // namespace kavo
