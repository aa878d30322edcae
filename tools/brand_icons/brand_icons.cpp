// Draws the program's icon from the brand mark the entry screens show, in the mark's own colour, and writes
// kavos_<size>.png for the nine sizes of the Windows icon group and kavos.ico (every image stored as PNG,
// as Windows Vista and later read them). The runner on Linux embeds the same PNGs for its window and tray.
// Usage: brand_icons <out folder>   (run by runner/win32/resources/make_icons.sh; the outputs are committed)
//        brand_icons --assets <folder>  writes the app's own pictures there: app_icon_384.webp, the same icon
//        at 384 px, and kavos_mascot.webp (run by scripts/make-brand-assets; the outputs are committed)
//        brand_icons --attribution <file>  writes the on-device translation's attribution picture (PNG)
#include "entry/brand_mark.h"
#include "kavos_mascot.h"
#include "translation_attribution.h"
#include "verad/verad_tokens.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTextStream>
#include <QtEndian>

#include <vector>

using namespace kavo;

namespace {

constexpr int kSizes[] = {16, 20, 24, 32, 40, 48, 64, 128, 256};

// Drawn large and scaled down, so the glyph's line keeps its weight at the small sizes.
QImage iconImage(int size)
{
    constexpr int kMaster = 1024;
    QImage master(kMaster, kMaster, QImage::Format_ARGB32_Premultiplied);
    master.fill(Qt::transparent);
    {
        QPainter painter(&master);
        const double inset = kMaster / 32.0;
        const QRectF box(inset, inset, kMaster - 2 * inset, kMaster - 2 * inset);
        paintBrandMark(painter, box, VeradTokens::of(VeradBrightness::light, kVeradDefaultAccent).accent,
                       box.width() * 0.2, 1.0);
    }
    return master.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(QImage::Format_ARGB32);
}

QByteArray pngOf(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

template <typename T>
void put(QByteArray& out, T value)
{
    const T little = qToLittleEndian(value);
    out.append(reinterpret_cast<const char*>(&little), sizeof(T));
}

// ICONDIR, one ICONDIRENTRY per image, then the PNG bytes.
QByteArray iconFile(const std::vector<std::pair<int, QByteArray>>& images)
{
    QByteArray out;
    put<quint16>(out, 0);
    put<quint16>(out, 1);
    put<quint16>(out, quint16(images.size()));
    quint32 offset = 6 + 16 * quint32(images.size());
    for (const auto& [size, png] : images) {
        const quint8 side = size >= 256 ? 0 : quint8(size);
        out.append(char(side)).append(char(side)).append(char(0)).append(char(0));
        put<quint16>(out, 1);
        put<quint16>(out, 32);
        put<quint32>(out, quint32(png.size()));
        put<quint32>(out, offset);
        offset += quint32(png.size());
    }
    for (const auto& image : images) out.append(image.second);
    return out;
}

QByteArray webpOf(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "WEBP", 100);
    return bytes;
}

bool write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size()) return true;
    QTextStream(stderr) << "cannot write " << path << "\n";
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        QTextStream(stderr) << "usage: brand_icons <out folder> | brand_icons --assets <folder> | brand_icons --attribution <file>\n";
        return 2;
    }
    if (QByteArray(argv[1]) == "--attribution") {
        if (argc < 3) return 2;
        return write(QString::fromLocal8Bit(argv[2]), pngOf(drawTranslationAttribution())) ? 0 : 1;
    }
    if (QByteArray(argv[1]) == "--assets") {
        if (argc < 3) return 2;
        const QDir assets(QString::fromLocal8Bit(argv[2]));
        const QRgb accent = VeradTokens::of(VeradBrightness::light, kVeradDefaultAccent).accent;
        if (!write(assets.filePath(QStringLiteral("app_icon_384.webp")), webpOf(iconImage(384)))) return 1;
        if (!write(assets.filePath(QStringLiteral("kavos_mascot.webp")), webpOf(drawKavosMascot(512, accent)))) return 1;
        return 0;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    std::vector<std::pair<int, QByteArray>> images;
    for (const int size : kSizes) {
        images.emplace_back(size, pngOf(iconImage(size)));
        if (!write(out.filePath(QStringLiteral("kavos_%1.png").arg(size)), images.back().second)) return 1;
    }
    if (!write(out.filePath(QStringLiteral("kavos.ico")), iconFile(images))) return 1;
    QTextStream(stdout) << out.filePath(QStringLiteral("kavos.ico")) << "\n";
    return 0;
}
