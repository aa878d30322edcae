// "document-reader": a Word document's paragraphs, a PDF page, the file card of a spreadsheet and a file
// that no app could open, side by side; "video-player": the player loading, playing with its controls,
// muted for a call, and its error view with the retry.
#include "reader_screens.h"

#include "base/errors.h"
#include "media/player/call_activity.h"
#include "media/player/video_playback_view.h"
#include "media/reader/document_preview.h"
#include "media/reader/pdf_page_view.h"
#include "session/app_state.h"
#include "tests/media/docx_builder.h"
#include "tests/media/fake_video_player.h"
#include "verad/verad_frames.h"
#include "verad/verad_view_scope.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QStandardPaths>
#include <QTimer>

namespace kavo::tools {
namespace {

// The folder is shared between runs and nothing here removes it; a later run writes over the files
// of the same name. Creating a folder that exists already is harmless.
QString screenFile(const QString& name)
{
    const QString folder = QDir(QStandardPaths::writableLocation(QStandardPaths::TempLocation)).filePath(QStringLiteral("kavo-reader-screens"));
    QDir().mkpath(folder);
    return QDir(folder).filePath(name);
}

// The file is closed when the function returns, so the bytes are on disk before a reader gets the
// path. If opening fails, the path is returned all the same and the reader has to cope with it.
QString writeBytes(const QString& name, const QByteArray& bytes)
{
    const QString path = screenFile(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(bytes);
    return path;
}

QString writeReport()
{
    const QString path = screenFile(QStringLiteral("quarterly.pdf"));
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    // At 72 dots per inch one unit is one point, so the A4 page is about 595 by 842 units and the
    // positions below are in points. Size, resolution and margins are set before the painter
    // starts the page.
    writer.setResolution(72);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    const QRectF page(0, 0, writer.width(), writer.height());
    painter.fillRect(QRectF(0, 0, page.width(), 110), QColor(0x2E, 0x6B, 0x5A));
    QFont title(QStringLiteral("DejaVu Sans"));
    title.setPixelSize(30);
    title.setBold(true);
    painter.setFont(title);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(48, 30, page.width() - 96, 50), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Quarterly report"));
    QFont body(QStringLiteral("DejaVu Sans"));
    body.setPixelSize(13);
    painter.setFont(body);
    painter.setPen(QColor(0x30, 0x30, 0x30));
    // Fourteen lines, 22 units apart, start at 150: the last one starts at 436 and ends at 456,
    // clear of the chart below.
    for (int line = 0; line < 14; ++line)
        painter.drawText(QRectF(48, 150 + line * 22, page.width() - 96, 20), Qt::AlignLeft,
                         QStringLiteral("Line %1: the figures of the quarter, with notes for the meeting.").arg(line + 1));
    // The bars stand on a common base at 720 and grow by 30 each: the first is 60 high with its
    // top at 660, the sixth 210 high with its top at 510. The three colours go round twice.
    const QColor bars[] = {QColor(0x4F, 0x46, 0xE5), QColor(0x9D, 0xD7, 0xBB), QColor(0xF2, 0x9E, 0x6B)};
    for (int i = 0; i < 6; ++i)
        painter.fillRect(QRectF(60 + i * 80, 720 - (i + 2) * 30, 50, (i + 2) * 30), bars[i % 3]);
    // Ending the painter finishes the PDF, so the reader that gets the path finds a complete
    // document.
    painter.end();
    return path;
}

// The size is what the message claims and is not taken from the file, so the reader can be shown
// any size with a tiny file on disk. The kind is set on both the message and its attachment, and
// the two should agree.
ChatMessage documentMessage(const AppState& state, const QString& id, const QString& name, std::int64_t size)
{
    ChatMessage message(id, QStringLiteral("noor"), false, QString(), state.clock().now(), QStringLiteral("received"), false);
    message.kind = MessageKind::file;
    MediaAttachment attachment;
    attachment.kind = MessageKind::file;
    attachment.mediaId = QStringLiteral("media-") + id;
    attachment.originalName = name;
    attachment.plaintextSize = size;
    message.media = attachment;
    return message;
}

// Lets the pages render off the interface thread before the shot.
void letWorkersLand(QWidget& sheet)
{
    // The zero timer puts the wait off until the event loop runs again, after the builder has
    // returned. With the sheet as its context, the timer is dropped if the sheet goes first.
    QTimer::singleShot(0, &sheet, [] {
        QElapsedTimer waited;
        waited.start();
        // There is no signal to stop on, so this takes the full 1.5 seconds each time. Events and
        // frames keep running meanwhile, which lets finished pages be delivered to the widgets.
        while (waited.elapsed() < 1500) {
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
            VeradFrames::pump();
        }
    });
}

void buildReaders(QWidget& sheet, AppState& state)
{
    // The tab in the second paragraph and the line breaks in the fourth are there to show how the
    // reader lays them out within one paragraph.
    const QByteArray minutes = docx::documentXml(
        {QStringLiteral("Project meeting, 4 May"),
         QStringLiteral("Attendees: Noor, Mei and Jonas.\tRoom 2"),
         QStringLiteral("The budget for the summer campaign was agreed. Design starts next week, the first drafts are "
                        "due on the 18th."),
         QStringLiteral("Open points:\nthe printer's quote\nthe venue for the launch"),
         QStringLiteral("Next meeting: Thursday at 10:00.")});
    auto* columns = new QHBoxLayout(&sheet);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(1);
    // Each reader fills a pane of its own, as it does beside the conversation list.
    const auto add = [&](DocumentPreview* preview) {
        auto* pane = new QWidget;
        new VeradViewScope(pane);
        auto* layout = new QVBoxLayout(pane);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(preview);
        // Equal stretch shares the width evenly: 1440 less three gaps of 1 leaves about 359 px for
        // each of the four panes.
        columns->addWidget(pane, 1);
    };
    add(new DocumentPreview(state, documentMessage(state, QStringLiteral("d1"), QStringLiteral("Meeting minutes.docx"), 14'200),
                            std::nullopt, writeBytes(QStringLiteral("minutes.docx"), docx::wordDocument(minutes)), {}));
    add(new DocumentPreview(state, documentMessage(state, QStringLiteral("d2"), QStringLiteral("Quarterly report.pdf"), 88'000),
                            std::nullopt, writeReport(), {}));
    // The file has two bytes while the message says 1'572'864, which is exactly 1.5 MiB.
    add(new DocumentPreview(state, documentMessage(state, QStringLiteral("d3"), QStringLiteral("Budget 2026.xlsx"), 1'572'864),
                            std::nullopt, writeBytes(QStringLiteral("budget.xlsx"), "PK"), {}));
    // The name says Word document but the bytes are plain text, so opening it as one fails and the
    // reader has to show that.
    add(new DocumentPreview(state, documentMessage(state, QStringLiteral("d4"), QStringLiteral("Damaged notes.docx"), 3'100),
                            std::nullopt, writeBytes(QStringLiteral("damaged.docx"), "not a document"), {}));
    letWorkersLand(sheet);
}

// The answer is fixed when the object is made and never changes, so a player sees the same call
// state for the whole shot.
class ScreenCalls final : public CallActivity {
public:
    explicit ScreenCalls(bool active) : active_(active) {}
    [[nodiscard]] bool isActive() const override { return active_; }

private:
    bool active_;
};

// The gradient covers the whole image first, which matters because a new QImage is not cleared.
// The two hills reach past the edges and are clipped: the first spans 430 to 1030 in height, of
// which the top 290 rows are visible.
QImage videoFrame()
{
    QImage image(1280, 720, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, 720);
    sky.setColorAt(0, QColor(0x6B, 0x9E, 0xF2));
    sky.setColorAt(1, QColor(0xFB, 0xD9, 0xA6));
    painter.fillRect(image.rect(), sky);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x2E, 0x6B, 0x5A));
    painter.drawEllipse(QRectF(-200, 430, 1000, 600));
    painter.setBrush(QColor(0x1F, 0x4D, 0x41));
    painter.drawEllipse(QRectF(500, 480, 1000, 600));
    return image;
}

void buildPlayers(QWidget& sheet, AppState& state)
{
    auto* grid = new QGridLayout(&sheet);
    grid->setContentsMargins(12, 12, 12, 12);
    grid->setSpacing(12);
    // The views go on using their fake players after this function has returned, so the factories
    // are kept for the life of the program. Holding them by pointer means a growing vector does
    // not move the objects themselves.
    static std::vector<std::unique_ptr<test::FakePlayers>> factories;
    // A held player stays loading for the picture: its gate never opens.
    static test::Gate loading;
    // Builds one player in a grid cell. The flags hold it in loading, report a call in progress,
    // or make its playback report fail.
    const auto player = [&](int row, int column, bool hold, bool call, bool failReport) {
        auto players = std::make_unique<test::FakePlayers>();
        players->holdInitialize = hold ? &loading : nullptr;
        players->picture = videoFrame();
        VideoPlaybackInputs inputs;
        inputs.closeLabel = QStringLiteral("Close");
        inputs.playLabel = QStringLiteral("Play");
        inputs.pauseLabel = QStringLiteral("Pause");
        inputs.mutedLabel = QStringLiteral("Muted during your call");
        inputs.calls = new ScreenCalls(call);
        // The sheet becomes the owner because the view does not exist yet; the object lives as
        // long as the sheet does.
        inputs.calls->setParent(&sheet);
        inputs.players = players->factory();
        if (failReport)
            inputs.playbackReport = [](std::int64_t) -> QCoro::Task<void> {
                // The co_return below is never reached, but it makes this lambda a coroutine.
                // Without it the error would be thrown at the call itself instead of from the task
                // when it is awaited.
                throw StateError("Video read is unavailable");
                co_return;
            };
        auto* view = new VideoPlaybackView(state, std::move(inputs));
        grid->addWidget(view, row, column);
        // The fake's last player is null until the view has asked the factory for one, so this
        // comes after the view is built. A held player is left alone and stays in its loading
        // state.
        if (!hold && players->last) {
            players->last->set(failReport ? 2'400 : 3'600);
        }
        factories.push_back(std::move(players));
    };
    // Top left is held in loading, top right plays, bottom left plays during a call, and bottom
    // right fails.
    player(0, 0, true, false, false);
    player(0, 1, false, false, false);
    player(1, 0, false, true, false);
    player(1, 1, false, false, true);
}

} // namespace

std::map<QString, RowScreen> readerScreens()
{
    // Each name is paired with the size of its sheet and the function that fills it.
    return {{QStringLiteral("document-reader"), {{1440, 720}, buildReaders}},
            {QStringLiteral("video-player"), {{1280, 760}, buildPlayers}}};
}

} // namespace kavo::tools
