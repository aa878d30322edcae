/*
 * Builds the gallery's screens from a picture painted at run time and messages held in memory.
 * Each entry of galleryScreens pairs a size with a call to buildGallery, which stores the
 * messages, gives the gallery services that answer from them and opens it on the middle message.
 * Hovering and zooming are left to afterDecodes, since zooming needs a decoded image. The caller
 * therefore has to keep the event loop running after the builder returns, or those steps never
 * happen.
 */
#include "gallery_screens.h"

#include "base/errors.h"
#include "conversation/budgeted_chat_image.h"
#include "media/gallery/chat_gallery_services.h"
#include "media/gallery/chat_image_gallery.h"
#include "media/gallery/gallery_image_page.h"
#include "session/app_state.h"
#include "store/history_select.h"
#include "verad/verad_frames.h"

#include <QBoxLayout>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QPainter>
#include <QRadialGradient>
#include <QStandardPaths>
#include <QTimer>

#include <memory>

namespace kavo::tools {

// The zero timer makes this return at once; the wait and the step run later from the event loop.
// If context is destroyed before the timer fires, neither happens. The wait itself handles events
// that may delete widgets, so a step has to check its own pointers.
void afterDecodes(QWidget* context, std::function<void()> step)
{
    QTimer::singleShot(0, context, [step = std::move(step)] {
        QElapsedTimer waited;
        waited.start();
        // The full 500 ms are spent even when nothing is left to decode. Frames are pumped between
        // event batches, so widgets keep advancing meanwhile.
        while (waited.elapsed() < 500) {
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
            VeradFrames::pump();
        }
        // An empty step is allowed: the call then serves only as a wait, as after zooming below.
        if (step) step();
    });
}

namespace {

// A harbour at dusk: water, a far shore and a lit sail, so the picture reads as a photograph.
QString writeHarbour(const QString& name, QSize size, QColor sky)
{
    const QString folder = QDir(QStandardPaths::writableLocation(QStandardPaths::TempLocation)).filePath(QStringLiteral("kavo-gallery-screens"));
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(name);
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QRadialGradient glow(QPointF(size.width() * 0.3, size.height() * 0.45), size.width() * 0.9);
    glow.setColorAt(0, sky.lighter(150));
    glow.setColorAt(1, sky.darker(160));
    // The image starts with undefined pixels; this fill covers all of them.
    painter.fillRect(image.rect(), glow);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x23, 0x3D, 0x52));
    painter.drawRect(QRectF(0, size.height() * 0.58, size.width(), size.height() * 0.42));
    painter.setBrush(QColor(0x17, 0x2A, 0x3A));
    painter.drawEllipse(QRectF(size.width() * 0.45, size.height() * 0.5, size.width() * 0.8, size.height() * 0.16));
    QPolygonF sail;
    // At 1200 by 800 the sail's corners are (408, 240), (408, 480) and (240, 480); the hull below
    // starts at the same height, 480.
    sail << QPointF(size.width() * 0.34, size.height() * 0.3) << QPointF(size.width() * 0.34, size.height() * 0.6)
         << QPointF(size.width() * 0.2, size.height() * 0.6);
    painter.setBrush(QColor(0xFF, 0xE8, 0xC2));
    painter.drawPolygon(sail);
    painter.setBrush(QColor(0x4A, 0x2E, 0x22));
    painter.drawRect(QRectF(size.width() * 0.17, size.height() * 0.6, size.width() * 0.2, size.height() * 0.03));
    painter.end();
    image.save(path, "PNG");
    return path;
}

ChatMessage pictureOf(const AppState& state, int n)
{
    // Messages alternate sides, and a higher n is newer: g0 is ten minutes old, g4 six.
    ChatMessage m(QStringLiteral("g%1").arg(n), QStringLiteral("noor"), n % 2 == 0, QString(),
                  state.clock().now().plusMillis(-60'000LL * (10 - n)), QStringLiteral("sent"), false);
    m.kind = MessageKind::image;
    MediaAttachment attachment;
    attachment.kind = MessageKind::image;
    attachment.mediaId = QStringLiteral("media-g%1").arg(n);
    attachment.originalName = QStringLiteral("harbour.png");
    m.media = attachment;
    return m;
}

// The screens fill these fields by position, so their order matters.
struct GalleryScreen {
    int pictures = 1;
    bool hover = false;
    bool zoom = false;
    bool fail = false;
};

void buildGallery(QWidget& sheet, AppState& state, GalleryScreen screen)
{
    store::MessageList stored;
    for (int n = 0; n < screen.pictures; ++n) stored.push_back(std::make_shared<const ChatMessage>(pictureOf(state, n)));
    const QString shown = writeHarbour(QStringLiteral("harbour.png"), {1200, 800}, QColor(0xE0, 0x8A, 0x5C));
    auto services = std::make_shared<ChatGalleryServices>();
    services->loadMessages = [stored](QString, store::ChatHistoryQuery query, store::MessageWindow) -> QCoro::Task<store::MessageWindow> {
        co_return std::make_shared<const store::MessageList>(store::select(query, stored));
    };
    const bool fail = screen.fail;
    services->ensureMediaAvailable = [shown, fail](ChatMessage) -> QCoro::Task<QString> {
        if (fail) throw StateError("Media is unavailable");
        co_return QString(shown);
    };
    // 1.5 is 1200 / 800, the shape of the painted picture.
    services->pictureAspect = [](QString, QString, std::function<bool()>) -> QCoro::Task<std::optional<double>> {
        co_return 1.5;
    };
    auto* layout = new QVBoxLayout(&sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    // Needs at least one picture, or the index below is out of range. Five pictures give index 2,
    // with two neighbours on each side.
    const int middle = screen.pictures / 2;
    auto* gallery = new ChatImageGallery(state, services, *stored[std::size_t(middle)],
                                         fail ? QStringLiteral("/nonexistent/harbour.png") : shown, 1.5);
    layout->addWidget(gallery);
    const QPointer<ChatImageGallery> live(gallery);
    afterDecodes(gallery, [live, screen] {
        if (!live) return;
        // The pointer over the gallery reveals the arrows; elsewhere it is away.
        if (screen.hover) {
            QEnterEvent enter(QPointF(40, 40), QPointF(40, 40), QPointF(40, 40));
            QCoreApplication::sendEvent(live, &enter);
        } else {
            QEvent leave(QEvent::Leave);
            QCoreApplication::sendEvent(live, &leave);
        }
        GalleryImagePage* page = live->currentPage();
        if (screen.zoom && page && page->image()) {
            const QSizeF view(page->image()->size());
            // On an image widget 900 wide the shift is -810, so the visible part runs from 810 /
            // 2.5 = 324 to 1710 / 2.5 = 684 of its unzoomed width.
            page->image()->setMatrix(QTransform(2.5, 0, 0, 2.5, -view.width() * 0.9, -view.height() * 0.9));
            afterDecodes(live, {});
        }
    });
}

} // namespace

std::map<QString, RowScreen> galleryScreens()
{
    const QSize size(900, 640);
    return {
        {QStringLiteral("gallery"), {size, [](QWidget& sheet, AppState& state) { buildGallery(sheet, state, {1, false, false, false}); }}},
        {QStringLiteral("gallery-neighbours"), {size, [](QWidget& sheet, AppState& state) { buildGallery(sheet, state, {5, true, false, false}); }}},
        {QStringLiteral("gallery-zoomed"), {size, [](QWidget& sheet, AppState& state) { buildGallery(sheet, state, {3, false, true, false}); }}},
        {QStringLiteral("gallery-retry"), {size, [](QWidget& sheet, AppState& state) { buildGallery(sheet, state, {1, false, false, true}); }}},
    };
}

} // namespace kavo::tools
