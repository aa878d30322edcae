/*
 * Draws guandan cards by painting the shared doudizhu face first and laying the level or wild
 * marks over it. Both widgets end in paintGdCard: GdCard by way of GdCardPainter, which adds tint
 * and ring on top, and GdCardRow once for each card. Sizes are shares of the card width, so a card
 * looks the same at any scale. A DdzCardArt carries kept pictures between paints; each widget uses
 * the one it is given, which must outlive it, or else makes its own.
 */
#include "games/guandan/gd_cards.h"

#include "games/guandan/guandan_cards.h"
#include "games/guandan/gd_strings.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace kavo::guandan {

namespace {

constexpr QRgb kGdWildBadgeTop = 0xFFFFE08A;
constexpr QRgb kGdWildBadgeBottom = 0xFFFF9F43;
constexpr QRgb kGdLevelBadge = 0xFFFFE08A;
constexpr QRgb kGdWildStroke = 0xFFE08A1E;
constexpr QRgb kGdLevelStroke = 0xFFE9B949;
constexpr QRgb kGdMedallion = 0xFFFFF3CF;

// Scales the alpha the colour already has, so a half-transparent colour at 0.5 ends at a quarter.
QColor withOpacity(QRgb rgb, double opacity)
{
    QColor color = QColor::fromRgba(rgb);
    color.setAlphaF(float(color.alphaF() * opacity));
    return color;
}

} // namespace

QRectF gdBadgeRect(const QRectF& rect)
{
    // The height too is a share of the width. A card 100 wide gets a badge 28.5 by 60, placed 2.5
    // from the left and 3.5 from the top.
    const double w = rect.width();
    return {rect.left() + 0.025 * w, rect.top() + 0.035 * w, 0.285 * w, 0.6 * w};
}

QPainterPath gdSparklePath(QPointF centre, double r)
{
    const double x = centre.x();
    const double y = centre.y();
    // The control points lie this close to the centre, which pulls the four sides inward and
    // leaves thin points at distance r.
    const double k = 0.12 * r;
    QPainterPath path(QPointF(x, y - r));
    path.quadTo(QPointF(x + k, y - k), QPointF(x + r, y));
    path.quadTo(QPointF(x + k, y + k), QPointF(x, y + r));
    path.quadTo(QPointF(x - k, y + k), QPointF(x - r, y));
    path.quadTo(QPointF(x - k, y - k), QPointF(x, y - r));
    path.closeSubpath();
    return path;
}

void paintGdSparkle(QPainter& painter, QPointF centre, QRgb color, double radius)
{
    painter.fillPath(gdSparklePath(centre, radius), QColor::fromRgba(color));
}

// A card that is both level and wild gets the wild look. The badge outline comes last in either
// case, so it lies over the fill and the gold frame. Saving and restoring keeps the pens and
// brushes set here from leaking into the caller's painter.
void paintGdMarks(QPainter& painter, const QRectF& rect, bool isLevel, bool isWild)
{
    if (!isLevel && !isWild) return;
    const double w = rect.width();
    const double h = rect.height();
    const QRectF badge = gdBadgeRect(rect);
    const double badgeRadius = 0.07 * w;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (isWild) {
        QLinearGradient fill(badge.topLeft(), badge.bottomLeft());
        fill.setColorAt(0, withOpacity(kGdWildBadgeTop, 0.5));
        fill.setColorAt(1, withOpacity(kGdWildBadgeBottom, 0.38));
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(badge, badgeRadius, badgeRadius);

        QLinearGradient frame(rect.topLeft(), rect.topRight());
        frame.setColorAt(0, QColor::fromRgba(0xFFFFD45C));
        frame.setColorAt(0.5, QColor::fromRgba(0xFFE08A1E));
        frame.setColorAt(1, QColor::fromRgba(0xFFFFE9A6));
        // The stroke is centred on its path, so the path is moved inward to keep the frame on the
        // card. At a width of 100 the pen is 3.5 wide and reaches 1.75 outward, within the inset
        // of 2.
        const double inset = 0.02 * w;
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QBrush(frame), std::max(0.035 * w, 1.6)));
        painter.drawRoundedRect(rect.adjusted(inset, inset, -inset, -inset), 0.085 * w, 0.085 * w);

        paintGdSparkle(painter, QPointF(rect.left() + 0.3 * w, rect.top() + 0.06 * w), 0xFFFF8A00, 0.085 * w);

        // Placed by the card's height but sized by its width, so it stays round and near the lower
        // right corner.
        const QPointF medal(rect.left() + 0.8 * w, rect.top() + 0.86 * h);
        painter.setBrush(QColor::fromRgba(kGdMedallion));
        painter.setPen(QPen(QColor::fromRgba(kGdWildStroke), std::max(0.02 * w, 1.0)));
        painter.drawEllipse(medal, 0.11 * w, 0.11 * w);
        paintGdSparkle(painter, medal, kGdWildStroke, 0.08 * w);
    } else {
        painter.setPen(Qt::NoPen);
        painter.setBrush(withOpacity(kGdLevelBadge, 0.34));
        painter.drawRoundedRect(badge, badgeRadius, badgeRadius);
    }
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(withOpacity(isWild ? kGdWildStroke : kGdLevelStroke, 0.95), std::max(0.018 * w, 1.0)));
    painter.drawRoundedRect(badge, badgeRadius, badgeRadius);
    painter.restore();
}

void paintGdCard(QPainter& painter, const QRectF& rect, int card, bool faceUp, const QString& fontFamily,
                 std::optional<int> level, bool shadow, cards::DdzCardArt* art)
{
    // The second modulo step brings negative ids into range as well: 60 gives 6 and -1 gives 53.
    // Faces 52 and 53 are the jokers, which take no marks.
    const int face = ((card % 54) + 54) % 54;
    cards::paintDdzCard(painter, rect, face, fontFamily, {faceUp, shadow}, art);
    if (!faceUp || !level || face >= 52) return;
    const bool isLevel = gdRank(face) == *level;
    const bool isWild = gdIsWild(face, *level);
    if (!isLevel && !isWild) return;
    if (art == nullptr) {
        paintGdMarks(painter, rect, isLevel, isWild);
        return;
    }
    // The marks' gradients and outlines are the same on every frame: kept with the faces.
    art->paintKept(painter, rect, QStringLiteral("gd-marks|%1|%2").arg(int(isLevel)).arg(int(isWild)), 2,
                   [&](QPainter& p, const QRectF& box) { paintGdMarks(p, box, isLevel, isWild); });
}

void paintGdGlow(QPainter& painter, const QRectF& rect, double radius, QRgb color, double blur, double spread)
{
    // Enough thin layers that the outermost ends in a faint rim, spaced wider toward the reach so the glow
    // trails off there as a blur does; a few thick ones ended in a hard edge that read as a square halo.
    constexpr int kLayers = 12;
    QColor colour = QColor::fromRgba(color);
    // Twelve stacked layers of this alpha together give the requested one. For 0.5 each layer gets
    // about 0.056, since 0.944 to the twelfth power is about 0.5.
    colour.setAlphaF(float(1 - std::pow(1 - colour.alphaF(), 1.0 / kLayers)));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    for (int i = 0; i < kLayers; ++i) {
        // The first layer reaches spread + blur and the last about spread + 0.04 blur. The corner
        // radius grows by the same amount, so the corners stay concentric with the card's.
        const double grow = spread + blur * std::pow(double(kLayers - i) / kLayers, 1.3);
        painter.drawRoundedRect(rect.adjusted(-grow, -grow, grow, grow), radius + grow, radius + grow);
    }
    painter.restore();
}

QString gdCardName(int card, std::optional<int> level)
{
    const int face = ((card % 54) + 54) % 54;
    QString name = cards::ddzCardName(face);
    if (!level || face >= 52) return name;
    // Wild is tested first, so a card that is also of the level rank is read out as wild.
    if (gdIsWild(face, *level)) return name + QStringLiteral(", wild");
    if (gdRank(face) == *level) return name + QStringLiteral(", level card");
    return name;
}

void GdCardPainter::paint(QPainter& painter, QSizeF size, cards::DdzCardArt* art) const
{
    const QRectF rect(QPointF(0, 0), size);
    paintGdCard(painter, rect, card, faceUp, fontFamily, level, shadow, art);
    const double radius = 0.09 * size.width();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Tint and ring go over the finished card, marks included, and are painted directly rather
    // than kept with the art.
    if (tint) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(*tint));
        painter.drawRoundedRect(rect, radius, radius);
    }
    if (ring) {
        const double inset = cards::DdzCardPainter::kRingInset;
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(QColor::fromRgba(*ring), cards::DdzCardPainter::kRingWidth));
        painter.drawRoundedRect(rect.adjusted(inset, inset, -inset, -inset), radius, radius);
    }
    painter.restore();
}

GdCard::GdCard(GdCardPainter painter, double width, QWidget* parent, cards::DdzCardArt* art)
    : QWidget(parent), painter_(std::move(painter)), width_(width), art_(art)
{
    if (!art_) {
        ownArt_ = std::make_unique<cards::DdzCardArt>();
        art_ = ownArt_.get();
    }
    // The widget takes whole pixels, rounded up so that nothing is cut off, while paintEvent draws
    // at the exact fractional width.
    setFixedSize(int(std::ceil(width)), int(std::ceil(width / cards::kDdzCardAspect)));
    setAttribute(Qt::WA_TranslucentBackground);
    // A face-down card gets an empty name, so a screen reader does not give it away.
    setAccessibleName(painter_.faceUp ? gdCardName(painter_.card, painter_.level) : QString());
}

void GdCard::setPainter(const GdCardPainter& painter)
{
    if (!painter.shouldRepaint(painter_)) return;
    painter_ = painter;
    setAccessibleName(painter_.faceUp ? gdCardName(painter_.card, painter_.level) : QString());
    update();
}

void GdCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The widget's font fills in on a copy. Storing it in painter_ would make the next setPainter
    // with an empty family look like a change.
    GdCardPainter shown = painter_;
    if (shown.fontFamily.isEmpty()) shown.fontFamily = font().family();
    shown.paint(painter, QSizeF(width_, width_ / cards::kDdzCardAspect), art_);
}

QSizeF GdCardRow::sizeOf(std::size_t count, double cardWidth, double overlap, int perRow)
{
    return cards::DdzCardRow::sizeOf(count, cardWidth, overlap, perRow);
}

std::vector<QPointF> GdCardRow::placesOf(std::size_t count, double cardWidth, double overlap, int perRow,
                                         cards::DdzRowAlign alignment)
{
    return cards::DdzCardRow::placesOf(count, cardWidth, overlap, perRow, alignment);
}

// perRow is raised to at least 1 here; the static sizeOf and placesOf pass on what they are given.
// The fixed size is taken from sizeHint, so it has to come after the members are set.
GdCardRow::GdCardRow(std::vector<int> cards, double cardWidth, std::optional<int> level, double overlap, int perRow,
                     cards::DdzRowAlign alignment, QWidget* parent, cards::DdzCardArt* art)
    : QWidget(parent), cards_(std::move(cards)), cardWidth_(cardWidth), level_(level), overlap_(overlap),
      perRow_(std::max(perRow, 1)), alignment_(alignment), art_(art)
{
    if (!art_) {
        ownArt_ = std::make_unique<cards::DdzCardArt>();
        art_ = ownArt_.get();
    }
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(sizeHint());
}

QSize GdCardRow::sizeHint() const
{
    const QSizeF size = sizeOf(cards_.size(), cardWidth_, overlap_, perRow_);
    return {int(std::ceil(size.width())), int(std::ceil(size.height()))};
}

void GdCardRow::paintRow(QPainter& painter)
{
    const std::vector<QPointF> places = placesOf(cards_.size(), cardWidth_, overlap_, perRow_, alignment_);
    const QString family = font().family();
    // Cards are drawn in index order, so each later card covers part of the one before it.
    for (std::size_t i = 0; i < cards_.size(); ++i)
        paintGdCard(painter, QRectF(places[i], QSizeF(cardWidth_, cardWidth_ / cards::kDdzCardAspect)), cards_[i], true,
                    family, level_, true, art_);
}

void GdCardRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintRow(painter);
}

} // namespace kavo::guandan
