// The go painters by pixel probes: the estimate's threshold and strength, the last-move ring and the ko
// mark, the wood pictures' cache, the white icons' fixed grain, the kept wood textures, and the kept territory
// squares and dead stones, and the kept stones against their vectors.
#include "games/go/go_board_painter.h"

#include "games/go/go_position.h"
#include "games/shell/board_raster.h"
#include "games/shell/recorded_picture_cache.h"
#include "tests/support/image_difference.h"
#include "tests/support/virtual_clock.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <functional>
#include <memory>
#include <tuple>
#include <vector>

using namespace kavo;
using namespace kavo::go;

namespace {

constexpr double kSide = 380;
constexpr int kN = 9;
constexpr int kE5 = 40;

QImage canvas(double side)
{
    QImage image{int(side), int(side), QImage::Format_ARGB32_Premultiplied};
    image.fill(Qt::transparent);
    return image;
}

QImage marks(const GoBasePaint& paint)
{
    QImage image = canvas(kSide);
    QPainter painter(&image);
    paintGoBoardMarks(painter, paint, kSide);
    return image;
}

GoBasePaint nine()
{
    GoBasePaint paint;
    paint.n = kN;
    paint.coordinates = false;
    paint.stones.assign(kN * kN, 0);
    return paint;
}

TEST(GoPainterTest, TheEstimateShowsFromAFifthOnAndGrowsWithItsStrength)
{
    const GoGeometry g = GoGeometry::of(kSide, kN, false);
    const QPointF at = g.point(kE5);
    struct Case {
        double value;
        std::optional<double> centreAlpha; // none: nothing drawn
        bool reachesFarOut;                // the full square reaches 0.15 cell off its centre
    };
    const Case cases[] = {{0.19, std::nullopt, false}, {-0.19, std::nullopt, false}, {0.2, 0.35, false}, {1.0, 0.95, true},
                          {-1.0, 0.95, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        GoBasePaint paint = nine();
        auto ownership = std::make_shared<std::vector<double>>(kN * kN, 0.0);
        (*ownership)[kE5] = c.value;
        paint.ownership = ownership;
        const QImage image = marks(paint);
        const QColor centre = image.pixelColor(at.toPoint());
        if (!c.centreAlpha) {
            EXPECT_EQ(centre.alpha(), 0);
            continue;
        }
        EXPECT_NEAR(centre.alphaF(), *c.centreAlpha, 0.02);
        EXPECT_EQ(c.value > 0 ? centre.red() < 40 : centre.red() > 220, true);
        EXPECT_EQ(image.pixelColor((at + QPointF(0.15 * g.cell, 0)).toPoint()).alpha() > 0, c.reachesFarOut);
    }
    // A stone of the estimate's own colour hides its mark; the other colour's stone shows it beneath.
    GoBasePaint own = nine();
    own.stones[kE5] = kGoBlack;
    auto black = std::make_shared<std::vector<double>>(kN * kN, 0.0);
    (*black)[kE5] = 1.0;
    GoBasePaint bare = own;
    own.ownership = black;
    EXPECT_EQ(marks(own), marks(bare));
}

TEST(GoPainterTest, TheLastMoveRingAndTheKoSquare)
{
    const GoGeometry g = GoGeometry::of(kSide, kN, false);
    GoBasePaint stone = nine();
    stone.stones[kE5] = kGoBlack;
    GoBasePaint ringed = stone;
    ringed.lastMove = kE5;
    const QPointF ringAt = g.point(kE5) + QPointF(0.46 * kGoStoneRadius * g.cell, 0);
    const QColor ring = marks(ringed).pixelColor(ringAt.toPoint());
    EXPECT_GT(ring.red(), 180);
    EXPECT_NE(marks(ringed), marks(stone));
    // Hidden while its stone drops: neither the stone nor the ring.
    GoBasePaint dropping = ringed;
    dropping.hidden = kE5;
    EXPECT_EQ(marks(dropping), marks(nine()));
    // On a dead stone: the faded stone and its cross only.
    GoBasePaint dead = ringed;
    dead.dead = {kE5};
    GoBasePaint deadBare = stone;
    deadBare.dead = {kE5};
    EXPECT_EQ(marks(dead), marks(deadBare));
    EXPECT_NE(marks(deadBare), marks(stone));
    // The ko square only on an empty ko point.
    GoBasePaint ko = nine();
    ko.ko = kE5;
    const QPointF edge = g.point(kE5) + QPointF(0.23 * g.cell, 0);
    const QColor red = marks(ko).pixelColor(edge.toPoint());
    EXPECT_GT(red.red(), 180);
    EXPECT_LT(red.green(), 90);
    GoBasePaint koTaken = stone;
    koTaken.ko = kE5;
    EXPECT_EQ(marks(koTaken), marks(stone));
}

TEST(GoPainterTest, TwelveWoodSizesLeaveElevenPicturesTheOldestGone)
{
    RecordedPictureCache woods(kGoWoodPictures);
    for (int i = 0; i < 12; ++i) (void)goWoodPicture(woods, QSizeF(200 + i, 200 + i), false);
    EXPECT_EQ(woods.size(), 11);
    EXPECT_FALSE(woods.contains(goWoodKey(QSizeF(200, 200), false)));
    EXPECT_EQ(woods.keys().front(), QStringLiteral("201x201-false"));
    EXPECT_EQ(goWoodKey(QSizeF(640.4, 640.4), true), QStringLiteral("640x640-true"));
    // The same key gives the same texture.
    const auto drawn = [&woods](QSizeF size) {
        QImage image = canvas(size.width());
        QPainter painter(&image);
        painter.drawPicture(0, 0, goWoodPicture(woods, size, true));
        return image;
    };
    RecordedPictureCache other(kGoWoodPictures);
    QImage fresh = canvas(120);
    {
        QPainter painter(&fresh);
        painter.drawPicture(0, 0, goWoodPicture(other, QSizeF(120, 120), true));
    }
    EXPECT_EQ(drawn(QSizeF(120, 120)), fresh);
}

TEST(GoPainterTest, WhiteIconsOfEverySizeShareTheGrain)
{
    for (const int size : {16, 24, 40, 64, 96}) {
        SCOPED_TRACE(size);
        const auto stone = [size](const std::function<void(QPainter&)>& draw) {
            QImage image = canvas(size);
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            draw(painter);
            return image;
        };
        const QPointF centre(size / 2.0 - 0.03 * size, size / 2.0 - 0.05 * size);
        const QImage icon = stone([size](QPainter& p) { paintGoStoneIcon(p, QSizeF(size, size), kGoWhite); });
        EXPECT_EQ(icon, stone([&](QPainter& p) { paintGoStone(p, centre, kGoWhite, 3, 0.42 * size); }));
        if (size >= 40) {
            EXPECT_NE(icon, stone([&](QPainter& p) { paintGoStone(p, centre, kGoWhite, 4, 0.42 * size); }));
        }
    }
}

TEST(GoPainterTest, CoordinatesWidenTheMarginAndFollowThePreview)
{
    const GoGeometry plain = GoGeometry::of(400, 19, false);
    const GoGeometry lettered = GoGeometry::of(400, 19, true);
    EXPECT_DOUBLE_EQ(plain.cell, 400 / 19.24);
    EXPECT_DOUBLE_EQ(lettered.cell, 400 / 19.84);
    EXPECT_GT(plain.cell, lettered.cell);
    GoBasePaint paint;
    paint.n = 19;
    paint.accent = 0xFF112233;
    paint.fontFamily = QStringLiteral("Sans");
    paint.preview = 60;
    EXPECT_EQ(paint.woodKey(), QStringLiteral("go|19|false|true|60|%1|Sans").arg(quint32(0xFF112233)));
    paint.coordinates = false;
    const QString withoutCoordinates = paint.woodKey();
    paint.preview = 61;
    EXPECT_EQ(paint.woodKey(), withoutCoordinates);
}

} // namespace

TEST(GoPainterTest, TheWoodTextureIsKeptPerLookAndDensityAndLooksAsDrawn)
{
    const auto wood = [](GoWoodTextures* textures, double side, double ratio, bool dark) {
        QImage image(int(side * ratio), int(side * ratio), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        GoBasePaint paint = nine();
        paint.textures = textures;
        paint.dark = dark;
        QPainter p(&image);
        paintGoWood(p, paint, QSizeF(side, side));
        return image;
    };
    GoWoodTextures textures;
    const QImage light = wood(&textures, 300, 2, false);
    EXPECT_EQ(textures.size(), 1);
    // A resize within the same 512 device pixels takes the same texture.
    (void)wood(&textures, 310, 2, false);
    EXPECT_EQ(textures.size(), 1);
    // Another look, another density: each its own texture, and the dark one is another picture.
    const QImage dark = wood(&textures, 300, 2, true);
    EXPECT_EQ(textures.size(), 2);
    EXPECT_NE(dark, light);
    const QImage single = wood(&textures, 300, 1, false);
    EXPECT_EQ(textures.size(), 1); // two at most: a third starts afresh
    EXPECT_EQ(GoWoodTextures::pixelsFor(600), 1024);
    EXPECT_EQ(GoWoodTextures::pixelsFor(300), 512);
    EXPECT_EQ(GoWoodTextures::pixelsFor(5000), 2048);
    // Scaled, the texture looks as the grain drawn at the board's own size: the same mean colour.
    const QImage drawn = wood(nullptr, 300, 2, false);
    double sums[2][3] = {};
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            for (int which = 0; which < 2; ++which) {
                const QRgb pixel = (which == 0 ? drawn : light).pixel(x, y);
                sums[which][0] += qRed(pixel);
                sums[which][1] += qGreen(pixel);
                sums[which][2] += qBlue(pixel);
            }
    const double count = double(drawn.width()) * drawn.height();
    for (int channel = 0; channel < 3; ++channel) EXPECT_NEAR(sums[0][channel] / count, sums[1][channel] / count, 1.5) << channel;
    EXPECT_FALSE(single.isNull());
}

// On whole device pixels the texture is shrunk straight into the painted pixels: within a few levels of the
// smooth transform that draws it where the painter has a clip of its own (at 397 points and 1.5 the board
// ends within a pixel: drawn by that transform both ways).
TEST(GoPainterTest, TheTextureShrunkOntoWholePixelsLooksAsTheSmoothTransformDrawsIt)
{
    for (const auto& [boardSide, boardRatio] : {std::pair(300.0, 2.0), std::pair(397.0, 1.5), std::pair(600.0, 1.0)}) {
        // Named copies: a lambda may not capture the loop's bindings in C++20.
        const double side = boardSide;
        const double ratio = boardRatio;
        SCOPED_TRACE(side);
        const auto texture = [side, ratio](bool clipped) {
            QImage image(int(side * ratio), int(side * ratio), QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(ratio);
            image.fill(Qt::transparent);
            GoWoodTextures textures;
            QPainter p(&image);
            if (clipped) p.setClipRect(QRectF(0, 0, side, side));
            textures.paint(p, QSizeF(side, side), false);
            return image;
        };
        const QImage direct = texture(false);
        const QImage smooth = texture(true);
        // The grain's thinnest light lines sampled a little apart: a few levels, and a handful of pixels more.
        EXPECT_LE(kavo::test::largestDifference(direct, smooth), 12);
        EXPECT_LT(kavo::test::pixelsBeyondHalfAPixel(direct, smooth, 3), direct.width() * direct.height() / 10000);
    }
}

// The kept territory squares and dead stones: each part of their keys changed alone paints as a fresh cache.
TEST(GoPainterTest, TheKeptTerritorySquaresAndDeadStonesFollowOwnerStrengthSizeRatioAndDeath)
{
    const auto board = [](double side, double ratio) {
        GoBasePaint paint = nine();
        auto ownership = std::make_shared<std::vector<double>>(kN * kN, 0.0);
        (*ownership)[kE5] = 0.9;
        (*ownership)[kE5 + 1] = -0.6;
        paint.ownership = ownership;
        paint.stones[kE5 + 2] = kGoBlack;
        paint.stones[kE5 + 3] = kGoWhite;
        paint.pixelRatio = ratio;
        return std::tuple(paint, side);
    };
    const auto painted = [](const std::tuple<GoBasePaint, double>& board, GoStoneImages& stones, GoTerritoryImages& territories) {
        GoBasePaint paint = std::get<0>(board);
        const double side = std::get<1>(board);
        paint.stoneImages = &stones;
        paint.territoryImages = &territories;
        const double ratio = *paint.pixelRatio;
        QImage image(int(side * ratio), int(side * ratio), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        QPainter p(&image);
        paintGoBoardMarks(p, paint, side);
        return image;
    };
    const auto before = board(kSide, 2);
    const auto with = [&before](const std::function<void(GoBasePaint&)>& change) {
        auto now = before;
        change(std::get<0>(now));
        return now;
    };
    const auto owned = [](int point, double value) {
        return [point, value](GoBasePaint& paint) {
            auto ownership = std::make_shared<std::vector<double>>(*paint.ownership);
            (*ownership)[point] = value;
            paint.ownership = ownership;
        };
    };
    const struct {
        const char* name;
        std::tuple<GoBasePaint, double> now;
    } changes[] = {
        {"owner", with(owned(kE5, -0.9))},
        {"strength", with(owned(kE5, 0.5))},
        {"size", board(kSide + 40, 2)},
        {"ratio", board(kSide, 1.5)},
        {"ratio at the same device size", board(kSide * 2 / 1.5, 1.5)},
        {"death", with([](GoBasePaint& paint) { paint.dead = {kE5 + 2, kE5 + 3}; })},
    };
    for (const auto& change : changes) {
        GoStoneImages keptStones;
        GoTerritoryImages keptTerritories;
        (void)painted(before, keptStones, keptTerritories);
        GoStoneImages freshStones;
        GoTerritoryImages freshTerritories;
        const QImage expected = painted(change.now, freshStones, freshTerritories);
        GoStoneImages otherStones;
        GoTerritoryImages otherTerritories;
        EXPECT_NE(expected, painted(before, otherStones, otherTerritories)) << change.name;
        EXPECT_EQ(painted(change.now, keptStones, keptTerritories), expected) << change.name;
    }
}

// A kept stone is the stone painted as vectors at its place: the white shells, made from the parts of their
// size that do not turn with the grain and their own grain between them, within a level or two of the
// vectors' blending; each turn, opacity, colour and ratio.
TEST(GoPainterTest, TheKeptStonesLookAsTheirVectors)
{
    struct Case {
        int colour;
        int point;
        double opacity;
        double ratio;
    };
    for (const Case& c : {Case{kGoWhite, 0, 1, 2}, Case{kGoWhite, 7, 1, 2}, Case{kGoWhite, 13, 0.5, 2}, Case{kGoWhite, 7, 1, 1.5},
                          Case{kGoBlack, 3, 1, 2}, Case{kGoBlack, 3, 0.5, 1}}) {
        SCOPED_TRACE(testing::Message() << c.colour << " " << c.point << " " << c.opacity << " " << c.ratio);
        // The kept image's corner on whole device pixels, so that it is copied where the vectors are drawn.
        const double radius = 14.3;
        const QPointF centre = QPointF(40, 38) / c.ratio + QPointF(1.1 * radius, 1.1 * radius);
        const auto drawn = [&](const std::function<void(QPainter&)>& paint) {
            QImage image(160, 160, QImage::Format_ARGB32_Premultiplied);
            image.setDevicePixelRatio(c.ratio);
            image.fill(Qt::transparent);
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            paint(p);
            return image;
        };
        GoStoneImages kept;
        // Another turn of the grain first: its shell's parts are the ones this stone is made from.
        (void)drawn([&](QPainter& p) { kept.paint(p, centre, c.colour, c.point + 1, radius, c.opacity); });
        const QImage fromImage = drawn([&](QPainter& p) { kept.paint(p, centre, c.colour, c.point, radius, c.opacity); });
        const QImage vectors = drawn([&](QPainter& p) { paintGoStone(p, centre, c.colour, c.point, radius, 0, c.opacity); });
        EXPECT_LE(test::largestDifference(fromImage, vectors), 2);
        // The grain shows: another turn is another picture.
        if (c.colour == kGoWhite) {
            const QImage turned = drawn([&](QPainter& p) { paintGoStone(p, centre, c.colour, c.point + 1, radius, 0, c.opacity); });
            EXPECT_GT(test::largestDifference(fromImage, turned), 2);
        }
    }
}

// A kept square lies where the vector one does, within half a device pixel: the same ink, nearly the same
// place.
TEST(GoPainterTest, KeptTerritorySquaresLandWhereTheVectorSquaresDo)
{
    GoBasePaint paint = nine();
    auto ownership = std::make_shared<std::vector<double>>(kN * kN, 0.0);
    for (int point = 0; point < kN * kN; point += 3) (*ownership)[point] = point % 2 == 0 ? 0.8 : -0.45;
    paint.ownership = ownership;
    const auto painted = [&paint](GoTerritoryImages* territories) {
        GoBasePaint with = paint;
        with.territoryImages = territories;
        QImage image(int(kSide * 2), int(kSide * 2), QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(2);
        image.fill(Qt::transparent);
        QPainter p(&image);
        paintGoBoardMarks(p, with, kSide);
        return image;
    };
    GoTerritoryImages territories;
    const QImage kept = painted(&territories);
    const QImage drawn = painted(nullptr);
    EXPECT_GT(territories.size(), 0);
    double inkKept = 0;
    double inkDrawn = 0;
    for (int y = 0; y < kept.height(); ++y)
        for (int x = 0; x < kept.width(); ++x) {
            inkKept += qAlpha(kept.pixel(x, y));
            inkDrawn += qAlpha(drawn.pixel(x, y));
        }
    EXPECT_NEAR(inkKept / inkDrawn, 1.0, 0.03);
}

namespace {

// What a nine-line board shows of the kept marks and rings: a last stone, a dead stone of each colour, the
// hint ring and the flash at their steps.
struct GoMarksLook {
    int hintStep = 4;
    int flashStep = 10;
    QRgb accent = 0xFF4F46E5;
    int lastColour = kGoBlack;
    double side = kSide;
    double ratio = 2;
};

// The marks and the effects of the look, through the raster given (none: as vectors).
QImage paintedMarks(const GoMarksLook& look, BoardRaster* raster)
{
    GoBasePaint base = nine();
    base.raster = raster;
    base.pixelRatio = look.ratio;
    base.stones[kE5] = std::uint8_t(look.lastColour);
    base.stones[kE5 + 2] = kGoBlack;
    base.stones[kE5 + 3] = kGoWhite;
    base.lastMove = kE5;
    base.dead = {kE5 + 2, kE5 + 3};
    GoFxPaint effects;
    effects.raster = raster;
    effects.pixelRatio = look.ratio;
    effects.n = kN;
    effects.coordinates = false;
    effects.stones = base.stones;
    effects.accent = look.accent;
    effects.hint = kE5 - 9;
    effects.pulseValue = double(look.hintStep) / kGoHintSteps;
    effects.flash = kE5 + 9;
    effects.flashRunning = true;
    effects.flashValue = double(look.flashStep) / kGoFlashSteps;
    QImage image(int(look.side * look.ratio), int(look.side * look.ratio), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(look.ratio);
    image.fill(Qt::transparent);
    QPainter p(&image);
    paintGoBoardMarks(p, base, look.side);
    paintGoEffects(p, effects, look.side);
    return image;
}

} // namespace

// The hint ring and the flash at a kept step, the last-move ring and the dead crosses, copied from the images
// the raster keeps, look as their vectors at that step, one key part changed at a time: the steps, the
// stones' colours, the size, the ratio. Edges move by at most half a device pixel.
TEST(GoPainterTest, TheKeptRingsAndMarksKeepTheLookOfTheirVectors)
{
    const auto look = [](int hintStep, int flashStep, int lastColour, double side, double ratio) {
        GoMarksLook l;
        l.hintStep = hintStep;
        l.flashStep = flashStep;
        l.lastColour = lastColour;
        l.side = side;
        l.ratio = ratio;
        return l;
    };
    for (const GoMarksLook& c : {look(0, 3, kGoBlack, kSide, 2), look(16, 20, kGoBlack, kSide, 2), look(7, 31, kGoWhite, kSide, 2),
                                 look(9, 12, kGoWhite, kSide + 37, 2), look(5, 8, kGoBlack, kSide, 1.5)}) {
        SCOPED_TRACE(testing::Message() << "hint " << c.hintStep << " flash " << c.flashStep << " side " << c.side << " ratio "
                                        << c.ratio);
        test::VirtualClock clock;
        BoardRaster raster(clock);
        const QImage kept = paintedMarks(c, &raster);
        for (const QString& layer : {QStringLiteral("hint-ring-%1").arg(c.hintStep), QStringLiteral("flash-ring-%1").arg(c.flashStep),
                                     QStringLiteral("last-ring"), QStringLiteral("dead-cross-1"), QStringLiteral("dead-cross-2")})
            EXPECT_TRUE(raster.hasImage(layer)) << layer.toStdString();
        // The strokes' antialiasing at another phase within the device pixel: a few pixels beyond two levels.
        const QImage vectors = paintedMarks(c, nullptr);
        EXPECT_EQ(test::pixelsBeyondHalfAPixel(kept, vectors, 8), 0);
        EXPECT_LE(test::pixelsBeyondHalfAPixel(kept, vectors, 2), 8);
    }
}

// A raster that kept the rings and marks of one look paints another as a fresh raster does, one key part
// changed at a time: the hint's step and accent, the flash's step, the last stone's colour, the size, the
// ratio.
TEST(GoPainterTest, TheKeptRingsAndMarksFollowStepAccentColourSizeAndRatio)
{
    const GoMarksLook before;
    const auto with = [&before](const std::function<void(GoMarksLook&)>& change) {
        GoMarksLook look = before;
        change(look);
        return look;
    };
    const struct {
        const char* name;
        GoMarksLook now;
    } changes[] = {
        {"hint step", with([](GoMarksLook& l) { l.hintStep = 12; })},
        {"accent", with([](GoMarksLook& l) { l.accent = 0xFFE5489A; })},
        {"flash step", with([](GoMarksLook& l) { l.flashStep = 22; })},
        {"last stone", with([](GoMarksLook& l) { l.lastColour = kGoWhite; })},
        {"size", with([](GoMarksLook& l) { l.side = kSide + 40; })},
        {"ratio", with([](GoMarksLook& l) { l.ratio = 1.5; })},
    };
    for (const auto& change : changes) {
        test::VirtualClock clock;
        BoardRaster kept(clock);
        (void)paintedMarks(before, &kept);
        BoardRaster fresh(clock);
        const QImage expected = paintedMarks(change.now, &fresh);
        BoardRaster other(clock);
        EXPECT_NE(expected, paintedMarks(before, &other)) << change.name;
        EXPECT_EQ(paintedMarks(change.now, &kept), expected) << change.name;
    }
}
