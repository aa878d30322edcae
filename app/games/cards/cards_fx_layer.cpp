// The effects layer's ticker and run.
#include "games/cards/cards_fx_layer.h"

#include "verad/verad_animation_driver.h"

#include <QAbstractAnimation>

#include <algorithm>
#include <cmath>

namespace kavo::cards {

void placeFxAbove(QWidget& layer, const QRect& table, double handTop)
{
    const int bottom = handTop > table.top() ? std::min(table.bottom() + 1, int(std::floor(handTop))) : table.bottom() + 1;
    layer.setGeometry(QRect(table.topLeft(), QPoint(table.right(), bottom - 1)));
    layer.raise();
}

class CardsFxLayer::Ticker final : public QAbstractAnimation {
public:
    explicit Ticker(CardsFxLayer* layer) : QAbstractAnimation(layer), layer_(layer) {}
    int duration() const override { return -1; }

protected:
    void updateCurrentTime(int currentTime) override { layer_->tick(currentTime); }

private:
    CardsFxLayer* layer_;
};

CardsFxLayer::CardsFxLayer(const QString& name, CardsFxStart start, QWidget* parent)
    : QWidget(parent), ticker_(new Ticker(this)), start_(start)
{
    setObjectName(name);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::NoFocus);
}

CardsFxLayer::~CardsFxLayer() { ticker_->stop(); }

bool CardsFxLayer::ticking() const { return ticker_->state() == QAbstractAnimation::Running; }

void CardsFxLayer::changedItems()
{
    if (hasEffects() && !ticking() && isVisible()) {
        rebase();
        // Starting ticks at once; at the first frame, that tick only starts the run.
        starting_ = start_ == CardsFxStart::atFirstFrame;
        ticker_->start();
        starting_ = false;
        // Started animations join on the next turn of the event loop: a clock-driven driver lets them in.
        if (VeradClockAnimationDriver* driver = VeradClockAnimationDriver::current()) driver->wake();
    }
    update();
}

void CardsFxLayer::tick(std::int64_t elapsed)
{
    if (starting_) return;
    step(elapsed);
    if (!hasEffects() && ticking()) ticker_->stop();
    update();
}

void CardsFxLayer::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    changedItems();
}

void CardsFxLayer::hideEvent(QHideEvent* event)
{
    // Nobody sees the effects: they wait without progress until the layer shows again.
    ticker_->stop();
    QWidget::hideEvent(event);
}

} // namespace kavo::cards
