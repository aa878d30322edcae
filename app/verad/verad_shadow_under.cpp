// The sibling that carries a widget's shadows.
#include "verad/verad_shadow_under.h"

#include "verad/verad_painted_button.h"
#include "verad/verad_shadow_paint.h"

#include <QEvent>
#include <QPainter>

namespace kavo {

// The owner is watched through an event filter and held weakly, and the first placement happens
// here, so the look function must already be callable.
VeradShadowUnder::VeradShadowUnder(QWidget* owner, std::function<VeradShadowLook()> look)
    : QWidget(nullptr), owner_(owner), look_(std::move(look))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
    veradHideFromAccessibility(this);
    owner->installEventFilter(this);
    // The owner is being destroyed, so the slot touches only this widget and leaves its deletion
    // to the event loop.
    connect(owner, &QObject::destroyed, this, [this] {
        hide();
        deleteLater();
    });
    follow();
}

void VeradShadowUnder::refresh()
{
    follow();
    update();
}

// Order matters: reparenting hides the widget and stacking needs a shared parent, so the parent
// comes first and visibility last.
void VeradShadowUnder::follow()
{
    if (!owner_)
        return;
    QWidget* parent = owner_->parentWidget();
    if (parent == nullptr) {
        hide();
        if (parentWidget() != nullptr)
            setParent(nullptr);
        return;
    }
    if (parentWidget() != parent)
        setParent(parent); // hides it until shown below
    const VeradShadowLook look = look_();
    bleed_ = veradShadowBleed(look.shadows);
    // A box of 100 by 40 at the origin, bleed 12 and owner at (20, 10) give (8, -2), 124 by 64.
    const QRectF reach = look.box.adjusted(-bleed_, -bleed_, bleed_, bleed_).translated(owner_->pos());
    setGeometry(reach.toAlignedRect());
    stackUnder(owner_);
    // Asked relative to the parent, so the shadow is ready even while the parent itself is still
    // hidden.
    setVisible(owner_->isVisibleTo(parent) && !look.shadows.empty());
}

void VeradShadowUnder::paintEvent(QPaintEvent*)
{
    if (!owner_)
        return;
    const VeradShadowLook look = look_();
    QPainter painter(this);
    // Moves the origin to the owner's top left, since the look's box is in its coordinates.
    painter.translate(QPointF(owner_->pos()) - QPointF(pos()));
    veradPaintBoxShadows(painter, look.box, look.radius, look.shadows);
}

bool VeradShadowUnder::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == owner_) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::ShowToParent:
        case QEvent::HideToParent:
        case QEvent::ParentChange:
        case QEvent::ZOrderChange:
            follow();
            break;
        default:
            break;
        }
    }
    return false;
}

} // namespace kavo
