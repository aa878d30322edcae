// The PDF adapters this build holds, Qt PDF first.
#include "media/reader/pdf_pages.h"

namespace kavo {

// The order of the blocks is the preference: buildPdfPagesOpener takes the front entry, so Poppler
// serves the reader where Qt PDF is not built in.
std::vector<PdfPagesAdapter> pdfPagesAdapters()
{
    std::vector<PdfPagesAdapter> adapters;
#if defined(KAVO_PDF_PAGES_QT)
    adapters.push_back({QStringLiteral("qt"), &openQtPdfPages});
#endif
#if defined(KAVO_PDF_PAGES_POPPLER)
    adapters.push_back({QStringLiteral("poppler"), &openPopplerPdfPages});
#endif
    return adapters;
}

PdfPagesOpener buildPdfPagesOpener()
{
    std::vector<PdfPagesAdapter> adapters = pdfPagesAdapters();
    // Calling the empty function would throw std::bad_function_call, so it has to be tested first.
    return adapters.empty() ? PdfPagesOpener() : std::move(adapters.front().open);
}

} // namespace kavo
