// The city list parse on the largest shipped city file (the one parsed on the worker) beside its floor:
// the same text split into lines, tabs replaced and lower-cased in one plain loop, timed alternately in
// the same run (aim: within 1.5×).
#include <benchmark/benchmark.h>

#include "median_limit.h"
#include "profile/region_catalog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cstdio>

namespace {

using namespace kavo;

QString largest;

void loadLargest()
{
    const QDir cities(QStringLiteral(":/assets/geography/cities"));
    qint64 best = -1;
    QString name;
    for (const QFileInfo& info : cities.entryInfoList(QDir::Files))
        if (info.size() > best) {
            best = info.size();
            name = info.filePath();
        }
    QFile file(name);
    if (file.open(QIODevice::ReadOnly)) largest = QString::fromUtf8(file.readAll());
    std::printf("largest city file: %s, %lld characters\n", qPrintable(QFileInfo(name).fileName()), qlonglong(largest.size()));
}

qsizetype floorParse()
{
    qsizetype lines = 0;
    qsizetype start = 0;
    while (start < largest.size()) {
        qsizetype end = largest.indexOf(u'\n', start);
        if (end < 0) end = largest.size();
        QString line = largest.mid(start, end - start);
        line.replace(u'\t', u'|');
        benchmark::DoNotOptimize(line.toLower());
        ++lines;
        start = end + 1;
    }
    return lines;
}

qsizetype cityParse() { return qsizetype(parseCityList(largest).size()); }

void CityListParseFloor(benchmark::State& state) { kavo::bench::timeAgainstLimit(state, 1000, floorParse); }

void CityListParse(benchmark::State& state)
{
    kavo::bench::timeRatioAgainstLimit(state, 1.5, floorParse, cityParse);
    state.counters["floor_ms"] = state.counters["normal_ms"];
    state.counters["parse_ms"] = state.counters["worst_ms"];
}

} // namespace

BENCHMARK(CityListParseFloor)->Iterations(30)->Unit(benchmark::kMillisecond);
BENCHMARK(CityListParse)->Iterations(30)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    loadLargest();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
