// The cover painter and its choice: the fitted design box, the tile with no room, the cache keys and
// identities, the overrides and fallbacks of kind and tone, and the games' own covers.
#include "games/shell/game_cover_art.h"
#include "verad/verad_game_art.h"
#include "verad/verad_raster_cache.h"

#include "game_shell_fixture.h"

#include <QPainter>

#include <algorithm>
#include <cstdlib>

namespace kavo::test {
namespace {

// Gives each test an empty cover registry and an empty picture cache, so entry counts start at
// zero. The cache takes the clock from the base fixture, which is constructed before these
// members.
class GameArt : public GameShellTest {
protected:
    GameCoverArts covers;
    VeradRasterCache cache{clock};
    // Taken from the light tokens whatever theme a test switches to, so a painter given the dark
    // flag still gets the same two colours.
    const VeradGameColors board = VeradTokens::light().gameColors(VeradGameTone::board);
};

// Builds a game description from a JSON literal, in the form the cover functions take.
Json game(const char* text) { return parseJson(QString::fromUtf8(text)); }

// The design box is 120 x 76 and takes the smaller of two scales: 0.9 of the width over 120 or
// 0.79 of the height over 76. At 240 x 120 these are 1.8 and about 1.247, so height decides; at 60
// x 120 width does, with 0.45.
TEST_F(GameArt, TheDesignBoxIsFittedAndCentred)
{
    const double s = VeradGameArtPainter::scaleFor({240, 120});
    EXPECT_NEAR(s, 120 * 0.79 / 76, 1e-12);
    EXPECT_NEAR(s, 1.247, 0.001);
    EXPECT_NEAR((240 - 120 * s) / 2, 45.16, 0.01);
    EXPECT_NEAR((120 - 76 * s) / 2, 12.6, 0.01);
    EXPECT_NEAR(VeradGameArtPainter::scaleFor({60, 120}), 0.45, 1e-12);

    // The stones board fills the box: its wood shows at the centre, the tile's own fill near the edge.
    QImage image(240, 120, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    VeradGameArtPainter(VeradGameArtKind::stones, board, false).paint(painter, {240, 120});
    painter.end();
    // The box spans about x 45 to 195, so the centre lies on the board and x 10 lies outside it,
    // on the tile.
    EXPECT_GT(image.pixelColor(120, 60).alpha(), 250);
    const QColor edge = image.pixelColor(10, 60);
    const QColor fill = QColor::fromRgba(board.fill);
    // The three channel differences are summed, and the allowance of 60 leaves room for the light
    // and shade laid over the fill.
    EXPECT_LT(std::abs(edge.red() - fill.red()) + std::abs(edge.green() - fill.green()) + std::abs(edge.blue() - fill.blue()), 60);
}

// A fill with no width covers no pixel, so the whole image stays transparent. The image is cleared
// first because a new QImage holds undefined pixels.
TEST_F(GameArt, ATileWithoutWidthGetsOnlyItsFill)
{
    QImage image(60, 60, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    VeradGameArtPainter(VeradGameArtKind::stones, board, false).paint(painter, {0, 60});
    painter.end();
    for (int y = 0; y < 60; y += 5)
        for (int x = 0; x < 60; x += 5) ASSERT_EQ(image.pixelColor(x, y).alpha(), 0) << x << "," << y;
}

// The key joins the kind, both colours as unsigned decimal numbers and the dark flag, so a change
// in any of them leads to another picture. Size and ratio are not in it; the cache adds them when
// it forms the full key.
TEST_F(GameArt, KeysFollowTheLook)
{
    EXPECT_EQ(VeradGameArtPainter(VeradGameArtKind::stones, board, false).cacheKey(),
              QStringLiteral("art|stones|4294701017|4287257116|false"));
    const VeradGameArtPainter plain(VeradGameArtKind::cards, {0xFFFCE7EF, 0xFFBE185D}, false, 2.0);
    const VeradGameArtPainter otherInk(VeradGameArtKind::cards, {0xFFFCE7EF, 0xFF1D4ED8}, false, 2.0);
    EXPECT_NE(plain.cacheKey(), otherInk.cacheKey());
    EXPECT_TRUE(otherInk.shouldRepaint(plain));
    EXPECT_FALSE(VeradGameArtPainter(VeradGameArtKind::cards, {0xFFFCE7EF, 0xFFBE185D}, false, 2.0).shouldRepaint(plain));
    // Only the ratio differs here. It calls for a repaint although the look is the same, because
    // the kept picture has another pixel size.
    EXPECT_TRUE(VeradGameArtPainter(VeradGameArtKind::cards, {0xFFFCE7EF, 0xFFBE185D}, false, 1.0).shouldRepaint(plain));
    EXPECT_FALSE(VeradGameArtPainter(VeradGameArtKind::go, board, false).shouldRepaint(VeradGameArtPainter(VeradGameArtKind::go, board, false)));
    EXPECT_TRUE(VeradGameArtPainter(VeradGameArtKind::cards, {0xFFFCE7EF, 0xFFBE185D}, true, 2.0).cacheKey().endsWith(QStringLiteral("|true")));

    QImage image(160, 90, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    plain.paint(painter, {160, 90}, cache);
    otherInk.paint(painter, {160, 90}, cache);
    EXPECT_EQ(cache.entryCount(), 2); // two inks, two pictures
}

// Both themes are painted with the same colours, so any difference between the two results comes
// from the dark flag alone.
TEST_F(GameArt, DarkCoversGlowLessAndShadeMore)
{
    const auto corner = [this](bool dark) {
        QImage image(240, 120, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        // The sampled corners lie outside the design box, so the stones and the board do not
        // affect them.
        VeradGameArtPainter(VeradGameArtKind::stones, board, dark).paint(painter, {240, 120});
        painter.end();
        return std::pair(image.pixelColor(2, 2), image.pixelColor(238, 118));
    };
    const auto [lightTop, lightBottom] = corner(false);
    const auto [darkTop, darkBottom] = corner(true);
    const QColor fill = QColor::fromRgba(board.fill);
    // The glow lifts the top corner towards white, half as much white in the light theme as 0.07 in the dark.
    EXPECT_GT(lightTop.red() + lightTop.green() + lightTop.blue(), fill.red() + fill.green() + fill.blue());
    EXPECT_GT(lightTop.blue() - fill.blue(), darkTop.blue() - fill.blue());
    // The shade darkens the bottom corner, more in the dark theme.
    EXPECT_LT(darkBottom.red(), lightBottom.red());
}

// The ratio is what lets a painter use the cache: without one it draws straight to the canvas even
// when a cache is handed in.
TEST_F(GameArt, WithoutARatioTheCacheIsNeverTouched)
{
    QImage image(160, 90, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    VeradGameArtPainter(VeradGameArtKind::hex, board, false).paint(painter, {160, 90}, cache);
    EXPECT_EQ(cache.entryCount(), 0);
    VeradGameArtPainter(VeradGameArtKind::hex, board, false, 1.0).paint(painter, {160, 90}, cache);
    EXPECT_EQ(cache.entryCount(), 1);
    // The entry can be found from the look, the size and the ratio alone, so another painter with
    // the same three shares the picture.
    EXPECT_TRUE(cache.contains(VeradRasterCache::fullKey(VeradGameArtPainter(VeradGameArtKind::hex, board, false).cacheKey(),
                                                         {160, 90}, 1.0, 0)));
}

// The greyed key is the plain key with the filter's hash appended, so the two pictures of one game
// cannot replace each other.
TEST_F(GameArt, PlainAndGreyedAreCachedApart)
{
    const VeradFilteredGameArtPainter greyed(VeradGameArtKind::chess, board, GameArtFilter::grey(), false, 1.0);
    const VeradGameArtPainter plain(VeradGameArtKind::chess, board, false, 1.0);
    EXPECT_NE(VeradFilteredGameArtPainter::identity(VeradGameArtKind::chess), VeradGameArtPainter::identity(VeradGameArtKind::chess));
    EXPECT_EQ(greyed.cacheKey(), plain.cacheKey() + QStringLiteral("|%1").arg(GameArtFilter::grey().hashCode()));
    QImage image(160, 90, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    greyed.paint(painter, {160, 90}, cache);
    painter.end();
    // Only the finished greyed picture is stored; no plain one is left in the cache as a step on
    // the way.
    EXPECT_EQ(cache.entryCount(), 1);
    // Grey at 55 %: every channel alike, the opacity a little over half.
    const QColor corner = image.pixelColor(3, 3);
    // The image started transparent, so the alpha read here is the opacity of the filter itself.
    // The tolerance of 2 between channels allows for rounding.
    EXPECT_NEAR(corner.alphaF(), 0.55, 0.02);
    EXPECT_NEAR(corner.red(), corner.green(), 2);
    EXPECT_NEAR(corner.green(), corner.blue(), 2);
}

// The kind looks at the id before the family: go_13 stays go even in the chess family. The
// draughts games without a family still get their kind from the id, but their tone falls back to
// casual. A cooperative mode gives the coop tone.
TEST_F(GameArt, KindAndToneOverridesAndFallbacks)
{
    using K = VeradGameArtKind;
    using T = VeradGameTone;
    const struct {
        const char* game;
        K kind;
        T tone;
    } cases[] = {
        {R"({})", K::generic, T::casual},
        {R"({"id": "mystery"})", K::generic, T::casual},
        {R"({"id": "x", "family": "nowhere"})", K::generic, T::casual},
        {R"({"id": "go_13", "family": "chess"})", K::go, T::board},
        {R"({"id": "checkers", "family": "board"})", K::draughts, T::board},
        {R"({"id": "draughts_10", "family": "board"})", K::draughts, T::board},
        {R"({"id": "draughts_russian"})", K::draughts, T::casual},
        {R"({"id": "draughts_brazilian"})", K::draughts, T::casual},
        {R"({"id": "reversi", "family": "board"})", K::reversi, T::board},
        {R"({"id": "connect_four", "family": "board"})", K::connect, T::board},
        {R"({"id": "chinese_checkers", "family": "board"})", K::marbles, T::board},
        {R"({"id": "guandan", "family": "guandan"})", K::fan, T::cards},
        {R"({"id": "jigsaw", "family": "jigsaw", "mode": "cooperative"})", K::puzzle, T::coop},
        {R"({"id": "riichi", "family": "mahjong"})", K::mahjong, T::mahjong},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(veradGameArtOf(game(c.game)), c.kind) << c.game;
        EXPECT_EQ(veradGameToneOf(game(c.game)), c.tone) << c.game;
    }
}

TEST_F(GameArt, AGameWithItsOwnCoverGetsItWithTheFilterAndTheCoopPair)
{
    // Filled by the registered function below, and empty until it runs, so it also shows whether
    // the function was called at all.
    std::optional<GameCoverArtInputs> seen;
    covers.add(QStringLiteral("jigsaw"), [&seen](const GameCoverArtInputs& inputs, QWidget* parent) {
        seen = inputs;
        // The parent owns the cover, so the test does not delete it.
        auto* own = new QWidget(parent);
        own->setObjectName(QStringLiteral("jigsaw-cover"));
        return own;
    });
    QWidget* cover = veradGameArtFor(&covers, &window, game(R"({"id": "jigsaw", "family": "jigsaw", "mode": "cooperative"})"),
                                     &GameArtFilter::grey(), 90.0, 14, &window);
    EXPECT_EQ(cover->objectName(), QStringLiteral("jigsaw-cover"));
    ASSERT_TRUE(seen.has_value());
    // The cooperative mode picks this pair, and the colours come from the window's current theme,
    // so a custom cover need not work them out.
    EXPECT_EQ(seen->colors, tokens().gameColors(VeradGameTone::coop));
    ASSERT_TRUE(seen->filter.has_value());
    EXPECT_EQ(*seen->filter, GameArtFilter::grey());
    EXPECT_EQ(seen->height, std::optional<double>(90.0));
    EXPECT_EQ(seen->corners, VeradCornerRadii(14));

    // A game that registered nothing gets the vector art of its kind.
    auto* match = dynamic_cast<VeradGameArt*>(veradGameArtFor(&covers, &window, game(R"({"id": "match3", "family": "match3"})"),
                                                              nullptr, std::nullopt, 0, &window));
    ASSERT_NE(match, nullptr);
    EXPECT_EQ(match->kind(), VeradGameArtKind::gems);
    // A null filter means a plain cover.
    EXPECT_FALSE(match->isGreyed());
    EXPECT_TRUE(match->accessibleName().isEmpty());
}

TEST_F(GameArt, TheViewFollowsTheThemeAndRepaintsOnlyOnAChange)
{
    auto* art = dynamic_cast<VeradGameArt*>(veradGameArtFor(&covers, &window, game(R"({"id": "chess", "family": "chess"})"),
                                                            nullptr, 90.0, 12, &window));
    ASSERT_NE(art, nullptr);
    art->resize(160, 90);
    art->show();
    // Paints at once, so the count read next already includes the first picture.
    art->repaint();
    const int painted = art->paintCount();
    // With no first paint the unchanged count below would prove nothing.
    ASSERT_GT(painted, 0);
    art->followTone(VeradGameTone::board); // the same look again
    // Runs any repaint that was queued; without this the count would stay the same even if one had
    // been asked for.
    QCoreApplication::processEvents();
    EXPECT_EQ(art->paintCount(), painted);
    useDark();
    // The repaint after a theme change is queued and must be delivered before the count is read.
    QCoreApplication::processEvents();
    EXPECT_TRUE(art->isDark());
    EXPECT_EQ(art->colors(), tokens().gameColors(VeradGameTone::board));
    EXPECT_GT(art->paintCount(), painted);
}

// The cover cut by its rounded corners is kept as one picture: the view paints what the cover clipped to its
// corners gives, within a level, light or dark, plain or greyed, at 1x and 2x, the second paint as the first.
TEST_F(GameArt, TheRoundedCoverKeptAsOnePictureIsTheCoverClippedToItsCorners)
{
    // Two corners are rounded and two are square, so a mix-up in their order would show in the
    // comparison.
    const VeradCornerRadii corners(24, 24, 0, 0);
    for (const double ratio : {1.0, 2.0}) {
        for (const bool greyed : {false, true}) {
            SCOPED_TRACE(testing::Message() << "ratio " << ratio << " greyed " << greyed);
            const GameArtFilter* filter = greyed ? &GameArtFilter::grey() : nullptr;
            // Lives on the stack although it has a parent: it is destroyed at the end of the round
            // and removes itself from the window, so nothing deletes it twice.
            VeradGameArt art(VeradGameArtKind::stones, board, 120.0, corners, filter, &window);
            art.resize(239, 120);
            // An opaque backdrop in place of transparency, so the blend along the rounded edge is
            // compared as it would look on a page.
            const auto canvas = [ratio] {
                QImage image(QSize(239, 120) * ratio, QImage::Format_ARGB32_Premultiplied);
                image.setDevicePixelRatio(ratio);
                image.fill(QColor(0xFFF2F4F7));
                return image;
            };
            QImage plain = canvas();
            {
                QPainter p(&plain);
                p.setRenderHint(QPainter::Antialiasing);
                // The reference picture: the same cover painted through a clip, with no kept
                // rounded picture involved.
                p.setClipPath(veradRoundedPath(QRectF(0, 0, 239, 120), corners));
                if (filter != nullptr)
                    VeradFilteredGameArtPainter(VeradGameArtKind::stones, board, *filter, false, ratio).paint(p, {239, 120}, cache);
                else
                    VeradGameArtPainter(VeradGameArtKind::stones, board, false, ratio).paint(p, {239, 120}, cache);
            }
            QImage first = canvas();
            // Drawing the children only leaves out the widget's own background, which would
            // otherwise cover the backdrop in the cut corners.
            art.render(&first, QPoint(), QRegion(), QWidget::DrawChildren);
            QImage second = canvas();
            art.render(&second, QPoint(), QRegion(), QWidget::DrawChildren);
            // Painting from the kept picture must give exactly what the paint before it gave.
            EXPECT_EQ(second, first);
            int worst = 0;
            for (int y = 0; y < plain.height(); ++y)
                for (int x = 0; x < plain.width(); ++x) {
                    const QRgb a = plain.pixel(x, y);
                    const QRgb b = first.pixel(x, y);
                    // The largest difference in any channel of any pixel decides, so one wrong
                    // pixel at the edge cannot vanish in an average. One level is allowed, since
                    // blending in a different order can round differently.
                    for (const int d : {qRed(a) - qRed(b), qGreen(a) - qGreen(b), qBlue(a) - qBlue(b), qAlpha(a) - qAlpha(b)})
                        worst = std::max(worst, std::abs(d));
                }
            EXPECT_LE(worst, 1);
            EXPECT_EQ(first.pixel(0, 0), 0xFFF2F4F7u); // the corner is cut
        }
    }
}

} // namespace
} // namespace kavo::test
