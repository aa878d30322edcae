// The status line's pill (a stone game's "Place stone", go's "Pass" and "Estimate"): a pill that cannot act
// says so at a glance and still reads.
#include "games/shell/board_status_line.h"
#include "verad/verad_color.h"

#include "game_shell_fixture.h"

namespace kavo::test {
namespace {

class BoardStatusLineTest : public GameShellTest {};

// Go's "Pass" while the other side moves: the pill is not the accent one that acts, and its label stands
// out from its quiet fill as text must, in light and in dark, over the page.
TEST_F(BoardStatusLineTest, ADisabledPillLooksQuietAndItsLabelStillReads)
{
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark ? "dark" : "light");
        if (dark) useDark();
        auto* pill = new BoardPlaceButton(QStringLiteral("WWWWW"), &window);
        pill->setCheckMark(false);
        pill->setFixedSize(160, 34);
        pill->show();
        pill->setShown(true);
        advance(200);
        const auto shown = [&] {
            QImage image(pill->size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(QColor::fromRgba(tokens().canvas));
            pill->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
            return image;
        };
        pill->setEnabled(true);
        const QRgb acting = shown().pixel(10, 17);
        pill->setEnabled(false);
        const QImage quiet = shown();
        const QRgb fill = quiet.pixel(10, 17);
        EXPECT_FALSE(near(QColor::fromRgba(fill), acting, 24));
        EXPECT_LT(veradContrast(fill, tokens().canvas), veradContrast(acting, tokens().canvas));
        double strongest = 1;
        for (int x = 16; x < 150; ++x)
            for (int y = 6; y < 28; ++y) strongest = std::max(strongest, veradContrast(quiet.pixel(x, y), fill));
        EXPECT_GE(strongest, 4.5);
        delete pill;
    }
}

} // namespace
} // namespace kavo::test
