// The board's glow: its passes and its rest.
#include "games/shell/board_glow.h"


#include <QEasingCurve>

namespace kavo {

BoardGlow::BoardGlow(QWidget* layer, std::chrono::milliseconds pass, int passes)
    : layer_(layer), pulse_(new VeradAnimation(layer, 0)), pass_(pass), most_(passes)
{
    pulse_->setOnFinished([this] { step(); });
}

BoardGlow::~BoardGlow()
{
    if (pulse_) pulse_->setOnFinished({});
}

double BoardGlow::value() const { return pulse_->value(); }

void BoardGlow::start()
{
    passes_ = 1;
    pulse_->jumpTo(0);
    pulse_->animateTo(1, pass_, QEasingCurve(QEasingCurve::Linear));
    // Not on screen: nothing runs, and the glow rests lit at the pass's end.
    if (!pulse_->isRunning()) passes_ = 0;
}

void BoardGlow::stop()
{
    passes_ = 0;
    pulse_->jumpTo(0);
    layer_->update();
}

void BoardGlow::step()
{
    if (passes_ == 0) return;
    if (passes_ >= most_) return stop();
    ++passes_;
    pulse_->animateTo(passes_ % 2 == 1 ? 1 : 0, pass_, QEasingCurve(QEasingCurve::Linear));
    // Hidden, the run jumps to its end without finishing: the glow rests there.
    if (!pulse_->isRunning()) passes_ = 0;
}

} // namespace kavo
