// Draws the eight preset portraits the program ships: a head and shoulders on a soft two-tone ground, each
// with its own colours and hair. The pictures are committed; redraw them only on purpose, since the
// digests in app/profile/avatar_presets.cpp name their exact bytes.
// Usage: kavo_avatar_presets <folder>  (writes kavo_0.jpg ... kavo_7.jpg and prints their SHA-256)
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>

namespace {

// Paints each portrait from a table of colours and style codes, saves it as a JPEG and prints the
// digest of the saved bytes. draw stacks the shapes from back to front, with the hair split in two
// so that one part lies behind the head and the other over it. The shapes use fixed coordinates
// made for this side length, so changing it alone would not scale the picture.
constexpr int kSide = 256;

// The table below fills the fields by position, so their order has to match its columns.
struct Portrait {
    QRgb groundTop, groundBottom, skin, hair, shirt;
    int hairStyle; // 0 short, 1 long, 2 bun, 3 curls, 4 cap
    bool glasses;
};

const Portrait kPortraits[8] = {
    {0xFF9DD7BB, 0xFF5FB08E, 0xFFF2C9A5, 0xFF3B2A20, 0xFF087F5B, 0, false},
    {0xFFF6C7A1, 0xFFE8926A, 0xFFE0AC84, 0xFF1E1B1A, 0xFF8A3B2B, 1, false},
    {0xFFB9C8F5, 0xFF7186D9, 0xFFF5D6BA, 0xFFB5642F, 0xFF2E3F8F, 2, true},
    {0xFFF4DF92, 0xFFD9B343, 0xFF9C6B4A, 0xFF17120F, 0xFF5B4A12, 3, false},
    {0xFFD8C0F0, 0xFF9F7BD0, 0xFFF0C8A8, 0xFF6B3E2A, 0xFF4B2C7A, 4, false},
    {0xFFB8E6EE, 0xFF5DB6C7, 0xFF7A4E35, 0xFF0F0D0C, 0xFF0E5C6B, 0, true},
    {0xFFF3B9C6, 0xFFDA7C93, 0xFFF7DCC4, 0xFFE2B25A, 0xFF8C2F4B, 1, false},
    {0xFFC9DDB0, 0xFF8DB368, 0xFFD9A07A, 0xFF4A4A4A, 0xFF3D5A22, 2, false},
};

void drawHairBack(QPainter& p, const Portrait& look)
{
    p.setBrush(QColor::fromRgba(look.hair));
    // The head spans x 80 to 176 and this shape 70 to 186, so long hair shows 10 pixels on each
    // side. The bun reaches up to y 30, above the top of the head at 62.
    if (look.hairStyle == 1) p.drawRoundedRect(QRectF(70, 70, 116, 130), 50, 50);
    if (look.hairStyle == 2) p.drawEllipse(QPointF(128, 54), 26, 24);
}

void drawHairFront(QPainter& p, const Portrait& look)
{
    p.setBrush(QColor::fromRgba(look.hair));
    QPainterPath cap;
    switch (look.hairStyle) {
    case 3:
        // Seven overlapping curls run from x 84 to about 172, centred on the head, with every
        // second one 6 pixels lower.
        for (int i = 0; i < 7; ++i) p.drawEllipse(QPointF(84 + i * 14.7, 80 + (i % 2) * 6), 17, 17);
        break;
    case 4:
        cap.moveTo(76, 98);
        cap.cubicTo(76, 50, 180, 50, 180, 98);
        cap.lineTo(198, 104);
        cap.lineTo(76, 104);
        cap.closeSubpath();
        p.drawPath(cap);
        break;
    // Styles 0, 1 and 2 share this fringe; long hair and the bun differ only by what drawHairBack
    // adds.
    default:
        cap.moveTo(80, 112);
        cap.cubicTo(74, 58, 182, 58, 176, 112);
        cap.cubicTo(160, 92, 120, 84, 80, 112);
        p.drawPath(cap);
        break;
    }
}

QImage draw(const Portrait& look)
{
    QImage image(kSide, kSide, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient ground(0, 0, 0, kSide);
    ground.setColorAt(0, QColor::fromRgba(look.groundTop));
    ground.setColorAt(1, QColor::fromRgba(look.groundBottom));
    // A new QImage holds undefined pixels, so the ground has to cover the whole picture first.
    p.fillRect(image.rect(), ground);
    p.setPen(Qt::NoPen);
    drawHairBack(p, look);
    // Shoulders, neck and head.
    p.setBrush(QColor::fromRgba(look.shirt));
    // The shape ends at y 296, below the picture's edge at 256, which cuts off its lower rounded
    // corners.
    p.drawRoundedRect(QRectF(40, 186, 176, 110), 60, 60);
    // A slightly darker skin tone sets the neck off from the face, which is painted over its upper
    // part.
    p.setBrush(QColor::fromRgba(look.skin).darker(108));
    p.drawRoundedRect(QRectF(110, 150, 36, 46), 14, 14);
    p.setBrush(QColor::fromRgba(look.skin));
    p.drawEllipse(QPointF(128, 116), 48, 54);
    drawHairFront(p, look);
    // Eyes, cheeks and a smile.
    p.setBrush(QColor(40, 32, 28));
    p.drawEllipse(QPointF(110, 120), 5, 6);
    p.drawEllipse(QPointF(146, 120), 5, 6);
    p.setBrush(QColor(236, 120, 120, 70));
    p.drawEllipse(QPointF(100, 140), 9, 6);
    p.drawEllipse(QPointF(156, 140), 9, 6);
    QPen mouth(QColor(120, 60, 50), 3.2, Qt::SolidLine, Qt::RoundCap);
    p.setPen(mouth);
    p.setBrush(Qt::NoBrush);
    // Qt counts angles in sixteenths of a degree, counter-clockwise from three o'clock; 200 to 340
    // degrees is the lower part of the ellipse, hence a smile.
    p.drawArc(QRectF(114, 134, 28, 18), 200 * 16, 140 * 16);
    // The brush is still empty from the mouth, so the eyes stay visible through the lenses. The
    // bridge joins their inner edges, 110 + 14 = 124 and 146 - 14 = 132.
    if (look.glasses) {
        p.setPen(QPen(QColor(30, 30, 34), 3));
        p.drawEllipse(QPointF(110, 120), 14, 12);
        p.drawEllipse(QPointF(146, 120), 14, 12);
        p.drawLine(QPointF(124, 120), QPointF(132, 120));
    }
    return image;
}

} // namespace

int main(int argc, char** argv)
{
    // Must come before QGuiApplication, which picks its platform when constructed. Offscreen lets
    // the tool run without a display, and a value already set is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(out);
    QTextStream print(stdout);
    for (int n = 0; n < 8; ++n) {
        const QString path = QDir(out).filePath(QStringLiteral("kavo_%1.jpg").arg(n));
        QImageWriter writer(path, "JPEG");
        writer.setQuality(90);
        if (!writer.write(draw(kPortraits[n]))) return 1;
        // The digest is taken from the file read back, so it covers the encoded JPEG and not the
        // pixels.
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) return 1;
        print << QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex() << ' ' << path << '\n';
    }
    return 0;
}
