// The profile picture roads beside their floors, each pair timed alternately in the same run on a
// 4000 x 3000 JPEG: the avatar preparation (queue, guarded decode, scale, canvas, clean, encode, base64)
// beside the same decode, scale and encode with a plain QImageReader and QImageWriter (aim: within 1.5×),
// and the full-resolution crop to 1024 written to the crop folder beside the plain decode, cut, scale and
// encode (aim: within 1.5×).
#include <benchmark/benchmark.h>

#include "base/worker_pools.h"
#include "median_limit.h"
#include "platform/folders.h"
#include "profile/profile_crop.h"
#include "profile/profile_media.h"
#include "scratch_folder.h"

#include <QBuffer>
#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>

#include <cstdio>

namespace {

using namespace kavo;

// Times each picture road as one blocking call next to a hand-written floor doing comparable pixel
// work. main calls workspace() once to fill these globals and write the test photo; the floors and
// roads read them afterwards, so none of them may run before it. The roads wait for their
// coroutines to finish, which puts time spent queueing inside the measurement. Two benchmarks time
// a floor alone, and the other two hand floor and road to the same timer and copy its two figures
// to clearer names.
bench::ScratchFolder* folder = nullptr;
QString photoPath;
// The run's own pools, whose media queue the roads take their turns on.
WorkerPools* workers = nullptr;

// The drawing depends on loop indexes alone, with no random source, so repeated runs start from
// the same pixels. It happens before the benchmarks start and is not part of their times.
void workspace()
{
    folder = new bench::ScratchFolder;
    workers = new WorkerPools;
    QImage photo(4000, 3000, QImage::Format_RGB32);
    QPainter painter(&photo);
    QLinearGradient sky(0, 0, 4000, 3000);
    sky.setColorAt(0, QColor(90, 150, 220));
    sky.setColorAt(1, QColor(240, 200, 140));
    painter.fillRect(photo.rect(), sky);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 400; ++i) {
        painter.setBrush(QColor::fromHsv((i * 37) % 360, 120, 200));
        // The multipliers scatter the ellipses over the whole picture: i = 5 is centred at 4885 %
        // 4000 = 885 and 3065 % 3000 = 65, with radii 45 and 35.
        painter.drawEllipse(QPointF((i * 977) % 4000, (i * 613) % 3000), 40 + i % 90, 30 + i % 70);
    }
    painter.end();
    photoPath = QDir(folder->path()).filePath(QStringLiteral("photo.jpg"));
    QImageWriter writer(photoPath, "JPEG");
    writer.setQuality(90);
    writer.write(photo);
    std::printf("photo: 4000 x 3000, %.1f MB\n", QFile(photoPath).size() / 1e6);
}

QByteArray encode(const QImage& image, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "JPEG");
    writer.setQuality(quality);
    writer.write(image);
    return bytes;
}

qsizetype avatarFloor()
{
    QImageReader reader(photoPath);
    reader.setAutoTransform(true);
    const QImage picture = reader.read();
    // 4000 × 3000 divided by 12.5 is exactly 320 × 240, so the proportions hold although the
    // aspect ratio is ignored.
    const QImage scaled = picture.scaled(320, 240, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImage canvas(320, 320, QImage::Format_RGB32);
    canvas.fill(QColor(237, 243, 240));
    // (320 - 240) / 2 = 40 centres the picture between two bars of the fill colour. The temporary
    // painter ends with this statement, so the canvas is finished before it is encoded.
    QPainter(&canvas).drawImage(QPoint(0, 40), scaled);
    return encode(canvas, 82).size();
}

qsizetype avatarPrepare()
{
    return QCoro::waitFor(prepareAvatarImageBase64(*workers, photoPath)).size();
}

qsizetype cropFloor()
{
    QImageReader reader(photoPath);
    reader.setAutoTransform(true);
    // The cut is the centred square, (4000 - 3000) / 2 = 500 from the left, and must stay the same
    // region that cropFullResolution asks for.
    const QImage cut = reader.read().copy(500, 0, 3000, 3000).scaled(1024, 1024, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    return encode(cut, 88).size();
}

qsizetype cropFullResolution()
{
    // Taken as left, top, right and bottom fractions, this is x from 0.125 × 4000 = 500 to 0.875 ×
    // 4000 = 3500 over the full height, the floor's square. The floor writes its side as a literal
    // 1024, so a change to kAvatarCropSide has to be made there too.
    const QString file = QCoro::waitFor(cropProfileImage(*workers, photoPath, {0.125, 0, 0.875, 1}, kAvatarCropSide, StandardFolders(folder->path())));
    const qsizetype size = QFile(file).size();
    // The size is read before the file goes. Removal is inside the timed call and keeps crops from
    // piling up over the iterations.
    QFile::remove(file);
    return size;
}

void ProfileAvatarPrepareFloor(benchmark::State& state)
{
    kavo::bench::timeAgainstLimit(state, 5000, avatarFloor);
}

void ProfileAvatarPrepare(benchmark::State& state)
{
    kavo::bench::timeRatioAgainstLimit(state, 1.5, avatarFloor, avatarPrepare);
    // The copies must follow the timing call, which fills the counters they read.
    state.counters["floor_ms"] = state.counters["normal_ms"];
    state.counters["prepare_ms"] = state.counters["worst_ms"];
}

void ProfileCropFullResolutionFloor(benchmark::State& state)
{
    kavo::bench::timeAgainstLimit(state, 5000, cropFloor);
}

void ProfileCropFullResolution(benchmark::State& state)
{
    kavo::bench::timeRatioAgainstLimit(state, 1.5, cropFloor, cropFullResolution);
    state.counters["floor_ms"] = state.counters["normal_ms"];
    state.counters["crop_ms"] = state.counters["worst_ms"];
}

} // namespace

BENCHMARK(ProfileAvatarPrepareFloor)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(ProfileAvatarPrepare)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(ProfileCropFullResolutionFloor)->Iterations(5)->Unit(benchmark::kMillisecond);
BENCHMARK(ProfileCropFullResolution)->Iterations(5)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Qt chooses its platform plugin while the application object is constructed, so the variable
    // has to be set before that. A value already in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    workspace();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    delete folder;
    return 0;
}
