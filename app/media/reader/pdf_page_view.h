// The reader's PDF pages: one column of pages 10 px apart that scrolls vertically and zooms from 1 to 20
// (pinch, Ctrl+wheel, Ctrl+plus and minus). Pages are rendered off the interface thread, only the part on
// screen with a margin, never over 16 megapixels a tile, and coarser when a tile cannot be made; until a
// tile arrives the page shows the coarser one it had, or white.
#pragma once

#include "media/reader/pdf_pages.h"
#include "media/reader/pdf_tiles.h"

#include <QAbstractScrollArea>
#include <QImage>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace kavo {

class PdfPageView;
class WorkerPools;

// The pages of the file, opened by the adapter; none without one. Tiles are drawn on the program's
// "pdf-pages" pool.
[[nodiscard]] PdfPageView* makePdfPageView(const QString& path, const PdfPagesOpener& open,
                                           std::shared_ptr<WorkerPools> workers);

class PdfPageView final : public QAbstractScrollArea {
    Q_OBJECT
public:
    static constexpr double kGap = 10;
    static constexpr double kMinZoom = 1;
    static constexpr double kMaxZoom = 20;
    // Renders the clip of the page scaled to scaledPage into an image of the clip's size; runs on a worker.
    // A null image means the tile could not be made.
    using Renderer = std::function<QImage(int page, QSize scaledPage, QRect clip)>;

    // pages: none or without pages when the file is no PDF that can be shown.
    PdfPageView(std::shared_ptr<PdfPages> pages, std::shared_ptr<WorkerPools> workers, QWidget* parent = nullptr);
    ~PdfPageView() override;

    // Whether the file opened as a PDF with at least one page.
    [[nodiscard]] bool isShowable() const { return !points_.empty(); }
    [[nodiscard]] int pageCount() const { return static_cast<int>(points_.size()); }
    [[nodiscard]] double zoom() const { return zoom_; }
    // Zooms keeping the point under anchor (viewport coordinates) in place.
    void setZoom(double zoom, QPointF anchor);
    // The page's rectangle in the scrolled content, at the current zoom.
    [[nodiscard]] QRectF pageRect(int page) const;
    // The tile shown for the page: its image size and pixels per point (none: white).
    [[nodiscard]] QSize tileSize(int page) const;
    [[nodiscard]] double tileScale(int page) const;
    // Every image that was made, in order (what a test checks against the ceiling).
    [[nodiscard]] const std::vector<QSize>& renderedSizes() const { return rendered_; }
    [[nodiscard]] bool isRendering() const { return !rendering_.empty(); }
    // Replaces the renderer (tests: one that fails above a size).
    void setRenderer(Renderer renderer);
    // The pixel ratio the tiles are made for; by default the screen's.
    void setPixelRatio(double ratio);

signals:
    void tileArrived(int page);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    struct Tile {
        QImage image;
        PdfTilePlan plan;
    };
    void layoutPages();
    [[nodiscard]] double pixelsPerPoint() const;
    [[nodiscard]] QRectF visiblePoints(int page, double margin) const;
    [[nodiscard]] bool covered(int page) const;
    [[nodiscard]] std::int64_t ceilingFor(int page) const;
    void requestVisible();
    void startRender(int page);

    Renderer renderer_;
    std::shared_ptr<WorkerPools> workers_;
    std::vector<QSizeF> points_;
    std::vector<QRectF> rects_;
    QSizeF content_;
    double base_ = 1;
    double zoom_ = 1;
    double ratio_ = 0;
    std::map<int, Tile> tiles_;
    std::set<int> rendering_;
    std::map<int, std::int64_t> ceilings_;
    std::uint64_t renderGeneration_ = 0;
    std::vector<QSize> rendered_;
};

} // namespace kavo
