// The paodekuai table's small parts: suit pips in texts, the felt's emblem, the centre note and the
// remaining-cards counter.
#include "games/paodekuai/pdk_table.h"

#include "tests/games/shell/game_shell_fixture.h"

#include <gtest/gtest.h>

#include <QPainter>

using namespace kavo;
using namespace kavo::paodekuai;

namespace {

// Checks the table's small parts in two ways: by the values they compute, such as text spans,
// colours and sizes, and by single pixels of what they paint. The pixel checks render a widget or
// painter into an image and compare chosen points by colour or brightness, so they hold only while
// the sizes and ratios used to find those points hold too. Widgets made with new get the fixture's
// window as their Qt parent and are left to it.
class PdkTablePieces : public test::GameShellTest {
protected:
    // Whether some pixel of the rectangle is within the tolerance of the colour.
    static bool anyNear(const QImage& image, const QRectF& box, QRgb wanted, int tolerance = 40)
    {
        // Half-unit steps from the top left, with the right and bottom edges left out: a box 10
        // wide gives 20 probes a row. The first hit ends the search.
        for (double y = box.top(); y < box.bottom(); y += 0.5)
            for (double x = box.left(); x < box.right(); x += 0.5)
                if (near(probe(image, QPointF(x, y)), wanted, tolerance)) return true;
        // An empty box also ends here, since neither loop runs.
        return false;
    }
};

TEST_F(PdkTablePieces, TheSpadeBeforeAThreeIsAPipOfItsOwnSize)
{
    const auto spans = pdkSuitSpans(QStringLiteral("♠3"), {14, 400, 0xFFFFFFFF});
    // The size is asserted, not just expected, because the next lines index the spans and read
    // through the optional pip.
    ASSERT_EQ(spans.size(), 2u);
    ASSERT_TRUE(spans[0].pip.has_value());
    EXPECT_EQ(spans[0].pip->suit, 0);
    EXPECT_EQ(spans[0].pip->color, 0xFFFFFFFF);
    // The box follows from the font size: the height is 0.9 × 14 = 12.6, the width 0.86 × 12.6 =
    // 10.836 and the padding 0.06 × 12.6 = 0.756.
    EXPECT_NEAR(spans[0].pip->box.width(), 10.836, 1e-9);
    EXPECT_NEAR(spans[0].pip->box.height(), 12.6, 1e-9);
    EXPECT_NEAR(spans[0].pip->padding, 0.756, 1e-9);
    EXPECT_EQ(spans[1].text, QStringLiteral("3"));
    EXPECT_FALSE(spans[1].pip.has_value());
    // Without a size the pip takes 14 px, without a colour the dark ink.
    EXPECT_EQ(pdkSuitSpans(QStringLiteral("♣"), {}).front().pip->color, 0xFF1E2233);
}

TEST_F(PdkTablePieces, HeartsAndDiamondsTakeTheirRedByTheTextsBrightness)
{
    // White text gets the light red; dark text, and text with no colour given, get the deep red.
    EXPECT_EQ(pdkSuitSpans(QStringLiteral("♥"), {14, 400, 0xFFFFFFFF}).front().pip->color, 0xFFFF8A9A);
    EXPECT_EQ(pdkSuitSpans(QStringLiteral("♦"), {12, 400, 0xFF1F2433}).front().pip->color, 0xFFD62839);
    EXPECT_EQ(pdkSuitSpans(QStringLiteral("♥"), {12, 400, std::nullopt}).front().pip->color, 0xFFD62839);
}

TEST_F(PdkTablePieces, ASuitInsideAWordSplitsItAndWideCharactersPassThrough)
{
    const auto spans = pdkSuitSpans(QStringLiteral("ab♥cd"), {});
    ASSERT_EQ(spans.size(), 3u);
    EXPECT_EQ(spans[0].text, QStringLiteral("ab"));
    EXPECT_TRUE(spans[1].pip.has_value());
    EXPECT_EQ(spans[2].text, QStringLiteral("cd"));
    // Four UTF-8 bytes make one character that QString holds as two code units, so splitting the
    // text must keep that pair together.
    const QString wide = QString::fromUtf8("\xF0\x9F\x83\x8F x"); // outside the basic plane
    const auto passed = pdkSuitSpans(wide + QStringLiteral("♣"), {});
    ASSERT_EQ(passed.size(), 2u);
    EXPECT_EQ(passed[0].text, wide);
    EXPECT_TRUE(pdkSuitSpans(QString(), {}).empty());
    EXPECT_EQ(pdkSuitSpans(QStringLiteral("plain"), {}).size(), 1u);
    PdkSuitText text(QStringLiteral("♠3 leads, ♥ and ♦"), {14, 400, 0xFFFFFFFF});
    // The suit's name gets a space only where the text has none: "♠3" is read as "spades 3", while
    // "♥ and" keeps its single space.
    EXPECT_EQ(text.accessibleName(), QStringLiteral("spades 3 leads, hearts and diamonds"));
}

TEST_F(PdkTablePieces, ThePipIsPaintedInItsColourAtItsPlace)
{
    auto* text = new PdkSuitText(QStringLiteral("♥"), {40, 400, 0xFFFFFFFF}, Qt::AlignLeft, std::nullopt, false, &window);
    text->setFixedSize(text->sizeHint());
    text->show();
    const QImage image = snapshot(*text);
    // With a 40 px font g is 36. The probe's x is the padding plus half the pip's width, 2.16 +
    // 15.48 = 17.64; its y counts from the top of a box of height g centred in the widget.
    const double g = 0.9 * 40;
    // The heart's middle, a little below the box's centre.
    EXPECT_TRUE(near(probe(image, QPointF(0.06 * g + 0.43 * g, (text->height() - g) / 2 + 0.55 * g)), 0xFFFF8A9A, 8));
}

TEST_F(PdkTablePieces, TheEmblemSitsAtFiftyFortyFourOnASquareOfAHundred)
{
    EXPECT_EQ(PdkFeltPainter::emblemCentre(QSizeF(100, 100)), QPointF(50, 44));
    // This unit is the s of the probe below: x = 50 + 0.2 × 30 = 56.
    EXPECT_DOUBLE_EQ(PdkFeltPainter::emblemUnit(QSizeF(100, 100)), 30);
    for (const bool dark : {false, true}) {
        QImage image(100, 100, QImage::Format_ARGB32_Premultiplied);
        // A new QImage has undefined pixels, so it is cleared before anything is painted.
        image.fill(Qt::transparent);
        {
            // The inner block destroys the painter, which ends the painting before pixels are
            // read.
            QPainter painter(&image);
            PdkFeltPainter{dark, {}}.paint(painter, QSizeF(100, 100));
        }
        // The spade's body at (c.x + 0.2 s, c.y) is brighter than the ground just above its box.
        const QColor spade = image.pixelColor(56, 46);
        const QColor ground = image.pixelColor(56, 34);
        EXPECT_GT(spade.lightness(), ground.lightness()) << dark;
        // The ground is blue.
        const QColor corner = image.pixelColor(50, 90);
        EXPECT_GT(corner.blue(), corner.red() + 30) << dark;
    }
}

TEST_F(PdkTablePieces, TheCentreNoteShowsTheOpenerOverTheBombs)
{
    // These notes live on the stack although they have a parent: they are destroyed before the
    // fixture's window and take themselves off its child list, so nothing is deleted twice.
    PdkCenterInfo opener(QStringLiteral("Mira holds ♠3 and leads"), 3, QStringLiteral("Bombs 3"), &window);
    EXPECT_TRUE(opener.showsOpener());
    EXPECT_FALSE(opener.showsBombs());
    EXPECT_GT(opener.height(), 34 / 0.7);
    PdkCenterInfo bombs(std::nullopt, 2, QStringLiteral("Bombs 2"), &window);
    EXPECT_TRUE(bombs.showsBombs());
    EXPECT_EQ(bombs.accessibleName(), QStringLiteral("Bombs 2"));
    PdkCenterInfo none(std::nullopt, 0, QStringLiteral("Bombs 0"), &window);
    // With neither an opener nor bombs the note takes no room, and it has that size without ever
    // being shown.
    EXPECT_EQ(none.size(), QSize(0, 0));
}

TEST_F(PdkTablePieces, TrackerCellsGoGoldOnlyForAFullRankOfFour)
{
    // Gold depends on the count being four, not on the rank being complete in some other sense:
    // three aces or a single 15 stay white, and a count of zero fades to a mostly transparent
    // white.
    EXPECT_EQ(PdkTracker::cell(7, 4).countColor, 0xFFFFD166u);
    EXPECT_EQ(PdkTracker::cell(7, 3).countColor, 0xFFFFFFFFu);
    EXPECT_EQ(PdkTracker::cell(7, 0).countColor, 0x47FFFFFFu);
    EXPECT_EQ(PdkTracker::cell(14, 3).countColor, 0xFFFFFFFFu);
    EXPECT_EQ(PdkTracker::cell(15, 1).countColor, 0xFFFFFFFFu);
    EXPECT_EQ(PdkTracker::cell(15, 1).rankColor, 0xFFFFD166u);
    EXPECT_EQ(PdkTracker::cell(10, 2).rank, QStringLiteral("10"));
    EXPECT_EQ(PdkTracker::cell(14, 2).rank, QStringLiteral("A"));

    auto* tracker = new PdkTracker({{7, 4}, {14, 3}}, QStringLiteral("Cards still out"), &window);
    tracker->show();
    EXPECT_EQ(tracker->accessibleName(), QStringLiteral("Cards still out"));
    // A rank that was not passed in counts as zero.
    EXPECT_EQ(tracker->countOf(9), 0);
    const QImage image = snapshot(*tracker);
    // The top 14 px of the cell are cut off, so the search for gold covers only the part below
    // them.
    const QRectF seven = tracker->cellRect(7).adjusted(0, 14, 0, 0);
    const QRectF ace = tracker->cellRect(14).adjusted(0, 14, 0, 0);
    EXPECT_TRUE(anyNear(image, seven, 0xFFFFD166));
    EXPECT_FALSE(anyNear(image, ace, 0xFFFFD166));
    // Cells run from the 2 at the left to the 3 at the right.
    EXPECT_LT(tracker->cellRect(15).left(), tracker->cellRect(3).left());
}

} // namespace
