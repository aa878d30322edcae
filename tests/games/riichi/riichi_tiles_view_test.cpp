// The riichi tile faces: sizes and picture keys, backs, red fives, marks, sideways faces, veil and shadow,
// the bounded picture cache, the font key, and the tile row.
#include "games/riichi/riichi_tile_faces.h"

#include "tests/games/shell/game_shell_fixture.h"

#include <gtest/gtest.h>

#include <QPainter>

using namespace kavo;
using namespace kavo::riichi;

namespace {

// Paints tiles into images and probes single pixels, or compares the keys under which the painter
// caches its pictures. A look built by lookOf goes through paintLook, which records a picture on a
// miss and reuses it on a hit. Each test gets its own painter and so starts with an empty cache.
// Tests that look a painted picture up by key must use the same font for the key and for the
// painting.
class RiichiTiles : public test::GameShellTest {
protected:
    // The look painted 10 px in from the corner of a transparent image.
    QImage painted(const RiichiTileLook& look, bool dark = false)
    {
        QImage image(120, 120, QImage::Format_ARGB32_Premultiplied);
        // A new QImage has undefined pixels, and the shadow test needs alpha 0 wherever nothing is
        // painted.
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.translate(10, 10);
        tiles.paintLook(p, look, dark, font);
        return image;
    }
    // A null code leaves the tile unset, which paints a back. The shadow is off so that pixels
    // beside the tile stay clear; a test that wants one turns it on.
    static RiichiTileLook lookOf(const char* code, double width = 52, bool sideways = false)
    {
        RiichiTileLook look;
        if (code != nullptr) look.tile = QString::fromLatin1(code);
        look.width = width;
        look.sideways = sideways;
        look.shadow = false;
        return look;
    }
    // Green and blue are bounded as well, because the ivory face is also high in red.
    static bool reddish(QColor c) { return c.red() > 170 && c.green() < 90 && c.blue() < 90; }

    RiichiTilePainter tiles;
    RiichiTileFont font{QStringLiteral("Noto Sans"), QStringList{QStringLiteral("Noto Sans CJK JP")}};
};

TEST_F(RiichiTiles, SizesAndPictureKeys)
{
    // The face is width / 0.76 tall and 0.17 × width is added below it: 26.316 + 3.4 = 29.716 for
    // width 20. Sideways the two face sides swap but the addition stays at the bottom: 20 + 3.4 =
    // 23.4.
    EXPECT_NEAR(riichiTileSize(20).width(), 20, 1e-9);
    EXPECT_NEAR(riichiTileSize(20).height(), 29.716, 5e-4);
    EXPECT_NEAR(riichiTileSize(20, true).width(), 26.316, 5e-4);
    EXPECT_NEAR(riichiTileSize(20, true).height(), 23.4, 1e-9);
    const QString key = RiichiTilePainter::pictureKey(QStringLiteral("m1"), true, riichiTileSize(20), false, false, font);
    // The key holds the size in quarter pixels: 20 × 4 = 80 and 29.716 × 4 rounds to 119.
    EXPECT_EQ(key, QStringLiteral("m1|80x119|false|false|Noto Sans|Noto Sans CJK JP"));
    EXPECT_EQ(RiichiTileFont{}.key(), QStringLiteral("null|null"));
    (void)painted(lookOf("m1", 20));
    EXPECT_TRUE(tiles.cache().contains(key));
}

TEST_F(RiichiTiles, BacksInBothThemes)
{
    for (bool dark : {false, true}) {
        RiichiTileLook hidden = lookOf(nullptr);
        RiichiTileLook down = lookOf("p3");
        down.faceUp = false;
        for (const RiichiTileLook& look : {hidden, down}) {
            const QString key = RiichiTilePainter::pictureKey(look.tile, look.faceUp, riichiTileSize(52), false, dark, font);
            // A face-down p3 gets a '#' key like an unset tile, so the key does not tell which
            // tile lies there. The end is bare because a back does not depend on the font.
            EXPECT_TRUE(key.startsWith(u'#')) << key.toStdString();
            EXPECT_TRUE(key.endsWith(u'|')) << key.toStdString();
            const QColor centre = probe(painted(look, dark), QPointF(10 + 26, 10 + 30));
            EXPECT_GT(centre.red(), centre.blue() + 60) << dark; // the orange back, not the ivory face
        }
    }
    RiichiTile tile(lookOf(nullptr), &window);
    EXPECT_EQ(tile.accessibleName(), QStringLiteral("Face-down tile"));
    RiichiTile named(lookOf("m0"), &window);
    EXPECT_EQ(named.accessibleName(), QStringLiteral("Red 5 Characters"));
}

TEST_F(RiichiTiles, RedFivesCarryTheDiamondAndTheirOwnPictures)
{
    // The 10 is the margin left by painted(); the diamond sits 0.17 of the width in from both
    // edges, at about 18.8 here.
    const QPointF diamond(10 + 0.17 * 52, 10 + 0.17 * 52);
    for (const char* red : {"m0", "p0", "s0"}) EXPECT_TRUE(reddish(probe(painted(lookOf(red)), diamond))) << red;
    for (const char* plain : {"m5", "p5", "s5"}) EXPECT_FALSE(reddish(probe(painted(lookOf(plain)), diamond))) << plain;
    EXPECT_NE(RiichiTilePainter::pictureKey(QStringLiteral("m0"), true, {52, 80}, false, false, font),
              RiichiTilePainter::pictureKey(QStringLiteral("m5"), true, {52, 80}, false, false, font));
    // Every coin of the red five is red: the top-left coin of the plain five is blue.
    const QPointF coin(10 + 0.1 * 52 + 0.24 * 0.8 * 52 - 3, 10 + 0.1 * 52 + 0.2 * (52 / 0.76 - 0.2 * 52));
    EXPECT_TRUE(reddish(probe(painted(lookOf("p0")), coin)));
    EXPECT_FALSE(reddish(probe(painted(lookOf("p5")), coin)));
}

TEST_F(RiichiTiles, TwentyWideFacesShowTheirArtAtBothRatios)
{
    // Ink is any pixel of the face area far from the ivory of the face.
    const auto inkIn = [](const QImage& image, const QRectF& area) {
        int ink = 0;
        // The area is in logical pixels but pixelColor counts device pixels, so the bounds are
        // scaled by the ratio.
        const double r = image.devicePixelRatio();
        for (int y = int(area.top() * r); y < int(area.bottom() * r); ++y)
            for (int x = int(area.left() * r); x < int(area.right() * r); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.alpha() > 200 && (c.saturation() > 110 || c.lightness() < 110)) ++ink;
            }
        return ink;
    };
    for (const char* code : {"m1", "m0", "p1", "p9", "s1", "s8", "z1", "z5", "z7"}) {
        for (bool sideways : {false, true}) {
            for (double ratio : {1.0, 2.0}) {
                RiichiTile tile(lookOf(code, 20, sideways), &window, &tiles);
                tile.show();
                const QImage image = snapshot(tile, ratio);
                const QSizeF size = riichiTileSize(20, sideways);
                // Leaves out 0.2 × width on each side and the 0.17 × width strip below, so edges
                // do not count as ink. An upright tile keeps 12 by about 18.3 px.
                const QRectF face(0.2 * 20, 0.2 * 20, size.width() - 0.4 * 20, size.height() - 0.17 * 20 - 0.4 * 20);
                // The threshold grows with the pixel count: 12 at ratio 1, 48 at ratio 2.
                EXPECT_GT(inkIn(image, face), int(12 * ratio * ratio)) << code << " sideways " << sideways << " @" << ratio;
            }
        }
    }
}

TEST_F(RiichiTiles, MarksAreIgnored)
{
    EXPECT_EQ(RiichiTilePainter::pictureKey(QStringLiteral("m0*_"), true, {52, 80}, false, false, font),
              RiichiTilePainter::pictureKey(QStringLiteral("m0"), true, {52, 80}, false, false, font));
    EXPECT_EQ(painted(lookOf("s7-")), painted(lookOf("s7")));
}

TEST_F(RiichiTiles, SidewaysFaceKeepsTheDiamondTopLeft)
{
    const QImage image = painted(lookOf("s0", 52, true));
    EXPECT_TRUE(reddish(probe(image, QPointF(10 + 0.17 * 52, 10 + 0.17 * 52))));
    EXPECT_NE(painted(lookOf("s3", 52, true)), painted(lookOf("s3", 52, false)));
    EXPECT_TRUE(RiichiTilePainter::pictureKey(QStringLiteral("s3"), true, riichiTileSize(52, true), true, false, font)
                    .contains(QStringLiteral("|true|false|")));
}

TEST_F(RiichiTiles, DimWithShadowShowsTheVeilAndNoShadow)
{
    RiichiTileLook shaded = lookOf("z1");
    shaded.shadow = true;
    RiichiTileLook veiled = shaded;
    veiled.dim = true;
    const QSizeF size = riichiTileSize(52);
    // Just outside the tile's lower right corner, where only a shadow could leave a pixel.
    const QPointF belowRight(10 + size.width() + 1.5, 10 + size.height() + 2);
    EXPECT_GT(probe(painted(shaded), belowRight).alpha(), 10);
    EXPECT_EQ(probe(painted(veiled), belowRight).alpha(), 0);
    // Near the left edge the probe meets plain face, so the difference in lightness comes from the
    // veil.
    const QPointF corner(10 + 4, 10 + 30);
    EXPECT_LT(probe(painted(veiled), corner).lightness(), probe(painted(shaded), corner).lightness() - 40);
}

TEST_F(RiichiTiles, TheFourHundredAndFirstPictureEvictsTheFirst)
{
    QImage image(200, 200, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    const auto paintAt = [&](int i) {
        // A quarter pixel more width is the smallest step that changes the key, so each i from 0
        // to 400 asks for a new picture.
        tiles.paint(p, QRectF(0, 0, 10 + i * 0.25, 14), QStringLiteral("p2"), false, true, font, false, false);
    };
    const QString first = RiichiTilePainter::pictureKey(QStringLiteral("p2"), true, {10, 14}, false, false, font);
    for (int i = 0; i < 400; ++i) {
        paintAt(i);
        paintAt(0); // a hit does not protect the first picture
    }
    EXPECT_EQ(tiles.cache().size(), 400);
    EXPECT_TRUE(tiles.cache().contains(first));
    paintAt(400);
    EXPECT_EQ(tiles.cache().size(), 400);
    // Eviction goes by age of recording, not by last use: picture 0 was painted again in every
    // round and still goes first.
    EXPECT_FALSE(tiles.cache().contains(first));
    const int recorded = tiles.recordings();
    paintAt(0);
    EXPECT_EQ(tiles.recordings(), recorded + 1);
}

TEST_F(RiichiTiles, ANewFontKeyRepaintsAndRecordsFaces)
{
    RiichiTilePainter shared;
    // The window is the parent and deletes both tiles.
    auto* face = new RiichiTile(lookOf("z6"), &window, &shared);
    auto* back = new RiichiTile(lookOf(nullptr), &window, &shared);
    back->move(60, 0);
    face->show();
    back->show();
    (void)snapshot(window);
    // Counted after the first snapshot, so the first painting does not hide what the font change
    // adds.
    const int recorded = shared.recordings();
    const int faceRepaints = face->repaints();
    const int backRepaints = back->repaints();
    QFont changed = window.font();
    changed.setFamilies({QStringLiteral("DejaVu Sans"), QStringLiteral("Noto Sans CJK SC")});
    window.setFont(changed);
    (void)snapshot(window);
    EXPECT_GT(face->repaints(), faceRepaints);
    EXPECT_GT(back->repaints(), backRepaints);
    EXPECT_EQ(shared.recordings(), recorded + 1); // the face anew, the back from its picture
}

TEST_F(RiichiTiles, ARowOfTilesWithAGlow)
{
    RiichiTileRow row({QStringLiteral("m1"), QStringLiteral("#"), QStringLiteral("p9")}, 32, 1, {}, {2}, &window);
    ASSERT_EQ(row.tiles().size(), 3u);
    // QRect::right() is x + width - 1, so a gap of one pixel shows as a difference of 2.
    EXPECT_EQ(row.tiles()[1]->x() - row.tiles()[0]->geometry().right(), 2); // one pixel between them
    EXPECT_FALSE(row.tiles()[1]->look().faceUp);
    // "#" asks for a face-down tile and is not kept as a tile code.
    EXPECT_FALSE(row.tiles()[1]->look().tile.has_value());
    EXPECT_EQ(row.tiles()[2]->look().glow, QColor::fromRgba(kRiichiGold));
    EXPECT_FALSE(row.tiles()[0]->look().glow.has_value());
    for (RiichiTile* tile : row.tiles()) EXPECT_TRUE(tile->look().shadow);
    EXPECT_EQ(row.tiles()[1]->accessibleName(), QStringLiteral("Face-down tile"));
}

} // namespace
