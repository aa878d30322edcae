// The box scan of movies with many tracks beside the header-read floor, timed alternately in the same run:
// the plan of a movie of the most tracks accepted (isoMaxTracks, each with a stream description) beside
// reading its bytes plainly in one go (aim: within 100×, as the floor parses nothing), and the refusal of
// a movie of 100,000 tracks (aim: under 50 ms; the scan reads no further than the bound).
#include <benchmark/benchmark.h>

#include "base/errors.h"
#include "tests/media/iso_builder.h"
#include "median_limit.h"
#include "scratch_folder.h"
#include "media/iso_location.h"
#include "media/media_location.h"

#include <QFile>

#include <cstdlib>

namespace {

using namespace kavo;
using namespace kavo::test::iso;

QString movieOfTracks(const bench::ScratchFolder& dir, qint64 count)
{
    QByteArray tracks;
    const QByteArray track = trak("vide", stsd("avc1"));
    tracks.reserve(track.size() * count);
    for (qint64 i = 0; i < count; ++i) tracks += track;
    const QByteArray bytes = ftyp() + box("moov", tracks + box("udta", box("\xA9xyz", "+52.5163+013.3777/")));
    const QString path = dir.filePath(QStringLiteral("tracks-%1.mp4").arg(count));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) std::abort();
    return path;
}

struct Movies {
    bench::ScratchFolder dir;
    QString bound = movieOfTracks(dir, media::isoMaxTracks);
    QString hundredThousand = movieOfTracks(dir, 100000);
};

const Movies& movies()
{
    static const Movies made;
    return made;
}

qint64 plainRead(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) std::abort();
    return file.readAll().size();
}

// The plan's edits, or -1 when the movie is refused.
qint64 plan(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) std::abort();
    try {
        const std::optional<crypto::MediaLocationPlan> planned = media::mediaLocationPlan(file);
        return planned && planned->edits ? qint64(planned->edits->edits().size()) : 0;
    } catch (const FormatError&) {
        return -1;
    }
}

void IsoTracksHeaderReadFloor(benchmark::State& state)
{
    kavo::bench::timeAgainstLimit(state, 1000, [] { return plainRead(movies().bound); });
}

void IsoTracksAtTheBound(benchmark::State& state)
{
    if (plan(movies().bound) <= 0) state.SkipWithError("the movie at the bound was not cleaned");
    kavo::bench::timeRatioAgainstLimit(state, 100.0, [] { return plainRead(movies().bound); },
                                       [] { return plan(movies().bound); });
    state.counters["header_read_floor_ms"] = state.counters["normal_ms"];
    state.counters["plan_ms"] = state.counters["worst_ms"];
}

void IsoHundredThousandTracksRefused(benchmark::State& state)
{
    if (plan(movies().hundredThousand) != -1) state.SkipWithError("the movie of 100,000 tracks was not refused");
    kavo::bench::timeAgainstLimit(state, 50, [] { return plan(movies().hundredThousand); });
}

} // namespace

BENCHMARK(IsoTracksHeaderReadFloor)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(IsoTracksAtTheBound)->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(IsoHundredThousandTracksRefused)->Iterations(20)->Unit(benchmark::kMillisecond);
