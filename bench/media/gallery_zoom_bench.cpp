// The gallery's zoomed decode beside its floor, timed alternately in the same run: BudgetedChatImage's
// decode at zoom step 4 of a 12-megapixel JPEG (4000 × 3000) shown in a 1280 × 800 window, with the
// gallery's budget of 12,582,912 pixels (decodeChatPicture at the width chatImageDecodeWidth gives),
// beside QImageReader reading the same file at the same scaled size (aim: within 1.2×).
#include <benchmark/benchmark.h>

#include "media/chat_image_geometry.h"
#include "media/chat_picture_decode.h"
#include "median_limit.h"
#include "scratch_folder.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QRadialGradient>

#include <cmath>
#include <cstdio>

namespace {

using namespace kavo;

constexpr QSize kPhoto(4000, 3000);
constexpr QSizeF kView(1280, 800);
constexpr double kZoomStep = 4;
constexpr double kGalleryBudget = 12'582'912;

struct Photo {
    bench::ScratchFolder folder;
    QString path;
    int width = 0;  // the decode width at the zoom step
    QSize scaled;   // the size the decode asks the reader for (the picture's own when not smaller)
};

// A photograph-like JPEG: soft light over many small coloured shapes, so the codec has detail to decode.
const Photo& photo()
{
    static Photo* made = [] {
        auto* photo = new Photo;
        QImage image(kPhoto, QImage::Format_RGB32);
        QPainter painter(&image);
        QRadialGradient light(QPointF(2600, 900), 3200);
        light.setColorAt(0, QColor(250, 230, 190));
        light.setColorAt(1, QColor(30, 60, 90));
        painter.fillRect(image.rect(), light);
        painter.setPen(Qt::NoPen);
        for (int i = 0; i < 2400; ++i) {
            painter.setBrush(QColor::fromHsv((i * 53) % 360, 90 + i % 120, 120 + i % 130, 170));
            painter.drawRect(QRectF((i * 7919) % kPhoto.width(), (i * 104729) % kPhoto.height(), 18 + i % 61, 12 + i % 47));
        }
        painter.end();
        photo->path = QDir(photo->folder.path()).filePath(QStringLiteral("zoomed.jpg"));
        QImageWriter writer(photo->path, "JPEG");
        writer.setQuality(90);
        writer.write(image);
        const double aspect = double(kPhoto.width()) / kPhoto.height();
        const double budget = media::chatImageDecodeBudget(kZoomStep, kGalleryBudget);
        photo->width = media::chatImageDecodeWidth(kView, budget, 1.0, aspect, kZoomStep);
        photo->scaled = photo->width < kPhoto.width()
                            ? QSize(photo->width, int(std::lround(double(photo->width) * kPhoto.height() / kPhoto.width())))
                            : kPhoto;
        std::printf("gallery zoom: %d x %d JPEG of %.1f MB, decode width %d at step %.0f, %d x %d decoded\n",
                    kPhoto.width(), kPhoto.height(), QFile(photo->path).size() / 1e6, photo->width, kZoomStep,
                    photo->scaled.width(), photo->scaled.height());
        return photo;
    }();
    return *made;
}

qsizetype zoomFloor()
{
    QImageReader reader(photo().path);
    reader.setAutoTransform(true);
    if (photo().scaled != kPhoto) reader.setScaledSize(photo().scaled);
    return reader.read().sizeInBytes();
}

qsizetype zoomDecode()
{
    return media::decodeChatPicture(photo().path, photo().width).image.sizeInBytes();
}

void GalleryZoomDecodeFloor(benchmark::State& state)
{
    kavo::bench::timeAgainstLimit(state, 5000, zoomFloor);
}

void GalleryZoomDecode(benchmark::State& state)
{
    kavo::bench::timeRatioAgainstLimit(state, 1.2, zoomFloor, zoomDecode);
    state.counters["floor_ms"] = state.counters["normal_ms"];
    state.counters["decode_ms"] = state.counters["worst_ms"];
}

} // namespace

BENCHMARK(GalleryZoomDecodeFloor)->Iterations(10)->Unit(benchmark::kMillisecond);
BENCHMARK(GalleryZoomDecode)->Iterations(20)->Unit(benchmark::kMillisecond);
