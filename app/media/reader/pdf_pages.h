// The reader's PDF port: a file's pages as the page view needs them, their sizes and any part of one rendered
// at any scale. Its adapters sit over Qt PDF and over Poppler; a build holds those its libraries allow (chosen
// at configure time) and the reader opens files with the first of them.
#pragma once

#include <QImage>
#include <QRect>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace kavo {

class PdfPages {
public:
    virtual ~PdfPages() = default;
    // Each page's size in points, fixed when opened; empty when the file is no PDF the renderer can show.
    [[nodiscard]] virtual const std::vector<QSizeF>& pageSizes() const = 0;
    // The clip of the page scaled to scaledPage, as an image of the clip's size; a null image when it cannot
    // be made. Called from workers, several at a time.
    [[nodiscard]] virtual QImage render(int page, QSize scaledPage, QRect clip) = 0;
};

// Opens the file (on the interface thread); never none.
using PdfPagesOpener = std::function<std::shared_ptr<PdfPages>(const QString& path)>;

struct PdfPagesAdapter {
    QString name;
    PdfPagesOpener open;
};

// Every adapter of this build, the one the reader uses first; empty in a build without one.
[[nodiscard]] std::vector<PdfPagesAdapter> pdfPagesAdapters();
// The first adapter's opener; empty without one (a PDF then shows as its file card).
[[nodiscard]] PdfPagesOpener buildPdfPagesOpener();

// Over Qt PDF (defined only in a build with it).
[[nodiscard]] std::shared_ptr<PdfPages> openQtPdfPages(const QString& path);
// Over Poppler's Qt 6 front end (defined only in a build with it).
[[nodiscard]] std::shared_ptr<PdfPages> openPopplerPdfPages(const QString& path);

} // namespace kavo
