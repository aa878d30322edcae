// The hinge avoider.
#include "verad/verad_hinge_avoider.h"

#include "verad/verad_scope.h"
#include "verad/verad_view_scope.h"

namespace kavo {

// Takes over the child and lays it out again through arrange() on each resize, move, scope
// notification or new hinge.
VeradHingeAvoider::VeradHingeAvoider(QWidget* child, QWidget* parent) : QWidget(parent), child_(child)
{
    child_->setParent(this);
    veradWatchScopes(this, [this] { arrange(); });
}

void VeradHingeAvoider::setHinge(std::optional<VeradHinge> hinge)
{
    hinge_ = std::move(hinge);
    // An empty hinge counts as set too: from then on the scope's hinge is ignored.
    hingeSet_ = true;
    arrange();
}

void VeradHingeAvoider::resizeEvent(QResizeEvent*) { arrange(); }

void VeradHingeAvoider::moveEvent(QMoveEvent*) { arrange(); }

void VeradHingeAvoider::arrange()
{
    // The band and the box in the coordinates of the view the hinge was measured in.
    std::optional<VeradHinge> hinge = hinge_;
    QPoint origin;
    // A hinge set by hand leaves origin at zero, so it is read in this widget's own coordinates.
    if (!hingeSet_) {
        const VeradViewScope* scope = veradNearestScope<VeradViewScope>(this);
        hinge = VeradViewScope::layoutOf(this).hinge;
        if (scope && scope->host() && scope->host() != this) origin = mapTo(scope->host(), QPoint());
    }
    const QRectF box(origin, QSizeF(size()));
    const QRectF clear = veradAvoidHinge(box, hinge);
    // toAlignedRect rounds outwards, so the intersection keeps the child inside this widget.
    child_->setGeometry(clear.translated(-QPointF(origin)).toAlignedRect().intersected(rect()));
}

} // namespace kavo
