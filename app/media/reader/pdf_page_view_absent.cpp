// A build without Qt's PDF module shows no pages: the reader offers the file to the system's viewer.
#include "media/reader/pdf_page_view.h"

namespace kavo {

PdfPageView* makePdfPageView(const QString&) { return nullptr; }

} // namespace kavo
