/*
 * Shows one picture, video or file message as a bubble that loads its content, paints it and opens
 * it on a tap. load() starts runLoad(), which finds the file, settles the aspect and hands
 * pictures to decodePicture(); paintEvent() then queues a report of the drawn frame, and
 * imageFrame() starts a picture's countdown from it. Counters for loads, decodes, visibility and
 * locking mark older work as stale, so code that resumes after a wait must test them before it
 * changes the bubble. arrange() turns the current state into size, retry button and accessible
 * text.
 */
#include "conversation/media_message_bubble.h"

#include "verad/verad_focus_ring.h"

#include "appearance/bubble_style.h"
#include "base/async.h"
#include "base/errors.h"
#include "base/workers.h"
#include "conversation/bubble_retry_button.h"
#include "conversation/chat_transcript_view.h"
#include "conversation/conversation_text_table.h"
#include "conversation/document_tile.h"
#include "conversation/media_bubble_painting.h"
#include "conversation/message_run.h"
#include "media/chat_picture_decode.h"
#include "media/image_decode_width.h"
#include "media/media_caches.h"
#include "session/app_state.h"
#include "texts/local_text.h"
#include "verad/kavo_feedback.h"
#include "verad/verad_buttons.h"
#include "verad/verad_theme_scope.h"
#include "verad/verad_view_scope.h"

#include <QContextMenuEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace kavo {
namespace {

constexpr double kFileCardWidth = 280;

// Refuses a missing, zero, negative, infinite or NaN ratio; layout divides by the aspect, so such
// a value must not get through.
bool usable(std::optional<double> ratio)
{
    return ratio && std::isfinite(*ratio) && *ratio > 0;
}

QString failureText(const AppState& state, const std::exception& failure)
{
    return state.t().error(failure);
}

bool isPictureMessage(const ChatMessage& message) { return message.kind == MessageKind::image; }
bool isVideoMessage(const ChatMessage& message) { return message.kind == MessageKind::video; }
bool isFileMessage(const ChatMessage& message) { return message.kind == MessageKind::file; }

} // namespace

std::shared_ptr<const MediaBubbleServices> mediaBubbleServices(const AppState& state)
{
    return state.tables().mediaBubbles;
}

// Replaces the table's entry for later lookups. A bubble holds the shared pointer it was
// constructed with, so existing bubbles go on using the earlier services.
void registerMediaBubbleServices(AppState& state, std::shared_ptr<const MediaBubbleServices> services)
{
    state.tables().mediaBubbles = std::move(services);
}

// Takes the known aspect first, then the message's own, then a default for the kind. The clamp
// bounds the bubble's height: a panorama of 3.0 is laid out as 1.8, and a tall strip of 0.3 as
// 0.6.
double mediaBubbleAspect(const ChatMessage& message, std::optional<double> known)
{
    std::optional<double> aspect = usable(known) ? known : std::nullopt;
    if (!aspect && message.media && usable(message.media->aspect)) aspect = message.media->aspect;
    const double fallback = message.kind == MessageKind::video ? 16.0 / 9.0 : 3.0 / 4.0;
    return std::clamp(aspect.value_or(fallback), 0.6, 1.8);
}

QString mediaFileDetail(const AppState& state, const ChatMessage& message, const QString& name, bool failed)
{
    if (failed) return state.t().call(QStringLiteral("tapToRetryMedia"));
    return documentDetail(name, message.media ? std::optional<std::int64_t>(message.media->plaintextSize) : std::nullopt);
}

// Rounds the longer of the two times up to whole seconds and adds two, with three as the least.
// For 4200 ms long and 1000 ms played this gives 5 + 2 = 7; for two unknown times of 0 it gives 3.
// The 0 in the list also absorbs negative times.
int videoMinimumVisibleSeconds(std::int64_t durationMs, std::int64_t playedMs)
{
    const std::int64_t longest = std::max<std::int64_t>({durationMs, playedMs, 0});
    return std::max(3, int((longest + 999) / 1000) + 2);
}

// Does not load yet: the first showEvent() does that. The countdown's hooks hold a plain pointer
// to this bubble, and a failure they report shows as the bubble's error.
MediaMessageBubble::MediaMessageBubble(AppState& state, MediaBubbleInputs inputs,
                                       std::shared_ptr<const MediaBubbleServices> services, QWidget* parent)
    : QWidget(parent), state_(state), inputs_(std::move(inputs)), services_(std::move(services)),
      countdown_(services_, MediaCountdownHooks{[this] {
                                                    if (inputs_.onOpened) inputs_.onOpened();
                                                },
                                                [this](const std::exception& failure) {
                                                    error_ = failureText(state_, failure);
                                                    arrange();
                                                }})
{
    setObjectName(QStringLiteral("media-message-bubble"));
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    veradWatchScopes(this);
    // Recorded before state changes are watched, so that stateChanged() reacts only when the
    // answer really flips.
    canLoadSeen_ = canLoad();
    state_.whenChanged(StateSlice::lock | StateSlice::session | StateSlice::messages, this, [this] { stateChanged(); });
    arrange();
}

// Loads become stale and watches go dead before the scroll waits are released, so work resumed by
// the release finds that it must stop.
MediaMessageBubble::~MediaMessageBubble()
{
    ++loadGeneration_;
    life_.end();
    scroll_.releaseAll();
}

bool MediaMessageBubble::canLoad() const
{
    return state_.lock().foreground && !state_.locked();
}

bool MediaMessageBubble::routeCurrent() const
{
    // A page covered by another one is hidden by its navigator; the transcript's rows are shown only on
    // the page in front.
    return isVisible();
}

// Builds a test for "still the same showing of the same message". It records the counters now and
// compares them later, so a bubble that was hidden and shown again fails it although it is visible
// once more. The watch is asked first, because the other checks read members and must not run
// after destruction.
MediaMessageBubble::Guard MediaMessageBubble::readGuard()
{
    const LifeGuard::Watch watch = life_.watch();
    const std::uint64_t load = loadGeneration_;
    const std::uint64_t route = routeGeneration_;
    const std::uint64_t lock = state_.lockGeneration().current();
    const QString id = inputs_.message.id;
    return [this, watch, load, route, lock, id] {
        return watch.alive() && canLoad() && routeCurrent() && loadGeneration_ == load && routeGeneration_ == route &&
               state_.lockGeneration().is(lock) && inputs_.message.id == id;
    };
}

// Answers only from what is already at hand, the message and then the caches' peeks, so it is
// cheap enough to call before any file is read. The video cache is asked only for videos.
std::optional<double> knownMediaAspect(AppState& state, const ChatMessage& message)
{
    if (message.media && usable(message.media->aspect)) return message.media->aspect;
    media::MediaCaches& caches = media::MediaCaches::of(state);
    if (const auto peeked = caches.images().peek(message.id, message.mediaPreviewPath)) return peeked;
    if (message.kind == MessageKind::video)
        if (const auto peeked = caches.videos().peekAspect(message.id, message.mediaPreviewPath)) return peeked;
    return std::nullopt;
}

double MediaMessageBubble::layoutAspect() const
{
    return mediaBubbleAspect(inputs_.message, aspect_);
}

// Prefers the sender's file name, then the last part of the local path, such as "report.pdf", and
// falls back to a general label when neither is there.
QString mediaFileName(const AppState& state, const ChatMessage& message, const std::optional<QString>& path)
{
    if (message.media && !message.media->originalName.isEmpty()) return message.media->originalName;
    if (path) return QFileInfo(*path).fileName();
    return ChatComposerText(state.config().language()).call(QStringLiteral("files"));
}

void MediaMessageBubble::setScrollView(ChatTranscriptView* view) { scroll_.setView(view); }

// Starts a new load and makes every earlier one stale, even when loading is not allowed at the
// moment. With retainPresentation the present content stays visible during the work, provided
// there is a path and no error.
void MediaMessageBubble::load(bool retainPresentation)
{
    const std::uint64_t generation = ++loadGeneration_;
    scroll_.releaseAll();
    if (!canLoad()) return;
    const bool keep = retainPresentation && path_ && !error_;
    if (!keep) {
        paintedPath_.reset();
        frameShown_ = false;
        videoPreview_.reset();
        videoFrame_ = QImage();
        aspect_ = knownMediaAspect(state_, inputs_.message);
    }
    // A kept presentation counts as refreshing, not loading: the placeholder stays away and taps
    // still work. openMedia() checks refreshing_ and asks for the file again before it opens
    // anything.
    loading_ = !keep;
    refreshing_ = keep;
    error_.reset();
    arrange();
    fireAndForget(runLoad(generation, keep), "media bubble load");
}

// Finds or fetches the file, settles the aspect, and publishes both in one step at the end.
// Another load, a lock or the bubble's end may come during any wait, so the result is dropped
// unless current() still holds.
QCoro::Task<void> MediaMessageBubble::runLoad(std::uint64_t generation, bool retained)
{
    const LifeGuard::Watch watch = life_.watch();
    // A copy, because setInputs() may replace inputs_ during a wait.
    const ChatMessage message = inputs_.message;
    const auto current = [this, watch, generation] { return watch.alive() && loadGeneration_ == generation && canLoad(); };
    // Reads wait while the list scrolls.
    const auto resting = [this, watch, generation] { return watch.alive() && canLoad() && loadGeneration_ == generation; };
    try {
        QString path;
        bool alreadyThere = false;
        // A file already on disk needs neither the wait for a resting list nor the service, so it
        // shows without delay while scrolling.
        if (message.mediaPreviewPath && QFileInfo(*message.mediaPreviewPath).isFile()) {
            path = *message.mediaPreviewPath;
            alreadyThere = true;
        } else {
            auto waiting = scroll_.waitIdle(resting);
            if (!co_await std::move(waiting)) co_return;
            if (!services_ || !services_->ensureMediaAvailable) throw StateError("Media is unavailable");
            auto ensuring = services_->ensureMediaAvailable(message);
            path = co_await std::move(ensuring);
        }
        if (!current()) co_return;
        std::optional<double> aspect = aspect_ ? aspect_ : knownMediaAspect(state_, message);
        // Stricter than current(): measuring also stops once the services report this message's
        // media as invalidated.
        const auto wanted = [this, current, id = message.id] {
            return current() && !(services_ && services_->mediaInvalidated && services_->mediaInvalidated(id));
        };
        // Only a picture of unknown shape is measured. When the aspect came with the message or
        // from a cache, the file is not opened here.
        if (isPictureMessage(inputs_.message) && !aspect) {
            if (!alreadyThere) {
                auto waiting = scroll_.waitIdle(resting);
                if (!co_await std::move(waiting)) co_return;
            }
            auto measuring = media::MediaCaches::of(state_).images().load(message.id, path, wanted);
            aspect = co_await std::move(measuring);
            // Only the bubble's life is tested here, so the measured aspect is remembered for the
            // message even if this load has become stale; the current() test below still stops a
            // stale load from changing the bubble.
            if (!watch.alive()) co_return;
            media::MediaCaches::of(state_).images().remember(message.id, aspect);
        }
        if (isVideoMessage(inputs_.message)) {
            // The placeholder with its play button shows at once; the first frame follows when there is one.
            path_ = path;
            if (videoPreview_ && videoPreview_->aspectRatio > 0) aspect_ = videoPreview_->aspectRatio;
            loading_ = false;
            refreshing_ = false;
            arrange();
            // A refresh that still has its preview skips this and keeps the frame on screen.
            if (!retained || !videoPreview_) {
                std::optional<media::VideoPreview> preview;
                try {
                    auto previewing = media::MediaCaches::of(state_).videos().load(path, current, message.id);
                    preview = co_await std::move(previewing);
                } catch (const MissingPluginError&) {
                } catch (const PlatformChannelError&) {
                } catch (const FormatError&) {
                    // No first frame: the dark placeholder stays.
                }
                if (!current()) co_return;
                // The aspect taken from the video itself replaces an earlier value, but only when
                // it is positive.
                if (preview) {
                    videoFrame_ = QImage::fromData(preview->bytes);
                    if (preview->aspectRatio > 0) aspect = preview->aspectRatio;
                    videoPreview_ = std::move(preview);
                }
            }
        }
        // Pictures, files and videos all finish here. For a video this is the second arrange(),
        // now with the aspect its preview gave.
        if (!current()) co_return;
        path_ = path;
        aspect_ = aspect;
        loading_ = false;
        refreshing_ = false;
        arrange();
        // Comes after aspect_ is set, because decodePicture() derives its decoding width from it.
        if (isPictureMessage(inputs_.message)) decodePicture(path, generation);
        // The countdown needs a painted picture, so this attempt waits for the next frame; by then
        // a newer load may have begun, hence the comparison.
        afterNextFrame([this, generation] {
            if (loadGeneration_ == generation) startImageCountdown();
        });
    } catch (const std::exception& failure) {
        // A failure of a stale load says nothing about the present content and is dropped.
        if (!current()) co_return;
        error_ = failureText(state_, failure);
        loading_ = false;
        refreshing_ = false;
        arrange();
    }
}

// Decodes on the media pool at about the size the bubble needs, then shows the result if nothing
// newer has started. The frame it marks as pending leads through paintEvent() to imageFrame().
void MediaMessageBubble::decodePicture(const QString& path, std::uint64_t generation)
{
    if (picturePath_ == path && !picture_.isNull()) {
        // The same file again (a refresh): the shown picture counts as painted once more.
        update();
        framePending_ = true;
        return;
    }
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const double screenWidth = screen ? screen->geometry().width() : 1280;
    const int side = imageDecodeWidth(this, screenWidth * pictureShare, pictureMaximumPixels);
    const double aspect = usable(aspect_) ? *aspect_ : 1.0;
    // The side bounds the longer edge, while the decoder is given a width. With a side of 1200 a
    // picture of aspect 0.5 is decoded 600 wide and so 1200 high; one of aspect 1.5 is decoded
    // 1200 wide.
    const int width = aspect >= 1 ? side : std::max(1, int(std::ceil(side * aspect)));
    const std::uint64_t ticket = ++decodeTickets_;
    const QPointer<MediaMessageBubble> self(this);
    // The lambda captures nothing and takes all it needs as parameters, which live in the
    // coroutine's frame. Captures would belong to the temporary lambda, which is gone before the
    // decoding ends.
    fireAndForget([](QPointer<MediaMessageBubble> bubble, QThreadPool& media, QString file, int wide, std::uint64_t mine,
                     std::uint64_t load) -> QCoro::Task<void> {
        auto decoding = media::decodeChatPictureOffThread(media, file, wide);
        media::PictureRead read = co_await std::move(decoding);
        // The ticket rejects an older decode, the load number one begun before a reload or a lock.
        // Without the second test a picture could reappear after stateChanged() had cleared it.
        if (!bubble || bubble->decodeTickets_ != mine || bubble->loadGeneration_ != load) co_return;
        bubble->picturePath_ = file;
        bubble->overBudget_ = read.refusal == media::PictureRefusal::overBudget;
        bubble->pictureBroken_ = read.image.isNull();
        // The old picture stays on screen while a new one decodes; a failure replaces it.
        bubble->picture_ = std::move(read.image);
        bubble->framePending_ = true;
        bubble->update();
    }(self, state_.workers().pool("media"), path, width, ticket, generation), "media bubble decode");
}

// Queues the callback for paintEvent(), which runs it just after a paint. The update() makes sure
// a paint is asked for; a hidden bubble is not painted, so its callbacks wait until it is shown.
void MediaMessageBubble::afterNextFrame(std::function<void()> callback)
{
    afterFrame_.push_back(std::move(callback));
    update();
}

// Receives the report that a picture, or its broken sign, was drawn. A repeat for the same path is
// ignored, and so is a report whose load or path has since changed.
void MediaMessageBubble::imageFrame(const QString& path, std::uint64_t generation, bool error)
{
    if (!error && paintedPath_ == path) return;
    if (loadGeneration_ != generation || path_ != path || !canLoad()) return;
    if (!error) {
        paintedPath_ = path;
        frameShown_ = true;
        startImageCountdown();
        return;
    }
    // Apart from the over-budget case, a broken picture becomes an error, so that the next tap
    // loads it again.
    paintedPath_.reset();
    if (overBudget_) return; // the broken-picture glyph stays: decoding it again would be refused again
    error_ = state_.t().call(QStringLiteral("tapToRetryMedia"));
    arrange();
}

// Safe to call from several places, since it starts nothing unless an uncounted picture's present
// file has been painted and the bubble passes its guard. This keeps a picture that was loaded but
// not yet seen from being counted.
void MediaMessageBubble::startImageCountdown()
{
    if (!isPictureMessage(inputs_.message) || countdown_.started() || !path_ || paintedPath_ != path_ || !inputs_.message.hasMediaAttachment()) return;
    Guard guard = readGuard();
    if (!guard()) return;
    const LifeGuard::Watch watch = life_.watch();
    // The guard also demands a visible, unlocked bubble. This second test is looser and asks only
    // whether the same load of the same message still stands.
    countdown_.startPicture(inputs_.message, guard, [this, watch, generation = loadGeneration_, id = inputs_.message.id] {
        return watch.alive() && loadGeneration_ == generation && inputs_.message.id == id;
    });
}

// Acts only when permission to load flips, not at every state change. Gaining it starts a fresh
// load; losing it drops the path, picture and video frame.
void MediaMessageBubble::stateChanged()
{
    const bool now = canLoad();
    if (now == canLoadSeen_) return;
    canLoadSeen_ = now;
    scroll_.releaseAll();
    if (now) {
        load();
        return;
    }
    // Nothing decrypted stays on screen in the background or while locked.
    ++loadGeneration_;
    videoPreview_.reset();
    videoFrame_ = QImage();
    path_.reset();
    paintedPath_.reset();
    error_.reset();
    picture_ = QImage();
    picturePath_.clear();
    pictureBroken_ = false;
    frameShown_ = false;
    refreshing_ = false;
    // Shows the neutral placeholder and makes tap() do nothing. The aspect is left alone, so the
    // row keeps its height while its content is gone.
    loading_ = true;
    arrange();
}

// The first call only records whether the bubble is visible; later ones raise the route number
// when that changes, which invalidates guards taken before. On becoming visible it tries the
// countdown again after a paint, for a picture that was ready while hidden.
void MediaMessageBubble::routeChanged()
{
    const bool current = routeCurrent();
    if (routeCurrentSeen_ && *routeCurrentSeen_ != current) ++routeGeneration_;
    routeCurrentSeen_ = current;
    if (current)
        afterNextFrame([this] {
            if (!loading_ && path_) startImageCountdown();
        });
}

void MediaMessageBubble::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The transcript view is looked up among the ancestors unless one was set, so that loading can
    // wait while that list scrolls.
    if (!scroll_.view()) {
        for (QWidget* ancestor = parentWidget(); ancestor; ancestor = ancestor->parentWidget())
            if (auto* view = qobject_cast<ChatTranscriptView*>(ancestor)) {
                setScrollView(view);
                break;
            }
    }
    // Done once; setInputs() relies on it and starts no load of its own before the first show, as
    // this one will use the newest inputs.
    if (!loadedOnce_) {
        loadedOnce_ = true;
        load();
    }
    routeChanged();
}

void MediaMessageBubble::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    routeChanged();
}

// Takes over a newer state of the row. Whether the file must be loaded again is decided before
// inputs_ is replaced, since that needs the old and the new message side by side.
void MediaMessageBubble::setInputs(MediaBubbleInputs next)
{
    const ChatMessage old = inputs_.message;
    const ChatMessage& now = next.message;
    const bool sameKind = old.kind == now.kind;
    // True also when the new path is the one this bubble fetched itself. If the message had no
    // path, the bubble loaded a.jpg and the row then arrives with a.jpg, nothing is loaded again.
    const bool known = now.mediaPreviewPath && (now.mediaPreviewPath == old.mediaPreviewPath || now.mediaPreviewPath == path_);
    const bool noReload =
        sameKind && (old.id == now.id || known) &&
        (!now.mediaPreviewPath || now.mediaPreviewPath == old.mediaPreviewPath || known) &&
        (!old.media || (now.media && old.media->encryptedLocalPath == now.media->encryptedLocalPath) || known);
    const bool failedBefore = old.status == QLatin1String("failed");
    inputs_ = std::move(next);
    // The failed state adds or removes the retry button and so changes the size; the layout is
    // redone only when that state flips.
    if (failedBefore != (inputs_.message.status == QLatin1String("failed"))) arrange();
    if (!loadedOnce_) return;
    if (noReload) {
        // New inputs may meet a condition that was missing before, so the countdown is tried
        // again.
        if (!loading_ && path_ && canLoad()) startImageCountdown();
        update();
        return;
    }
    countdown_.reset();
    const bool uploaded = old.fromMe && now.fromMe &&
                          (old.status == QLatin1String("sending") || old.status == QLatin1String("failed")) &&
                          (now.status == QLatin1String("sent") || now.status == QLatin1String("delivered")) && now.media;
    const bool sameMedia = old.id == now.id && old.media && now.media && old.media->mediaId == now.media->mediaId &&
                           old.media->encryptedSha256 == now.media->encryptedSha256;
    load(sameKind && (uploaded || sameMedia));
}

// An unchanged width returns early, so repeated layout passes do not trigger another arrange() and
// geometry update.
void MediaMessageBubble::setAvailableWidth(double width)
{
    if (width == availableWidth_) return;
    availableWidth_ = width;
    arrange();
}

// Uses 420 until a width has been given, and sets 40 aside for the retry button. A bubble 320 wide
// with aspect 0.75 becomes 427 high. A file card has a fixed height of 10 + 44 + 10 + 8 = 72 and
// is at most 280 wide.
QSize MediaMessageBubble::boxSize() const
{
    double width = availableWidth_ > 0 ? availableWidth_ : 420;
    if (retry_) width -= 40;
    const double bubble = VeradConversation::bubbleWidthFor(width, VeradViewScope::textScaleOf(this));
    if (isFileMessage(inputs_.message)) {
        const double cardWidth = std::min(bubble, kFileCardWidth);
        return QSize(int(cardWidth), int(10 + mediaFileTile + 10 + 8));
    }
    return QSize(int(bubble), int(std::round(bubble / layoutAspect())));
}

QSize MediaMessageBubble::sizeHint() const
{
    const QSize box = boxSize();
    return QSize(box.width() + (retry_ ? 40 : 0), box.height());
}

// Brings the widget in line with its state, and is called after changes to path, aspect, error,
// width or failed status. The retry button comes first because boxSize() and sizeHint() both
// depend on whether it exists.
void MediaMessageBubble::arrange()
{
    const bool failedSend = inputs_.message.status == QLatin1String("failed") && inputs_.onRetry;
    if (failedSend && !retry_) {
        const QPointer<MediaMessageBubble> self(this);
        QAbstractButton* button = makeBubbleRetryButton(inputs_.retryLabel, QStringLiteral("media-bubble-retry"), this, [self] {
            if (self && self->inputs_.onRetry) self->inputs_.onRetry();
        });
        // Qt keeps a child hidden when it is added to a parent already on screen, so it is shown
        // explicitly.
        button->show();
        retry_ = button;
    } else if (!failedSend && retry_) {
        delete retry_;
        retry_ = nullptr;
    }
    const QSize box = boxSize();
    if (retry_) retry_->move(0, (box.height() - 36) / 2);
    // Never wider than its row gives: a first measure at another width must not hold the row open.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    setMaximumWidth(sizeHint().width());
    setFixedHeight(sizeHint().height());
    updateGeometry();
    QString name = isFileMessage(inputs_.message) ? mediaFileName(state_, inputs_.message, path_) : (inputs_.message.media ? inputs_.message.media->originalName : QString());
    // The error is part of the accessible name, so a screen reader hears why the content is
    // missing.
    if (error_) name += QStringLiteral(", ") + *error_;
    setAccessibleName(name);
    setAccessibleDescription(inputs_.message.status == QLatin1String("failed") ? inputs_.deleteFailedLabel : QString());
    update();
}

// Paints shadow and fill, then the content clipped to the rounded corners, then the outlines on
// top. Last, it schedules the callbacks that were waiting for a drawn frame.
void MediaMessageBubble::paintEvent(QPaintEvent*)
{
    const VeradTokens& tokens = VeradThemeScope::tokensOf(this);
    const ChatMessage& m = inputs_.message;
    const bool failed = m.status == QLatin1String("failed");
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (failed) painter.setOpacity(0.7);
    const QSize box = boxSize();
    const double left = retry_ ? 40 : 0;
    // The widget may be narrower than the computed box, so the surface ends at its real right
    // edge.
    const QRectF surface(left, 0, std::min<double>(box.width(), width() - left), box.height());
    const BubbleStyle& style = bubbleStyleFor(state_, inputs_.appearance, m.peerId, m.fromMe);
    BubbleDecoration decoration;
    decoration.fill = isFileMessage(inputs_.message) ? style.fillFor(tokens) : tokens.surfaceFor(1);
    decoration.radii = inputs_.radius;
    decoration.shadows = tokens.bubbleShadow(m.fromMe);
    decoration.paint(painter, surface);
    painter.save();
    painter.setClipPath(veradRoundedPath(surface, inputs_.radius));
    const double textScale = VeradViewScope::textScaleOf(this);
    if (isFileMessage(inputs_.message)) {
        MediaFileCardLook card;
        card.text = QColor::fromRgba(style.textFor(tokens));
        card.loading = loading_;
        card.failed = error_.has_value();
        card.name = mediaFileName(state_, m, path_);
        card.detail = mediaFileDetail(state_, m, card.name, card.failed);
        card.textScale = textScale;
        card.pixelRatio = devicePixelRatioF();
        paintMediaFileCard(painter, surface, card);
    } else {
        MediaSurfaceLook look;
        look.kind = m.kind;
        look.loading = loading_;
        look.ready = path_ && !error_;
        look.picture = picture_;
        look.pictureBroken = pictureBroken_;
        look.videoFrame = videoFrame_;
        // The label is looked up only for the case that shows it.
        if (!look.loading && !look.ready) look.retryText = state_.t().call(QStringLiteral("tapToRetryMedia"));
        look.textScale = textScale;
        look.pixelRatio = devicePixelRatioF();
        paintMediaSurface(painter, surface, tokens, look);
    }
    painter.restore();
    if (failed) {
        // The danger outline over the content.
        painter.setPen(QPen(QColor::fromRgba(tokens.danger), 1.5));
        painter.setBrush(Qt::NoBrush);
        // The inset of 0.75 is half the pen's width, so the whole stroke stays inside the surface.
        painter.drawPath(veradRoundedPath(surface.adjusted(0.75, 0.75, -0.75, -0.75), inputs_.radius));
    }
    if (veradShowsFocusRing(this)) {
        // Undoes the fading of a failed message, so the ring is equally clear on every bubble.
        painter.setOpacity(1);
        painter.setPen(QPen(QColor::fromRgba(tokens.accent), 2));
        painter.drawPath(veradRoundedPath(surface.adjusted(1, 1, -1, -1), inputs_.radius));
    }
    // The frame is drawn: what waited for it runs on the next turn.
    if (framePending_ && isPictureMessage(inputs_.message)) {
        framePending_ = false;
        // The path, error and load number are taken as they were at this paint; imageFrame()
        // compares them with the later state.
        const QString shown = picturePath_;
        const bool error = pictureBroken_;
        const std::uint64_t generation = loadGeneration_;
        afterFrame_.push_back([this, shown, generation, error] { imageFrame(shown, generation, error); });
    }
    if (!afterFrame_.empty()) {
        // The queue is emptied before its callbacks run, so one that calls afterNextFrame() waits
        // for the next paint and does not extend this round.
        auto callbacks = std::move(afterFrame_);
        afterFrame_.clear();
        const QPointer<MediaMessageBubble> self(this);
        // Runs outside paintEvent(), because the callbacks may call arrange(), which changes the
        // widget's size. The pointer is tested before each callback, as an earlier one may have
        // led to the bubble's destruction.
        QTimer::singleShot(0, this, [self, callbacks] {
            for (const auto& callback : callbacks)
                if (self) callback();
        });
    }
}

// One action for mouse and keyboard: ignored while loading, a full reload after an error, and
// otherwise opening.
void MediaMessageBubble::tap()
{
    if (loading_) return;
    if (error_) {
        load();
        return;
    }
    fireAndForget(openMedia(), "media bubble open");
}

// Opens the content in the viewer for its kind, after checking again that the bubble is still
// shown for the same message. Files must start their countdown before they open, pictures open at
// once, and videos are counted through a callback given to the player.
QCoro::Task<void> MediaMessageBubble::openMedia()
{
    const LifeGuard::Watch watch = life_.watch();
    std::optional<QString> path = path_;
    const Guard guard = readGuard();
    if (!path || !guard()) co_return;
    const ChatMessage message = inputs_.message;
    const auto held = [watch, guard] { return watch.alive() && guard(); };
    try {
        // During a refresh the path may still be the earlier file's, so the current one is asked
        // for before opening.
        if (refreshing_) {
            if (!services_ || !services_->ensureMediaAvailable) throw StateError("Media is unavailable");
            auto ensuring = services_->ensureMediaAvailable(message);
            path = co_await std::move(ensuring);
        }
    } catch (const std::exception& failure) {
        if (held()) {
            error_ = failureText(state_, failure);
            arrange();
        }
        co_return;
    }
    if (!held()) co_return;
    const std::shared_ptr<MediaViewers> viewers = services_ ? services_->viewers : nullptr;
    if (isFileMessage(inputs_.message)) {
        try {
            if (!services_ || !services_->startCountdown) co_return;
            auto starting = services_->startCountdown(message, guard, 0);
            co_await std::move(starting);
        } catch (const std::exception&) {
            co_return; // a document whose read cannot be counted is not opened
        }
        if (!held()) co_return;
        // Files bypass countdown_ and its hooks, so the opening is reported here.
        if (inputs_.onOpened) inputs_.onOpened();
        if (viewers) viewers->openDocument(this, message, *path);
        co_return;
    }
    KavoFeedback::light(state_.devices());
    if (isPictureMessage(inputs_.message)) {
        if (viewers) viewers->openGallery(this, message, *path, usable(aspect_) ? *aspect_ : 1.0);
        co_return;
    }
    // The message's own duration comes first, then the preview's; 0 stands for unknown, and the
    // played time then decides in videoMinimumVisibleSeconds().
    const std::int64_t duration = message.media && message.media->durationMs ? *message.media->durationMs
                                  : videoPreview_                             ? videoPreview_->durationMs
                                                                              : 0;
    if (!held() || !viewers) co_return;
    const QPointer<MediaMessageBubble> self(this);
    const std::uint64_t session = state_.sessionGeneration().current();
    const std::uint64_t lock = state_.lockGeneration().current();
    // The player may call this long after openMedia() has ended, so it holds a QPointer and its
    // own copies of the message and counters.
    viewers->openVideo(this, message, *path, duration,
                       [self, watch, message, session, lock, duration](std::int64_t played,
                                                                       std::function<bool()> playerCurrent) -> QCoro::Task<void> {
                           if (!self) throw StateError("Video read is unavailable");
                           MediaMessageBubble* bubble = self;
                           // Still the same message, shown in the same session, unlocked, not withdrawn, playing.
                           const auto visible = [bubble, watch, message, session, lock, playerCurrent] {
                               return watch.alive() && bubble->canLoad() && bubble->inputs_.message.id == message.id &&
                                      bubble->state_.sessionGeneration().is(session) && bubble->state_.lockGeneration().is(lock) &&
                                      !(bubble->services_ && bubble->services_->mediaInvalidated &&
                                        bubble->services_->mediaInvalidated(message.id)) &&
                                      (!playerCurrent || playerCurrent());
                           };
                           auto reporting =
                               bubble->countdown_.countVideo(message, visible, videoMinimumVisibleSeconds(duration, played));
                           co_await std::move(reporting);
                       });
}

// Only a left release inside the bubble counts, so dragging out before letting go cancels the tap.
void MediaMessageBubble::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        tap();
        event->accept();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void MediaMessageBubble::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        tap();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void MediaMessageBubble::contextMenuEvent(QContextMenuEvent* event)
{
    // The event is accepted even without a handler, so it does not travel on to a parent's context
    // menu.
    if (inputs_.onLongPress) inputs_.onLongPress();
    event->accept();
}

} // namespace kavo
