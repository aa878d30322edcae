// One frame of a six-seat quiz reveal while its last cards turn, with a burst and the verdict over it, at
// 1280 × 800 and pixel ratio 2; beside it the floor: the same frame's widgets and burst drawn as prepared
// images with a plain painter.
#include <benchmark/benchmark.h>

#include "bench_root_scope.h"
#include "base/clock.h"
#include "games/tacit_quiz/tacit_quiz_animations.h"
#include "games/tacit_quiz/tacit_quiz_view.h"
#include "verad/verad_animation_driver.h"
#include "widget_floor.h"

#include <QApplication>
#include <QPainter>

#include <functional>
#include <map>
#include <utility>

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

// The reveal's window with its pop text, held at the moment the last two cards turn.
struct TacitRevealWindow {
    TacitBenchClock clock;
    VeradClockAnimationDriver driver{clock, std::chrono::milliseconds(16)};
    QWidget window;

    TacitRevealWindow()
    {
        window.resize(1280, 800);
        bench::benchRootScope(window, clock);
        auto* view = new TacitQuizView(sixSeatReveal(), &window);
        view->setGeometry(0, 0, 1280, 800);
        auto* words = new TacitPopText(QStringLiteral("Great minds!"), 0xFFFF4F81, std::nullopt, 30, std::chrono::milliseconds(0), false, &window);
        words->setGeometry(440, 550, 400, 48);
        window.show();
        QCoreApplication::processEvents();
        clock.advance(std::chrono::milliseconds(700));
    }
};

void paintRevealBurst(QPainter& painter) { paintTacitBurst(painter, QSizeF(1280, 800), 0.4, TacitBurstKind::hearts, tacitBurstColors(), 28); }

void BM_TacitRevealFrame(benchmark::State& state)
{
    TacitRevealWindow reveal;
    QImage frame(2560, 1600, QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(2);
    // The first frame at this density fills the kept images, as the floor prepares its own before its loop.
    reveal.window.render(&frame);
    for (auto _ : state) {
        QPainter painter(&frame);
        reveal.window.render(&painter, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
        paintRevealBurst(painter);
        painter.end();
        benchmark::DoNotOptimize(frame.constBits());
    }
}
BENCHMARK(BM_TacitRevealFrame)->Unit(benchmark::kMicrosecond);

// The plain form of the same frame: every shown widget of the window, each painted once alone into a
// prepared image at pixel ratio 2 (the window with its background), and the burst as one more; a plain
// painter draws them in the window's painting order.
void BM_TacitRevealFrameFloor(benchmark::State& state)
{
    TacitRevealWindow reveal;
    kavo::bench::WidgetFloor floor(reveal.window);
    QImage burst(2560, 1600, QImage::Format_ARGB32_Premultiplied);
    burst.setDevicePixelRatio(2);
    burst.fill(Qt::transparent);
    {
        QPainter painter(&burst);
        paintRevealBurst(painter);
    }
    floor.add(QPoint(), std::move(burst));
    state.counters["pieces"] = double(floor.pieces());
    QImage frame(2560, 1600, QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(2);
    for (auto _ : state) {
        QPainter painter(&frame);
        floor.paint(painter);
        painter.end();
        benchmark::DoNotOptimize(frame.constBits());
    }
}
BENCHMARK(BM_TacitRevealFrameFloor)->Unit(benchmark::kMicrosecond);

} // namespace
