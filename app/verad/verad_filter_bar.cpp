// Chip painting and the bar's row, selection and reveal.
#include "verad/verad_filter_bar.h"

#include "verad/verad_animation.h"
#include "verad/verad_color.h"
#include "verad/verad_frames.h"
#include "verad/verad_motion.h"
#include "verad/verad_scope.h"
#include "verad/verad_scroll_content.h"
#include "verad/verad_shadow_paint.h"
#include "verad/verad_text_fit.h"
#include "verad/verad_theme_scope.h"
#include "verad/verad_view_scope.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace kavo {
namespace {

constexpr double kChipPaddingX = 14;
constexpr int kShadowRoom = 4; // above and below the chips, so their shadows are not cut

QFont chipFont(const QWidget* chip) { return veradPlainFont(14, 600, VeradViewScope::textScaleOf(chip)); }

} // namespace

VeradFilterChip::VeradFilterChip(const QString& label, bool selected, QWidget* parent)
    : VeradPaintedButton(parent, 0.94), selection_(new VeradAnimation(this, selected ? 1.0 : 0.0))
{
    setText(label);
    setAccessibleName(label);
    setSelectable(true);
    VeradPaintedButton::setSelected(selected);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

std::pair<QRgb, QRgb> VeradFilterChip::colors(const VeradTokens& t, bool selected)
{
    if (selected)
        return {t.ink, t.isDark() ? t.canvas : t.surface};
    return {t.surface, t.inkSecondary};
}

void VeradFilterChip::setSelected(bool selected)
{
    if (selected == isSelected())
        return;
    VeradPaintedButton::setSelected(selected);
    selection_->animateTo(selected ? 1.0 : 0.0, VeradMotion::of(this, VeradMotionKind::state));
}

QSize VeradFilterChip::sizeHint() const
{
    const double scale = VeradViewScope::textScaleOf(this);
    const QFontMetricsF metrics(chipFont(this));
    const double height = std::max(36.0, 20 * scale + 16);
    return {int(std::ceil(metrics.horizontalAdvance(text()) + 2 * kChipPaddingX)), int(std::ceil(height))};
}

void VeradFilterChip::paintButton(QPainter& painter)
{
    const VeradTokens& t = VeradThemeScope::tokensOf(this);
    const double s = std::clamp(selection_->value(), 0.0, 1.0);
    const auto [offFill, offText] = colors(t, false);
    const auto [onFill, onText] = colors(t, true);
    const QRectF box = QRectF(rect());
    const double r = box.height() / 2;
    if (!t.isDark()) {
        static const VeradShadowList resting{{0x0F14151A, 0, 1, 2}};
        veradPaintBoxShadows(painter, box, r, s >= 0.5 ? t.control() : resting);
    }
    QPainterPath shape;
    shape.addRoundedRect(box, r, r);
    painter.fillPath(shape, QColor::fromRgba(veradLerp(offFill, onFill, s)));
    if (isDown())
        painter.fillPath(shape, QColor::fromRgba(isSelected() ? veradWithAlpha(0xFFFFFFFF, 0.08) : t.fillSubtle));
    painter.setFont(chipFont(this));
    painter.setPen(QColor::fromRgba(veradLerp(offText, onText, s)));
    veradDrawElided(painter, box.adjusted(kChipPaddingX, 0, -kChipPaddingX, 0), Qt::AlignCenter, text());
    QPainterPath ring;
    ring.addRoundedRect(box.adjusted(1, 1, -1, -1), r - 1, r - 1);
    paintFocusRing(painter, ring);
}

VeradFilterBar::VeradFilterBar(std::vector<VeradFilterChoice> choices, QString selected, QString semanticLabel,
                               QString keyPrefix, QWidget* parent)
    : QScrollArea(parent), choices_(std::move(choices)), selected_(std::move(selected)),
      keyPrefix_(std::move(keyPrefix)), row_(new QWidget), scroll_(nullptr)
{
    setAccessibleName(semanticLabel);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::NoFocus); // Tab stops at the chips; the row follows the focused one
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWidgetResizable(false);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    viewport()->setAutoFillBackground(false);
    row_->setAttribute(Qt::WA_TranslucentBackground);
    auto* line = new QHBoxLayout(row_);
    line->setContentsMargins(kEndPadding, kShadowRoom, kEndPadding, kShadowRoom);
    line->setSpacing(kChipGap);
    line->setSizeConstraint(QLayout::SetFixedSize);
    veradSetSeeThroughWidget(this, row_);
    scroll_ = new VeradAnimation(this, [this] { horizontalScrollBar()->setValue(int(std::lround(scroll_->value()))); });
    veradWatchScopes(this, [this] {
        row_->adjustSize();
        updateGeometry();
    });
    rebuild();
}

void VeradFilterBar::setChoices(std::vector<VeradFilterChoice> choices)
{
    choices_ = std::move(choices);
    rebuild();
}

void VeradFilterBar::rebuild()
{
    auto* line = static_cast<QHBoxLayout*>(row_->layout());
    std::map<QString, VeradFilterChip*> kept;
    for (const VeradFilterChoice& choice : choices_) {
        VeradFilterChip* chip = nullptr;
        if (auto it = chips_.find(choice.id); it != chips_.end()) {
            chip = it->second;
            chips_.erase(it);
            line->removeWidget(chip);
        } else {
            chip = new VeradFilterChip(choice.label, choice.id == selected_, row_);
            chip->setObjectName(keyPrefix_ + choice.id);
            connect(chip, &QAbstractButton::clicked, this, [this, id = choice.id] { emit selectedChanged(id); });
        }
        chip->setText(choice.label);
        chip->setAccessibleName(choice.label);
        chip->setSelected(choice.id == selected_);
        line->addWidget(chip);
        kept[choice.id] = chip;
    }
    for (auto& [id, chip] : chips_)
        delete chip;
    chips_ = std::move(kept);
    row_->adjustSize();
    updateGeometry();
}

void VeradFilterBar::setSelected(const QString& id)
{
    if (id == selected_)
        return;
    selected_ = id;
    for (auto& [chipId, chip] : chips_)
        chip->setSelected(chipId == id);
    // Two changes before one frame reveal only the last.
    VeradFrames::afterNextFrame(this, [this, id] {
        if (id == selected_)
            reveal(id);
    });
}

VeradFilterChip* VeradFilterBar::chip(const QString& id) const
{
    auto it = chips_.find(id);
    return it == chips_.end() ? nullptr : it->second;
}

int VeradFilterBar::scrollOffset() const { return horizontalScrollBar()->value(); }

QSize VeradFilterBar::sizeHint() const { return {row_->sizeHint().width(), row_->sizeHint().height()}; }

void VeradFilterBar::reveal(const QString& id)
{
    VeradFilterChip* target = chip(id);
    if (target == nullptr || !target->isVisible())
        return;
    QScrollBar* bar = horizontalScrollBar();
    const double centre = target->geometry().center().x() + 0.5;
    const double wanted = std::clamp(centre - viewport()->width() / 2.0, double(bar->minimum()), double(bar->maximum()));
    if (std::abs(wanted - bar->value()) < 1)
        return;
    const VeradMotionSpec spec = VeradMotion::of(this, VeradMotionKind::page);
    scroll_->jumpTo(bar->value());
    if (spec.reduced)
        scroll_->jumpTo(wanted);
    else
        scroll_->animateTo(wanted, spec);
}

} // namespace kavo
