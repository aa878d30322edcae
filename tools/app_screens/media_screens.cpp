/*
 * Builds two screens from fixed sample data: a sheet of picture, video and file bubbles in three
 * columns, and a sheet of document tiles in a small and a large size. For the bubbles, sample
 * files are first written to a temporary folder, then services are registered on the state that
 * answer each request for media by message id, and after that the rows are built. The ids are the
 * link between the two steps: the same strings key the service's map and name the messages. A
 * short wait is queued last, so that pictures can be decoded once the sheet is up.
 */
#include "media_screens.h"

#include "base/clock.h"
#include "base/errors.h"
#include "conversation/document_tile.h"
#include "conversation/media_message_bubble.h"
#include "session/app_state.h"
#include "verad/verad_frames.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLinearGradient>
#include <QPainter>
#include <QStandardPaths>
#include <QTimer>

#include <chrono>

namespace kavo::tools {
namespace {

// In milliseconds, as plusMillis takes them: a message 40 minutes old is shifted by -2,400,000.
constexpr std::int64_t kMediaMinute = 60'000;

// A landscape of sky, sun and hills, so a shown picture reads as one.
QString writePicture(const QString& name, QSize size)
{
    // The folder and names are fixed, so a later run overwrites the earlier files instead of
    // piling up new ones.
    const QString folder = QDir(QStandardPaths::writableLocation(QStandardPaths::TempLocation)).filePath(QStringLiteral("kavo-media-screens"));
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(name);
    // A new QImage holds undefined pixels; the gradient below fills the whole rectangle, so none
    // of them show.
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, size.height());
    sky.setColorAt(0, QColor(0xF2, 0x9E, 0x6B));
    sky.setColorAt(1, QColor(0xFB, 0xD9, 0xA6));
    painter.fillRect(image.rect(), sky);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xFF, 0xF4, 0xD6));
    // Positions are fractions of the size, so each format gets the same scene. At 900 by 600 the
    // sun's centre is (630, 252) and its radius 72.
    painter.drawEllipse(QPointF(size.width() * 0.7, size.height() * 0.42), size.height() * 0.12, size.height() * 0.12);
    painter.setBrush(QColor(0x2E, 0x6B, 0x5A));
    // The ellipse runs past the left and bottom edges, which leaves just its upper arc as a hill.
    // At 900 by 600 it starts at x -180, y 360 and reaches down to 840.
    painter.drawEllipse(QRectF(-size.width() * 0.2, size.height() * 0.6, size.width() * 0.9, size.height() * 0.8));
    painter.setBrush(QColor(0x1F, 0x4D, 0x41));
    painter.drawEllipse(QRectF(size.width() * 0.35, size.height() * 0.68, size.width() * 0.9, size.height() * 0.8));
    painter.end();
    image.save(path, "PNG");
    return path;
}

// Writes five placeholder bytes whatever the extension, so clip.mp4 and report.pdf exist on disk
// but hold no real video or document.
QString writeFile(const QString& name)
{
    const QString folder = QDir(QStandardPaths::writableLocation(QStandardPaths::TempLocation)).filePath(QStringLiteral("kavo-media-screens"));
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write("media");
    return path;
}

// Copies by id: "loading" ones never come (the still clock never ends their wait), "failed" ones fail.
void registerScreenMedia(AppState& state, std::map<QString, QString> ready)
{
    auto services = std::make_shared<MediaBubbleServices>();
    // The service keeps a bare pointer to the clock, so the state's clock has to outlive the
    // registered services. The map is captured by value and needs no such care.
    Clock* clock = &state.clock();
    services->ensureMediaAvailable = [clock, ready](ChatMessage message) -> QCoro::Task<QString> {
        // The map gives three outcomes. An id that is absent waits, an id with an empty path
        // throws, and an id with a path returns it: p1 waits, p4 fails, p2 gets the sunset file.
        const auto found = ready.find(message.id);
        if (found == ready.end()) {
            // The hour is counted by the state's clock, not by real time, so the wait in
            // letPicturesDecode doesn't use it up.
            co_await clock->delay(std::chrono::hours(1));
            co_return QString();
        }
        if (found->second.isEmpty()) throw StateError("Media is unavailable");
        co_return QString(found->second);
    };
    // The remaining services are inert: no media counts as invalidated, and a countdown finishes
    // as soon as it is started.
    services->mediaInvalidated = [](const QString&) { return false; };
    services->startCountdown = [](ChatMessage, MediaBubbleServices::VisibilityTest, int) -> QCoro::Task<void> { co_return; };
    registerMediaBubbleServices(state, services);
}

// Makes a message with an empty body whose content is the attachment. The media id is derived from
// the message id, so p2 carries media-p2, and the kind is set on both message and attachment,
// which have to agree.
ChatMessage mediaOf(const AppState& state, const QString& id, bool fromMe, MessageKind kind, const QString& name,
                    std::optional<double> aspect, std::int64_t size, std::int64_t minutesAgo,
                    const QString& status = QStringLiteral("sent"))
{
    ChatMessage m(id, QStringLiteral("noor"), fromMe, QString(), state.clock().now().plusMillis(-kMediaMinute * minutesAgo), status, false);
    m.kind = kind;
    MediaAttachment attachment;
    attachment.kind = kind;
    attachment.mediaId = QStringLiteral("media-") + id;
    attachment.originalName = name;
    attachment.plaintextSize = size;
    attachment.aspect = aspect;
    m.media = attachment;
    return m;
}

// Lets the pictures decode off the interface thread before the shot.
void letPicturesDecode(QWidget& sheet)
{
    // A zero timer fires once control is back in the event loop, after the builder has returned.
    // With the sheet as context, the callback is dropped if the sheet is destroyed first.
    QTimer::singleShot(0, &sheet, [] {
        QElapsedTimer waited;
        waited.start();
        // Measured in real time, because decoding takes real time while the state's clock stands
        // still. Each pass handles pending events and then pumps the frames by hand.
        while (waited.elapsed() < 400) {
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
            VeradFrames::pump();
        }
    });
}

void buildMedia(QWidget& sheet, AppState& state)
{
    const QString sunset = writePicture(QStringLiteral("sunset.png"), {900, 600});
    const QString panorama = writePicture(QStringLiteral("panorama.png"), {1500, 500});
    const QString ownPicture = writePicture(QStringLiteral("own.png"), {800, 800});
    // The keys must match the ids given to mediaOf below. p1 and f1 are left out on purpose to
    // stay loading, while p4 and f3 have empty paths to fail.
    registerScreenMedia(state, {{QStringLiteral("p2"), sunset},
                                {QStringLiteral("p3"), panorama},
                                {QStringLiteral("p4"), QString()},
                                {QStringLiteral("v1"), writeFile(QStringLiteral("clip.mp4"))},
                                {QStringLiteral("f2"), writeFile(QStringLiteral("report.pdf"))},
                                {QStringLiteral("f3"), QString()}});
    // With no margins or spacing and equal stretch, the 1260 wide sheet is shared out as about 420
    // for each column.
    auto* columns = new QHBoxLayout(&sheet);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(0);
    auto* pictures = new QWidget;
    auto* others = new QWidget;
    auto* own = new QWidget;
    columns->addWidget(pictures, 1);
    columns->addWidget(others, 1);
    columns->addWidget(own, 1);
    // The stated aspects fit the files written above: 900 by 600 is 1.5 and 1500 by 500 is 3.0.
    // Ages fall from 40 to 37 minutes, since the rows are expected oldest first.
    addMessageRows(*pictures, state,
                   {mediaOf(state, QStringLiteral("p1"), false, MessageKind::image, QStringLiteral("loading.jpg"), 1.5, 200'000, 40),
                    mediaOf(state, QStringLiteral("p2"), false, MessageKind::image, QStringLiteral("sunset.png"), 1.5, 420'000, 39),
                    mediaOf(state, QStringLiteral("p3"), false, MessageKind::image, QStringLiteral("panorama.png"), 3.0, 610'000, 38),
                    mediaOf(state, QStringLiteral("p4"), false, MessageKind::image, QStringLiteral("lost.jpg"), 1.0, 300'000, 37)});
    // Videos and files pass no aspect. README has no extension, which covers the card for a name
    // without a type.
    addMessageRows(*others, state,
                   {mediaOf(state, QStringLiteral("v1"), false, MessageKind::video, QStringLiteral("clip.mp4"), std::nullopt,
                            4'200'000, 30),
                    mediaOf(state, QStringLiteral("f1"), false, MessageKind::file, QStringLiteral("minutes.docx"), std::nullopt,
                            48'000, 29),
                    mediaOf(state, QStringLiteral("f2"), false, MessageKind::file, QStringLiteral("report.pdf"), std::nullopt,
                            1'572'864, 28),
                    mediaOf(state, QStringLiteral("f3"), false, MessageKind::file, QStringLiteral("README"), std::nullopt, 2'048, 27)});
    // The two own pictures share one file through the preview path and differ in status. Their ids
    // are not in the map, so a request to the service for them would wait like p1.
    ChatMessage sending = mediaOf(state, QStringLiteral("pending-1"), true, MessageKind::image, QStringLiteral("own.png"), 1.0,
                                  380'000, 2, QStringLiteral("sending"));
    sending.mediaPreviewPath = ownPicture;
    ChatMessage failed = mediaOf(state, QStringLiteral("o2"), true, MessageKind::image, QStringLiteral("own.png"), 1.0, 380'000, 1,
                                 QStringLiteral("failed"));
    failed.mediaPreviewPath = ownPicture;
    addMessageRows(*own, state, {sending, failed});
    letPicturesDecode(sheet);
}

void buildTiles(QWidget& sheet, AppState&)
{
    auto* column = new QVBoxLayout(&sheet);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(16);
    auto* strip = new QHBoxLayout;
    strip->setSpacing(10);
    // Size and dimensions stay the same across the three names, so the tiles differ by name alone:
    // a short one, a long one and one without an extension.
    for (const QString& name : {QStringLiteral("report.pdf"), QStringLiteral("minutes of the annual meeting.docx"),
                                QStringLiteral("README")}) {
        auto* tile = new DocumentTile(name, 1'572'864, true);
        tile->setFixedSize(96, 120);
        strip->addWidget(tile);
    }
    strip->addStretch(1);
    column->addLayout(strip);
    auto* large = new QHBoxLayout;
    large->setSpacing(16);
    // The last argument is false for the large tiles and true for the small ones above.
    auto* pdf = new DocumentTile(QStringLiteral("report.pdf"), 1'572'864, false);
    pdf->setFixedSize(220, 240);
    auto* plain = new DocumentTile(QStringLiteral("README"), 2'048, false);
    plain->setFixedSize(220, 240);
    large->addWidget(pdf);
    large->addWidget(plain);
    large->addStretch(1);
    column->addLayout(large);
    // Takes up the spare height, so the tiles keep to the top instead of spreading out.
    column->addStretch(1);
}

} // namespace

// Pairs each screen's name with its sheet size and builder; nothing is built until a caller runs
// the builder.
std::map<QString, RowScreen> mediaScreens()
{
    return {
        {QStringLiteral("conversation-media"), {{1260, 1000}, buildMedia}},
        {QStringLiteral("document-tiles"), {{520, 440}, buildTiles}},
    };
}

} // namespace kavo::tools
