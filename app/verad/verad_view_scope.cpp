// The view scope follows its host's size and emits changed() only when the resolved layout differs.
#include "verad/verad_view_scope.h"

#include <QEvent>
#include <QWidget>

#include <cmath>

namespace kavo {

// Keeps a resolved layout for the host and answers lookups from widgets below it. Host resizes and
// new display features both go through resolve, which compares before it emits; the text scale is
// kept apart and emits by itself. The constructor resolves directly, without a signal.
VeradViewScope::VeradViewScope(QWidget* host) : VeradScope(host)
{
    host->installEventFilter(this);
    layout_ = VeradAdaptiveLayout::resolve(QSizeF(host->size()), features_);
}

void VeradViewScope::setDisplayFeatures(std::vector<VeradDisplayFeature> features)
{
    features_ = std::move(features);
    resolve();
}

void VeradViewScope::setTextScale(double scale)
{
    // NaN, infinity, zero and negative scales become 1, so readers can multiply by the result.
    const double bounded = std::isfinite(scale) && scale > 0 ? scale : 1.0;
    if (bounded == textScale_)
        return;
    textScale_ = bounded;
    emit changed();
}

VeradAdaptiveLayout VeradViewScope::layoutOf(const QWidget* context)
{
    if (const auto* scope = veradNearestScope<VeradViewScope>(context))
        return scope->layout();
    // Without a scope the window is measured with no display features, and context must not be
    // null.
    return VeradAdaptiveLayout::resolve(QSizeF(context->window()->size()));
}

double VeradViewScope::textScaleOf(const QObject* context)
{
    const auto* scope = veradNearestScope<VeradViewScope>(context);
    return scope ? scope->textScale() : 1.0;
}

bool VeradViewScope::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == host() && event->type() == QEvent::Resize)
        resolve();
    // The resize is only observed; returning false lets the host handle it too.
    return false;
}

void VeradViewScope::resolve()
{
    const VeradAdaptiveLayout next = VeradAdaptiveLayout::resolve(QSizeF(host()->size()), features_);
    if (next == layout_)
        return;
    layout_ = next;
    emit changed();
}

} // namespace kavo
