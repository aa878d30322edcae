// PDF pages over Poppler's Qt 6 front end. One document is not safe to render from two threads at once, so
// its renderings take turns.
#include "media/reader/pdf_pages.h"

#include <poppler-qt6.h>

#include <mutex>

namespace kavo {
namespace {

class PopplerPdfPages final : public PdfPages {
public:
    explicit PopplerPdfPages(const QString& path) : document_(Poppler::Document::load(path))
    {
        // A locked (password) document shows no pages, as with Qt PDF.
        if (!document_ || document_->isLocked()) {
            document_.reset();
            return;
        }
        document_->setRenderHint(Poppler::Document::Antialiasing);
        document_->setRenderHint(Poppler::Document::TextAntialiasing);
        for (int i = 0; i < document_->numPages(); ++i) {
            const std::unique_ptr<Poppler::Page> page = document_->page(i);
            const QSizeF size = page ? page->pageSizeF() : QSizeF();
            sizes_.push_back(size.width() > 0 && size.height() > 0 ? size : QSizeF(612, 792));
        }
    }

    const std::vector<QSizeF>& pageSizes() const override { return sizes_; }

    QImage render(int page, QSize scaledPage, QRect clip) override
    {
        if (page < 0 || page >= int(sizes_.size()) || clip.isEmpty()) return {};
        const std::lock_guard lock(mutex_);
        const std::unique_ptr<Poppler::Page> at = document_->page(page);
        if (!at) return {};
        // Poppler renders at a resolution: the one that makes the page scaledPage pixels large.
        const QSizeF points = sizes_[std::size_t(page)];
        const double xDpi = 72.0 * scaledPage.width() / points.width();
        const double yDpi = 72.0 * scaledPage.height() / points.height();
        QImage image = at->renderToImage(xDpi, yDpi, clip.x(), clip.y(), clip.width(), clip.height());
        if (image.size() != clip.size()) return {};
        return image;
    }

private:
    std::unique_ptr<Poppler::Document> document_;
    std::vector<QSizeF> sizes_;
    std::mutex mutex_;
};

} // namespace

std::shared_ptr<PdfPages> openPopplerPdfPages(const QString& path)
{
    return std::make_shared<PopplerPdfPages>(path);
}

} // namespace kavo
