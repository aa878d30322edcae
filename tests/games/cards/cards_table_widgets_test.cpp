// The table widgets: the trick area's fit, the countdown and its pills, the count pill's pulse, bubbles,
// the entrance and the robot faces.
#include "games/cards/cards_table_widgets.h"

#include "games/cards/cards_action_row.h"
#include "games/cards/cards_painters.h"
#include "verad/verad_color.h"

#include "tests/games/cards/cards_image_difference.h"
#include "tests/games/shell/game_shell_fixture.h"
#include "verad/verad_animation_scope.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>

#include <algorithm>


using namespace kavo;
using namespace kavo::cards;

namespace {

class CardTablePieces : public test::GameShellTest {
protected:
    GameInstant at(std::int64_t ms) const { return GameInstant{Timestamp{}, ms * 1000}; }
};

TEST_F(CardTablePieces, FitStepsDownByTwoAndNeverBelowMin)
{
    const DdzTrickArea roomy{QSizeF(400, 200), DdzRowAlign::start};
    // Fits at once.
    EXPECT_EQ(roomy.fit(5, 50).cardWidth, 50);
    // A start width below min returns min at once.
    EXPECT_EQ(roomy.fit(5, 20).cardWidth, 26);
    // Too small even at min still returns min.
    const DdzTrickArea tiny{QSizeF(60, 20), DdzRowAlign::start};
    const DdzTrickArea::Fit atMin = tiny.fit(20, 40);
    EXPECT_EQ(atMin.cardWidth, 26);
    EXPECT_EQ(atMin.perRow, std::max(1, int(std::floor((60 - 26) / (0.36 * 26))) + 1));
    // From 27 the widths tried are 27, then below min: min.
    EXPECT_EQ(tiny.fit(20, 27).cardWidth, 26);
    const DdzTrickArea tall{QSizeF(300, 27 / kDdzCardAspect + 20), DdzRowAlign::start};
    EXPECT_EQ(tall.fit(3, 27).cardWidth, 27);
}

// A disabled table button ("Ready" once asked, "Play" before a playable choice) is quieter but still reads:
// its label stands out from its drawn fill as text must, on a dark sheet and a light one, on every fill.
TEST_F(CardTablePieces, ADisabledStadiumKeepsItsLabelReadable)
{
    struct Look {
        QRgb fill;
        QRgb ink;
    };
    for (const QRgb behind : {QRgb(0xFF17181C), QRgb(0xFFFFFFFF), QRgb(0xFF1F4F8F)}) {
        for (const Look look : {Look{kCardsAmber, kCardsActionInk}, Look{kCardsActionFill, kCardsActionInk}, Look{0xFF4F46E5, 0xFFFFFFFF}}) {
            SCOPED_TRACE(QString::number(behind, 16).toStdString() + " " + QString::number(look.fill, 16).toStdString());
            QImage image(200, 48, QImage::Format_ARGB32_Premultiplied);
            image.fill(QColor::fromRgba(behind));
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            ddzPaintStadium(painter, QRectF(1, 1, 198, 46), look.fill, look.ink, false);
            QFont font;
            font.setPixelSize(22);
            font.setBold(true);
            painter.setFont(font);
            painter.drawText(QRectF(1, 1, 198, 46), Qt::AlignCenter, QStringLiteral("WWWWW"));
            painter.end();
            const QRgb fill = image.pixel(20, 24);
            double strongest = 1;
            for (int x = 40; x < 160; ++x)
                for (int y = 10; y < 38; ++y) strongest = std::max(strongest, veradContrast(image.pixel(x, y), fill));
            EXPECT_GE(strongest, 4.5);
        }
    }
}

TEST_F(CardTablePieces, CountdownsPastTheirDeadlineShowZeroRedAndNoArc)
{
    const DdzCountdown late{2000, 15000, at(0)};
    EXPECT_EQ(late.remaining(at(2500)), -500);
    EXPECT_EQ(late.fraction(at(2500)), 0);
    EXPECT_EQ(cardsSecondsShown(late.remaining(at(2500))), 0);
    EXPECT_EQ(ddzTimeLeftColor(late.remaining(at(2500))), 0xFFFF4D6Du);
    const DdzCountdown longOne{150000, 150000, at(0)};
    EXPECT_EQ(cardsSecondsShown(longOne.remaining(at(0))), 99);
    EXPECT_EQ(ddzTimeLeftColor(10001), 0xFF7CF0C8u);
    EXPECT_EQ(ddzTimeLeftColor(10000), 0xFFFFB020u);
    EXPECT_EQ(ddzTimeLeftColor(5000), 0xFFFF4D6Du);
    EXPECT_EQ(cardsSecondsShown(1001), 2);
}

TEST_F(CardTablePieces, TheSecondsPillFollowsItsClock)
{
    DdzClock clock(at(0));
    DdzSecondsPill pill({12000, 15000, at(0)}, &clock, &window);
    EXPECT_EQ(pill.seconds(), 12);
    EXPECT_EQ(pill.color(), 0xFF7CF0C8u);
    clock.set(at(7000));
    EXPECT_EQ(pill.seconds(), 5);
    EXPECT_EQ(pill.color(), 0xFFFF4D6Du);
}

TEST_F(CardTablePieces, TheCountPillPulsesWhileWarnUnlessMotionIsReduced)
{
    auto* pill = new DdzCountPill(3, true, &window);
    pill->show();
    advance(350);
    EXPECT_TRUE(pill->pulsing());
    EXPECT_GT(pill->pulse(), 0.3);
    advance(700);
    EXPECT_LT(pill->pulse(), 0.7); // on its way back
    pill->setInputs(3, false);
    EXPECT_FALSE(pill->pulsing());
    EXPECT_EQ(pill->pulse(), 0);
    auto* scope = new VeradAnimationPreferenceScope(&window);
    scope->setSystemDisableAnimations(true);
    auto* calm = new DdzCountPill(2, true, &window);
    calm->show();
    advance(350);
    EXPECT_FALSE(calm->pulsing());
}

TEST_F(CardTablePieces, BubbleTonesAndTheirTails)
{
    EXPECT_EQ(DdzBubble::colorsOf(DdzBubbleTone::plain), std::make_pair(QRgb(0xE6FFFFFF), QRgb(0xFF3A4052)));
    EXPECT_EQ(DdzBubble::colorsOf(DdzBubbleTone::warm), std::make_pair(QRgb(0xFFFFC145), QRgb(0xFF3A2500)));
    EXPECT_EQ(DdzBubble::colorsOf(DdzBubbleTone::hot), std::make_pair(QRgb(0xFFF43F5E), QRgb(0xFFFFFFFF)));
    DdzBubble flat(QStringLiteral("Pass"), DdzBubbleTone::plain, std::nullopt, QPointF(0, 0), &window);
    EXPECT_FALSE(flat.bubblePainter().tailOnTop());
    DdzBubble top(QStringLiteral("Pass"), DdzBubbleTone::hot, std::nullopt, QPointF(-1, -1), &window);
    EXPECT_TRUE(top.bubblePainter().tailOnTop());
}

TEST_F(CardTablePieces, RobotFacesByTheSeatModuloThree)
{
    EXPECT_EQ(ddzRobotColor(0), 0xFF4F46E5u);
    EXPECT_EQ(ddzRobotColor(1), 0xFF0EA5A4u);
    EXPECT_EQ(ddzRobotColor(5), 0xFFF2994Au);
    EXPECT_EQ(ddzRobotColor(-1), 0xFFF2994Au);
}

TEST_F(CardTablePieces, TheEntranceRunsOncePerIdAndNotWithMotionReduced)
{
    EXPECT_EQ(DdzEnter::frameAt(QPointF(0, 70), 0).shift, QPointF(0, 70));
    EXPECT_DOUBLE_EQ(DdzEnter::frameAt(QPointF(0, 70), 0).scale, 1.14);
    EXPECT_DOUBLE_EQ(DdzEnter::frameAt(QPointF(0, 70), 1).scale, 1);
    auto* child = new DdzTag(QStringLiteral("x"), 0xFF000000, 0xFFFFFFFF);
    auto* enter = new DdzEnter(QStringLiteral("a"), QPointF(0, 70), child, &window);
    enter->show();
    advance(100);
    EXPECT_GT(enter->progress(), 0);
    EXPECT_LT(enter->progress(), 1);
    advance(200);
    EXPECT_EQ(enter->progress(), 1);
    enter->setId(QStringLiteral("a"));
    advance(10);
    EXPECT_EQ(enter->progress(), 1);
    enter->setId(QStringLiteral("b"));
    advance(10);
    EXPECT_LT(enter->progress(), 1);
    auto* scope = new VeradAnimationPreferenceScope(&window);
    scope->setSystemDisableAnimations(true);
    enter->setId(QStringLiteral("c"));
    EXPECT_EQ(enter->progress(), 1);
}

TEST_F(CardTablePieces, TheAvatarDrawsItsRingFromTheClock)
{
    DdzClock clock(at(0));
    DdzAvatarInputs inputs;
    inputs.size = 48;
    inputs.clock = &clock;
    inputs.countdown = DdzCountdown{15000, 15000, at(0)};
    inputs.hat = DdzHat::landlord;
    inputs.doubled = true;
    inputs.trusted = true;
    auto* avatar = new DdzAvatar(inputs, &window);
    avatar->show();
    const QRectF sq = avatar->square();
    EXPECT_DOUBLE_EQ(sq.width(), 58);
    // The hat stands 0.36 × size above the square: the widget leaves room for it.
    EXPECT_GE(sq.top(), 0.36 * 48);
    const QImage full = snapshot(*avatar);
    // The top of the ring is mint while 15 s are left.
    const QColor left = probe(full, QPointF(sq.left() + 2, sq.center().y()));
    EXPECT_TRUE(near(left, 0xFF7CF0C8, 40)) << left.name().toStdString();
}

} // namespace

// A played row paints from an image kept while its size, font and density stay, at a whole density with its
// corner on a whole device pixel: drawn from the image it matches the row painted afresh, to the rounding of
// the blend; each change of one of them paints the image anew, the same frame again (or one off the grid, or
// at a density of 1.5) does not.
TEST_F(CardTablePieces, APlayedRowsKeptImageFollowsSizeFontAndDensity)
{
    DdzPlayedCards played({40, 41, 42, 43}, 50, QStringLiteral("Bomb"), DdzRowAlign::start, 20);
    const auto shot = [&](double ratio, QPointF offset, bool kept) {
        QImage image((QSizeF(360, 220) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgba(x % 256, y % 256, 80, 255));
        image.setDevicePixelRatio(ratio);
        QPainter painter(&image);
        painter.translate(offset);
        if (kept) {
            played.render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
        } else {
            // A widget's paint stays inside its rectangle.
            painter.setClipRect(played.rect());
            played.paintRow(painter);
        }
        return image;
    };
    QFont other = played.font();
    other.setPixelSize(19);
    const struct {
        double ratio;
        QPointF offset;
        bool otherFont;
        int wider;
        int paintings;
    } cases[] = {{2, {10, 10}, false, 0, 1}, {2, {30, 20}, false, 0, 1}, {2, {10.25, 10}, false, 0, 1}, {1, {10, 10}, false, 0, 2},
                 {1.5, {12, 10}, false, 0, 2}, {1, {12, 10}, true, 0, 3}, {1, {12, 10}, true, 30, 4}};
    for (const auto& c : cases) {
        played.setFont(c.otherFont ? other : QFont());
        played.setFixedSize(played.sizeHint() + QSize(c.wider, 0));
        EXPECT_LE(cardsWorstChannelDifference(shot(c.ratio, c.offset, true), shot(c.ratio, c.offset, false)), 3)
            << c.ratio << " " << c.offset.x() << " " << c.otherFont << " " << c.wider;
        EXPECT_EQ(played.paintings(), c.paintings) << c.ratio << " " << c.offset.x() << " " << c.otherFont << " " << c.wider;
    }
}
