// The document reader's PDF pages in a Windows program: a PDF written by Qt (a dark blue top-left quarter
// and a line of text in a font it embeds) opens through the build's first PDF adapter, and the reader's page
// view, shown in a window, paints the page from its rendered tiles. The window's picture goes to OUTPUT.PNG.
//
//   pdf_pages_check OUTPUT.PNG
//
// Ends with 0 when the view shows the page (blue in the quarter, white paper, dark text), 1 otherwise.
#include "base/workers.h"
#include "media/reader/pdf_page_view.h"
#include "media/reader/pdf_pages.h"

#include <QApplication>
#include <QEventLoop>
#include <QFont>
#include <QPainter>
#include <QPdfWriter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

void say(const QString& line)
{
    std::fprintf(stderr, "pdf_pages: %s\n", line.toUtf8().constData());
    std::fflush(stderr);
}

// 612 x 792 points: the top-left quarter dark blue, a line of large text across the lower half.
QString writePdf(const QString& folder)
{
    const QString path = folder + QStringLiteral("/page.pdf");
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QSizeF(612, 792), QPageSize::Point));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    painter.fillRect(QRect(0, 0, writer.width() / 2, writer.height() / 2), Qt::darkBlue);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(writer.height() / 10);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QRect(0, writer.height() * 6 / 10, writer.width(), writer.height() / 5), Qt::AlignCenter,
                     QStringLiteral("Kavos"));
    painter.end();
    return path;
}

// Counts the pixels of the rectangle (in the page's own fraction) that the test holds.
int count(const QImage& image, QRectF part, QRectF page, bool (*holds)(QRgb))
{
    int found = 0;
    const QRect area = QRectF(page.left() + part.left() * page.width(), page.top() + part.top() * page.height(),
                              part.width() * page.width(), part.height() * page.height())
                           .toAlignedRect()
                           .intersected(image.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (holds(image.pixel(x, y))) ++found;
    return found;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    if (application.arguments().size() != 2) {
        std::fprintf(stderr, "usage: pdf_pages_check OUTPUT.PNG\n");
        return 2;
    }
    const std::vector<kavo::PdfPagesAdapter> adapters = kavo::pdfPagesAdapters();
    if (adapters.empty()) {
        say(QStringLiteral("this build has no PDF adapter"));
        return 1;
    }
    say(QStringLiteral("opening with %1").arg(adapters.front().name));
    const QTemporaryDir temporary;
    kavo::PdfPageView* view = kavo::makePdfPageView(writePdf(temporary.path()), kavo::buildPdfPagesOpener(),
                                                         std::make_shared<kavo::WorkerPools>());
    if (!view || !view->isShowable() || view->pageCount() != 1) {
        say(QStringLiteral("the file did not open as one page"));
        return 1;
    }
    view->setPixelRatio(1);
    view->resize(420, 560);
    view->show();

    // The tiles come from workers; the view repaints as each arrives and may ask for a finer one then, so
    // the view is looked at once the tile's landing is over.
    const auto rendered = [view] { return !view->isRendering() && view->tileScale(0) > 0; };
    QEventLoop loop;
    QObject::connect(view, &kavo::PdfPageView::tileArrived, &loop, [&] {
        QTimer::singleShot(0, &loop, [&] {
            if (rendered()) loop.quit();
        });
    });
    QTimer::singleShot(60'000, &loop, &QEventLoop::quit);
    if (!rendered()) loop.exec();
    // The last tile's paint, before the grab.
    application.processEvents();
    if (!rendered()) {
        say(QStringLiteral("no tile of the page arrived"));
        return 1;
    }
    const QImage shown = view->viewport()->grab().toImage();
    shown.save(application.arguments()[1]);
    const QRectF page = view->pageRect(0).translated(0, -view->verticalScrollBar()->value());
    say(QStringLiteral("page at %1,%2 %3 x %4 in a view of %5 x %6, tile %7 x %8")
            .arg(page.x()).arg(page.y()).arg(page.width()).arg(page.height())
            .arg(shown.width()).arg(shown.height()).arg(view->tileSize(0).width()).arg(view->tileSize(0).height()));

    const auto blue = [](QRgb p) { return qBlue(p) > 100 && qRed(p) < 60 && qGreen(p) < 60; };
    const auto white = [](QRgb p) { return qGray(p) > 240; };
    const auto dark = [](QRgb p) { return qGray(p) < 80 && qBlue(p) < 80; };
    // Inside the quarter, the paper beside it, and the band of the text (letters cover part of it).
    const int blueInQuarter = count(shown, {0.05, 0.05, 0.4, 0.4}, page, blue);
    const int whiteBeside = count(shown, {0.55, 0.05, 0.4, 0.4}, page, white);
    const int textInBand = count(shown, {0.1, 0.62, 0.8, 0.16}, page, dark);
    const int quarterArea = count(shown, {0.05, 0.05, 0.4, 0.4}, page, [](QRgb) { return true; });
    say(QStringLiteral("blue %1 of %2 in the quarter, white %3 beside it, %4 dark in the text band")
            .arg(blueInQuarter).arg(quarterArea).arg(whiteBeside).arg(textInBand));
    const bool shows = quarterArea > 1000 && blueInQuarter > quarterArea * 95 / 100 &&
                       whiteBeside > quarterArea * 95 / 100 && textInBand > 200;
    say(shows ? QStringLiteral("the reader shows the page") : QStringLiteral("the reader does not show the page"));
    return shows ? 0 : 1;
}
