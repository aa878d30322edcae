// The painted-art caches belong to a root: its theme scope holds them, the painters below it paint into
// them, and another root in the same process neither sees nor clears them.
#include "tests/support/virtual_clock.h"
#include "verad/verad_app_theme.h"
#include "verad/verad_glyphs.h"
#include "verad/verad_glyph_icon.h"
#include "verad/verad_paint_caches.h"
#include "verad/verad_shadow_paint.h"
#include "verad/verad_theme_scope.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QWidget>

#include <memory>

namespace kavo {
namespace {

const VeradShadowList kCardShadows = {VeradShadow{0x1A14151A, 0, 6, 16, 0}};

// A card on whole pixels with its shadow and a glyph on it: the two caches' kinds of art.
class ShadowedCard final : public QWidget {
public:
    explicit ShadowedCard(QWidget* parent = nullptr) : QWidget(parent) { resize(160, 120); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box(20, 20, 120, 80);
        veradPaintBoxShadows(painter, box, 12, kCardShadows);
        painter.fillRect(box, Qt::white);
        painter.translate(60, 40);
        paintVeradGlyph(painter, VeradGlyph::lock, QSizeF(40, 40), 0xFF4F46E5, veradPixelRatio(painter));
    }
};

QImage renderedAlone(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    // Without the window's background: the widget alone is a window, the root's card is not.
    widget.render(&image, QPoint(), QRegion(), {});
    return image;
}

std::shared_ptr<const VeradAppTheme> cachesTestTheme()
{
    return std::make_shared<const VeradAppTheme>(veradThemeData(VeradTokens::light(), KavoThemeAccents{}));
}

// A root: its window and the theme scope holding its caches.
struct PaintRoot {
    explicit PaintRoot(Clock& clock) : scope(new VeradThemeScope(&window, cachesTestTheme(), clock)), card(new ShadowedCard(&window)) {}
    [[nodiscard]] VeradPaintCaches& caches() const { return *scope->caches(); }
    [[nodiscard]] int kept() const { return caches().raster().entryCount() + caches().wholeShadows().count(); }

    QWidget window;
    VeradThemeScope* scope;
    ShadowedCard* card;
};

TEST(VeradPaintCaches, TwoRootsKeepAndClearTheirOwnPaintedArt)
{
    test::VirtualClock clock;
    PaintRoot first(clock);
    PaintRoot second(clock);
    (void)renderedAlone(*first.card);
    EXPECT_GT(first.caches().raster().entryCount(), 0) << "the glyph and the shadow's slices";
    EXPECT_EQ(first.caches().wholeShadows().count(), 1);
    EXPECT_EQ(second.kept(), 0) << "the other root painted nothing";

    (void)renderedAlone(*second.card);
    const int kept = second.kept();
    EXPECT_GT(kept, 0);
    first.caches().clear();
    EXPECT_EQ(first.kept(), 0);
    EXPECT_EQ(second.kept(), kept) << "one root's release leaves the other's art";
}

TEST(VeradPaintCaches, AScreensOwnThemeBelowARootPaintsIntoTheRootsCaches)
{
    test::VirtualClock clock;
    PaintRoot root(clock);
    auto* screen = new QWidget(&root.window);
    auto* own = new VeradThemeScope(screen, cachesTestTheme());
    auto* card = new ShadowedCard(screen);
    EXPECT_EQ(own->caches(), nullptr);
    EXPECT_EQ(VeradThemeScope::cachesOf(card), &root.caches());
    (void)renderedAlone(*card);
    EXPECT_GT(root.kept(), 0);
}

// Outside every root nothing is kept, and the art looks as it does through a root's caches.
TEST(VeradPaintCaches, PaintingOutsideEveryRootDrawsTheSamePixels)
{
    test::VirtualClock clock;
    PaintRoot root(clock);
    ShadowedCard alone;
    EXPECT_EQ(VeradThemeScope::cachesOf(&alone), nullptr);
    const QImage outside = renderedAlone(alone);
    EXPECT_EQ(root.kept(), 0);
    EXPECT_TRUE(renderedAlone(*root.card) == outside);
    EXPECT_TRUE(renderedAlone(*root.card) == outside) << "and from the kept bitmaps";
}

} // namespace
} // namespace kavo
