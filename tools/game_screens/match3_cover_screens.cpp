// The match-3 cover as the hall shows it: plain and greyed at 240 × 120, 160 × 90 and 60 × 120.
#include "game_screens.h"

#include "games/match3/match3_cover.h"
#include "games/shell/game_texts.h"

namespace kavo::tools {

namespace {

void coverScreen(QWidget& host)
{
    const bool dark = gameTokens(&host).isDark();
    const QSize sizes[] = {{240, 120}, {160, 90}, {60, 120}};
    for (int row = 0; row < 2; ++row) {
        int x = 16;
        for (const QSize size : sizes) {
            // The first row passes no filter and the second the grey one; otherwise both rows are
            // built alike.
            auto* art = new match3::Match3CoverArt(dark, row == 1 ? std::optional<GameArtFilter>(GameArtFilter::grey()) : std::nullopt,
                                                   &host, 16);
            art->setObjectName(QStringLiteral("match3-cover-%1x%2%3").arg(size.width()).arg(size.height()).arg(row == 1 ? "-greyed" : ""));
            // The covers start at x 16, 272 and 448, and the rows at y 16 and 152: 120 px for the
            // tallest cover plus a 16 px gap.
            art->setGeometry(QRect(QPoint(x, 16 + row * 136), size));
            art->show();
            x += size.width() + 16;
        }
    }
}

} // namespace

void addMatch3CoverScreens()
{
    // The height of 288 is the second row's 152 plus 120 and a 16 px margin.
    GameScreens::add(QStringLiteral("match3-cover"), {{508, 288}, [](QWidget& host, GameScreenFixture&) { coverScreen(host); }, {}});
}

} // namespace kavo::tools
