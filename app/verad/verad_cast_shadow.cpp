// The caster watches the card and the boxes up to its holder and keeps the sibling that paints.
#include "verad/verad_cast_shadow.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace kavo {
namespace {

class ShadowCaster final : public QObject {
public:
    ShadowCaster(QWidget* card, double reach, std::function<VeradShadowLook()> look)
        : QObject(card), card_(card), reach_(reach), look_(std::move(look))
    {
        card->installEventFilter(this);
        if (card->isVisible()) cast();
    }
    ~ShadowCaster() override { drop(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Show:
            if (watched == card_ && !shadow_) cast();
            follow();
            break;
        case QEvent::ParentChange:
            // Another page: the holder is chosen again where the card now lies.
            drop();
            if (card_->isVisible()) cast();
            break;
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Hide:
        case QEvent::ShowToParent:
        case QEvent::HideToParent:
            follow();
            break;
        case QEvent::Paint:
            // A press, a theme or a state may change the look without moving anything.
            if (watched == card_ && shadow_ && look_() != painted_)
                QMetaObject::invokeMethod(this, [self = QPointer<ShadowCaster>(this)] {
                    if (self) self->follow();
                }, Qt::QueuedConnection);
            break;
        default:
            break;
        }
        return false;
    }

private:
    // The first box around the card whose parent holds the shadows' whole reach, or the outermost.
    QWidget* holderOf() const
    {
        QWidget* holder = card_;
        while (QWidget* parent = holder->parentWidget()) {
            QRectF reach = QRectF(QPointF(card_->mapTo(parent, QPoint(0, 0))), QSizeF(card_->size()))
                               .adjusted(-reach_, -reach_, reach_, reach_);
            // Past the side edges of the boxes around the parent (a page, its window) nothing shows anyway;
            // above and below, a box may scroll.
            for (QWidget* above = parent->parentWidget(); above != nullptr; above = above->parentWidget()) {
                const double left = parent->mapFrom(above, QPoint(0, 0)).x();
                reach.setLeft(std::max(reach.left(), left));
                reach.setRight(std::min(reach.right(), left + above->width()));
            }
            if (QRectF(parent->rect()).contains(reach) || parent->parentWidget() == nullptr) break;
            holder = parent;
        }
        return holder;
    }

    // Whether the holder now chosen lies above the one the shadows use.
    bool climbs() const
    {
        const QWidget* chosen = holderOf();
        for (const QWidget* level = holder_; level != nullptr; level = level->parentWidget())
            if (level == chosen) return level != holder_;
        return false;
    }

    void cast()
    {
        if (card_->parentWidget() == nullptr) return;
        QWidget* holder = holderOf();
        holder_ = holder;
        // The boxes from the card's parent up to the holder carry the card along when they move.
        for (QWidget* level = card_; level != holder;) {
            level = level->parentWidget();
            level->installEventFilter(this);
            levels_.emplace_back(level);
        }
        // The sibling may outlive the cast until its deletion runs.
        shadow_ = new VeradShadowUnder(holder, [self = QPointer<ShadowCaster>(this), card = QPointer<QWidget>(card_),
                                                holder = QPointer<QWidget>(holder)] {
            if (!self || !card || !holder || !card->isVisibleTo(holder)) return VeradShadowLook{};
            return self->lookIn(card, holder);
        });
    }

    VeradShadowLook lookIn(QWidget* card, QWidget* holder)
    {
        VeradShadowLook look = look_();
        painted_ = look;
        look.box.translate(QPointF(card->mapTo(holder, QPoint(0, 0))));
        return look;
    }

    // Cards glide and pages grow: where the room is may change with them.
    void follow()
    {
        if (!shadow_) return;
        // Only a holder left without room for the shadows is given up: choosing one lower again would show
        // a new sibling, and a sibling shown lays the page out anew.
        if (holderOf() == holder_ || !climbs()) {
            shadow_->refresh();
            return;
        }
        if (recasting_) return;
        recasting_ = true;
        QMetaObject::invokeMethod(this, [this] {
            recasting_ = false;
            drop();
            if (card_->isVisible()) cast();
        }, Qt::QueuedConnection);
    }

    void drop()
    {
        for (const QPointer<QWidget>& level : levels_)
            if (level) level->removeEventFilter(this);
        levels_.clear();
        if (shadow_) {
            shadow_->hide();
            shadow_->deleteLater();
        }
        shadow_ = nullptr;
    }

    QWidget* card_;
    double reach_;
    std::function<VeradShadowLook()> look_;
    VeradShadowLook painted_;
    QPointer<VeradShadowUnder> shadow_;
    QWidget* holder_ = nullptr;
    bool recasting_ = false;
    std::vector<QPointer<QWidget>> levels_;
};

} // namespace

QObject* veradCastShadow(QWidget* card, double reach, std::function<VeradShadowLook()> look)
{
    return new ShadowCaster(card, reach, std::move(look));
}

} // namespace kavo
