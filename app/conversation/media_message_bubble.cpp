#include "conversation/media_message_bubble.h"
#include "verad/verad_focus_ring.h"

#include "appearance/bubble_style.h"
#include "base/async.h"
#include "base/errors.h"
#include "conversation/bubble_retry_button.h"
#include "conversation/chat_transcript_view.h"
#include "conversation/conversation_text_table.h"
#include "conversation/document_tile.h"
#include "conversation/elided_lines.h"
#include "conversation/message_run.h"
#include "media/chat_picture_decode.h"
#include "media/image_decode_width.h"
#include "media/media_caches.h"
#include "session/app_state.h"
#include "texts/local_text.h"
#include "verad/gem_icon.h"
#include "verad/kavo_feedback.h"
#include "verad/verad_buttons.h"
#include "verad/verad_text_fit.h"
#include "verad/verad_theme_scope.h"
#include "verad/verad_view_scope.h"

#include <QContextMenuEvent>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace kavo {
namespace {

constexpr double kFileCardWidth = 280;
constexpr double kFileTile = 44;
constexpr QRgb kVideoGreen = 0xFF0F3D2E;

bool usable(std::optional<double> ratio)
{
    return ratio && std::isfinite(*ratio) && *ratio > 0;
}

QString failureText(const AppState& state, const std::exception& failure)
{
    return state.t().error(failure);
}

} // namespace

std::shared_ptr<const MediaBubbleServices> mediaBubbleServices(const AppState& state)
{
    return state.tables().mediaBubbles;
}

void registerMediaBubbleServices(AppState& state, std::shared_ptr<const MediaBubbleServices> services)
{
    state.tables().mediaBubbles = std::move(services);
}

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

int videoMinimumVisibleSeconds(std::int64_t durationMs, std::int64_t playedMs)
{
    const std::int64_t longest = std::max<std::int64_t>({durationMs, playedMs, 0});
    return std::max(3, int((longest + 999) / 1000) + 2);
}

// A one-shot waiter released when the list stops scrolling.
struct MediaMessageBubble::IdleWaiter {
    bool released = false;
    std::coroutine_handle<> handle;

    void release()
    {
        if (released) return;
        released = true;
        if (auto h = std::exchange(handle, {})) h.resume();
    }
};

namespace {

struct IdleAwait {
    bool* released;
    std::coroutine_handle<>* slot;
    bool await_ready() const noexcept { return *released; }
    void await_suspend(std::coroutine_handle<> h) { *slot = h; }
    void await_resume() const noexcept {}
};

} // namespace

MediaMessageBubble::MediaMessageBubble(AppState& state, MediaBubbleInputs inputs,
                                       std::shared_ptr<const MediaBubbleServices> services, QWidget* parent)
    : QWidget(parent), state_(state), inputs_(std::move(inputs)), services_(std::move(services))
{
    setObjectName(QStringLiteral("media-message-bubble"));
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_Hover);
    veradWatchScopes(this);
    canLoadSeen_ = canLoad();
    state_.whenChanged(StateSlice::lock | StateSlice::session | StateSlice::messages, this, [this] { stateChanged(); });
    arrange();
}

MediaMessageBubble::~MediaMessageBubble()
{
    ++loadGeneration_;
    life_.end();
    disconnect(scrollConnection_);
    resumeIdleReads();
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

std::optional<double> MediaMessageBubble::knownAspect(const ChatMessage& message) const
{
    if (message.media && usable(message.media->aspect)) return message.media->aspect;
    media::MediaCaches& caches = media::MediaCaches::of(state_);
    if (const auto peeked = caches.images().peek(message.id, message.mediaPreviewPath)) return peeked;
    if (message.kind == MessageKind::video)
        if (const auto peeked = caches.videos().peekAspect(message.id, message.mediaPreviewPath)) return peeked;
    return std::nullopt;
}

double MediaMessageBubble::layoutAspect() const
{
    return mediaBubbleAspect(inputs_.message, aspect_);
}

QString MediaMessageBubble::fileName() const
{
    if (inputs_.message.media && !inputs_.message.media->originalName.isEmpty()) return inputs_.message.media->originalName;
    if (path_) return QFileInfo(*path_).fileName();
    return ChatComposerText(state_.config().language()).call(QStringLiteral("files"));
}

void MediaMessageBubble::setScrollView(ChatTranscriptView* view)
{
    if (scroll_ == view) return;
    disconnect(scrollConnection_);
    scroll_ = view;
    if (view)
        scrollConnection_ = connect(view, &ChatTranscriptView::scrollingChanged, this, [this](bool moving) {
            if (!moving) resumeIdleReads();
        });
    resumeIdleReads();
}

void MediaMessageBubble::resumeIdleReads()
{
    auto waiters = std::move(idleWaiters_);
    idleWaiters_.clear();
    for (const auto& waiter : waiters) waiter->release();
}

QCoro::Task<bool> MediaMessageBubble::waitForScrollIdle(std::uint64_t generation)
{
    const LifeGuard::Watch watch = life_.watch();
    while (watch.alive() && canLoad() && loadGeneration_ == generation && scroll_ && scroll_->isScrolling()) {
        auto waiter = std::make_shared<IdleWaiter>();
        idleWaiters_.push_back(waiter);
        // A named awaiter: the waiter itself stays alive in this frame.
        IdleAwait idle{&waiter->released, &waiter->handle};
        co_await idle;
        if (!watch.alive()) co_return false;
    }
    co_return watch.alive() && canLoad() && loadGeneration_ == generation;
}

void MediaMessageBubble::load(bool retainPresentation)
{
    const std::uint64_t generation = ++loadGeneration_;
    resumeIdleReads();
    if (!canLoad()) return;
    const bool keep = retainPresentation && path_ && !error_;
    if (!keep) {
        paintedPath_.reset();
        frameShown_ = false;
        videoPreview_.reset();
        videoFrame_ = QImage();
        aspect_ = knownAspect(inputs_.message);
    }
    loading_ = !keep;
    refreshing_ = keep;
    error_.reset();
    arrange();
    fireAndForget(runLoad(generation, keep), "media bubble load");
}

QCoro::Task<void> MediaMessageBubble::runLoad(std::uint64_t generation, bool retained)
{
    const LifeGuard::Watch watch = life_.watch();
    const ChatMessage message = inputs_.message;
    const auto current = [this, watch, generation] { return watch.alive() && loadGeneration_ == generation && canLoad(); };
    try {
        QString path;
        bool alreadyThere = false;
        if (message.mediaPreviewPath && QFileInfo(*message.mediaPreviewPath).isFile()) {
            path = *message.mediaPreviewPath;
            alreadyThere = true;
        } else {
            auto resting = waitForScrollIdle(generation);
            if (!co_await std::move(resting)) co_return;
            if (!services_ || !services_->ensureMediaAvailable) throw StateError("Media is unavailable");
            auto ensuring = services_->ensureMediaAvailable(message);
            path = co_await std::move(ensuring);
        }
        if (!current()) co_return;
        std::optional<double> aspect = aspect_ ? aspect_ : knownAspect(message);
        const auto wanted = [this, current, id = message.id] {
            return current() && !(services_ && services_->mediaInvalidated && services_->mediaInvalidated(id));
        };
        if (isPicture() && !aspect) {
            if (!alreadyThere) {
                auto resting = waitForScrollIdle(generation);
                if (!co_await std::move(resting)) co_return;
            }
            auto measuring = media::MediaCaches::of(state_).images().load(message.id, path, wanted);
            aspect = co_await std::move(measuring);
            if (!watch.alive()) co_return;
            media::MediaCaches::of(state_).images().remember(message.id, aspect);
        }
        if (isVideo()) {
            // The placeholder with its play button shows at once; the first frame follows when there is one.
            path_ = path;
            if (videoPreview_ && videoPreview_->aspectRatio > 0) aspect_ = videoPreview_->aspectRatio;
            loading_ = false;
            refreshing_ = false;
            arrange();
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
                if (preview) {
                    videoFrame_ = QImage::fromData(preview->bytes);
                    if (preview->aspectRatio > 0) aspect = preview->aspectRatio;
                    videoPreview_ = std::move(preview);
                }
            }
        }
        if (!current()) co_return;
        path_ = path;
        aspect_ = aspect;
        loading_ = false;
        refreshing_ = false;
        arrange();
        if (isPicture()) decodePicture(path, generation);
        afterNextFrame([this, generation] {
            if (loadGeneration_ == generation) startImageCountdown();
        });
    } catch (const std::exception& failure) {
        if (!current()) co_return;
        error_ = failureText(state_, failure);
        loading_ = false;
        refreshing_ = false;
        arrange();
    }
}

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
    const int width = aspect >= 1 ? side : std::max(1, int(std::ceil(side * aspect)));
    const std::uint64_t ticket = ++decodeTickets_;
    const QPointer<MediaMessageBubble> self(this);
    fireAndForget([](QPointer<MediaMessageBubble> bubble, QString file, int wide, std::uint64_t mine,
                     std::uint64_t load) -> QCoro::Task<void> {
        auto decoding = media::decodeChatPictureOffThread(file, wide);
        media::PictureRead read = co_await std::move(decoding);
        if (!bubble || bubble->decodeTickets_ != mine || bubble->loadGeneration_ != load) co_return;
        bubble->picturePath_ = file;
        bubble->overBudget_ = read.refusal == media::PictureRefusal::overBudget;
        bubble->pictureBroken_ = read.image.isNull();
        // The old picture stays on screen while a new one decodes; a failure replaces it.
        bubble->picture_ = std::move(read.image);
        bubble->framePending_ = true;
        bubble->update();
    }(self, path, width, ticket, generation), "media bubble decode");
}

void MediaMessageBubble::afterNextFrame(std::function<void()> callback)
{
    afterFrame_.push_back(std::move(callback));
    update();
}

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
    paintedPath_.reset();
    if (overBudget_) return; // the broken-picture glyph stays: decoding it again would be refused again
    error_ = state_.t().call(QStringLiteral("tapToRetryMedia"));
    arrange();
}

void MediaMessageBubble::startImageCountdown()
{
    if (!isPicture() || countdownStarted_ || !path_ || paintedPath_ != path_ || !inputs_.message.hasMediaAttachment()) return;
    Guard guard = readGuard();
    if (!guard()) return;
    countdownStarted_ = true;
    fireAndForget(runImageCountdown(inputs_.message, guard, loadGeneration_), "media bubble countdown");
}

QCoro::Task<void> MediaMessageBubble::runImageCountdown(ChatMessage message, Guard guard, std::uint64_t generation)
{
    const LifeGuard::Watch watch = life_.watch();
    const auto same = [this, watch, generation, id = message.id] {
        return watch.alive() && loadGeneration_ == generation && inputs_.message.id == id;
    };
    try {
        if (!services_ || !services_->startCountdown) throw StateError("Media is unavailable");
        auto starting = services_->startCountdown(message, guard, 0);
        co_await std::move(starting);
        if (!guard()) {
            if (same()) countdownStarted_ = false;
            co_return;
        }
        if (inputs_.onOpened) inputs_.onOpened();
    } catch (const std::exception& failure) {
        if (!same()) co_return;
        countdownStarted_ = false;
        if (guard()) {
            error_ = failureText(state_, failure);
            arrange();
        }
    }
}

void MediaMessageBubble::stateChanged()
{
    const bool now = canLoad();
    if (now == canLoadSeen_) return;
    canLoadSeen_ = now;
    resumeIdleReads();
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
    loading_ = true;
    arrange();
}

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
    if (!scroll_) {
        for (QWidget* ancestor = parentWidget(); ancestor; ancestor = ancestor->parentWidget())
            if (auto* view = qobject_cast<ChatTranscriptView*>(ancestor)) {
                setScrollView(view);
                break;
            }
    }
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

void MediaMessageBubble::setInputs(MediaBubbleInputs next)
{
    const ChatMessage old = inputs_.message;
    const ChatMessage& now = next.message;
    const bool sameKind = old.kind == now.kind;
    const bool known = now.mediaPreviewPath && (now.mediaPreviewPath == old.mediaPreviewPath || now.mediaPreviewPath == path_);
    const bool noReload =
        sameKind && (old.id == now.id || known) &&
        (!now.mediaPreviewPath || now.mediaPreviewPath == old.mediaPreviewPath || known) &&
        (!old.media || (now.media && old.media->encryptedLocalPath == now.media->encryptedLocalPath) || known);
    const bool failedBefore = old.status == QLatin1String("failed");
    inputs_ = std::move(next);
    if (failedBefore != (inputs_.message.status == QLatin1String("failed"))) arrange();
    if (!loadedOnce_) return;
    if (noReload) {
        if (!loading_ && path_ && canLoad()) startImageCountdown();
        update();
        return;
    }
    countdownStarted_ = false;
    const bool uploaded = old.fromMe && now.fromMe &&
                          (old.status == QLatin1String("sending") || old.status == QLatin1String("failed")) &&
                          (now.status == QLatin1String("sent") || now.status == QLatin1String("delivered")) && now.media;
    const bool sameMedia = old.id == now.id && old.media && now.media && old.media->mediaId == now.media->mediaId &&
                           old.media->encryptedSha256 == now.media->encryptedSha256;
    load(sameKind && (uploaded || sameMedia));
}

void MediaMessageBubble::setAvailableWidth(double width)
{
    if (width == availableWidth_) return;
    availableWidth_ = width;
    arrange();
}

QSize MediaMessageBubble::boxSize() const
{
    double width = availableWidth_ > 0 ? availableWidth_ : 420;
    if (retry_) width -= 40;
    const double bubble = VeradConversation::bubbleWidthFor(width, VeradViewScope::textScaleOf(this));
    if (isFile()) {
        const double cardWidth = std::min(bubble, kFileCardWidth);
        return QSize(int(cardWidth), int(10 + kFileTile + 10 + 8));
    }
    return QSize(int(bubble), int(std::round(bubble / layoutAspect())));
}

QSize MediaMessageBubble::sizeHint() const
{
    const QSize box = boxSize();
    return QSize(box.width() + (retry_ ? 40 : 0), box.height());
}

void MediaMessageBubble::arrange()
{
    const bool failedSend = inputs_.message.status == QLatin1String("failed") && inputs_.onRetry;
    if (failedSend && !retry_) {
        const QPointer<MediaMessageBubble> self(this);
        QAbstractButton* button = makeBubbleRetryButton(inputs_.retryLabel, QStringLiteral("media-bubble-retry"), this, [self] {
            if (self && self->inputs_.onRetry) self->inputs_.onRetry();
        });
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
    QString name = isFile() ? fileName() : (inputs_.message.media ? inputs_.message.media->originalName : QString());
    if (error_) name += QStringLiteral(", ") + *error_;
    setAccessibleName(name);
    setAccessibleDescription(inputs_.message.status == QLatin1String("failed") ? inputs_.deleteFailedLabel : QString());
    update();
}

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
    const QRectF surface(left, 0, std::min<double>(box.width(), width() - left), box.height());
    const BubbleStyle& style = bubbleStyleFor(state_, inputs_.appearance, m.peerId, m.fromMe);
    BubbleDecoration decoration;
    decoration.fill = isFile() ? style.fillFor(tokens) : tokens.surfaceFor(1);
    decoration.radii = inputs_.radius;
    decoration.shadows = tokens.bubbleShadow(m.fromMe);
    decoration.paint(painter, surface);
    painter.save();
    painter.setClipPath(veradRoundedPath(surface, inputs_.radius));
    if (isFile())
        paintFileCard(painter, surface);
    else
        paintMediaSurface(painter, surface);
    painter.restore();
    if (failed) {
        // The danger outline over the content.
        painter.setPen(QPen(QColor::fromRgba(tokens.danger), 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(veradRoundedPath(surface.adjusted(0.75, 0.75, -0.75, -0.75), inputs_.radius));
    }
    if (veradShowsFocusRing(this)) {
        painter.setOpacity(1);
        painter.setPen(QPen(QColor::fromRgba(tokens.accent), 2));
        painter.drawPath(veradRoundedPath(surface.adjusted(1, 1, -1, -1), inputs_.radius));
    }
    // The frame is drawn: what waited for it runs on the next turn.
    if (framePending_ && isPicture()) {
        framePending_ = false;
        const QString shown = picturePath_;
        const bool error = pictureBroken_;
        const std::uint64_t generation = loadGeneration_;
        afterFrame_.push_back([this, shown, generation, error] { imageFrame(shown, generation, error); });
    }
    if (!afterFrame_.empty()) {
        auto callbacks = std::move(afterFrame_);
        afterFrame_.clear();
        const QPointer<MediaMessageBubble> self(this);
        QTimer::singleShot(0, this, [self, callbacks] {
            for (const auto& callback : callbacks)
                if (self) callback();
        });
    }
}

void MediaMessageBubble::paintMediaSurface(QPainter& painter, const QRectF& box)
{
    const VeradTokens& tokens = VeradThemeScope::tokensOf(this);
    const double ratio = devicePixelRatioF();
    const auto glyph = [&](VeradGlyph which, double size, QRgb color, QPointF centre) {
        painter.save();
        painter.translate(centre.x() - size / 2, centre.y() - size / 2);
        paintGemIcon(painter, GemIconData::fromGlyph(which), size, color, {}, QSizeF(size, size), ratio);
        painter.restore();
    };
    const QPointF centre = box.center();
    if (loading_) {
        painter.fillRect(box, QColor::fromRgba(tokens.accentSoft));
        glyph(isVideo() ? VeradGlyph::video : VeradGlyph::image, 34, tokens.accent, centre);
        return;
    }
    if (path_ && !error_ && isPicture()) {
        painter.fillRect(box, QColor::fromRgba(tokens.accentSoft));
        if (!picture_.isNull()) {
            QSizeF fitted = QSizeF(picture_.size()).scaled(box.size(), Qt::KeepAspectRatio);
            const QRectF target(box.left() + (box.width() - fitted.width()) / 2,
                                box.top() + (box.height() - fitted.height()) / 2, fitted.width(), fitted.height());
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(target, picture_);
        } else if (pictureBroken_) {
            glyph(VeradGlyph::image, 34, tokens.inkMuted, centre);
        }
        return;
    }
    if (path_ && !error_ && isVideo()) {
        if (!videoFrame_.isNull()) {
            painter.fillRect(box, Qt::black);
            const QSizeF fitted = QSizeF(videoFrame_.size()).scaled(box.size(), Qt::KeepAspectRatio);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            painter.drawImage(QRectF(box.left() + (box.width() - fitted.width()) / 2,
                                     box.top() + (box.height() - fitted.height()) / 2, fitted.width(), fitted.height()),
                              videoFrame_);
        } else {
            painter.fillRect(box, QColor::fromRgb(kVideoGreen));
        }
        painter.fillRect(box, QColor(0, 0, 0, int(0.15 * 255)));
        const double button = 34 + 2 * 12;
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, int(0.85 * 255)));
        painter.drawEllipse(QRectF(centre.x() - button / 2, centre.y() - button / 2, button, button));
        glyph(VeradGlyph::play, 34, kVideoGreen, centre);
        return;
    }
    painter.fillRect(box, QColor::fromRgba(tokens.accentSoft));
    const QString retry = state_.t().call(QStringLiteral("tapToRetryMedia"));
    const QFont font = veradPlainFont(14, 700, VeradViewScope::textScaleOf(this));
    const double textHeight = QFontMetricsF(font).height();
    const double top = centre.y() - (32 + 8 + textHeight) / 2;
    glyph(VeradGlyph::refresh, 32, tokens.accent, QPointF(centre.x(), top + 16));
    painter.setFont(font);
    painter.setPen(QColor::fromRgba(tokens.accent));
    veradDrawElided(painter, QRectF(box.left() + 8, top + 40, box.width() - 16, textHeight), Qt::AlignHCenter, retry);
}

void MediaMessageBubble::paintFileCard(QPainter& painter, const QRectF& box)
{
    const VeradTokens& tokens = VeradThemeScope::tokensOf(this);
    const ChatMessage& m = inputs_.message;
    const BubbleStyle& style = bubbleStyleFor(state_, inputs_.appearance, m.peerId, m.fromMe);
    const QColor text = QColor::fromRgba(style.textFor(tokens));
    const QRectF tile(box.left() + 10, box.top() + 10, kFileTile, kFileTile);
    QColor tileFill = text;
    tileFill.setAlphaF(0.14);
    painter.setPen(Qt::NoPen);
    painter.setBrush(tileFill);
    painter.drawRoundedRect(tile, 14, 14);
    const VeradGlyph which = loading_ ? VeradGlyph::clock : error_ ? VeradGlyph::download : VeradGlyph::file;
    const double size = loading_ ? 20 : 22;
    painter.save();
    painter.translate(tile.center().x() - size / 2, tile.center().y() - size / 2);
    paintGemIcon(painter, GemIconData::fromGlyph(which), size, text.rgba(), {}, QSizeF(size, size), devicePixelRatioF());
    painter.restore();

    const double scale = VeradViewScope::textScaleOf(this);
    const double left = tile.right() + 12;
    const double width = std::max(0.0, box.right() - 10 - left);
    const QFont nameFont = veradPlainFont(14, 600, scale);
    const QFont detailFont = veradPlainFont(13, 400, scale);
    const QString name = fileName();
    const QStringList lines = elidedLines(name, nameFont, width, 2);
    const QString detail = mediaFileDetail(state_, m, name, error_.has_value());
    const double nameHeight = QFontMetricsF(nameFont).height() * lines.size();
    const double detailHeight = detail.isEmpty() ? 0 : QFontMetricsF(detailFont).height();
    double y = tile.center().y() - (nameHeight + detailHeight) / 2;
    painter.setFont(nameFont);
    painter.setPen(text);
    y += drawElidedLines(painter, QRectF(left, y, width, nameHeight), lines, Qt::AlignLeft);
    if (!detail.isEmpty()) {
        QColor muted = text;
        muted.setAlphaF(0.8);
        painter.setFont(detailFont);
        painter.setPen(muted);
        veradDrawElided(painter, QRectF(left, y, width, detailHeight), Qt::AlignLeft, detail);
    }
}

void MediaMessageBubble::tap()
{
    if (loading_) return;
    if (error_) {
        load();
        return;
    }
    fireAndForget(openMedia(), "media bubble open");
}

QCoro::Task<void> MediaMessageBubble::openMedia()
{
    const LifeGuard::Watch watch = life_.watch();
    std::optional<QString> path = path_;
    const Guard guard = readGuard();
    if (!path || !guard()) co_return;
    const ChatMessage message = inputs_.message;
    const auto held = [watch, guard] { return watch.alive() && guard(); };
    try {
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
    if (isFile()) {
        try {
            if (!services_ || !services_->startCountdown) co_return;
            auto starting = services_->startCountdown(message, guard, 0);
            co_await std::move(starting);
        } catch (const std::exception&) {
            co_return; // a document whose read cannot be counted is not opened
        }
        if (!held()) co_return;
        if (inputs_.onOpened) inputs_.onOpened();
        if (viewers) viewers->openDocument(this, message, *path);
        co_return;
    }
    KavoFeedback::light(state_.devices());
    if (isPicture()) {
        if (viewers) viewers->openGallery(this, message, *path, usable(aspect_) ? *aspect_ : 1.0);
        co_return;
    }
    const std::int64_t duration = message.media && message.media->durationMs ? *message.media->durationMs
                                  : videoPreview_                             ? videoPreview_->durationMs
                                                                              : 0;
    if (!held() || !viewers) co_return;
    const QPointer<MediaMessageBubble> self(this);
    const std::uint64_t session = state_.sessionGeneration().current();
    const std::uint64_t lock = state_.lockGeneration().current();
    viewers->openVideo(this, message, *path, duration,
                       [self, message, session, lock, duration](std::int64_t played,
                                                                std::function<bool()> playerCurrent) -> QCoro::Task<void> {
                           if (!self) throw StateError("Video read is unavailable");
                           auto reporting = self->videoPlayed(message, session, lock, duration, played, playerCurrent);
                           co_await std::move(reporting);
                       });
}

QCoro::Task<void> MediaMessageBubble::videoPlayed(ChatMessage message, std::uint64_t sessionGeneration,
                                                  std::uint64_t lockGeneration, std::int64_t durationMs,
                                                  std::int64_t playedMs, std::function<bool()> playerCurrent)
{
    const LifeGuard::Watch watch = life_.watch();
    const auto visible = [this, watch, message, sessionGeneration, lockGeneration, playerCurrent] {
        return watch.alive() && canLoad() && inputs_.message.id == message.id &&
               state_.sessionGeneration().is(sessionGeneration) && state_.lockGeneration().is(lockGeneration) &&
               !(services_ && services_->mediaInvalidated && services_->mediaInvalidated(message.id)) &&
               (!playerCurrent || playerCurrent());
    };
    if (!visible() || !services_ || !services_->startCountdown) throw StateError("Video read is unavailable");
    auto starting = services_->startCountdown(message, visible, videoMinimumVisibleSeconds(durationMs, playedMs));
    co_await std::move(starting);
    if (!visible()) throw StateError("Video read is unavailable");
    if (inputs_.onOpened) inputs_.onOpened();
}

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
    if (inputs_.onLongPress) inputs_.onLongPress();
    event->accept();
}

} // namespace kavo
