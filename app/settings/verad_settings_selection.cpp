// The selection highlight and its amount.
#include "settings/verad_settings_selection.h"

#include "verad/verad_animation.h"
#include "verad/verad_scope.h"
#include "verad/verad_theme_scope.h"

#include <QPainter>
#include <QPainterPath>
#include <QWidget>

namespace kavo {

// Keeps an eased amount beside a widget's selected flag and turns it into a tint on the card.
// setSelected() starts the move, each step repaints the widget with its descendants, and paint()
// and amountOf() read the amount of that moment. The object is a child of the widget, which is how
// amountOf() finds it from inside.
VeradSettingsSelection::VeradSettingsSelection(QWidget* widget, bool selected)
    : QObject(widget), widget_(widget), selected_(selected)
{
    setObjectName(QStringLiteral("settings-selection"));
    // The whole widget repaints, its children with it, so a child reading the amount follows.
    amount_ = new VeradAnimation(widget, selected ? 1 : 0, [widget] {
        widget->update();
        for (QWidget* child : widget->findChildren<QWidget*>()) child->update();
    });
}

void VeradSettingsSelection::setSelected(bool selected)
{
    // Repeating the current state leaves a running animation alone.
    if (selected == selected_) return;
    selected_ = selected;
    amount_->animateTo(selected ? 1 : 0, VeradMotion::of(widget_, VeradMotionKind::state));
}

double VeradSettingsSelection::amount() const { return amount_->value(); }

void VeradSettingsSelection::finish() { amount_->finish(); }

void VeradSettingsSelection::paint(QPainter& painter, const QPainterPath& shape) const
{
    const double amount = amount_->value();
    if (amount <= 0) return;
    QColor soft = QColor::fromRgba(VeradThemeScope::tokensOf(widget_).accentSoft);
    // The amount scales the accent's own alpha: 0.5 at amount 0.4 gives 0.2. Values above 1 count
    // as 1.
    soft.setAlphaF(float(soft.alphaF() * std::min(amount, 1.0)));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setClipPath(shape, Qt::IntersectClip);
    painter.fillRect(QRectF(widget_->rect()), soft);
    painter.restore();
}

double VeradSettingsSelection::amountOf(const QObject* context)
{
    // Starts at the context itself; searching direct children only keeps out selections nested in
    // sibling widgets.
    for (const QObject* level = context; level != nullptr; level = level->parent())
        if (auto* selection = level->findChild<VeradSettingsSelection*>(QString(), Qt::FindDirectChildrenOnly))
            return selection->amount();
    return 0;
}

} // namespace kavo
