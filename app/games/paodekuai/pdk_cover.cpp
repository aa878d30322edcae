/*
 * Paints the paodekuai cover in three layers, each over the last: the felt, faint speed lines from
 * a fixed seed, and a fan of cards. The widget holds only the theme flag and filter and builds a
 * new painter for each paint, adding its font and the device's pixel ratio. The painter's cache
 * key and repaint test list the inputs the picture depends on, so a new input has to reach both.
 * Registration gives the hall a factory that creates the widget under the game's name.
 */
#include "games/paodekuai/pdk_cover.h"

#include "base/seeded_random.h"
#include "games/cards/cards_face.h"
#include "games/paodekuai/pdk_table.h"
#include "games/shell/game_cover_canvas.h"
#include "verad/verad_raster_cache.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace kavo::paodekuai {
namespace {

// The fan from left to right: ♠3, the four sevens, ♠2.
constexpr int kFan[6] = {8, 24, 25, 26, 27, 4};

} // namespace

PdkCoverPainter::PdkCoverPainter(bool dark, QString fontFamily, std::optional<double> pixelRatio, std::optional<GameArtFilter> filter)
    : GameCoverPainter(QStringLiteral("cover|paodekuai"), pixelRatio, filter), dark_(dark), fontFamily_(std::move(fontFamily))
{
}

// The width bound leaves room for the whole fan: the pivots span 5 × 0.48 = 2.4 card widths, and
// the tilted outer cards reach further. At 192 × 120 the bounds are 52.8 and about 35.6, so the
// width decides.
double PdkCoverPainter::cardWidth(QSizeF size) { return std::min(0.44 * size.height(), size.width() / 5.4); }

QString PdkCoverPainter::cacheKey() const
{
    return QStringLiteral("cover|pdk|%1|%2|%3")
        .arg(dark_ ? QStringLiteral("true") : QStringLiteral("false"), fontFamily_.isEmpty() ? QStringLiteral("null") : fontFamily_,
             gameCoverFilterKey(filter()));
}

bool PdkCoverPainter::shouldRepaint(const PdkCoverPainter& old) const
{
    return dark_ != old.dark_ || fontFamily_ != old.fontFamily_ || pixelRatio() != old.pixelRatio() || filter() != old.filter();
}

void PdkCoverPainter::paintCover(QPainter& p, QSizeF size) const
{
    const double W = size.width();
    const double H = size.height();
    // Written as negated comparisons so that a NaN size is turned away as well as zero and
    // negative ones.
    if (!(W > 0) || !(H > 0)) return;
    PdkFeltPainter{dark_, fontFamily_}.paint(p, size);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The constant seed gives the same nine lines on each paint, so a repaint doesn't make them
    // jump.
    SeededRandom random(3);
    for (int i = 0; i < 9; ++i) {
        // The four draws are separate statements to fix their order; adding, dropping or swapping
        // one changes the lines that follow.
        const double r1 = random.nextDouble();
        const double r2 = random.nextDouble();
        const double r3 = random.nextDouble();
        const double r4 = random.nextDouble();
        const double y = (0.12 + 0.5 * r1) * H;
        const double x0 = (0.05 + 0.3 * r2) * W;
        const double x1 = x0 + (0.12 + 0.2 * r3) * W;
        QLinearGradient shade(QPointF(x0, y - 2), QPointF(x1, y + 2));
        shade.setColorAt(0, QColor(255, 255, 255, 0));
        // The line fades in from clear at its left end to an alpha of 41 on dark felt (255 × 0.16)
        // or 61 on light.
        shade.setColorAt(1, QColor(255, 255, 255, int(std::lround(255 * (dark_ ? 0.16 : 0.24)))));
        p.setPen(QPen(QBrush(shade), 2 + 2 * r4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(x0, y), QPointF(x1, y));
    }
    const double a = cardWidth(size);
    const double e = a / cards::kDdzCardAspect;
    for (int i = 0; i < 6; ++i) {
        // Runs from -2.5 to 2.5, so the fan is symmetric about the middle. The squared term lowers
        // the outer pivots by about 0.19 card widths, which bends the row into an arc.
        const double d = i - 2.5;
        const QPointF pivot(W / 2 + 0.48 * a * d, 0.53 * H + e / 2 + 0.03 * a * d * d);
        p.save();
        p.translate(pivot);
        // QPainter turns in degrees: 0.16 radians per step is about 9.2°, so the outer cards lean
        // about 23° each way.
        p.rotate(0.16 * d * 180 / M_PI);
        // The rectangle ends at y = 0 and is centred on x = 0, so each card turns about the middle
        // of its bottom edge.
        cards::paintDdzCard(p, QRectF(-a / 2, -e, a, e), kFan[i], fontFamily_);
        p.restore();
    }
    p.restore();
}

PdkCoverArt::PdkCoverArt(bool dark, std::optional<GameArtFilter> filter, QWidget* parent, VeradCornerRadii corners)
    : GameCoverView(QStringLiteral("pdk-cover"), filter, corners, parent), dark_(dark)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

QSizeF PdkCoverArt::sizeFor(std::optional<double> maxWidth, std::optional<double> maxHeight)
{
    // The bounds are independent: a width of 300 with no height gives 300 × 120, and the 1.6 ratio
    // applies only when the width is open.
    const double h = maxHeight.value_or(120);
    return {maxWidth.value_or(1.6 * h), h};
}

QSize PdkCoverArt::sizeHint() const { return sizeFor(std::nullopt, std::nullopt).toSize(); }

void PdkCoverArt::paintView(QPainter& painter)
{
    PdkCoverPainter(dark_, font().family(), veradPixelRatio(painter), filter()).paint(painter, size());
}

void registerPdkCover(GameCoverArts& covers)
{
    registerGameCoverView(covers, QStringLiteral("paodekuai"), [](const GameCoverArtInputs& inputs, QWidget* parent) -> QWidget* {
        return new PdkCoverArt(inputs.dark, inputs.filter, parent, inputs.corners);
    });
}

} // namespace kavo::paodekuai
