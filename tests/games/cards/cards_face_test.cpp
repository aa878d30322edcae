// The card faces and the painters behind the table pieces, probed pixel by pixel at computed points.
#include "games/cards/cards_face.h"
#include "games/cards/cards_painters.h"
#include "tests/games/cards/cards_image_difference.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <cmath>
#include <utility>
#include <vector>

using namespace kavo::cards;

namespace {

QImage paintedCard(int id, double width, DdzCardLook look, DdzCardArt* art = nullptr)
{
    QImage image(int(std::ceil(width)) + 4, int(std::ceil(width / kDdzCardAspect)) + 4, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paintDdzCard(painter, QRectF(2, 2, width, width / kDdzCardAspect), id, QString(), look, art);
    return image;
}

int redPixels(const QImage& image, QRect area)
{
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 150 && c.green() < 110 && c.blue() < 110) ++n;
        }
    return n;
}

bool isBack(QColor c) { return c.blue() > 120 && c.red() < 120 && c.green() < 110; }

TEST(CardFaces, SuitColoursFollowTheSuitAndTheJokers)
{
    const std::vector<std::pair<int, QRgb>> cases{{0, 0xFF1E2233}, {1, 0xFF1E2233}, {2, 0xFFD62839}, {3, 0xFFD62839},
                                                  {50, 0xFFD62839}, {52, 0xFF1E2233}, {53, 0xFFD62839}};
    for (const auto& [id, colour] : cases) EXPECT_EQ(ddzSuitColor(id), colour) << id;
}

TEST(CardFaces, AnyOtherSuitIsTheClub)
{
    const QRectF box(0, 0, 40, 40);
    const QPainterPath club = ddzSuitPath(1, box);
    for (const int suit : {5, -1, 4}) EXPECT_EQ(ddzSuitPath(suit, box), club) << suit;
    // The club's three circles join under the non-zero rule; its centre is filled.
    EXPECT_TRUE(club.contains(QPointF(20, 18)));
    EXPECT_EQ(club.fillRule(), Qt::WindingFill);
    EXPECT_NE(ddzSuitPath(0, box), club);
}

TEST(CardFaces, TheTenIsSetSmallerWithNegativeSpacing)
{
    DdzCardArt art;
    // Hearts 10 is id 38, hearts 9 id 34, at width 100.
    (void)paintedCard(38, 100, {}, &art);
    (void)paintedCard(34, 100, {}, &art);
    const DdzCardLabel& ten = art.label(QStringLiteral("10"), 0xFFD62839, QString(), 27, -2.5);
    const DdzCardLabel& nine = art.label(QStringLiteral("9"), 0xFFD62839, QString(), 31, 0);
    // Both were laid out by the faces already: no new entries.
    EXPECT_EQ(art.labelCount(), 2);
    EXPECT_EQ(ten.font.pixelSize(), 27);
    EXPECT_DOUBLE_EQ(ten.font.letterSpacing(), -2.5);
    EXPECT_EQ(nine.font.pixelSize(), 31);
    EXPECT_DOUBLE_EQ(nine.font.letterSpacing(), 0);
}

TEST(CardFaces, FaceDownPaintsTheBackForEveryIdWithItsShadow)
{
    for (const int id : {0, 17, 51, 52, 53}) {
        const QImage back = paintedCard(id, 64, {false, true});
        EXPECT_TRUE(isBack(back.pixelColor(2 + 8, 2 + 45))) << id;
        // The shadow falls below the card's bottom edge.
        EXPECT_GT(back.pixelColor(2 + 32, 2 + int(64 / kDdzCardAspect) + 1).alpha(), 0) << id;
        const QImage bare = paintedCard(id, 64, {false, false});
        EXPECT_EQ(bare.pixelColor(2 + 32, 2 + int(64 / kDdzCardAspect) + 1).alpha(), 0) << id;
    }
}

TEST(CardFaces, JokersHaveNoCornerIndexAndTheirOwnColours)
{
    const QRect corner(2 + 4, 2 + 6, 22, 24); // the rank label's place at width 96
    // The ace of hearts has its red index there; the jokers have the word's first letter only, narrow.
    const int aceRed = redPixels(paintedCard(2, 96, {true, false}), corner);
    const int bigRed = redPixels(paintedCard(53, 96, {true, false}), corner);
    EXPECT_GT(aceRed, bigRed);
    // The big joker's starburst is warm, the small one's grey.
    const QPointF centre(2 + 0.6 * 96 + 0.3 * 96, 2 + 0.6 * 96 / kDdzCardAspect);
    const QColor big = paintedCard(53, 96, {true, false}).pixelColor(centre.toPoint());
    const QColor small = paintedCard(52, 96, {true, false}).pixelColor(centre.toPoint());
    EXPECT_GT(big.red() - big.blue(), 40);
    EXPECT_LT(std::abs(small.red() - small.blue()), 40);
}

TEST(CardFaces, HaloOnlyOnAcesStarOnlyOnTwosPanelsOnCourts)
{
    const double w = 96;
    const double h = w / kDdzCardAspect;
    const auto at = [&](int id, double fx, double fy) {
        return paintedCard(id, w, {true, false}).pixelColor(QPointF(2 + fx * w, 2 + fy * h).toPoint());
    };
    const auto golden = [](QColor c) { return c.red() > 190 && c.green() > 140 && c.blue() < 120; };
    // The halo ring: radius 0.78 × 0.5 w left of the ace's centre.
    const double ring = 0.6 - 0.78 * 0.5;
    EXPECT_TRUE(golden(at(0, ring, 0.62)));
    EXPECT_FALSE(golden(at(8, ring, 0.62)));
    // The two's star at (0.83 w, 0.3 h).
    EXPECT_TRUE(golden(at(4, 0.83, 0.3)));
    EXPECT_FALSE(golden(at(0, 0.83, 0.3)));
    // Courts: the gold frame of the panel at its left edge, mid-height; a pip card has cream there.
    for (const int court : {40, 44, 48}) EXPECT_TRUE(golden(at(court, 0.31, 0.6))) << court;
    EXPECT_FALSE(golden(at(36, 0.31, 0.6)));
}

TEST(CardFaces, TheRingIsInsetByAFixedPixelAndAHalfAtEverySize)
{
    for (const double w : {40.0, 64.0, 96.0}) {
        QImage image(int(w), int(w / kDdzCardAspect), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        DdzCardPainter card;
        card.id = 12;
        card.shadow = false;
        card.ring = 0xFF00FF00;
        card.paint(painter, QSizeF(w, w / kDdzCardAspect));
        painter.end();
        const int mid = int(w / kDdzCardAspect / 2);
        EXPECT_GT(image.pixelColor(1, mid).green(), 200) << w;
        EXPECT_LT(image.pixelColor(4, mid).green() - image.pixelColor(4, mid).red(), 40) << w;
    }
    EXPECT_DOUBLE_EQ(DdzCardPainter::kRingInset, 1.2);
}

TEST(CardFaces, TheLabelCacheIsEmptiedByTheMissAfterFourHundredAndOne)
{
    DdzCardArt art;
    for (int i = 0; i < 401; ++i) art.label(QString::number(i), 0xFF000000, QString(), 12);
    EXPECT_EQ(art.labelCount(), 401);
    art.label(QString::number(0), 0xFF000000, QString(), 12);
    EXPECT_EQ(art.labelCount(), 401);
    art.label(QStringLiteral("new"), 0xFF000000, QString(), 12);
    EXPECT_EQ(art.labelCount(), 1);
}

TEST(CardFaces, AFaceIsRecordedOncePerIdSizeAndFamily)
{
    DdzCardArt art;
    for (int i = 0; i < 3; ++i) (void)paintedCard(20, 64, {}, &art);
    EXPECT_EQ(art.faceCount(), 1);
    (void)paintedCard(20, 40, {}, &art);
    (void)paintedCard(21, 40, {}, &art);
    EXPECT_EQ(art.faceCount(), 3);
    // The replayed face is the one painted afresh.
    const QImage direct = paintedCard(21, 40, {});
    const QImage replayed = paintedCard(21, 40, {}, &art);
    EXPECT_EQ(direct.pixelColor(20, 40), replayed.pixelColor(20, 40));
}

// Art kept over a card is the art painted afresh, at each size and pixel ratio it is drawn at.
TEST(CardFaces, KeptArtMatchesTheArtPaintedAfreshAtEachSizeAndRatio)
{
    DdzCardArt art;
    const auto oval = [](QPainter& p, const QRectF& box) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(200, 30, 40, 180));
        p.drawEllipse(box.adjusted(3.3, 3.3, -3.3, -3.3));
    };
    for (const auto& shown : {std::pair{40.0, 1.0}, std::pair{40.0, 2.0}, std::pair{56.0, 2.0}, std::pair{40.0, 1.0}}) {
        const double width = shown.first;
        const double ratio = shown.second;
        const QRectF rect(2, 2, width, width / kDdzCardAspect);
        const auto shot = [&](bool kept) {
            QImage image(((rect.size() + QSizeF(4, 4)) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(ratio);
            image.fill(Qt::transparent);
            QPainter p(&image);
            if (kept) {
                art.paintKept(p, rect, QStringLiteral("oval"), 2, oval);
            } else {
                p.translate(rect.topLeft());
                oval(p, QRectF(QPointF(0, 0), rect.size()));
            }
            return image;
        };
        EXPECT_EQ(shot(true), shot(false)) << width << " " << ratio;
    }
}

TEST(CardFaces, CardsAreReadByRankAndSuit)
{
    EXPECT_EQ(ddzCardName(46), QStringLiteral("Queen of hearts"));
    EXPECT_EQ(ddzCardName(37), QStringLiteral("Ten of clubs"));
    EXPECT_EQ(ddzCardName(0), QStringLiteral("Ace of spades"));
    EXPECT_EQ(ddzCardName(53), QStringLiteral("Big joker"));
}

QImage painted(QSizeF size, const std::function<void(QPainter&)>& paint)
{
    QImage image(size.toSize(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paint(painter);
    return image;
}

TEST(CardFaces, RingsAtZeroShowTheTrackAndAtOneTheWholeCircle)
{
    const auto ring = [](double fraction) {
        return painted(QSizeF(60, 60), [fraction](QPainter& p) { DdzRingPainter{fraction, 0xFFFF0000}.paint(p, QSizeF(60, 60)); });
    };
    const QImage empty = ring(0);
    const QImage full = ring(1);
    // The left point of the ring: a dim track at 0, the colour at 1.
    EXPECT_LT(empty.pixelColor(2, 30).red(), 80);
    EXPECT_GT(empty.pixelColor(2, 30).alpha(), 30);
    EXPECT_GT(full.pixelColor(2, 30).red(), 200);
}

TEST(CardFaces, BubbleTailsKeepFourteenPixelsFromTheEdge)
{
    DdzBubblePainter left{0xFFFFFFFF, QPointF(-1, -1)};
    DdzBubblePainter right{0xFFFFFFFF, QPointF(1, 1)};
    EXPECT_DOUBLE_EQ(left.tailX(120), 14);
    EXPECT_DOUBLE_EQ(right.tailX(120), 106);
    EXPECT_TRUE(left.tailOnTop());
    EXPECT_FALSE(right.tailOnTop());
    // The tip stands at the top edge for the top tail.
    EXPECT_TRUE(left.outline(QSizeF(120, 40)).contains(QPointF(14, 1.5)));
    EXPECT_FALSE(left.outline(QSizeF(120, 40)).contains(QPointF(40, 1.5)));
    // A vertical part of exactly 0 puts the tail below.
    EXPECT_FALSE((DdzBubblePainter{0, QPointF(0, 0)}).tailOnTop());
}

// The pulsing pill's glow fades out inside the box it is given: no square edge where a widget of that size clips
// it, at either scale, while the glow still shows between the box's edge and the pill.
TEST(CardFaces, ThePillsGlowFadesOutInsideItsBox)
{
    for (const double scale : {1.0, 2.0}) {
        const QSizeF size(74, 40);
        QImage image((size * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(scale);
        image.fill(Qt::transparent);
        {
            QPainter painter(&image);
            DdzPillBackPainter{1, true, 0}.paint(painter, size);
        }
        int edgeAlpha = 0;
        for (int x = 0; x < image.width(); ++x) {
            edgeAlpha = std::max({edgeAlpha, qAlpha(image.pixel(x, 0)), qAlpha(image.pixel(x, image.height() - 1))});
        }
        for (int y = 0; y < image.height(); ++y) {
            edgeAlpha = std::max({edgeAlpha, qAlpha(image.pixel(0, y)), qAlpha(image.pixel(image.width() - 1, y))});
        }
        EXPECT_EQ(edgeAlpha, 0) << scale;
        const QRectF pill = DdzPillBackPainter::pillBox(size);
        EXPECT_GT(pill.left(), 0);
        EXPECT_GT(qAlpha(image.pixel(int(pill.left() / 2 * scale), int(size.height() / 2 * scale))), 0) << scale;
        EXPECT_EQ(qAlpha(image.pixel(int(pill.center().x() * scale), int(pill.center().y() * scale))), 255) << scale;
    }
}

TEST(CardFaces, ThePulsingPillMovesFromRoseToCoral)
{
    EXPECT_EQ((DdzPillBackPainter{0, true, 0}).fill().rgba(), 0xFFE11D48u);
    EXPECT_EQ((DdzPillBackPainter{1, true, 0}).fill().rgba(), 0xFFFF6B6Bu);
    EXPECT_EQ((DdzPillBackPainter{1, false, 0x59000000}).fill().rgba(), 0x59000000u);
}

// The alarm pill's glow paints from kept layers as it does from layers made afresh, pixel for pixel, at any
// pulse; the layers are made again only when the pill's size changes.
TEST(CardFaces, ThePillsKeptGlowLayersFollowItsSize)
{
    DdzKeptSoftLayers kept;
    const struct {
        QSizeF size;
        double pulse;
        int makings;
    } cases[] = {{{54, 24}, 0.2, 1}, {{54, 24}, 0.9, 1}, {{60, 24}, 0.9, 2}, {{60, 28}, 0.5, 3}, {{60, 28}, 0, 3}};
    for (const auto& c : cases) {
        const auto shot = [&](DdzKeptSoftLayers* layers) {
            QImage image(160, 100, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(2);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            painter.translate(10, 10);
            DdzPillBackPainter{c.pulse, true, 0, layers}.paint(painter, c.size);
            return image;
        };
        EXPECT_EQ(shot(&kept), shot(nullptr)) << c.size.width() << " " << c.size.height() << " " << c.pulse;
        EXPECT_EQ(kept.makings(), c.makings) << c.size.width() << " " << c.size.height();
    }
}

// The alarm pill's glow kept as an image draws as its layers do, within the six layers' rounding, over the felt; the
// image is made anew when the size, the pulse (its colour) or the pixel ratio changes alone, and kept
// otherwise; under a turn it paints the layers.
TEST(CardFaces, ThePillsKeptGlowImageFollowsItsSizePulseAndRatio)
{
    DdzKeptSoftImage kept;
    const struct {
        QSizeF size;
        double pulse;
        double ratio;
        bool turned;
        int makings;
    } cases[] = {{{54, 24}, 0.2, 2, false, 1}, {{54, 24}, 0.2, 2, false, 1}, {{60, 24}, 0.2, 2, false, 2},
                 {{60, 24}, 0.9, 2, false, 3}, {{60, 24}, 0.9, 1, false, 4}, {{60, 24}, 0.9, 1, false, 4},
                 {{60, 24}, 0.9, 1, true, 4}};
    for (const auto& c : cases) {
        const auto shot = [&](DdzKeptSoftImage* image) {
            QImage frame(int(160 * c.ratio), int(100 * c.ratio), QImage::Format_ARGB32_Premultiplied);
            frame.setDevicePixelRatio(c.ratio);
            frame.fill(QColor(0x2E, 0x7D, 0x5B));
            QPainter painter(&frame);
            painter.translate(10, 10);
            if (c.turned) painter.rotate(7);
            DdzPillBackPainter{c.pulse, true, 0, nullptr, image}.paint(painter, c.size);
            return frame;
        };
        EXPECT_LE(cardsWorstChannelDifference(shot(&kept), shot(nullptr)), 3) << c.size.width() << " " << c.pulse << " " << c.ratio;
        EXPECT_EQ(kept.makings(), c.makings) << c.size.width() << " " << c.pulse << " " << c.ratio;
    }
}

} // namespace

// Soft layers made once about the origin paint a moved and turned copy as the soft path of that copy does, to
// six levels where the round joins' arcs are cut at other points: the four stars of a frame share one set.
TEST(CardSoftPaths, LayersMadeOnceMatchTheSoftPathOfEachMovedAndTurnedCopy)
{
    QPainterPath star;
    for (int k = 0; k < 10; ++k) {
        const double a = k * M_PI / 5 - M_PI / 2;
        const double d = k % 2 == 0 ? 22 : 0.45 * 22;
        if (k == 0) star.moveTo(std::cos(a) * d, std::sin(a) * d);
        else star.lineTo(std::cos(a) * d, std::sin(a) * d);
    }
    star.closeSubpath();
    const std::vector<QPainterPath> layers = ddzSoftLayers(star, 6);
    ASSERT_EQ(layers.size(), 6u);
    const QColor colour(255, 77, 109, 102);
    for (const double ratio : {1.0, 2.0}) {
        for (const auto& [at, turn] : {std::pair{QPointF(60.3, 70.6), 0.0}, std::pair{QPointF(90, 60.25), 1.7}, std::pair{QPointF(70, 80), 3.0}}) {
            QImage once((QSizeF(160, 160) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
            once.setDevicePixelRatio(ratio);
            once.fill(Qt::white);
            QImage each = once;
            {
                QPainter p(&once);
                p.setRenderHint(QPainter::Antialiasing);
                p.translate(at);
                p.rotate(turn * 180 / M_PI);
                ddzPaintSoftLayers(p, layers, colour);
            }
            {
                QPainter p(&each);
                p.setRenderHint(QPainter::Antialiasing);
                ddzPaintSoftPath(p, QTransform().rotateRadians(turn).map(star).translated(at), colour, 6);
            }
            EXPECT_LE(cardsWorstChannelDifference(once, each), 6) << ratio << " " << turn;
        }
    }
    // No spread: the path alone, filled once.
    EXPECT_EQ(ddzSoftLayers(star, 0).size(), 1u);
}
