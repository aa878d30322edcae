// One frame of the guandan table at 1000 × 700 and pixel ratio 2: a 27-card hand in columns mid-deal, two
// flights and the seats, beside the floor of the same cards drawn as prepared images over a prepared felt.
#include "games/guandan/gd_hand_view.h"
#include "games/guandan/gd_table.h"
#include "tests/support/virtual_clock.h"
#include "verad/verad_animation_driver.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QImage>
#include <QPainter>

#include <memory>

namespace {

using namespace kavo;
using namespace kavo::guandan;
using kavo::test::VirtualClock;

const std::vector<int> kGdHand{24, 25, 26, 78, 80, 28, 29, 82, 32, 36, 40, 44, 48, 0, 1, 54, 4, 8, 9, 12, 13, 16, 20, 52, 53, 30, 33};
constexpr int kGdLevel = 7;

void settle(VirtualClock& clock, int millis)
{
    for (int t = 0; t < millis; t += 16) {
        clock.advance(std::chrono::milliseconds(16));
        QCoreApplication::processEvents();
    }
}

struct GdBenchTable {
    VirtualClock clock;
    std::unique_ptr<VeradClockAnimationDriver> driver = std::make_unique<VeradClockAnimationDriver>(clock, std::chrono::milliseconds(16));
    GdFlightController flights;
    cards::DdzClock seconds{GameInstant{}};
    std::unique_ptr<GdTableLayout> layout;

    GdTableInputs seats()
    {
        GdTableInputs inputs;
        inputs.hand = gdHandColumns(kGdHand, kGdLevel, {});
        inputs.level = kGdLevel;
        inputs.flights = &flights;
        const auto seat = [this](const char* name, QRgb colour, int count, bool horizontal) {
            GdSeatInputs s;
            s.info.label = QString::fromLatin1(name);
            s.clock = &seconds;
            s.teamColor = colour;
            s.count = count;
            s.reported = true;
            s.horizontal = horizontal;
            s.countdown = cards::DdzCountdown{12000, 20000, GameInstant{}};
            s.avatarSize = 54;
            return new GdSeatView(s);
        };
        inputs.partner = seat("Lea", kGdOurGold, 12, true);
        inputs.left = seat("Bot 4", kGdTheirBlue, 4, false);
        inputs.right = seat("Jonas", kGdTheirBlue, 20, false);
        inputs.handBuilder = [](const GdHandLayout& layout, QWidget* parent) -> QWidget* {
            GdHandInputs h;
            h.layout = layout;
            for (const auto& column : gdHandColumns(kGdHand, kGdLevel, {})) h.cards.insert(h.cards.end(), column.begin(), column.end());
            h.level = kGdLevel;
            h.dealSerial = 1;
            return new GdHandView(std::move(h), parent);
        };
        return inputs;
    }

    GdBenchTable()
    {
        layout = std::make_unique<GdTableLayout>(seats());
        layout->resize(1000, 700);
        layout->show();
        QCoreApplication::processEvents();
        flights.launch(53, GdSpot::left, GdSpot::me);
        flights.launch(26, GdSpot::me, GdSpot::partner);
        settle(clock, 350);
    }
};

void BM_GdHandDealFrame(benchmark::State& state)
{
    GdBenchTable table;
    QImage frame(2000, 1400, QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(2);
    for (auto _ : state) {
        table.layout->render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
    }
}
BENCHMARK(BM_GdHandDealFrame)->Unit(benchmark::kMillisecond);

// The same cards as prepared images, drawn over a prepared felt.
void BM_GdHandDealFrameFloor(benchmark::State& state)
{
    const auto columns = gdHandColumns(kGdHand, kGdLevel, {});
    const GdTableGeometry g = GdTableGeometry::of(1000, 700, columns, GdHandMode::columns, false);
    QImage felt(2000, 1400, QImage::Format_ARGB32_Premultiplied);
    felt.setDevicePixelRatio(2);
    {
        QPainter painter(&felt);
        paintGdFelt(painter, QSizeF(1000, 700), false);
    }
    const auto prepared = [](int id, double width) {
        QImage image(QSizeF(width * 2 + 8, width / 0.7 * 2 + 8).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(2);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        paintGdCard(painter, QRectF(2, 2, width, width / 0.7), id, true, QString(), kGdLevel, true);
        return image;
    };
    std::vector<std::pair<QPointF, QImage>> cards;
    std::vector<int> order;
    for (const auto& column : columns) order.insert(order.end(), column.begin(), column.end());
    for (std::size_t i = 0; i < order.size(); ++i)
        cards.emplace_back(QPointF(0, g.handTop) + g.hand.offsets[i], prepared(order[i], g.hand.cardWidth));
    cards.emplace_back(g.flightCentre, prepared(53, g.flightCardWidth));
    cards.emplace_back(g.flightCentre + QPointF(80, -40), prepared(26, g.flightCardWidth));
    QImage frame(2000, 1400, QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(2);
    for (auto _ : state) {
        QPainter painter(&frame);
        painter.drawImage(QPointF(0, 0), felt);
        for (const auto& [at, image] : cards) painter.drawImage(at, image);
        painter.end();
        benchmark::DoNotOptimize(frame.constBits());
    }
}
BENCHMARK(BM_GdHandDealFrameFloor)->Unit(benchmark::kMillisecond);

} // namespace
