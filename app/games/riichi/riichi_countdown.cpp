/*
 * Draws the small status pieces: the countdown ring, the seconds pill, the point sticks and the
 * robot faces. Nothing here keeps state; time, colour and seat come in from the caller. The two
 * widget makers wrap a paint routine in a painted view that holds its arguments by value, so
 * another length or seat needs a new widget. Painters that already have a canvas, such as the
 * centre panel, call the stick routine directly.
 */
#include "games/riichi/riichi_countdown.h"

#include "games/shell/game_countdown_ring.h"
#include "games/shell/game_painted_view.h"
#include "games/shell/game_rounded_fill.h"
#include "verad/gem_icon.h"
#include "verad/verad_glyphs.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>

namespace kavo::riichi {

namespace {

constexpr QRgb kPillInk = 0xFF14151A;
constexpr double kPillIcon = 14;

// Measuring and painting the pill both take this font, so the reserved width fits the figures
// drawn.
QFont pillFont(const QWidget& widget)
{
    QFont font = widget.font();
    font.setPixelSize(14); // 13.5 rounded to whole pixels
    font.setWeight(QFont::ExtraBold);
    return font;
}

// The robot face over the view's box: a light-to-deep gradient of the seat's colour under a white head.
void paintBot(QPainter& painter, const QWidget& view, int seat)
{
    // Every part of the face is a share of the view's width alone, so it fits a square view.
    painter.setRenderHint(QPainter::Antialiasing);
    const double w = view.width();
    const QColor k = QColor::fromRgba(riichiBotColor(seat));
    // Each channel goes a quarter of the way to 255: a red of 91 becomes 91 + 164 × 0.25 = 132.
    const QColor light(int(k.red() + (255 - k.red()) * 0.25), int(k.green() + (255 - k.green()) * 0.25),
                       int(k.blue() + (255 - k.blue()) * 0.25));
    QLinearGradient fill(0, 0, view.width(), view.height());
    fill.setColorAt(0, light);
    fill.setColorAt(1, k);
    painter.fillRect(view.rect(), fill);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 242));
    painter.drawRoundedRect(QRectF(0.5 * w - 0.29 * w, 0.56 * w - 0.22 * w, 0.58 * w, 0.44 * w), 0.14 * w, 0.14 * w);
    painter.setPen(QPen(Qt::white, 0.05 * w));
    // The antenna starts at 0.34 of the width, just where the head's top edge lies (0.56 - 0.22).
    painter.drawLine(QPointF(0.5 * w, 0.34 * w), QPointF(0.5 * w, 0.2 * w));
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(0xFFFFC94D));
    painter.drawEllipse(QPointF(0.5 * w, 0.19 * w), 0.06 * w, 0.06 * w);
    painter.setBrush(k);
    painter.drawEllipse(QPointF(0.39 * w, 0.54 * w), 0.06 * w, 0.06 * w);
    painter.drawEllipse(QPointF(0.61 * w, 0.54 * w), 0.06 * w, 0.06 * w);
    painter.drawRoundedRect(QRectF(0.5 * w - 0.11 * w, 0.68 * w - 0.02 * w, 0.22 * w, 0.04 * w), 0.02 * w, 0.02 * w);
}

} // namespace

void riichiPaintRing(QPainter& painter, const QRectF& box, double fraction, QColor color)
{
    paintGameCountdownRing(painter, box.adjusted(2, 2, -2, -2), fraction, 3.5, QColor(0, 0, 0, 77), color);
}

QSize RiichiSecondsLook::size(const QWidget& pill)
{
    // Room for two figures, so the pill keeps its width as the seconds run down.
    const QFontMetricsF metrics(pillFont(pill));
    // Left margin 8, clock 14, gap 3, figures, right margin 8. The paint routine repeats these
    // numbers, so a change here must be made there too.
    return {int(std::ceil(8 + kPillIcon + 3 + metrics.horizontalAdvance(QStringLiteral("00")) + 8)),
            int(std::ceil(4 + std::max(kPillIcon, metrics.height()) + 4))};
}

void RiichiSecondsLook::paint(QPainter& painter, const QWidget& pill, int seconds, QRgb color)
{
    gameFillRounded(painter, QRectF(pill.rect()), QColor::fromRgba(color), 11);
    painter.save();
    painter.translate(8, (pill.height() - kPillIcon) / 2);
    paintGemIcon(painter, GemIconData::fromGlyph(VeradGlyph::clock), kPillIcon, kPillInk, {},
                 QSizeF(kPillIcon, kPillIcon), pill.devicePixelRatioF());
    painter.restore();
    painter.setFont(pillFont(pill));
    painter.setPen(QColor::fromRgba(kPillInk));
    // The figures start at 8 + 14 + 3 = 25 and are aligned left, so a single figure stays beside
    // the clock and leaves the spare room on the right.
    painter.drawText(QRectF(8 + kPillIcon + 3, 0, pill.width() - (8 + kPillIcon + 3) - 8, pill.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, QString::number(seconds));
}

QWidget* riichiStickIcon(double length, bool honba, QWidget* parent)
{
    auto* icon = new GamePaintedView(
        [length, honba](QPainter& painter, const QWidget&) { riichiPaintStick(painter, QRectF(0, 0, length, 0.2 * length), honba); }, {},
        parent);
    // The extra pixel of height holds the shadow, which lies 1 px below the stick: a length of 32
    // gives 7 + 1 = 8.
    icon->setFixedSize(int(std::ceil(length)), int(std::ceil(0.2 * length)) + 1);
    return icon;
}

void riichiPaintStick(QPainter& painter, const QRectF& box, bool honba)
{
    const double h = box.height();
    // The centre panel sets its font and pen once and writes a count after the second stick, so
    // the painter must come back as it was.
    painter.save();
    gameFillRounded(painter, box.translated(0, 1), QColor(0, 0, 0, 77), h / 2);
    painter.setBrush(QColor::fromRgba(0xFFFAF8F2));
    painter.drawRoundedRect(box, h / 2, h / 2);
    if (!honba) {
        painter.setBrush(QColor::fromRgba(0xFFD01F2D));
        painter.drawEllipse(box.center(), 0.32 * h, 0.32 * h);
    } else {
        painter.setBrush(QColor::fromRgba(0xFF1A2232));
        // Two pairs, even about the middle: on a stick of 100 × 20 the dots sit at 16, 24, 76 and
        // 84 with a radius of 3.84.
        for (double along : {-0.34, -0.26, 0.26, 0.34})
            painter.drawEllipse(box.center() + QPointF(along * box.width(), 0), 0.192 * h, 0.192 * h);
    }
    painter.restore();
}

QRgb riichiBotColor(int seat)
{
    static constexpr std::array<QRgb, 4> kColors{0xFF5B6CF0, 0xFF14A38B, 0xFFE76F51, 0xFFB65FD6};
    // The remainder of a negative number is negative in C++, so 4 is added before the second one:
    // seat -1 gives colour 3, seat 5 colour 1.
    return kColors[std::size_t(((seat % 4) + 4) % 4)];
}

QWidget* riichiBotAvatar(int seat, QWidget* parent)
{
    return new GamePaintedView([seat](QPainter& painter, const QWidget& view) { paintBot(painter, view, seat); }, {}, parent);
}

} // namespace kavo::riichi
