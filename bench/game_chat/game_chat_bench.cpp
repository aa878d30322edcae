// GameCardParseMix: parseGameCard over 10,000 message texts (fixed seed): ordinary texts of 20 to 4,000
// characters, texts holding links, cards and over-long cards; beside it GameCardParseFloor: the length test
// and the search for the line feed over the same texts, in the same run. Aim: within 3x the floor.
// GameCardParseMixBesideCopies: the same parse beside the floor that also copies what a card read must hand
// back, its caption and the ids after the link's start, for every candidate of a short first line whose
// second line starts so: the strings the parse must build, which the length test and the line-feed search
// skip. Aim: within 2x.
#include <benchmark/benchmark.h>

#include "games/chat/game_card.h"
#include "median_limit.h"

#include <QCoreApplication>
#include <QStringList>

#include <random>

namespace {

using namespace kavo;

QStringList makeTexts()
{
    std::mt19937 random(20261217);
    const QString words = QStringLiteral("the quick brown fox jumps over a lazy dog 你好 世界 😀 ");
    const auto ordinary = [&](int length) {
        QString text;
        while (text.size() < length)
            text += words.mid(int(random() % words.size()), 1 + int(random() % 12));
        return text.left(length);
    };
    QStringList texts;
    for (int i = 0; i < 10'000; ++i) {
        switch (i % 10) {
        case 0:
        case 1:
            texts << gameCardText(ordinary(20 + int(random() % 180)), "chess", "invite",
                                  QStringLiteral("room_%1").arg(random() % 100000));
            break;
        case 2:
            texts << ordinary(600) + QStringLiteral("\n") + gameCardUrl("chess", "invite", QStringLiteral("r1"));
            break;
        case 3:
            texts << ordinary(12) + QStringLiteral(" https://example.com/g/r_1?game=chess&kind=invite\nsee you");
            break;
        default:
            texts << ordinary(20 + int(random() % 3981));
        }
    }
    return texts;
}

const QStringList& texts()
{
    static const QStringList all = makeTexts();
    return all;
}

int parseAll()
{
    int cards = 0;
    for (const QString& text : texts())
        cards += parseGameCard(text).has_value() ? 1 : 0;
    return cards;
}

int floorAll()
{
    int candidates = 0;
    for (const QString& text : texts())
        candidates += text.size() <= gameCardMaxLength && text.indexOf(QLatin1Char('\n')) >= 0 ? 1 : 0;
    return candidates;
}

// "https://<host>/g/", where every card's link starts.
const QString& linkStart()
{
    static const QString start = [] {
        const QString url = gameCardUrl("chess", "invite", QStringLiteral("r"));
        return url.left(url.indexOf(QLatin1String("/g/")) + 3);
    }();
    return start;
}

qsizetype copyFloorAll()
{
    qsizetype copied = 0;
    for (const QString& text : texts()) {
        if (text.size() > gameCardMaxLength) continue;
        const qsizetype feed = text.indexOf(QLatin1Char('\n'));
        // A first line of no more units than a caption may hold clusters is surely short enough.
        if (feed < 0 || feed > gameCardMaxCaptionClusters || !QStringView(text).sliced(feed + 1).startsWith(linkStart()))
            continue;
        const QString caption = text.left(feed);
        const QString ids = text.mid(feed + 1 + linkStart().size());
        copied += caption.size() + ids.size();
    }
    return copied;
}

void GameCardParseFloor(benchmark::State& state)
{
    kavo::bench::timeAgainstLimit(state, 50, floorAll);
}

void GameCardParseMix(benchmark::State& state)
{
    if (parseAll() != 2'000)
        state.SkipWithError("the mix lost its cards");
    kavo::bench::timeRatioAgainstLimit(state, 3.0, floorAll, parseAll);
    state.counters["floor_ms"] = state.counters["normal_ms"];
    state.counters["parse_ms"] = state.counters["worst_ms"];
}

void GameCardParseMixBesideCopies(benchmark::State& state)
{
    kavo::bench::timeRatioAgainstLimit(state, 2.0, copyFloorAll, parseAll);
    state.counters["copy_floor_ms"] = state.counters["normal_ms"];
    state.counters["parse_ms"] = state.counters["worst_ms"];
}

} // namespace

BENCHMARK(GameCardParseFloor)->Iterations(50)->Unit(benchmark::kMillisecond);
BENCHMARK(GameCardParseMix)->Iterations(50)->Unit(benchmark::kMillisecond);
BENCHMARK(GameCardParseMixBesideCopies)->Iterations(50)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    texts();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
