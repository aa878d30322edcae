// Pull to refresh from the wheel: the pull grows while the list stands at its top.
#include "games/hall/hall_pull_refresh.h"

#include "verad/verad_theme_scope.h"

#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

namespace kavo {
namespace {

// Turns upward scrolling at the top of a scroll area into a refresh. An event filter on the
// viewport adds up the wheel steps, and a small overlay reads the sum back to draw its arc.
// Reaching the threshold runs the callback once; a flag then blocks further runs and keeps the
// overlay up until the owner calls settle().
class Indicator final : public QWidget {
public:
    Indicator(QWidget* parent, const HallPullRefresh& pull) : QWidget(parent), pull_(pull)
    {
        setObjectName(QStringLiteral("game-hall-pull-indicator"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        resize(40, 40);
        hide();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        const VeradTokens& t = VeradThemeScope::tokensOf(this);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor::fromRgba(t.surfaceFor(2)));
        p.drawEllipse(QRectF(rect()).adjusted(1, 1, -1, -1));
        p.setPen(QPen(QColor::fromRgba(t.accent), 2.5, Qt::SolidLine, Qt::RoundCap));
        // Qt counts arcs in sixteenths of a degree, and a negative span runs clockwise. A pull of
        // 40 gives 144 degrees, a full one 288; the 0.1 floor keeps a short arc visible at the
        // start.
        const int span = int(360 * 16 * std::max(0.1, double(pull_.pulled()) / HallPullRefresh::kThreshold) * 0.8);
        p.drawArc(QRectF(10, 10, 20, 20), 90 * 16, -span);
    }

private:
    const HallPullRefresh& pull_;
};

} // namespace

// The indicator may only store the reference here, since pulled_ is initialised after it.
HallPullRefresh::HallPullRefresh(QScrollArea* area, std::function<void()> refresh)
    : QObject(area), area_(area), refresh_(std::move(refresh)), indicator_(new Indicator(area, *this))
{
    area_->viewport()->installEventFilter(this);
}

bool HallPullRefresh::indicatorShown() const { return indicator_->isVisible(); }

void HallPullRefresh::settle()
{
    refreshing_ = false;
    pulled_ = 0;
    indicator_->hide();
}

bool HallPullRefresh::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Wheel) return QObject::eventFilter(watched, event);
    auto* wheel = static_cast<QWheelEvent*>(event);
    // A usual wheel notch reports 120, which becomes 60, so two notches reach the threshold.
    const int dy = wheel->pixelDelta().isNull() ? wheel->angleDelta().y() / 2 : wheel->pixelDelta().y();
    if (dy <= 0 || area_->verticalScrollBar()->value() > area_->verticalScrollBar()->minimum()) {
        if (!refreshing_ && pulled_ > 0) settle();
        return QObject::eventFilter(watched, event);
    }
    pulled_ = std::min(kThreshold, pulled_ + dy);
    indicator_->move((area_->width() - indicator_->width()) / 2, 8 + pulled_ / 4);
    indicator_->show();
    indicator_->raise();
    indicator_->update();
    if (pulled_ >= kThreshold && !refreshing_) {
        // Set before the call, so a callback that calls settle() straight away leaves the flag
        // cleared.
        refreshing_ = true;
        if (refresh_) refresh_();
    }
    return true;
}

} // namespace kavo
