// kavo_together_picture OUT.jpg: draws the picture the classic puzzle is cut from: two friends on a hill
// at sunset, with a different landmark in each ninth so the pieces can be told apart.
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>
#include <cstdio>

namespace {

// Paints a fixed landscape with QPainter and saves it as a JPEG. scene calls the parts from back
// to front, and each one paints over what is already there, so the order of calls decides what
// hides what. The parts share one painter and leave their pen and brush set, which is why each
// sets its own before drawing. Nothing is random, so the layout is the same on every run. Most
// coordinates are fixed for a side of 900, where a ninth is 300 by 300; changing the side alone
// would not scale the scene.
constexpr int kSide = 900;

void sky(QPainter& p)
{
    // The gradient ends at y 558, and the last colour continues below it. The fill still covers
    // the whole image, whose pixels are undefined until then.
    QLinearGradient g(0, 0, 0, kSide * 0.62);
    g.setColorAt(0, QColor(0x2B, 0x2D, 0x7C));
    g.setColorAt(0.45, QColor(0xC8, 0x4E, 0x8A));
    g.setColorAt(0.8, QColor(0xFF, 0x9E, 0x6B));
    g.setColorAt(1, QColor(0xFF, 0xD3, 0x86));
    p.fillRect(0, 0, kSide, kSide, g);
    // Stars in the top row.
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 60; ++i) {
        // The remainders scatter the stars without a random generator. Star 7 lands at x 962.5 -
        // 900 = 62.5 and y 499.1 - 270 = 229.1, with radius 2.0 and alpha 90 + 119 = 209.
        const double x = std::fmod(i * 137.5, kSide);
        const double y = std::fmod(i * 71.3, kSide * 0.3);
        p.setBrush(QColor(255, 255, 255, 90 + (i * 37) % 140));
        p.drawEllipse(QPointF(x, y), 1.2 + (i % 3) * 0.8, 1.2 + (i % 3) * 0.8);
    }
    // The moon, top left; the sun, setting in the middle.
    p.setBrush(QColor(0xFF, 0xF6, 0xD8));
    p.drawEllipse(QPointF(150, 130), 52, 52);
    // A disc in the colour of the upper sky, shifted up and to the right, covers most of the moon
    // and leaves a crescent.
    p.setBrush(QColor(0x2B, 0x2D, 0x7C, 220));
    p.drawEllipse(QPointF(176, 112), 46, 46);
    QRadialGradient sun(QPointF(kSide / 2.0, 470), 170);
    sun.setColorAt(0, QColor(0xFF, 0xF1, 0xB0));
    sun.setColorAt(0.45, QColor(0xFF, 0xC8, 0x5A, 230));
    // The glow is fully transparent at radius 170, the size of the ellipse, so no edge shows.
    sun.setColorAt(1, QColor(0xFF, 0x9E, 0x6B, 0));
    p.setBrush(sun);
    p.drawEllipse(QPointF(kSide / 2.0, 470), 170, 170);
}

void clouds(QPainter& p)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 170));
    // Each entry is a centre and a scale; the scale applies to the offsets as well as the radii,
    // so the three puffs keep their arrangement.
    for (const auto& [x, y, s] : {std::tuple(620.0, 110.0, 1.0), std::tuple(780.0, 210.0, 0.7), std::tuple(430.0, 200.0, 0.55)}) {
        p.drawEllipse(QPointF(x, y), 70 * s, 26 * s);
        p.drawEllipse(QPointF(x - 40 * s, y + 8 * s), 46 * s, 20 * s);
        p.drawEllipse(QPointF(x + 44 * s, y + 6 * s), 50 * s, 22 * s);
    }
    // A kite on the right, with its string.
    QPainterPath kite;
    kite.moveTo(760, 300);
    kite.lineTo(800, 345);
    kite.lineTo(760, 410);
    kite.lineTo(720, 345);
    kite.closeSubpath();
    p.setBrush(QColor(0xDC, 0x3A, 0x64));
    p.drawPath(kite);
    p.setPen(QPen(QColor(0xFF, 0xE5, 0x7C), 4));
    p.drawLine(QPointF(760, 300), QPointF(760, 410));
    p.drawLine(QPointF(720, 345), QPointF(800, 345));
    p.setPen(QPen(QColor(255, 255, 255, 200), 2));
    QPainterPath string;
    string.moveTo(760, 410);
    string.cubicTo(700, 520, 640, 560, 560, 640);
    // Without this the open curve would be filled with the kite's colour.
    p.setBrush(Qt::NoBrush);
    p.drawPath(string);
}

void hills(QPainter& p)
{
    p.setPen(Qt::NoPen);
    QPainterPath far;
    far.moveTo(0, 560);
    far.cubicTo(200, 470, 340, 540, 480, 520);
    far.cubicTo(640, 500, 760, 440, kSide, 520);
    // The outline goes down to both lower corners, so the area under the ridge is filled to the
    // edge.
    far.lineTo(kSide, kSide);
    far.lineTo(0, kSide);
    far.closeSubpath();
    p.setBrush(QColor(0x6C, 0x3F, 0x8E));
    p.drawPath(far);
    QPainterPath near;
    near.moveTo(0, 700);
    near.cubicTo(180, 620, 360, 600, 470, 640);
    near.cubicTo(600, 690, 760, 650, kSide, 690);
    near.lineTo(kSide, kSide);
    near.lineTo(0, kSide);
    near.closeSubpath();
    // Gradient points are in picture coordinates, so the grass darkens from y 600 to the bottom
    // edge, whatever the shape of the hill.
    QLinearGradient grass(0, 600, 0, kSide);
    grass.setColorAt(0, QColor(0x43, 0xA0, 0x4D));
    grass.setColorAt(1, QColor(0x1E, 0x5B, 0x2A));
    p.setBrush(grass);
    p.drawPath(near);
    // A river running to the bottom left.
    QPainterPath river;
    river.moveTo(0, 790);
    river.cubicTo(120, 760, 220, 800, 300, 840);
    river.cubicTo(360, 870, 340, 900, 320, kSide);
    river.lineTo(0, kSide);
    river.closeSubpath();
    p.setBrush(QColor(0x2C, 0x86, 0xD8));
    p.drawPath(river);
}

void tree(QPainter& p, QPointF base, double s)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x5A, 0x37, 0x1E));
    // base is the foot of the trunk and everything grows upwards from it. At scale 1 the trunk is
    // 60 high and the crown starts at 38, so they overlap without a gap.
    p.drawRect(QRectF(base.x() - 7 * s, base.y() - 60 * s, 14 * s, 60 * s));
    p.setBrush(QColor(0x17, 0x6F, 0x4A));
    p.drawEllipse(QPointF(base.x(), base.y() - 90 * s), 46 * s, 52 * s);
    p.setBrush(QColor(0x2E, 0x9C, 0x62));
    p.drawEllipse(QPointF(base.x() - 14 * s, base.y() - 104 * s), 24 * s, 26 * s);
}

void friendAt(QPainter& p, QPointF feet, QColor coat, double s)
{
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x2A, 0x1A, 0x2E));
    // feet is the ground point midway between the legs. At scale 1 the coat covers heights 52 to
    // 140, hiding the top of the 60 high legs, and the head reaches 192.
    p.drawRoundedRect(QRectF(feet.x() - 16 * s, feet.y() - 60 * s, 12 * s, 60 * s), 5 * s, 5 * s);
    p.drawRoundedRect(QRectF(feet.x() + 4 * s, feet.y() - 60 * s, 12 * s, 60 * s), 5 * s, 5 * s);
    p.setBrush(coat);
    p.drawRoundedRect(QRectF(feet.x() - 24 * s, feet.y() - 140 * s, 48 * s, 88 * s), 18 * s, 18 * s);
    p.setBrush(QColor(0xF3, 0xC9, 0xA4));
    p.drawEllipse(QPointF(feet.x(), feet.y() - 166 * s), 24 * s, 26 * s);
}

void scene(QPainter& p)
{
    sky(p);
    clouds(p);
    hills(p);
    tree(p, QPointF(110, 690), 1.2);
    tree(p, QPointF(820, 700), 0.9);
    // Two friends on the hill, hand in hand.
    friendAt(p, QPointF(400, 650), QColor(0xF0, 0xA9, 0x1C), 1.0);
    friendAt(p, QPointF(500, 655), QColor(0x8B, 0x5B, 0xD6), 1.0);
    p.setPen(QPen(QColor(0xF3, 0xC9, 0xA4), 10, Qt::SolidLine, Qt::RoundCap));
    // The ends sit on the facing edges of the coats, 400 + 24 and 500 - 24, each 90 above the
    // feet. Moving a friend means moving this line too.
    p.drawLine(QPointF(424, 560), QPointF(476, 565));
    // Flowers at the bottom right, a boat on the river.
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 14; ++i) {
        // The remainders keep the centres within x 620 to 879 and y 780 to 879, inside the bottom
        // right ninth. Flower 5 stands at 620 + 5 and 780 + 45.
        const QPointF c(620 + (i * 53) % 260, 780 + (i * 29) % 100);
        p.setBrush(i % 2 ? QColor(0xFF, 0xB3, 0xC6) : QColor(0xFF, 0xED, 0xA0));
        // Five petals a fifth of a turn apart, 1.2566 being about 2π / 5; the middle is drawn
        // after them to cover where they meet.
        for (int k = 0; k < 5; ++k)
            p.drawEllipse(c + QPointF(9 * std::cos(k * 1.2566), 9 * std::sin(k * 1.2566)), 6, 6);
        p.setBrush(QColor(0xDC, 0x3A, 0x64));
        p.drawEllipse(c, 5, 5);
    }
    QPainterPath boat;
    boat.moveTo(90, 830);
    boat.lineTo(200, 830);
    boat.lineTo(180, 858);
    boat.lineTo(110, 858);
    boat.closeSubpath();
    p.setBrush(QColor(0xFF, 0xF6, 0xD8));
    p.drawPath(boat);
    p.setBrush(QColor(0xDC, 0x3A, 0x64));
    QPainterPath sail;
    sail.moveTo(146, 826);
    sail.lineTo(146, 760);
    sail.lineTo(190, 822);
    sail.closeSubpath();
    p.drawPath(sail);
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: kavo_together_picture OUT.jpg\n");
        return 2;
    }
    QImage image(kSide, kSide, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    scene(painter);
    // Painting has to be finished before the image is saved.
    painter.end();
    // The format is given explicitly, so the file is a JPEG whatever its name ends in.
    if (!image.save(QString::fromLocal8Bit(argv[1]), "JPG", 86)) {
        std::fprintf(stderr, "could not write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
