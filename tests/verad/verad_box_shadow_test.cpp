// Box shadows of long boxes, drawn from a short box stretched along its sides, match the blur of the
// whole box, at whole and fractional pixel ratios and off the pixel grid.
#include "verad/verad_blur.h"
#include "verad/verad_corner_radii.h"
#include "tests/support/qt_warnings.h"
#include "tests/support/virtual_clock.h"
#include "verad/verad_app_theme.h"
#include "verad/verad_paint_caches.h"
#include "verad/verad_shadow_paint.h"
#include "verad/verad_theme_scope.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

namespace kavo {
namespace {

const VeradShadowList kShadows = {VeradShadow{0x1A14151A, 0, 6, 16, 0}, VeradShadow{0x0A14151A, 0, 4, 12, 0}};

QImage canvas(QSize logical, double ratio)
{
    QImage image((QSizeF(logical) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    return image;
}

// Every shadow blurred over the whole box, as the cache would draw it for a box of that size.
QImage wholeBlur(QSize logical, double ratio, const QRectF& box, double radius)
{
    QImage image = canvas(logical, ratio);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const VeradShadow& s : kShadows) {
        QPainterPath shape;
        shape.addRoundedRect(box.translated(s.dx, s.dy), radius, radius);
        veradPaintBlurred(painter, shape.boundingRect(), veradBlurSigma(s.blur),
                          [&](QPainter& q) { q.fillPath(shape, QColor::fromRgba(s.color)); });
    }
    return image;
}

int largestDifference(const QImage& a, const QImage& b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qAlpha(p) - qAlpha(q)), std::abs(qRed(p) - qRed(q)),
                                std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q))});
        }
    return largest;
}

TEST(VeradBoxShadow, ALongBoxMatchesTheBlurOfTheWholeBox)
{
    struct Case {
        QRectF box;
        double ratio;
    } cases[] = {
        {{60, 50, 420, 300}, 1.0},   // long on both sides
        {{60, 50, 420, 38}, 2.0},    // one text line: stretched only along its width
        {{60.5, 50.25, 333.5, 180}, 1.25},
        {{60, 50, 90, 90}, 1.5},     // shorter than the short box: drawn whole
    };
    for (const Case& c : cases) {
        const QSize logical(560, 440);
        QImage sliced = canvas(logical, c.ratio);
        {
            QPainter painter(&sliced);
            veradPaintBoxShadows(painter, c.box, 20, kShadows);
        }
        EXPECT_LE(largestDifference(sliced, wholeBlur(logical, c.ratio, c.box, 20)), 2)
            << c.box.width() << "x" << c.box.height() << " at " << c.ratio;
    }
}

TEST(VeradBoxShadow, BoxesOfManyLengthsShareOneBitmap)
{
    VeradPaintCaches caches;
    for (int width = 200; width < 600; width += 37) {
        QImage image = canvas({700, 200}, 1);
        QPainter painter(&image);
        veradPaintBoxShadows(painter, caches, QRectF(40, 40, width, 120), 20, kShadows);
    }
    EXPECT_EQ(caches.raster().entryCount(), 1);
}

// A box on whole pixels comes from the bitmap of its whole shadow, kept for its size: the same pixels as
// its slices (drawn adding onto a clear canvas, which keeps them off the kept bitmaps), wherever it lies.
TEST(VeradBoxShadow, ABoxOnWholePixelsIsTheSlicesLaidTogether)
{
    VeradPaintCaches caches;
    for (const double ratio : {1.0, 2.0}) {
        for (const bool covered : {false, true}) {
            const QRectF box(40, 30, 300, 120);
            QImage kept = canvas({400, 200}, ratio);
            QImage sliced = canvas({400, 200}, ratio);
            QImage moved = canvas({400, 200}, ratio);
            {
                QPainter painter(&kept);
                veradPaintBoxShadows(painter, caches, box, 20, kShadows, covered);
            }
            {
                QPainter painter(&sliced);
                painter.setCompositionMode(QPainter::CompositionMode_Plus);
                veradPaintBoxShadows(painter, caches, box, 20, kShadows, false);
            }
            {
                QPainter painter(&moved);
                veradPaintBoxShadows(painter, caches, box.translated(-7, 11), 20, kShadows, covered);
            }
            if (!covered) {
                EXPECT_TRUE(kept == sliced) << "at " << ratio;
            }
            // All of each shadow, in device pixels.
            const QSize whole = (QSizeF(360, 180) * ratio).toSize();
            EXPECT_TRUE(kept.copy(QRect((QPointF(10, 0) * ratio).toPoint(), whole)) ==
                        moved.copy(QRect((QPointF(3, 11) * ratio).toPoint(), whole)))
                << "at " << ratio << (covered ? " covered" : "");
        }
    }
    EXPECT_EQ(caches.wholeShadows().count(), 4);
    caches.clear();
    EXPECT_EQ(caches.wholeShadows().count(), 0);
}

// Under an opaque fill of the shape, a shadow told the fill comes next looks as the whole shadow does.
TEST(VeradBoxShadow, ACoveredShadowUnderItsFillLooksAsTheWholeShadow)
{
    const VeradCornerRadii radii(20, 20, 20, 6);
    for (const double ratio : {1.0, 2.0}) {
        for (const QRectF box : {QRectF(40, 30, 300, 120), QRectF(40, 30, 90, 38), QRectF(40, 30, 260, 200)}) {
            const auto paint = [&](bool covered) {
                QImage image = canvas({400, 300}, ratio);
                image.fill(0xFFF4F5F8);
                QPainter painter(&image);
                painter.setRenderHint(QPainter::Antialiasing);
                veradPaintBoxShadows(painter, box, radii.largest(), kShadows, covered);
                painter.fillPath(veradRoundedPath(box, radii), QColor(0xFF, 0xFF, 0xFF));
                return image;
            };
            EXPECT_TRUE(paint(true) == paint(false)) << box.width() << "x" << box.height() << " at " << ratio;
        }
    }
}

// A box on whole pixels too large to keep its whole shadow keeps its short box's instead, a bitmap a small share of
// the box's: its corners as the slices draw them, its sides within a level of their smooth stretch, the same wherever
// it lies, and under its fill told the fill comes next as the whole shadow there.
TEST(VeradBoxShadow, ABoxTooLargeToKeepWholeIsDrawnFromItsShortBoxsKeptShadow)
{
    for (const double ratio : {1.0, 2.0}) {
        const QRectF box = ratio == 1 ? QRectF(40, 30, 1100, 960) : QRectF(40, 30, 600, 560);
        const QSize logical = (box.size() + QSizeF(80, 60)).toSize();
        VeradPaintCaches caches;
        const auto paint = [&](const QRectF& at, bool covered, QPainter::CompositionMode mode = QPainter::CompositionMode_SourceOver) {
            QImage image = canvas(logical + QSize(20, 20), ratio);
            QPainter painter(&image);
            painter.setCompositionMode(mode);
            veradPaintBoxShadows(painter, caches, at, 20, kShadows, covered);
            return image;
        };
        const QImage kept = paint(box, false);
        EXPECT_EQ(caches.wholeShadows().count(), 1) << ratio;
        EXPECT_LT(caches.wholeShadows().bytes(), std::int64_t(box.width() * box.height() * ratio * ratio) * 4 / 10) << ratio;
        // Drawn adding onto a clear canvas, the same box goes through its slices.
        const QImage sliced = paint(box, false, QPainter::CompositionMode_Plus);
        EXPECT_LE(largestDifference(kept, sliced), 1) << ratio;
        EXPECT_LE(largestDifference(kept, wholeBlur(logical + QSize(20, 20), ratio, box, 20)), 2) << ratio;
        const QImage moved = paint(box.translated(13, 7), false);
        const QSize whole = (QSizeF(logical) * ratio).toSize();
        EXPECT_TRUE(kept.copy(QRect(QPoint(0, 0), whole)) == moved.copy(QRect((QPointF(13, 7) * ratio).toPoint(), whole))) << ratio;
        const auto filled = [&](bool covered) {
            QImage image = paint(box, covered);
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.fillPath(veradRoundedPath(box, VeradCornerRadii(20, 20, 20, 6)), QColor(0xFF, 0xFF, 0xFF));
            return image;
        };
        EXPECT_TRUE(filled(true) == filled(false)) << ratio;
        EXPECT_EQ(caches.wholeShadows().count(), 1) << "one kept for every use at " << ratio;
    }
}

// A box filling its widget, its shadow under it told the fill comes next, over the ground.
class ShadowedBox final : public QWidget {
public:
    using QWidget::QWidget;
    VeradCornerRadii radii{20, 8, 20, 6};

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), QColor(0xF4, 0xF5, 0xF8));
        painter.setRenderHint(QPainter::Antialiasing);
        veradPaintBoxShadows(painter, QRectF(rect()), radii.largest(), kShadows, true);
        painter.fillPath(veradRoundedPath(QRectF(rect()), radii), QColor(0xFF, 0xFF, 0xFF));
    }
};

// A root whose scope holds the caches the boxes below it paint into.
struct ShadowRoot {
    test::VirtualClock clock;
    QWidget window;
    VeradThemeScope* scope = new VeradThemeScope(
        &window, std::make_shared<const VeradAppTheme>(veradThemeData(VeradTokens::light(), KavoThemeAccents{})), clock);
    [[nodiscard]] VeradWholeShadows& kept() const { return scope->caches()->wholeShadows(); }
};

// A widget's painting is held to its own rect: its shadow shows only in its rounded corners, which come
// from one kept shadow for the boxes of many sizes, and look as the whole shadow does there.
TEST(VeradBoxShadow, AShadowHeldToItsBoxShowsTheWholeShadowsCorners)
{
    const VeradCornerRadii radii(20, 8, 20, 6);
    ShadowRoot root;
    for (const double ratio : {1.0, 2.0}) {
        root.kept().clear();
        for (const QSize size : {QSize(300, 120), QSize(280, 150), QSize(90, 37), QSize(260, 200), QSize(30, 300)}) {
            ShadowedBox widget(&root.window);
            widget.resize(size);
            QImage held((QSizeF(size) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
            held.setDevicePixelRatio(ratio);
            widget.render(&held);

            const QRectF box(QPointF(40, 30), QSizeF(size));
            QImage whole = canvas(size + QSize(80, 60), ratio);
            whole.fill(0xFFF4F5F8);
            {
                QPainter painter(&whole);
                painter.setRenderHint(QPainter::Antialiasing);
                veradPaintBoxShadows(painter, *root.scope->caches(), box, radii.largest(), kShadows, false);
                painter.fillPath(veradRoundedPath(box, radii), QColor(0xFF, 0xFF, 0xFF));
            }
            const QImage under = whole.copy(QRect((box.topLeft() * ratio).toPoint(), held.size()));
            EXPECT_TRUE(under.convertToFormat(held.format()) == held.copy())
                << size.width() << "x" << size.height() << " at " << ratio;
            if (size == QSize(280, 150)) {
                EXPECT_EQ(root.kept().count(), 3) << "one for both held boxes, one for each whole shadow";
            }
        }
    }
}

// A square box held to its rect has no corners for its shadow to show in: it paints nothing there, and
// leaves Qt nothing to complain of.
TEST(VeradBoxShadow, AHeldSquareBoxPaintsNoCornersAndNoWarning)
{
    ShadowRoot root;
    const test::QtWarnings warnings;
    for (const double ratio : {1.0, 2.0}) {
        ShadowedBox widget(&root.window);
        widget.radii = VeradCornerRadii(0, 0, 0, 0);
        widget.resize(120, 80);
        QImage held((QSizeF(widget.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
        held.setDevicePixelRatio(ratio);
        widget.render(&held);
        EXPECT_EQ(held.pixel(0, 0), 0xFFFFFFFFu) << ratio;
    }
    EXPECT_TRUE(test::QtWarnings::caught().isEmpty()) << test::QtWarnings::caught().join(QStringLiteral("; ")).toStdString();
}

// A transcript holds bubbles of a few hundred short-box sizes (all narrower than a short box here), each
// held to its rect: their shadows all stay kept, so scrolling back over them blurs nothing again.
TEST(VeradBoxShadow, TheHeldShadowsOfManyBoxSizesAllStayKept)
{
    ShadowRoot root;
    std::vector<QSize> sizes;
    for (int width = 30; width < 110; ++width)
        for (const int height : {37, 56, 75}) sizes.emplace_back(width, height);
    const auto paintAll = [&] {
        for (const QSize size : sizes) {
            ShadowedBox widget(&root.window);
            widget.resize(size);
            QImage held(size, QImage::Format_ARGB32_Premultiplied);
            widget.render(&held);
        }
    };
    paintAll();
    const int kept = root.kept().count();
    EXPECT_EQ(kept, int(sizes.size()));
    paintAll();
    EXPECT_EQ(root.kept().count(), kept) << "none made again";
}

} // namespace
} // namespace kavo
