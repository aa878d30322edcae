// Shadows that reach past a widget's own box. A widget paints only inside itself, so a shadow larger than
// its box would end at the box's edges; this sibling lies just below the widget, as large as the shadows
// reach, paints them and lets every click through. It follows the widget's place, size, visibility,
// stacking and parent, and goes when the widget goes.
#pragma once

#include "verad/verad_tokens.h"

#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <functional>

namespace kavo {

struct VeradShadowLook {
    QRectF box;    // the rounded rectangle that casts them, in the owner's coordinates
    double radius = 0;
    VeradShadowList shadows;
    friend bool operator==(const VeradShadowLook&, const VeradShadowLook&) = default;
};

class VeradShadowUnder final : public QWidget {
    Q_OBJECT
public:
    // The look is asked at every paint and placement; an empty list paints nothing.
    VeradShadowUnder(QWidget* owner, std::function<VeradShadowLook()> look);

    // Places the shadow again (after the look's box or shadows changed) and repaints it.
    void refresh();
    [[nodiscard]] QWidget* owner() const { return owner_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow();

    QPointer<QWidget> owner_;
    std::function<VeradShadowLook()> look_;
    double bleed_ = 0;
};

} // namespace kavo
