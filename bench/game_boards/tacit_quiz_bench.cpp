// One frame of a six-seat quiz reveal while its last cards turn, with a burst and the verdict over it, at
// 1000 × 700 and pixel ratio 2; beside it the floor: six prepared card images drawn with a plain painter.
#include <benchmark/benchmark.h>

#include "base/clock.h"
#include "games/tacit_quiz/tacit_quiz_animations.h"
#include "games/tacit_quiz/tacit_quiz_view.h"
#include "verad/verad_animation_driver.h"

#include <QApplication>
#include <QPainter>

#include <map>

namespace {

using namespace kavo;
using namespace kavo::tacit;

// Time moves only when the benchmark says so, so the frame stays the same frame.
class TacitBenchClock final : public Clock {
public:
    Timestamp now() const override { return Timestamp{}; }
    std::int64_t monotonicMicros() const override { return micros_; }
    TimerId schedule(std::chrono::microseconds delay, std::function<void()> fn) override
    {
        timers_.emplace(std::pair(micros_ + delay.count(), ++last_), std::move(fn));
        return last_;
    }
    void cancel(TimerId id) override
    {
        for (auto it = timers_.begin(); it != timers_.end(); ++it)
            if (it->first.second == id) {
                timers_.erase(it);
                return;
            }
    }
    void advance(std::chrono::microseconds by)
    {
        const std::int64_t end = micros_ + by.count();
        while (!timers_.empty() && timers_.begin()->first.first <= end) {
            auto node = timers_.extract(timers_.begin());
            micros_ = node.key().first;
            node.mapped()();
            QCoreApplication::processEvents();
        }
        micros_ = end;
    }

private:
    std::int64_t micros_ = 0;
    TimerId last_ = 0;
    std::map<std::pair<std::int64_t, TimerId>, std::function<void()>> timers_;
};

TacitQuizInputs sixSeatReveal()
{
    TacitQuizInputs in;
    in.view = TacitView::parse(Json::parse(R"({"mode":"match","pace":"live","theme":"couple","phase":"reveal","count":10,"q_index":3,
      "present":[true,true,true,true,true,true],"reveal":{"q":3,"answers":[1,1,1,1,1,1]},
      "question":{"q":3,"text":"Perfect Sunday morning?","options":[{"i":0,"text":"Sleep in"},{"i":1,"text":"Brunch with friends"}]}})"));
    in.mySeat = 0;
    in.seatInfo = [](TacitSeat seat) { return GameSeatInfo{QStringLiteral("Seat %1").arg(seat + 1), {}}; };
    in.title = QStringLiteral("Quiz");
    in.msLeft = [] { return std::int64_t(9000); };
    in.actions.next = [](std::int64_t) {};
    return in;
}

void BM_TacitRevealFrame(benchmark::State& state)
{
    TacitBenchClock clock;
    VeradClockAnimationDriver driver(clock, std::chrono::milliseconds(16));
    QWidget window;
    window.resize(1000, 756);
    auto* view = new TacitQuizView(sixSeatReveal(), &window);
    view->setGeometry(0, 0, 1000, 756);
    auto* words = new TacitPopText(QStringLiteral("Great minds!"), 0xFFFF4F81, std::nullopt, 30, std::chrono::milliseconds(0), false, &window);
    words->setGeometry(300, 520, 400, 48);
    window.show();
    QCoreApplication::processEvents();
    // The last two cards are turning now.
    clock.advance(std::chrono::milliseconds(700));
    QImage frame(2000, 1512, QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(2);
    for (auto _ : state) {
        QPainter painter(&frame);
        window.render(&painter, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
        paintTacitBurst(painter, QSizeF(1000, 756), 0.4, TacitBurstKind::hearts, tacitBurstColors(), 28);
        painter.end();
        benchmark::DoNotOptimize(frame.constBits());
    }
}
BENCHMARK(BM_TacitRevealFrame)->Unit(benchmark::kMicrosecond);

void BM_TacitRevealFrameFloor(benchmark::State& state)
{
    std::vector<QImage> cards;
    for (int i = 0; i < 6; ++i) {
        QImage card(2 * 300, 2 * 118, QImage::Format_ARGB32_Premultiplied);
        card.setDevicePixelRatio(2);
        card.fill(QColor(255, 240, 245));
        cards.push_back(card);
    }
    QImage frame(2000, 1512, QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(2);
    for (auto _ : state) {
        QPainter painter(&frame);
        for (int i = 0; i < 6; ++i) painter.drawImage(QPointF(180 + (i % 3) * 310, 260 + (i / 3) * 128), cards[std::size_t(i)]);
        painter.end();
        benchmark::DoNotOptimize(frame.constBits());
    }
}
BENCHMARK(BM_TacitRevealFrameFloor)->Unit(benchmark::kMicrosecond);

} // namespace
