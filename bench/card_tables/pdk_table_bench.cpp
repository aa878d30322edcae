// One frame of the paodekuai table at 1000 × 700 and pixel ratio 2 (a 16-card hand, three played slots
// with their entrances running, the card tracker and a bomb), beside the floor of the same cards drawn as
// prepared images with a plain painter, the bomb's frame as one prepared image over them.
#include "bench/card_tables/card_fx_floor.h"
#include "games/cards/cards_face.h"
#include "games/cards/cards_fx.h"
#include "games/cards/cards_hand.h"
#include "games/cards/cards_table_pieces.h"
#include "games/paodekuai/paodekuai_rules.h"
#include "games/paodekuai/pdk_table.h"
#include "tests/support/virtual_clock.h"
#include "verad/verad_animation_driver.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <map>
#include <memory>

namespace {

using namespace kavo;
using namespace kavo::cards;
using namespace kavo::paodekuai;
using kavo::test::VirtualClock;

const std::vector<int> kPdkBenchHand{3, 4, 8, 15, 16, 32, 34, 35, 37, 38, 40, 45, 46, 47, 48, 51};

// Three plays of four, five and two cards, from the cards the hand does not hold.
std::vector<std::vector<int>> pdkBenchPlays()
{
    std::vector<int> rest;
    std::ranges::copy_if(pdkDeck(), std::back_inserter(rest), [](int id) { return std::ranges::find(kPdkBenchHand, id) == kPdkBenchHand.end(); });
    return {{rest.begin(), rest.begin() + 4}, {rest.begin() + 4, rest.begin() + 9}, {rest.begin() + 9, rest.begin() + 11}};
}

void pdkBenchSettle(VirtualClock& clock, int millis)
{
    for (int t = 0; t < millis; t += 16) {
        clock.advance(std::chrono::milliseconds(16));
        QCoreApplication::processEvents();
    }
}

struct PdkBenchTable {
    VirtualClock clock;
    std::unique_ptr<VeradClockAnimationDriver> driver = std::make_unique<VeradClockAnimationDriver>(clock, std::chrono::milliseconds(16));
    DdzFxController fx;
    std::vector<std::vector<int>> plays = pdkBenchPlays();
    std::unique_ptr<PdkTableLayout> layout;

    PdkTrickBuilder slot(std::size_t index)
    {
        return [this, index](const DdzTrickArea& area, QWidget* parent) -> QWidget* {
            const DdzTrickArea::Fit fit = area.fit(int(plays[index].size()), 50);
            auto* cards = new DdzPlayedCards(plays[index], fit.cardWidth, QStringLiteral("Bomb"), area.alignment, fit.perRow);
            return new DdzEnter(QStringLiteral("slot-%1").arg(index), QPointF(0, 40), cards, parent);
        };
    }

    PdkBenchTable()
    {
        PdkTableInputs inputs;
        inputs.handCount = int(kPdkBenchHand.size());
        inputs.centerInfo = new PdkCenterInfo(QStringLiteral("♠3 opens"), 1, QStringLiteral("Bombs 1"));
        std::map<int, int> unseen;
        for (int rank = 3; rank <= 15; ++rank) unseen[rank] = rank % 4;
        inputs.tracker = new PdkTracker(unseen, QStringLiteral("Cards out"));
        inputs.leftTrick = slot(0);
        inputs.middleTrick = slot(1);
        inputs.rightTrick = slot(2);
        inputs.hand = [](const DdzHandLayout& layout, QWidget* parent) -> QWidget* {
            DdzHandInputs h;
            h.cards = kPdkBenchHand;
            h.layout = layout;
            return new DdzHandView(std::move(h), parent);
        };
        inputs.effects = &fx;
        layout = std::make_unique<PdkTableLayout>(inputs);
        layout->resize(1000, 700);
        layout->show();
        QCoreApplication::processEvents();
        fx.fire(DdzFx::bomb, QStringLiteral("Bomb"));
        // Mid-way: the entrances and the bomb are still running.
        pdkBenchSettle(clock, 100);
    }
};

void BM_PdkTableFrame(benchmark::State& state)
{
    PdkBenchTable table;
    QImage frame(2000, 1400, QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(2);
    for (auto _ : state) {
        table.layout->render(&frame);
        benchmark::DoNotOptimize(frame.constBits());
    }
}
BENCHMARK(BM_PdkTableFrame)->Unit(benchmark::kMillisecond);

// The same cards as prepared images, drawn over a prepared felt, and the bomb's frame as one prepared image.
void BM_PdkTableFrameFloor(benchmark::State& state)
{
    const QImage effect = cardFxFloorImage(PdkBenchTable().fx, QSizeF(1000, 700));
    const PdkTableGeometry g = PdkTableGeometry::of(QSizeF(1000, 700), int(kPdkBenchHand.size()), true);
    QImage felt(2000, 1400, QImage::Format_ARGB32_Premultiplied);
    felt.setDevicePixelRatio(2);
    {
        QPainter painter(&felt);
        PdkFeltPainter{false}.paint(painter, QSizeF(1000, 700));
    }
    const auto prepared = [](int id, double width) {
        QImage image(QSizeF(width * 2 + 8, width / kDdzCardAspect * 2 + 8).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(2);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        paintDdzCard(painter, QRectF(2, 2, width, width / kDdzCardAspect), id, QString());
        return image;
    };
    std::vector<std::pair<QPointF, QImage>> cards;
    for (std::size_t i = 0; i < kPdkBenchHand.size(); ++i)
        cards.emplace_back(g.handBand.topLeft() + g.hand.offsets[i] + QPointF(16, 0), prepared(kPdkBenchHand[i], g.hand.cardWidth));
    const std::vector<std::vector<int>> plays = pdkBenchPlays();
    const QRectF boxes[3] = {g.leftTrick, g.middleTrick, g.rightTrick};
    for (std::size_t s = 0; s < plays.size(); ++s) {
        const auto places = DdzCardRow::placesOf(plays[s].size(), 50, 0.36, 20, DdzRowAlign::start);
        for (std::size_t i = 0; i < plays[s].size(); ++i) cards.emplace_back(boxes[s].topLeft() + places[i], prepared(plays[s][i], 50));
    }
    QImage frame(2000, 1400, QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(2);
    for (auto _ : state) {
        QPainter painter(&frame);
        painter.drawImage(QPointF(0, 0), felt);
        for (const auto& [at, image] : cards) painter.drawImage(at, image);
        painter.drawImage(QPointF(0, 0), effect);
        painter.end();
        benchmark::DoNotOptimize(frame.constBits());
    }
}
BENCHMARK(BM_PdkTableFrameFloor)->Unit(benchmark::kMillisecond);

} // namespace
