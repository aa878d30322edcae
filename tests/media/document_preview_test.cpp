// The document reader's page, over each PDF adapter of the build: what it shows for each kind of file, the
// PDF pages as the file draws them and rendered only where they are seen (never a tile over 16 megapixels,
// coarser when a tile cannot be made), the read-once expiry on the virtual clock (also behind the open
// dialog), and opening elsewhere with its confirmation.
#include "media/reader/document_preview.h"
#include "base/resource_work.h"
#include "media/reader/pdf_page_view.h"
#include "media/reader/pdf_pages.h"
#include "media/reader/pdf_tiles.h"
#include "platform/memory_secret_store.h"
#include "platform/preferences.h"
#include "platform/url_launcher.h"
#include "session/app_state.h"
#include "tests/media/docx_builder.h"
#include "tests/support/pump_until.h"
#include "tests/support/virtual_clock.h"
#include "verad/verad_navigator.h"
#include "verad/verad_overlay_host.h"

#include <QFile>
#include <QLabel>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace kavo {
// The adapter by its name in gtest's messages.
inline void PrintTo(const PdfPagesAdapter& adapter, std::ostream* out) { *out << adapter.name.toStdString(); }
} // namespace kavo

namespace kavo::test {
namespace {

// Refuses each URL but records it, so a test can tell a launcher that was asked and declined from
// one that was never asked.
class RefusingLauncher final : public UrlLauncher {
public:
    bool openUrl(const QUrl& url) override
    {
        asked << url;
        return false;
    }
    QList<QUrl> asked;
};

// Runs each test once per PDF adapter. open() places the reader over a first page, so a navigator
// depth of 2 means the reader is up and 1 means it has gone. The fields below steer the services
// the reader is given and must outlive its widgets.
class DocumentPreviewTest : public ::testing::TestWithParam<PdfPagesAdapter> {
protected:
    DocumentPreviewTest()
    {
        AppStateServices services;
        services.secureStorage = std::make_shared<MemorySecretStore>();
        const QString file = folder.filePath(QStringLiteral("p.json"));
        // The file name is captured by value because the services move into the AppState and
        // outlive this constructor.
        services.openPreferences = [file] { return std::make_unique<Preferences>(file); };
        // Shared with the fixture, so a test can read what was opened after the services have
        // moved away.
        services.devices.urlLauncher = launcher;
        state = std::make_unique<AppState>(std::move(services), clock);
        state->lock().known = true;
    }
    ~DocumentPreviewTest() override
    {
        // A reading still on the media workers hands its result back while the reader stands, so none is
        // left suspended when the test ends.
        ResourceWorkQueue& queue = state->workers().mediaWork();
        (void)pumpUntil([&queue] { return queue.running() == 0 && queue.waiting() == 0; });
        QCoreApplication::processEvents();
        // The reader's services read deadline, invalidated and shared, which are declared after
        // the navigator and so would be destroyed before it. Resetting it here lets the widgets go
        // while all of those still stand.
        navigator.reset();
    }

    // Replaces a file of the same name. The bytes need not match the extension, which the tests
    // use for broken documents.
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = folder.filePath(name);
        QFile out(path);
        out.open(QIODevice::WriteOnly);
        out.write(bytes);
        return path;
    }

    // Each page has its top-left quarter filled dark blue, a pattern whose edges can be worked out
    // at any scale. The page size is in points.
    QString writePdf(const QString& name, QSizeF pagePoints, int pages)
    {
        const QString path = folder.filePath(name);
        QPdfWriter writer(path);
        writer.setPageSize(QPageSize(pagePoints, QPageSize::Point));
        // Without margins the painter's origin is the corner of the page, so half the writer's
        // width and height is exactly a quarter of the paper.
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        for (int i = 0; i < pages; ++i) {
            // The writer already starts on its first page; a new page before the first rectangle
            // would leave a blank one in front.
            if (i > 0) writer.newPage();
            painter.fillRect(QRect(0, 0, writer.width() / 2, writer.height() / 2), Qt::darkBlue);
        }
        painter.end();
        return path;
    }

    // The name goes into the attachment alone and the size is just a number, so neither has to
    // agree with the file on disk. The id "m1" is what the share test expects back.
    ChatMessage document(const QString& name, std::int64_t size = 2048)
    {
        ChatMessage message(QStringLiteral("m1"), QStringLiteral("peer"), false, QString(), clock.now(),
                            QStringLiteral("received"), true);
        message.kind = MessageKind::file;
        MediaAttachment attachment;
        attachment.kind = MessageKind::file;
        attachment.originalName = name;
        attachment.plaintextSize = size;
        message.media = attachment;
        return message;
    }

    // The reader pushed over a first page, as the bubble pushes it.
    DocumentPreview& open(std::optional<ChatMessage> message, const QString& path, std::optional<QString> name = std::nullopt)
    {
        // Replacing the navigator destroys the previous one with its pages, so a reader returned
        // by an earlier open() must not be used after this.
        navigator = std::make_unique<VeradNavigator>();
        navigator->resize(720, 900);
        fireAndForget(navigator->pushPage(new QWidget, QStringLiteral("/chat"), {.instant = true}), "the first page");
        DocumentPreviewServices services;
        // This and the next service read the fixture at each call, so a test may withdraw the
        // media while the reader is up. withShare and pdfPages are read once, here, and have to be
        // set before open().
        services.deadlineFor = [this](const QString&) { return deadline; };
        services.mediaInvalidated = [this](const QString&) { return invalidated; };
        if (withShare) services.share = [this](const ChatMessage& m) { shared << m.id; };
        // An empty opener stands for a build without PDF pages.
        services.openPdfPages = pdfPages ? GetParam().open : PdfPagesOpener();
        // Also kept in a QPointer, because the reader can be deleted when it closes; tests that
        // pass that point check the pointer before using it.
        preview = new DocumentPreview(*state, std::move(message), std::move(name), path, services);
        fireAndForget(navigator->pushPage(preview, QStringLiteral("document-preview"), {.instant = true}), "the reader");
        static_cast<QWidget*>(navigator.get())->show();
        navigator->finishTransition();
        return *preview;
    }

    QPushButton* button(const char* key) const { return navigator->findChild<QPushButton*>(QString::fromLatin1(key)); }
    // The open dialog on screen (one answered before may linger until it is deleted).
    VeradOverlay* dialog() const
    {
        for (VeradOverlay* overlay : navigator->findChildren<VeradOverlay*>(QStringLiteral("document-export")))
            if (!overlay->isDismissed()) return overlay;
        return nullptr;
    }
    // Waits for the dialog, presses one of its buttons and waits until the attempt is over. The
    // ASSERTs return from this helper alone, so the calling test goes on after a failure here.
    void answer(bool yes)
    {
        ASSERT_TRUE(pumpUntil([this] { return dialog() != nullptr; }));
        dialog()->findChild<QPushButton*>(QString::fromLatin1(yes ? "document-export-open" : "verad-dialog-cancel"))->click();
        // The answer may also close the reader, so a reader that has been deleted counts as
        // finished too.
        ASSERT_TRUE(pumpUntil([this] { return !preview || !preview->isOpening(); }));
    }

    QTemporaryDir folder;
    VirtualClock clock;
    std::unique_ptr<AppState> state;
    std::shared_ptr<RecordingUrlLauncher> launcher = std::make_shared<RecordingUrlLauncher>();
    std::unique_ptr<VeradNavigator> navigator;
    QPointer<DocumentPreview> preview;
    std::optional<Timestamp> deadline;
    bool invalidated = false;
    bool pdfPages = true;
    bool withShare = true;
    QStringList shared;
};

TEST_P(DocumentPreviewTest, ShowsEachKindOfDocumentAsItsContent)
{
    const QString docx = write(QStringLiteral("minutes.docx"), docx::wordDocument(docx::documentXml({QStringLiteral("First"), QStringLiteral("Second")})));
    DocumentPreview& word = open(document(QStringLiteral("Minutes.DOCX")), docx);
    EXPECT_EQ(word.documentName(), QStringLiteral("Minutes.DOCX"));
    // The extension is lower-cased and keeps its dot, while the name shown keeps the case it came
    // with.
    EXPECT_EQ(word.extension(), QStringLiteral(".docx"));
    // The text is read on a worker, so the state starts as loading and the event loop has to run
    // before there is anything to compare.
    ASSERT_TRUE(pumpUntil([&] { return word.paragraphsState() != DocumentPreview::Paragraphs::loading; }));
    EXPECT_EQ(word.paragraphs(), (QStringList{QStringLiteral("First"), QStringLiteral("Second")}));
    auto* text = navigator->findChild<QTextEdit*>(QStringLiteral("document-paragraphs"));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->toPlainText(), QStringLiteral("Word text preview\nFirst\nSecond"));
    EXPECT_TRUE(text->isVisibleTo(navigator.get()));

    DocumentPreview& csv = open(std::nullopt, write(QStringLiteral("t.csv"), "a,b\r\n1,2\r\n"), QStringLiteral("sums.csv"));
    ASSERT_TRUE(pumpUntil([&] { return csv.paragraphsState() != DocumentPreview::Paragraphs::loading; }));
    // The heading is the name passed in, not the file's own t.csv. Windows line ends become plain
    // ones, and the last line break adds no empty line.
    EXPECT_EQ(navigator->findChild<QTextEdit*>(QStringLiteral("document-paragraphs"))->toPlainText(),
              QStringLiteral("sums.csv\na,b\n1,2"));

    // The extension picks the Word reader, and the unreadable content then ends as a failed state
    // with a label instead of an exception.
    DocumentPreview& broken = open(document(QStringLiteral("bad.docx")), write(QStringLiteral("bad.docx"), "not a zip"));
    ASSERT_TRUE(pumpUntil([&] { return broken.paragraphsState() != DocumentPreview::Paragraphs::loading; }));
    EXPECT_EQ(broken.paragraphsState(), DocumentPreview::Paragraphs::failed);
    EXPECT_TRUE(navigator->findChild<QLabel*>(QStringLiteral("document-unavailable"))->isVisibleTo(navigator.get()));

    // A spreadsheet becomes a file card by its extension; two bytes are enough because the content
    // is not shown.
    DocumentPreview& sheet = open(document(QStringLiteral("budget.xlsx")), write(QStringLiteral("b.xlsx"), "PK"));
    EXPECT_EQ(sheet.content(), DocumentPreview::Content::card);

    // No name anywhere: the path's base name.
    DocumentPreview& bare = open(std::nullopt, write(QStringLiteral("notes.txt"), "x"));
    EXPECT_EQ(bare.documentName(), QStringLiteral("notes.txt"));

    DocumentPreview& pdf = open(document(QStringLiteral("report.pdf")), writePdf(QStringLiteral("r.pdf"), {612, 792}, 3));
    ASSERT_EQ(pdf.content(), DocumentPreview::Content::pdf);
    PdfPageView* pages = pdf.pdfView();
    EXPECT_EQ(pages->pageCount(), 3);
    // Pages are rendered after the reader is shown, so this waits for the first tile of page 0.
    // The page count is already known before that.
    ASSERT_TRUE(pumpUntil([&] { return !pages->tileSize(0).isEmpty(); }));
    // Pages fill the width less 10 px each side and stand 10 px apart.
    EXPECT_DOUBLE_EQ(pages->pageRect(0).left(), PdfPageView::kGap);
    EXPECT_DOUBLE_EQ(pages->pageRect(1).top(), pages->pageRect(0).bottom() + PdfPageView::kGap);
    EXPECT_NEAR(pages->pageRect(0).width(), pages->viewport()->width() - 2 * PdfPageView::kGap, 0.5);

    // A .pdf that cannot be read still gets its page view, so pdfView() is not null here, but the
    // view reports that it has nothing to show.
    DocumentPreview& notPdf = open(document(QStringLiteral("fake.pdf")), write(QStringLiteral("fake.pdf"), "%PDF-garbage"));
    EXPECT_FALSE(notPdf.pdfView()->isShowable());
    EXPECT_TRUE(navigator->findChild<QLabel*>(QStringLiteral("document-unavailable"))->isVisibleTo(navigator.get()));
}

TEST_P(DocumentPreviewTest, ThePagesShowWhatTheFileDrawsInTheClipAsked)
{
    // The file fills the top-left quarter of its page (306 x 396 points) dark blue.
    const std::shared_ptr<PdfPages> pages = GetParam().open(writePdf(QStringLiteral("q.pdf"), {612, 792}, 2));
    // An ASSERT, since the next lines index the second page.
    ASSERT_EQ(pages->pageSizes().size(), 2u);
    EXPECT_NEAR(pages->pageSizes()[1].width(), 612, 0.5);
    EXPECT_NEAR(pages->pageSizes()[1].height(), 792, 0.5);
    // Qt::darkBlue is (0, 0, 128), which the limits accept with room for small colour differences
    // between the adapters.
    const auto blue = [](const QImage& image, QPoint at) { return qBlue(image.pixel(at)) > 100 && qRed(image.pixel(at)) < 60; };
    // Paper: Poppler paints it white, Qt PDF leaves it clear (the view puts white under every page).
    const auto white = [](const QImage& image, QPoint at) {
        return qAlpha(image.pixel(at)) == 0 || qGray(image.pixel(at)) > 240;
    };

    // The arguments are the page index, the size in pixels of the whole page at the wanted scale,
    // and the part of it to return.
    const QImage whole = pages->render(1, QSize(612, 792), QRect(0, 0, 612, 792));
    ASSERT_EQ(whole.size(), QSize(612, 792));
    EXPECT_TRUE(blue(whole, QPoint(100, 100)));
    EXPECT_TRUE(white(whole, QPoint(500, 700)));
    // At twice the scale, the 100 x 100 pixels around the quarter's corner (612, 792 at that scale).
    const QImage corner = pages->render(0, QSize(1224, 1584), QRect(562, 742, 100, 100));
    ASSERT_EQ(corner.size(), QSize(100, 100));
    // The clip starts at (562, 742), so the quarter's corner at (612, 792) falls on pixel (50, 50)
    // of the tile. (10, 10) is therefore inside the blue, and (90, 90) and (90, 10) lie beyond its
    // edge.
    EXPECT_TRUE(blue(corner, QPoint(10, 10)));
    EXPECT_TRUE(white(corner, QPoint(90, 90)));
    EXPECT_TRUE(white(corner, QPoint(90, 10)));

    // A broken or missing file still gives an object, one without pages, so callers test for an
    // empty list and not for null.
    EXPECT_TRUE(GetParam().open(write(QStringLiteral("x.pdf"), "%PDF-garbage"))->pageSizes().empty());
    EXPECT_TRUE(GetParam().open(folder.filePath(QStringLiteral("missing.pdf")))->pageSizes().empty());
}

TEST(PdfTiles, PlanOnlyTheVisiblePartWithinTheCeiling)
{
    const QSizeF page(14'400, 14'400);
    // The visible part is in points and the clip in pixels. At scale 2, (100, 200, 300, 150)
    // becomes (200, 400, 600, 300). In the second row x runs from 14'300 to 14'600 and is cut at
    // the page's 14'400, and y from -50 to 50 is cut at 0, which leaves 100 x 50.
    const struct {
        const char* name;
        double pixelsPerPoint;
        QRectF visible;
        QRect clip;
    } cases[] = {
        {"the visible part at full scale", 2.0, QRectF(100, 200, 300, 150), QRect(200, 400, 600, 300)},
        {"clipped to the page", 1.0, QRectF(14'300, -50, 300, 100), QRect(14'300, 0, 100, 50)},
        {"nothing visible", 1.0, QRectF(), QRect()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(planPdfTile(page, c.pixelsPerPoint, c.visible).clip, c.clip);
    }
    // The whole page at zoom 20 on a 2x screen would be gigapixels: the tile stays under the ceiling.
    const PdfTilePlan whole = planPdfTile(page, 40.0, QRectF(QPointF(0, 0), page));
    // At scale 40 each side would be 14'400 * 40 = 576'000 pixels. The product is taken in 64
    // bits, as such sizes would overflow an int. The lower bound after it keeps the plan from
    // being coarser than the ceiling requires.
    EXPECT_LE(std::int64_t(whole.clip.width()) * whole.clip.height(), maxPdfTilePixels);
    EXPECT_GT(std::int64_t(whole.clip.width()) * whole.clip.height(), maxPdfTilePixels * 0.97);
    EXPECT_LT(whole.scale, 40.0);
}

TEST_P(DocumentPreviewTest, AHugePageAtZoomTwentyRendersOnlyTilesUnderSixteenMegapixels)
{
    DocumentPreview& pdf = open(document(QStringLiteral("poster.pdf")), writePdf(QStringLiteral("p.pdf"), {14'400, 14'400}, 1));
    navigator->resize(2000, 1500);
    PdfPageView* pages = pdf.pdfView();
    // Zoom 20 on a screen ratio of 2 is the most demanding case: four times the pixels of the same
    // view at ratio 1.
    pages->setPixelRatio(2);
    pages->setZoom(PdfPageView::kMaxZoom, QPointF(0, 0));
    EXPECT_EQ(pages->zoom(), 20);
    // Waits for both conditions, as a view that has not begun rendering is not rendering either.
    // The longer limit allows for large tiles.
    ASSERT_TRUE(pumpUntil([&] { return !pages->isRendering() && pages->tileScale(0) > 0; }, 60'000));
    // Without this the loop below would pass on an empty list.
    ASSERT_FALSE(pages->renderedSizes().empty());
    for (const QSize& size : pages->renderedSizes()) EXPECT_LE(std::int64_t(size.width()) * size.height(), maxPdfTilePixels);
    // Far less than the page at that scale.
    EXPECT_LT(pages->tileSize(0).width(), pages->pageRect(0).width());
    // Zoom is clamped to the range 1 to 20, so 50 stays at 20 and 0.2 becomes 1.
    pages->setZoom(50, QPointF(0, 0));
    EXPECT_EQ(pages->zoom(), 20);
    pages->setZoom(0.2, QPointF(0, 0));
    EXPECT_EQ(pages->zoom(), 1);
}

TEST_P(DocumentPreviewTest, ATileThatCannotBeMadeFallsBackToACoarserOne)
{
    DocumentPreview& pdf = open(document(QStringLiteral("r.pdf")), writePdf(QStringLiteral("r.pdf"), {612, 792}, 1));
    PdfPageView* pages = pdf.pdfView();
    // Stands in for an adapter that runs out of memory: a null image above 100'000 pixels, a grey
    // one below. A page about 700 pixels wide passes that limit after some 143 rows, so a tile at
    // full scale fails and the view has to ask again for a coarser one.
    pages->setRenderer([](int, QSize, QRect clip) {
        if (std::int64_t(clip.width()) * clip.height() > 100'000) return QImage();
        QImage image(clip.size(), QImage::Format_ARGB32);
        image.fill(Qt::gray);
        return image;
    });
    ASSERT_TRUE(pumpUntil([&] { return !pages->isRendering() && pages->tileScale(0) > 0; }));
    EXPECT_LE(pages->tileSize(0).width() * pages->tileSize(0).height(), 100'000);
    EXPECT_GT(pages->tileSize(0).width(), 0);
}

TEST_P(DocumentPreviewTest, AReadOnceDocumentClosesWithin250MsOfItsDeadline)
{
    // Set before open(), so the reader has its deadline from the start.
    deadline = clock.now().plusMillis(1'100);
    DocumentPreview& reader = open(document(QStringLiteral("a.pdf")), writePdf(QStringLiteral("a.pdf"), {200, 200}, 1));
    EXPECT_EQ(reader.deadline(), deadline);
    // One millisecond before the deadline the reader must still stand; closing early would be as
    // wrong as closing late.
    clock.advance(std::chrono::milliseconds(1'099));
    EXPECT_FALSE(reader.isClosed());
    EXPECT_EQ(navigator->depth(), 2);
    clock.advance(std::chrono::milliseconds(251));
    // The advance ended 250 ms past the deadline. The reader may be deleted by now, so the check
    // goes through the QPointer and not through the reference.
    EXPECT_TRUE(preview.isNull() || preview->isClosed());
    EXPECT_EQ(navigator->depth(), 1);
}

TEST_P(DocumentPreviewTest, WithdrawnMediaClosesTheReaderToo)
{
    DocumentPreview& reader = open(document(QStringLiteral("a.txt")), write(QStringLiteral("a.txt"), "x"));
    EXPECT_TRUE(reader.available());
    invalidated = true;
    // available() sees the withdrawal at once, while the page itself goes at the next tick. No
    // deadline is set here, so the tick has to run for a message without one as well.
    EXPECT_FALSE(reader.available());
    clock.advance(DocumentPreview::kExpiryTick);
    EXPECT_EQ(navigator->depth(), 1);
}

TEST_P(DocumentPreviewTest, ExpiryBehindTheOpenDialogClosesWhenTheDialogReturns)
{
    deadline = clock.now().plusMillis(500);
    DocumentPreview& reader = open(document(QStringLiteral("a.txt")), write(QStringLiteral("a.txt"), "x"));
    button("document-open")->click();
    ASSERT_TRUE(pumpUntil([this] { return dialog() != nullptr; }));
    // 250 ms past the deadline. The reader counts as closed from here on, but its page stays until
    // the dialog above it has returned.
    clock.advance(std::chrono::milliseconds(750));
    EXPECT_TRUE(reader.isClosed());
    EXPECT_EQ(navigator->depth(), 2); // the dialog is still up
    EXPECT_FALSE(button("document-open")->isEnabled());
    // Even a yes must not hand the file over, because availability is checked again after the
    // dialog.
    answer(true);
    EXPECT_EQ(navigator->depth(), 1);
    EXPECT_TRUE(launcher->opened().isEmpty()); // no longer available: nothing leaves
}

TEST_P(DocumentPreviewTest, OpeningElsewhereAsksFirstAndSaysWhenNoAppTookIt)
{
    const QString path = write(QStringLiteral("plan.xlsx"), "PK");
    DocumentPreview& reader = open(document(QStringLiteral("plan.xlsx")), path);
    button("document-open")->click();
    EXPECT_TRUE(reader.isOpening());
    // Declining is not a failure, so it leaves no status text.
    answer(false);
    EXPECT_FALSE(reader.statusText().has_value());
    EXPECT_TRUE(launcher->opened().isEmpty());

    button("document-open")->click();
    answer(true);
    EXPECT_EQ(launcher->opened(), QList<QUrl>{QUrl::fromLocalFile(path)});
    EXPECT_FALSE(reader.statusText().has_value());
    EXPECT_TRUE(button("document-open")->isEnabled());

    auto refusing = std::make_shared<RefusingLauncher>();
    // Replaced while the reader is up: the launcher is looked up in the state at each attempt and
    // not kept from the start.
    state->devices().urlLauncher = refusing;
    button("document-open")->click();
    answer(true);
    EXPECT_EQ(refusing->asked.size(), 1);
    EXPECT_EQ(reader.statusText(), QStringLiteral("No compatible app could open this file."));
    EXPECT_TRUE(navigator->findChild<QLabel*>(QStringLiteral("document-status"))->isVisibleTo(navigator.get()));
    // The next attempt clears it first; a file gone meanwhile ends the attempt without a text.
    QFile::remove(path);
    // The old text goes with the click itself, before the dialog is answered. The count of 1 at
    // the end shows that the launcher was not asked about the missing file.
    button("document-open")->click();
    EXPECT_FALSE(reader.statusText().has_value());
    answer(true);
    EXPECT_FALSE(reader.statusText().has_value());
    EXPECT_EQ(refusing->asked.size(), 1);
}

TEST_P(DocumentPreviewTest, WithoutPdfPagesAPdfIsAFileCardThatOpensInTheSystemViewer)
{
    // Has to come before open(), which picks the opener.
    pdfPages = false;
    const QString path = writePdf(QStringLiteral("r.pdf"), {612, 792}, 1);
    DocumentPreview& reader = open(document(QStringLiteral("report.pdf")), path);
    EXPECT_EQ(reader.content(), DocumentPreview::Content::card);
    // A card has no page view, so code that uses pdfView() must expect null for a .pdf too.
    EXPECT_EQ(reader.pdfView(), nullptr);
    button("document-open")->click();
    answer(true);
    EXPECT_EQ(launcher->opened(), QList<QUrl>{QUrl::fromLocalFile(path)});
    EXPECT_FALSE(reader.statusText().has_value());
}

TEST_P(DocumentPreviewTest, AnUnknownExtensionCannotBeOpenedElsewhere)
{
    DocumentPreview& reader = open(document(QStringLiteral("tool.exe")), write(QStringLiteral("tool.exe"), "MZ"));
    button("document-open")->click();
    // The dialog still comes up for such a file. The refusal follows the yes, with the same text
    // as when no app takes the file, and the launcher is not asked.
    answer(true);
    EXPECT_EQ(reader.statusText(), QStringLiteral("No compatible app could open this file."));
    EXPECT_TRUE(launcher->opened().isEmpty());
}

TEST_P(DocumentPreviewTest, ADocumentWithoutAMessageHasNoShareButtonAndNeverExpires)
{
    // Already due, so a reader that asked for a deadline without having a message would close at
    // once.
    deadline = clock.now();
    DocumentPreview& circle = open(std::nullopt, write(QStringLiteral("a.txt"), "x"), QStringLiteral("post.txt"));
    EXPECT_EQ(navigator->findChild<QWidget*>(QStringLiteral("document-share")), nullptr);
    EXPECT_FALSE(circle.expiryRunning());
    EXPECT_FALSE(circle.deadline().has_value());
    clock.advance(std::chrono::hours(48));
    EXPECT_FALSE(circle.isClosed());
    EXPECT_TRUE(circle.available());

    // The next reader does have a message and would expire at once with the old deadline.
    deadline.reset();
    open(document(QStringLiteral("a.txt")), write(QStringLiteral("b.txt"), "x"));
    QWidget* share = navigator->findChild<QWidget*>(QStringLiteral("document-share"));
    ASSERT_NE(share, nullptr);
    // Called by name through the meta object, because the button is looked up as a plain QWidget,
    // which has no click().
    QMetaObject::invokeMethod(share, "click");
    EXPECT_EQ(shared, QStringList{QStringLiteral("m1")});
}

TEST_P(DocumentPreviewTest, NothingOpensWhileLockedOrInTheBackground)
{
    DocumentPreview& reader = open(document(QStringLiteral("a.txt")), write(QStringLiteral("a.txt"), "x"));
    // Changed after the reader opened, so availability has to follow the lock state as it is now
    // and not as it was at the start.
    state->lock().foreground = false;
    EXPECT_FALSE(reader.available());
    button("document-open")->click();
    // Checked without waiting: the click must be refused on the spot, before an attempt or a
    // dialog begins.
    EXPECT_EQ(dialog(), nullptr);
    EXPECT_FALSE(reader.isOpening());
}

INSTANTIATE_TEST_SUITE_P(EveryPdfAdapter, DocumentPreviewTest, ::testing::ValuesIn(pdfPagesAdapters()),
                         [](const ::testing::TestParamInfo<PdfPagesAdapter>& info) {
                             // The name becomes the suffix of each test and has to be unique
                             // within the suite, so a further adapter needs its own case here.
                             return info.param.name == u"qt" ? std::string("QtPdf") : std::string("Poppler");
                         });
// A build without any PDF adapter has an empty list; gtest would otherwise report the suite as a
// failure for having no instances.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(DocumentPreviewTest);

} // namespace
} // namespace kavo::test
