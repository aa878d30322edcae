// PDF pages over Qt PDF. Its renderer serialises calls itself.
#include "media/reader/pdf_pages.h"

#include <QPdfDocument>

namespace kavo {
namespace {

class QtPdfPages final : public PdfPages {
public:
    explicit QtPdfPages(const QString& path)
        // The last holder may be a worker: the document goes on its own thread.
        : document_(new QPdfDocument, [](QPdfDocument* document) { document->deleteLater(); })
    {
        if (document_->load(path) != QPdfDocument::Error::None) return;
        for (int i = 0; i < document_->pageCount(); ++i) {
            const QSizeF size = document_->pagePointSize(i);
            sizes_.push_back(size.width() > 0 && size.height() > 0 ? size : QSizeF(612, 792));
        }
    }

    const std::vector<QSizeF>& pageSizes() const override { return sizes_; }

    QImage render(int page, QSize scaledPage, QRect clip) override
    {
        QPdfDocumentRenderOptions options;
        options.setScaledSize(scaledPage);
        options.setScaledClipRect(clip);
        return document_->render(page, clip.size(), options);
    }

private:
    std::shared_ptr<QPdfDocument> document_;
    std::vector<QSizeF> sizes_;
};

} // namespace

std::shared_ptr<PdfPages> openQtPdfPages(const QString& path)
{
    return std::make_shared<QtPdfPages>(path);
}

} // namespace kavo
