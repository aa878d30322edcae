// A 32 MiB circle media file through SocialMediaCache.load (HEAD, the streamed GET into the partial file,
// SHA-256 on the media worker, the commit) beside its floor: a plain QNetworkAccessManager GET of the same
// file from the same loopback server, written to disk with one QCryptographicHash pass (aim: within 1.3×).
#include <benchmark/benchmark.h>

#include "base/clock.h"
#include "base/worker_pools.h"
#include "median_limit.h"
#include "scratch_folder.h"
#include "social/social_media_cache.h"
#include "tests/support/fake_server.h"
#include "server/social_routes.h"

#include <QCoro/QCoroTask>
#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <cstdio>

namespace {

using namespace kavo;

// Times two downloads of the same generated bytes, one through SocialMediaCache and one by hand
// with Qt's network, file and hash classes. Both draw on a single Served object, created on first
// use, which holds the loopback server, the worker pools and the scratch folder. Each download
// takes a new numbered folder, deletes it at the end and returns the byte count it saw. The ratio
// benchmark hands both functions to the shared timing helper and then renames that helper's
// counters.
constexpr qsizetype kBytes = 32 * 1024 * 1024;
const QString kPath = QStringLiteral("/social/media/bench");

struct Served {
    // Declared before routes, which is constructed with a reference to it; members are initialised
    // in declaration order.
    test::FakeServer server;
    kavo::server::SocialRoutes routes{server};
    bench::ScratchFolder folder;
    // The run's own pools, whose media queue the hashing takes its turns on.
    WorkerPools workers;
    int round = 0;
    Served()
    {
        QByteArray bytes(kBytes, '\0');
        // Fills the file with a repeatable pattern: byte 1 is 7919 >> 5 = 247, byte 2 is 494 cut
        // to its low eight bits, 238. The product reaches about 2.66e11, so it needs a 64-bit
        // qsizetype.
        for (qsizetype i = 0; i < bytes.size(); ++i) bytes[i] = char((i * 7919) >> 5);
        routes.serve(kPath, bytes);
    }
    [[nodiscard]] QString url() const { return server.origin().toString() + kPath; }
    // A fresh folder per round, so every load downloads.
    QString nextFolder() { return QDir(folder.path()).filePath(QStringLiteral("round%1").arg(++round)); }
};

Served& served()
{
    static Served* instance = new Served;
    return *instance;
}

qint64 throughTheCache()
{
    const QString folder = served().nextFolder();
    SocialMediaCache cache([folder] { return folder; }, systemClock(), served().workers);
    const std::shared_ptr<SocialMediaLease> lease =
        QCoro::waitFor(cache.load(QStringLiteral("bench-token"), served().url(), QStringLiteral(".bin")));
    // The size is read before the lease is released and the folder removed; QFileInfo reports 0
    // for a file that is gone.
    const qint64 size = QFileInfo(lease->file()).size();
    QCoro::waitFor(lease->release());
    QDir(folder).removeRecursively();
    return size;
}

qint64 plainDownload()
{
    const QString folder = served().nextFolder();
    QDir().mkpath(folder);
    QNetworkAccessManager http;
    QNetworkRequest request{QUrl(served().url())};
    request.setRawHeader("Authorization", "Bearer bench-token");
    QNetworkReply* reply = http.get(request);
    QFile out(QDir(folder).filePath(QStringLiteral("plain.bin")));
    out.open(QIODevice::WriteOnly);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    qint64 written = 0;
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::readyRead, [&] {
        const QByteArray piece = reply->readAll();
        written += out.write(piece);
        hash.addData(piece);
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // If finished had already been emitted, nothing would be left to quit the loop.
    if (!reply->isFinished()) loop.exec();
    // Takes what is still buffered after the last readyRead; an empty array changes neither the
    // file nor the hash.
    const QByteArray rest = reply->readAll();
    written += out.write(rest);
    hash.addData(rest);
    out.close();
    benchmark::DoNotOptimize(hash.result());
    reply->deleteLater();
    QDir(folder).removeRecursively();
    return written;
}

void SocialMediaDownloadFloor(benchmark::State& state)
{
    kavo::bench::timeAgainstLimit(state, 10000, plainDownload);
}

void SocialMediaDownload32M(benchmark::State& state)
{
    kavo::bench::timeRatioAgainstLimit(state, 1.3, plainDownload, throughTheCache);
    // Valid only after the helper has run: counters is a map, so reading a name that was not set
    // would create it as 0.
    state.counters["floor_ms"] = state.counters["normal_ms"];
    state.counters["cache_ms"] = state.counters["worst_ms"];
    std::printf("SocialMediaDownload32M: %.1f ms beside SocialMediaDownloadFloor %.1f ms (%.2fx, aim 1.3x)\n",
                state.counters["cache_ms"].value, state.counters["floor_ms"].value, state.counters["ratio"].value);
}

} // namespace

BENCHMARK(SocialMediaDownloadFloor)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(SocialMediaDownload32M)->Iterations(8)->Unit(benchmark::kMillisecond);
