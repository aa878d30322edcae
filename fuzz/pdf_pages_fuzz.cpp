// Fuzzes the document reader's PDF adapters over a received file: every adapter the build holds opens the
// bytes, each page has a size above zero, and a part of the first and the last page renders at the part's
// size or not at all, as does a page outside the file. The libraries under the adapters are not instrumented:
// what the fuzzer sees is the adapters' own reading and the inputs that reach the libraries' failures.
#include "fuzz/fuzz_files.h"
#include "fuzz/fuzz_harness.h"
#include "media/reader/pdf_pages.h"

#include <QCoreApplication>
#include <QEvent>

#include <cmath>
#include <memory>

namespace {

using namespace kavo;

void readPages(PdfPages& pages)
{
    const std::vector<QSizeF>& sizes = pages.pageSizes();
    for (const QSizeF& size : sizes)
        fuzz::check(std::isfinite(size.width()) && std::isfinite(size.height()) && size.width() > 0 && size.height() > 0,
                    "a page without a size");
    const QRect clip(3, 4, 12, 10);
    const int count = int(sizes.size());
    for (const int page : {0, count - 1, count, -1}) {
        const QImage part = pages.render(page, QSize(40, 52), clip);
        fuzz::check(part.isNull() || part.size() == clip.size(), "a rendered part of another size");
        if (page < 0 || page >= count) fuzz::check(part.isNull(), "a page outside the file rendered");
    }
}

// A PDF of the given page boxes ("0 0 612 792"), each page drawing one filled rectangle, with the offsets
// of its cross-reference table counted as it is written.
QByteArray pdfOf(const std::vector<QByteArray>& boxes)
{
    const int pages = int(boxes.size());
    std::vector<QByteArray> objects;
    QByteArray kids;
    for (int i = 0; i < pages; ++i) kids += QByteArray::number(3 + 2 * i) + " 0 R ";
    objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
    objects.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pages) + " >>");
    const QByteArray drawing = "0.2 0.5 0.7 rg 10 10 50 40 re f";
    for (int i = 0; i < pages; ++i) {
        objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [" + boxes[std::size_t(i)] + "] /Contents "
                          + QByteArray::number(4 + 2 * i) + " 0 R >>");
        objects.push_back("<< /Length " + QByteArray::number(drawing.size()) + " >>\nstream\n" + drawing + "\nendstream");
    }
    QByteArray file = "%PDF-1.4\n";
    std::vector<qsizetype> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(file.size());
        file += QByteArray::number(qsizetype(i) + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype table = file.size();
    file += "xref\n0 " + QByteArray::number(qsizetype(objects.size()) + 1) + "\n0000000000 65535 f \n";
    for (const qsizetype offset : offsets) file += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    file += "trailer\n<< /Size " + QByteArray::number(qsizetype(objects.size()) + 1) + " /Root 1 0 R >>\nstartxref\n"
            + QByteArray::number(table) + "\n%%EOF\n";
    return file;
}

} // namespace

// Qt PDF 6.4 leaks a few objects of its own on some failed loads (allocated inside its loader); leaks
// allocated from the adapters themselves are still reported.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:QPdfDocumentPrivate::initiateAsyncLoadWithTotalSizeKnown\n";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // The Qt PDF adapter hands its document to the event loop to delete, which needs an application object;
    // the replay program has one, libFuzzer's main none.
    static int argc = 1;
    static char name[] = "fuzz_pdf_pages";
    static char* argv[] = {name, nullptr};
    static const std::unique_ptr<QCoreApplication> application(QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv));
    const QString path = fuzz::emptyScratchFolder(QStringLiteral("pdf")) + QStringLiteral("/document.pdf");
    fuzz::writeFile(path, fuzz::bytesOf(data, size));
    for (const PdfPagesAdapter& adapter : pdfPagesAdapters()) {
        const std::shared_ptr<PdfPages> pages = adapter.open(path);
        fuzz::check(pages != nullptr, "an adapter opened nothing");
        readPages(*pages);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}

std::vector<QByteArray> kavoFuzzSeeds()
{
    const QByteArray twoPages = pdfOf({"0 0 612 792", "0 0 200 100"});
    return {
        pdfOf({"0 0 612 792"}),
        twoPages,
        // Boxes of no size, upside down and far off the origin.
        pdfOf({"0 0 0 0", "100 100 -50 20", "-1e6 -1e6 1e6 1e6"}),
        // Cut off before its cross-reference table, and with the table's offsets wrong.
        twoPages.left(twoPages.indexOf("xref")),
        QByteArray(twoPages).replace("startxref\n", "startxref\n9"),
        "%PDF-1.7\n%%EOF\n",
        "",
    };
}
