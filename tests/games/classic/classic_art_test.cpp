// The painted art of the classic rooms: gems and their recorded pictures, the board cell's motion, the
// felt's measures and weave, the puzzle tile's ninth, and the trophy's fitting and mirrored halves.
#include "games/classic/classic_art.h"
#include "games/classic/match_gem.h"
#include "games/shell/game_sparkle.h"
#include "tests/games/shell/game_shell_fixture.h"

#include <QAccessible>
#include <QLabel>
#include <QPainter>
#include <QPicture>
#include <QSignalSpy>

namespace kavo::test {
namespace {

// Adds nothing to the shell fixture; the tests use its window as parent and its advance() to move
// animation time.
class ClassicArt : public GameShellTest {};

QImage canvas(QSize size)
{
    // A new QImage holds undefined pixels, so it must be cleared before the alpha checks below can
    // tell painted from untouched.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

bool blank(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0) return false;
    return true;
}

// The box around every painted pixel.
QRect inked(const QImage& image)
{
    QRect box;
    // Alpha of 8 or less is ignored, so the faintest edges of antialiasing and shadow do not widen
    // the box. Uniting with the initially null box simply gives the first pixel.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 8) box |= QRect(x, y, 1, 1);
    return box;
}

// Without a cache of its own the call records into a fresh one. Passing one lets a test count the
// recordings over many calls.
QImage gemIn(int kind, QSize size, GameGemPictures* given = nullptr)
{
    GameGemPictures own;
    QImage image = canvas(size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    (given != nullptr ? *given : own).paint(painter, kind, size);
    return image;
}

TEST_F(ClassicArt, GemPicturesAreRecordedOncePerKindAndNeverForAnEmptyBox)
{
    GameGemPictures pictures;
    QImage image = canvas(QSize(10, 10));
    QPainter painter(&image);
    pictures.paint(painter, 2, QSizeF(0, 40));
    pictures.paint(painter, 2, QSizeF(40, 0));
    painter.end();
    EXPECT_TRUE(blank(image));
    EXPECT_EQ(pictures.recorded(), 0);
    // Many sizes and kinds, out of range too: never more than five pictures.
    for (int size : {12, 24, 48, 96, 131})
        for (int kind = -3; kind < 9; ++kind) (void)gemIn(kind, QSize(size, size), &pictures);
    // Five sizes times twelve kinds are 60 paints. Kinds are clamped to 0 to 4 before the lookup
    // and the size is no part of the key, so five recordings serve them all.
    EXPECT_EQ(pictures.recorded(), 5);
}

TEST_F(ClassicArt, KindsOutOfRangeClampAndOddBoxesCentreTheGem)
{
    EXPECT_EQ(gemIn(-1, QSize(48, 48)), gemIn(0, QSize(48, 48)));
    EXPECT_EQ(gemIn(7, QSize(48, 48)), gemIn(4, QSize(48, 48)));
    // Shows that the kinds really look different; otherwise the two equalities above would prove
    // nothing.
    EXPECT_NE(gemIn(1, QSize(48, 48)), gemIn(0, QSize(48, 48)));
    // 120 × 60: radius 0.41 × 60 about the centre (60, 30), the shadow reaching a little lower.
    const QRect box = inked(gemIn(3, QSize(120, 60)));
    EXPECT_NEAR(box.center().x(), 60, 2);
    // The shorter side sets the radius: 0.41 × 60 = 24.6, so the gem is at most 49.2 wide plus a
    // pixel of soft edge on each side. There is no check at the bottom because of the shadow.
    EXPECT_LE(box.width(), 2 * 0.41 * 60 + 2);
    EXPECT_GE(box.width(), 2 * 0.41 * 60 * 0.7);
    EXPECT_GE(box.top(), 30 - 0.41 * 60 - 1);
}

TEST_F(ClassicArt, RoundedPolygonAndSparkleFollowTheirPoints)
{
    const QPainterPath square = gameRoundedPolygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 0.2);
    EXPECT_EQ(square.elementAt(0), QPointF(0, 2)); // first vertex: 0.2 of the way to the last one
    EXPECT_TRUE(square.contains(QPointF(5, 5)));
    EXPECT_FALSE(square.contains(QPointF(0.2, 0.2))); // the corner is cut
    const QPainterPath star = gameSparkle(QPointF(20, 20), 5);
    EXPECT_EQ(star.elementAt(0), QPointF(20, 15));
    // The tips lie 5 from the centre in the four directions. The point tested next is about 4.2
    // away, so a circle of that radius would contain it, but the star does not.
    EXPECT_EQ(star.boundingRect(), QRectF(15, 15, 10, 10));
    EXPECT_FALSE(star.contains(QPointF(23, 17))); // concave sides
}

TEST_F(ClassicArt, CellsScaleFadeAndCrossFadeInAHundredMilliseconds)
{
    struct Case {
        const char* name;
        MatchGemLook look;
        double scale;
        double opacity;
    };
    const Case cases[] = {
        {"clearing", {.kind = 1, .clearing = true}, 0.2, 0},
        {"selected", {.kind = 1, .selected = true}, 1.08, 1},
        {"partner", {.kind = 1, .partner = true}, 1.03, 1},
        {"still", {.kind = 1}, 1, 1},
    };
    for (const Case& c : cases) {
        for (const bool reduced : {false, true}) {
            // The cell starts with a plain look and gets the tested one afterwards, because it is
            // the change of look that starts the animation.
            auto* cell = new MatchGem({.kind = 1, .onTap = [] {}}, &window);
            cell->setGeometry(10, 10, 60, 60);
            cell->show();
            MatchGemLook look = c.look;
            look.reduceMotion = reduced;
            look.onTap = [] {};
            cell->setLook(look);
            if (!reduced) {
                advance(50);
                // Halfway through, the scale must not have arrived yet. The still cell starts at
                // its target of 1, so it is compared with 2 instead.
                EXPECT_NE(cell->scale(), c.scale == 1 ? 2.0 : c.scale) << c.name;
                // Together with the first 50 this makes 110 milliseconds, just past the end of the
                // animation. With reduced motion no time is advanced at all, so the final values
                // must hold at once.
                advance(60);
            }
            EXPECT_NEAR(cell->scale(), c.scale, 1e-9) << c.name << reduced;
            EXPECT_NEAR(cell->opacity(), c.opacity, 1e-9) << c.name << reduced;
            delete cell;
        }
    }
    auto* cell = new MatchGem({.kind = 0}, &window);
    cell->setGeometry(10, 10, 60, 60);
    cell->show();
    cell->setLook({.kind = 3});
    // During the cross-fade the cell remembers the kind it is leaving. The value goes once the
    // fade is over, and with reduced motion it is not set in the first place.
    EXPECT_EQ(cell->fadingKind(), 0);
    advance(50);
    EXPECT_NEAR(cell->swapProgress(), 0.5, 0.05);
    advance(60);
    EXPECT_FALSE(cell->fadingKind().has_value());
    cell->setLook({.kind = 2, .reduceMotion = true});
    EXPECT_FALSE(cell->fadingKind().has_value());
    EXPECT_EQ(cell->swapProgress(), 1);
}

TEST_F(ClassicArt, ACellWithoutAnActionIsADisabledButtonThatIgnoresTaps)
{
    int taps = 0;
    auto* cell = new MatchGem({.kind = 2, .selected = true, .label = QStringLiteral("Gold sun, 1, 3")}, &window);
    cell->setGeometry(0, 0, 50, 50);
    cell->show();
    // A look without onTap disables the button. This is what later decides whether a click counts,
    // and the accessible state must report the same.
    EXPECT_FALSE(cell->isEnabled());
    EXPECT_EQ(cell->accessibleName(), QStringLiteral("Gold sun, 1, 3"));
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(cell);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->role(), QAccessible::Button);
    EXPECT_TRUE(face->state().disabled);
    EXPECT_TRUE(face->state().selected);
    QTest::mouseClick(cell, Qt::LeftButton);
    EXPECT_EQ(taps, 0);
    // A look replaces the previous one as a whole: giving the action enables the cell, and leaving
    // out "selected" clears that mark.
    cell->setLook({.kind = 2, .onTap = [&taps] { ++taps; }});
    EXPECT_TRUE(cell->isEnabled());
    QTest::mouseClick(cell, Qt::LeftButton);
    EXPECT_EQ(taps, 1);
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(cell)->state().selected); // only "selected" marks it
}

TEST_F(ClassicArt, FeltMeasuresStayBoundedAndGemsCome200Wide)
{
    struct Case {
        QSizeF box;
        double crest, reach;
        bool gems;
        double gem;
    };
    // The rows fit a crest at 0.3 of the height up to 30, arms of 0.2 of the width up to 64 and
    // gems of 0.11 of the height up to 11. For 200 × 50 that is 15, 40 and 5.5; for 180 wide the
    // gems are left out.
    for (const Case& c : {Case{{180, 76}, 22.8, 36, false, 0}, Case{{600, 102}, 30, 64, true, 11},
                          Case{{2000, 900}, 30, 64, true, 11}, Case{{200, 50}, 15, 40, true, 5.5}}) {
        const GameFeltLayout layout = gameFeltLayout(c.box);
        EXPECT_NEAR(layout.crestY, c.crest, 1e-9);
        EXPECT_NEAR(layout.armReach, c.reach, 1e-9);
        EXPECT_EQ(layout.gems, c.gems);
        EXPECT_NEAR(layout.gemRadius, c.gem, 1e-9);
    }
}

TEST_F(ClassicArt, FeltWeaveCountsAlternatesAndRepeats)
{
    // One fibre per 60 units of area gives 500 for 300 × 100. The second box would come to 2000 by
    // that measure, but is held at 1200, which bounds the cost of large felts.
    EXPECT_EQ(gameFeltFibres({300, 100}).size(), 500u);
    EXPECT_EQ(gameFeltFibres({600, 200}).size(), 1200u);
    EXPECT_TRUE(gameFeltFibres({0, 100}).empty());
    const auto fibres = gameFeltFibres({300, 100});
    for (std::size_t i = 0; i < fibres.size(); ++i) {
        ASSERT_EQ(fibres[i].light, i % 2 == 0) << i;
        const double half = fibres[i].line.length() / 2;
        // The half length lies between 0.8 and 2.2; the tiny margin absorbs the rounding of
        // computing a length from two end points.
        ASSERT_GE(half, 0.8 - 1e-9);
        ASSERT_LT(half, 2.2 + 1e-9);
    }
    // The same box must give the same weave, or the cloth would change its look with each repaint.
    const auto again = gameFeltFibres({300, 100});
    EXPECT_EQ(again.front().line, fibres.front().line);
    EXPECT_EQ(again.back().line, fibres.back().line);
}

TEST_F(ClassicArt, FeltPaintsNothingWithoutAreaAndItsLayerOnceForTexts)
{
    QImage image = canvas(QSize(20, 20));
    QPainter painter(&image);
    paintGameFelt(painter, QSizeF(0, 20));
    painter.end();
    EXPECT_TRUE(blank(image));

    // Narrow: frame, seam, studs and crest, no gems (the upper left holds no gem colours).
    QImage narrow = canvas(QSize(180, 76));
    QPainter narrowPainter(&narrow);
    paintGameFelt(narrowPainter, QSizeF(180, 76));
    narrowPainter.end();
    EXPECT_TRUE(near(narrow.pixelColor(90, 22), 0xFFDC3A64, 40)); // the ruby of the crest
    // The rose heart stands at (30, 27) from 200 wide on.
    for (const auto& [width, heart] : {std::pair(199, false), std::pair(200, true), std::pair(600, true)}) {
        QImage felt = canvas(QSize(width, 102));
        QPainter feltPainter(&felt);
        paintGameFelt(feltPainter, QSizeF(width, 102));
        feltPainter.end();
        // At a width of 199 the felt alone shows here, at 200 the heart does, so the pair pins the
        // threshold exactly. The red channel is enough to tell them apart.
        EXPECT_EQ(felt.pixelColor(30, 30).red() > 150, heart) << width;
        EXPECT_TRUE(near(felt.pixelColor(width / 2, 30), 0xFFDC3A64, 40)) << width; // the crest in every width
    }

    auto* banner = new GameFeltBanner(&window);
    banner->setGeometry(0, 0, 300, 90);
    auto* text = new QLabel(QStringLiteral("Target 1800"), banner);
    banner->show();
    (void)snapshot(*banner);
    (void)snapshot(*banner);
    text->setText(QStringLiteral("Target 2400"));
    (void)snapshot(*banner);
    // Three snapshots, with a new text before the last, still paint the cloth once: the layer is
    // kept and only the label is drawn anew. A new size makes the kept layer useless, so the count
    // rises to 2 below.
    EXPECT_EQ(banner->clothPaints(), 1);
    banner->resize(320, 90);
    (void)snapshot(*banner);
    EXPECT_EQ(banner->clothPaints(), 2);
}

TEST_F(ClassicArt, PuzzleTilesShowTheirNinth)
{
    // Tiles are numbered row by row: 4 is row 1, column 1, so its ninth of 300 × 150 starts at
    // (100, 50).
    EXPECT_EQ(puzzleArtSource(QSize(300, 150), 4), QRectF(100, 50, 100, 50));
    EXPECT_EQ(puzzleArtSource(QSize(300, 150), 8), QRectF(200, 100, 100, 50));
    QImage picture(3, 3, QImage::Format_RGB32);
    // Each pixel is one tile with its own colour, so a wrong ninth shows at once: tile 4 has red 4
    // × 20 = 80 and blue 255 − 80 = 175.
    for (int i = 0; i < 9; ++i) picture.setPixel(i % 3, i / 3, qRgb(i * 20, 0, 255 - i * 20));
    QImage tile = canvas(QSize(30, 30));
    QPainter painter(&tile);
    PuzzleArtPainter(picture, 4).paint(painter, QSizeF(30, 30));
    painter.end();
    EXPECT_EQ(tile.pixel(15, 15), qRgb(80, 0, 175));
    QImage empty = canvas(QSize(30, 30));
    QPainter nothing(&empty);
    PuzzleArtPainter(QImage(), 4).paint(nothing, QSizeF(30, 30));
    nothing.end();
    EXPECT_TRUE(blank(empty));
    EXPECT_FALSE(PuzzleArtPainter(picture, 4).shouldRepaint(PuzzleArtPainter(picture, 4)));
    EXPECT_TRUE(PuzzleArtPainter(picture, 5).shouldRepaint(PuzzleArtPainter(picture, 4)));
    // The copy has equal pixels and still asks for a repaint: the pictures are compared by
    // identity, not by content.
    EXPECT_TRUE(PuzzleArtPainter(picture.copy(), 4).shouldRepaint(PuzzleArtPainter(picture, 4)));
}

TEST_F(ClassicArt, TheTrophyFitsTheLargestCentredSquare)
{
    // The trophy is drawn in a square of 100 units. The shorter side, 92, gives the scale 0.92,
    // and the 6 left over in height are split, which moves it down by 3.
    const GameVictoryFit small = gameVictoryFit({92, 98});
    EXPECT_NEAR(small.scale, 0.92, 1e-12);
    EXPECT_EQ(small.offset, QPointF(0, 3));
    const GameVictoryFit large = gameVictoryFit({116, 124});
    EXPECT_NEAR(large.scale, 1.16, 1e-12);
    EXPECT_EQ(large.offset, QPointF(0, 4));
    QImage image = canvas(QSize(40, 40));
    QPainter painter(&image);
    paintGameVictory(painter, QSizeF(40, 0));
    painter.end();
    EXPECT_TRUE(blank(image));
}

TEST_F(ClassicArt, TheRightLaurelAndHandleMirrorTheLeftOnes)
{
    for (const QSizeF box : {QSizeF(92, 98), QSizeF(116, 124)}) {
        for (void (*part)(QPainter&) : {paintGameVictoryLaurel, paintGameVictoryHandle}) {
            QImage image = canvas(box.toSize());
            QPainter painter(&image);
            const GameVictoryFit fit = gameVictoryFit(box);
            // The pair is painted in the trophy's own units, so the test applies the fit itself:
            // first the offset in pixels, then the scale. The other way round the offset would be
            // scaled too.
            painter.translate(fit.offset);
            painter.scale(fit.scale, fit.scale);
            paintGameVictoryPair(painter, part);
            painter.end();
            // An empty image equals its own mirror image, so the comparison below means something
            // only if the part was painted.
            EXPECT_FALSE(blank(image));
            EXPECT_EQ(image.mirrored(true, false), image) << box.width();
        }
    }
}

} // namespace
} // namespace kavo::test
