#include "attachment_screens.h"

#include "gallery_screens.h"

#include "base/async.h"
#include "base/clock.h"
#include "games/chat/game_chat_texts.h"
#include "media/attachments/chat_attachment_items.h"
#include "media/attachments/chat_media_preview_sheet.h"
#include "media/attachments/private_camera.h"
#include "media/attachments/system_chat_gallery_picker.h"
#include "platform/image_picker.h"
#include "platform/notifications_channel.h"
#include "platform/unavailable_media.h"
#include "session/app_state.h"
#include "verad/verad_frames.h"
#include "verad/verad_overlay_host.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLinearGradient>
#include <QPainter>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>

#include <chrono>

namespace kavo::tools {
void overSheet(QWidget& sheet, std::function<void()> open)
{
    // A zero timer runs once control is back in the event loop, after the builder has returned.
    // With the sheet as its context, the call is dropped if the sheet is destroyed first.
    QTimer::singleShot(0, &sheet, [context = &sheet, open = std::move(open)] {
        open();
        // Raised only after open() has run, so that the overlay lies above the sheet and is not
        // hidden by it.
        VeradOverlayHost::of(context)->raise();
    });
}

namespace {

// One fixed folder, made when missing, whose files are written over by the next render.
QString screenFolder()
{
    const QString folder =
        QDir(QStandardPaths::writableLocation(QStandardPaths::TempLocation)).filePath(QStringLiteral("kavo-attachment-screens"));
    QDir().mkpath(folder);
    return folder;
}

// A picture of sky, sun and a hill in the given hue, so each cell reads as its own photo.
QString writePhoto(const QString& name, int hue)
{
    const QString path = QDir(screenFolder()).filePath(name);
    QImage image(QSize(480, 360), QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, 360);
    sky.setColorAt(0, QColor::fromHsv(hue, 120, 240));
    // The lower sky is 30 degrees further round the colour circle and the hill 140, both wrapped
    // at 360. For hue 200 that gives 230 and 340; for 90, 120 and 230. The hue passed in is used
    // unwrapped for the upper sky, so it has to lie between 0 and 359.
    sky.setColorAt(1, QColor::fromHsv((hue + 30) % 360, 60, 250));
    painter.fillRect(image.rect(), sky);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0xFF, 0xF4, 0xD6));
    painter.drawEllipse(QPointF(330, 130), 40, 40);
    painter.setBrush(QColor::fromHsv((hue + 140) % 360, 150, 110));
    // The ellipse reaches past the left and lower edges, from -90 across and down to 540 in a
    // picture 360 high, so only its top shows, as a hill.
    painter.drawEllipse(QRectF(-90, 220, 440, 320));
    painter.end();
    image.save(path, "PNG");
    return path;
}

// Makes a file of the wanted size from one repeated letter. Only its name and size matter to the
// screens; it holds no real video or document.
QString writeBytes(const QString& name, qsizetype size)
{
    const QString path = QDir(screenFolder()).filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(QByteArray(size, 'k'));
    return path;
}

ChatMediaDraft draftOf(const QString& path, MessageKind kind, const QString& mime,
                       std::optional<std::chrono::microseconds> duration = std::nullopt)
{
    // Name and size are read from the file, so it has to be written before this call. In
    // screenDrafts that holds, as the writing functions run as arguments.
    return ChatMediaDraft{path, kind, mime, QFileInfo(path).fileName(), duration, QFileInfo(path).size(), false, false};
}

QList<ChatMediaDraft> screenDrafts()
{
    // The order is relied on: showPreview opens drafts by index, and 0 is a picture while 1 is the
    // video. The video claims 125 seconds, or 2:05, and the document's 1,572,864 bytes are exactly
    // 1.5 MiB.
    return {draftOf(writePhoto(QStringLiteral("harbour.png"), 200), MessageKind::image, QStringLiteral("image/png")),
            draftOf(writeBytes(QStringLiteral("beach.mp4"), 4096), MessageKind::video, QStringLiteral("video/mp4"),
                    std::chrono::seconds(125)),
            draftOf(writeBytes(QStringLiteral("Quarterly report.pdf"), 1'572'864), MessageKind::file,
                    QStringLiteral("application/pdf")),
            draftOf(writePhoto(QStringLiteral("garden.png"), 90), MessageKind::image, QStringLiteral("image/png")),
            draftOf(writePhoto(QStringLiteral("sunset.png"), 10), MessageKind::image, QStringLiteral("image/png"))};
}

void showPanel(QWidget& sheet, AppState& state, bool primary)
{
    const ChatAttachmentLabels labels{QStringLiteral("Tasks"), gameChatText(state, QStringLiteral("games"))};
    // A primary device offers the first four entries and a linked one none of them; the fifth is
    // off in both pictures.
    const ChatAttachmentOffer offer{primary, primary, primary, primary, false};
    overSheet(sheet, [&sheet, &state, labels, offer] {
        fireAndForget(showVeradAttachmentPanel(&sheet, chatAttachmentItems(state, labels, offer), chatAttachmentTitle(state)),
                      "the attachment panel screen");
    });
}

// Without an index the sheet stays on its grid; with one, that draft is opened large.
void showPreview(QWidget& sheet, AppState& state, std::optional<int> open)
{
    ChatMediaPreviewSheet::Setup setup;
    setup.drafts = screenDrafts();
    setup.offerOriginal = true;
    // A player that fails to open its file, as a file the desktop cannot play.
    setup.services.players = unavailableVideoPlayerFactory();
    overSheet(sheet, [&sheet, &state, setup] {
        fireAndForget(showChatMediaPreviewSheet(&sheet, state, setup), "the preview sheet screen");
    });
    // Opening a draft waits until the sheet exists and its pictures are decoded. The guarded
    // pointer covers a sheet that is gone by then, and the preview is searched from the window
    // because it is opened as an overlay and need not be a child of the sheet.
    afterDecodes(&sheet, [context = QPointer<QWidget>(&sheet), open] {
        if (!context || !open) return;
        if (auto* preview = context->window()->findChild<ChatMediaPreviewSheet*>()) preview->open(*open);
        afterDecodes(context, {});
    });
}

// The system picker still open: the page turns.
class OpenPicker final : public ImagePicker {
public:
    explicit OpenPicker(Clock& clock) : clock_(clock) {}
    QCoro::Task<std::optional<QString>> pickImage(QWidget*) override { co_return std::nullopt; }
    QCoro::Task<QList<PickedMediaFile>> pickMultipleMedia(QWidget*, bool, bool) override
    {
        // The wait is on the app's clock, whose timers do not fire in these renders, so the choice
        // never arrives and the page stays in its preparing state. Returning the empty list at
        // once would end that state before the picture.
        co_await clock_.delay(std::chrono::hours(1));
        co_return QList<PickedMediaFile>();
    }

private:
    Clock& clock_;
};

void showPreparingPicker(QWidget& sheet, AppState& state)
{
    // The app's picker is swapped before the page is built, so the page asks the one that stays
    // open. The old one is kept to be put back.
    const std::shared_ptr<ImagePicker> previous = std::exchange(state.devices().imagePicker, std::make_shared<OpenPicker>(state.clock()));
    auto* layout = new QVBoxLayout(&sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    SystemChatGalleryPicker::Setup setup;
    // The page's closing is ignored, as there is no caller here waiting for drafts.
    setup.close = [](std::optional<QList<ChatMediaDraft>>) {};
    layout->addWidget(new SystemChatGalleryPicker(state, std::move(setup), &sheet));
    // Puts the real picker back once the page has made its request. The callback holds its own
    // share of the old picker, which keeps it alive in between.
    afterDecodes(&sheet, [&state, previous] { state.devices().imagePicker = previous; });
}

// A native side that refuses the camera.
class RefusingChannel final : public NotificationsChannel {
public:
    // Answers false to every request, whatever the method, so asking for the camera ends in a
    // refusal on any machine.
    QCoro::Task<QVariant> invoke(QString, QVariant) override { co_return QVariant(false); }
};

void showCameraRefusal(QWidget& sheet, AppState& state)
{
    PrivateCameraPorts ports;
    // No call is in progress, so the refusal shown comes from the channel and not from a camera
    // that a call is using.
    ports.videoCallActive = [] { return false; };
    ports.channel = std::make_shared<RefusingChannel>();
    ports.cameraSettings = QUrl(QStringLiteral("ms-settings:privacy-webcam"));
    overSheet(sheet, [&sheet, &state, ports] {
        fireAndForget(pickPrivateCamera(&sheet, state, state.devices().imagePicker, ports), "the camera permission screen");
    });
}

} // namespace

// Maps each name to a phone-sized sheet and its builder. The two large previews differ only in the
// index: 0 opens the harbour picture, 1 the video, whose player fails to open.
std::map<QString, RowScreen> attachmentScreens()
{
    const QSize phone(420, 760);
    return {
        {QStringLiteral("attachment-panel-linked"), {phone, [](QWidget& sheet, AppState& state) { showPanel(sheet, state, false); }}},
        {QStringLiteral("attachment-panel-primary"), {phone, [](QWidget& sheet, AppState& state) { showPanel(sheet, state, true); }}},
        {QStringLiteral("media-preview-grid"), {phone, [](QWidget& sheet, AppState& state) { showPreview(sheet, state, std::nullopt); }}},
        {QStringLiteral("media-preview-large"), {phone, [](QWidget& sheet, AppState& state) { showPreview(sheet, state, 0); }}},
        {QStringLiteral("media-preview-large-video-failed"),
         {phone, [](QWidget& sheet, AppState& state) { showPreview(sheet, state, 1); }}},
        {QStringLiteral("gallery-picker-preparing"), {phone, [](QWidget& sheet, AppState& state) { showPreparingPicker(sheet, state); }}},
        {QStringLiteral("camera-permission"), {phone, [](QWidget& sheet, AppState& state) { showCameraRefusal(sheet, state); }}},
    };
}

} // namespace kavo::tools
