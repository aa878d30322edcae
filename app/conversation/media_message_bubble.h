// The bubble of a picture, video or file message. It finds or decrypts the local file once the transcript
// rests, reserves the picture's space from the manifest's or the caches' aspect before any byte is read,
// decodes the picture at no more pixels than it shows, and shows nothing decrypted while the app is in the
// background or locked. A picture's read countdown starts on its first painted frame while its page is on
// screen; a document's when it is opened; a video's when it really plays. A tap (Enter, Space) opens the
// gallery, the player or the reader; a failed load is tapped to retry.
// Its parts: the gate that holds reads back while the list scrolls, the read countdown and the painting.
#pragma once

#include "base/life_guard.h"
#include "conversation/media_read_countdown.h"
#include "conversation/media_viewers.h"
#include "conversation/scroll_idle_gate.h"
#include "media/video_preview_cache.h"
#include "model/chat_message.h"
#include "verad/verad_corner_radii.h"

#include <QCoro/QCoroTask>
#include <QImage>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kavo {

class AppState;
class AppearanceSettings;
class ChatTranscriptView;

// What the bubbles reach of the account's media: the decrypted copies, the withdrawn media, the read
// countdown of shown media and the viewers. The root registers its state's once the messaging exists.
struct MediaBubbleServices {
    using VisibilityTest = std::function<bool()>;
    std::function<QCoro::Task<QString>(ChatMessage)> ensureMediaAvailable;
    std::function<bool(const QString& messageId)> mediaInvalidated;
    std::function<QCoro::Task<void>(ChatMessage, VisibilityTest visible, int minimumVisibleSeconds)> startCountdown;
    std::shared_ptr<MediaViewers> viewers;
};

[[nodiscard]] std::shared_ptr<const MediaBubbleServices> mediaBubbleServices(const AppState& state);
// Replaces the registered services (none: media messages show as text).
void registerMediaBubbleServices(AppState& state, std::shared_ptr<const MediaBubbleServices> services);

struct MediaBubbleInputs {
    explicit MediaBubbleInputs(ChatMessage m) : message(std::move(m)) {}

    ChatMessage message;
    const AppearanceSettings* appearance = nullptr;
    VeradCornerRadii radius;
    std::function<void()> onOpened;
    std::function<void()> onRetry;
    QString retryLabel;
    QString deleteFailedLabel;
    std::function<void()> onLongPress;
};

// The layout aspect: the state's, else the manifest's, else 16:9 for a video and 3:4 for a picture,
// within 0.6 … 1.8.
[[nodiscard]] double mediaBubbleAspect(const ChatMessage& message, std::optional<double> known);
// The file card's detail line: "Tap to retry" after an error, else the extension and the size.
[[nodiscard]] QString mediaFileDetail(const AppState& state, const ChatMessage& message, const QString& name, bool failed);
// The least a played video's countdown runs: 3 s, or the longer of its duration and the played time plus 2 s.
[[nodiscard]] int videoMinimumVisibleSeconds(std::int64_t durationMs, std::int64_t playedMs);
// The aspect known before any byte is read: the manifest's, else the one the caches remember.
[[nodiscard]] std::optional<double> knownMediaAspect(AppState& state, const ChatMessage& message);
// The name a file card shows: the original name, else the local file's, else the word for files.
[[nodiscard]] QString mediaFileName(const AppState& state, const ChatMessage& message, const std::optional<QString>& path);

class MediaMessageBubble final : public QWidget {
    Q_OBJECT
public:
    static constexpr double pictureShare = 0.72;
    static constexpr int pictureMaximumPixels = 1024;

    MediaMessageBubble(AppState& state, MediaBubbleInputs inputs, std::shared_ptr<const MediaBubbleServices> services,
                       QWidget* parent = nullptr);
    ~MediaMessageBubble() override;

    // The host shows another message (or the same one changed).
    void setInputs(MediaBubbleInputs inputs);
    [[nodiscard]] const MediaBubbleInputs& inputs() const { return inputs_; }
    void setAvailableWidth(double width);
    // Listens to this list's scrolling flag instead of the nearest one around the bubble.
    void setScrollView(ChatTranscriptView* view);

    // The state of the presentation, for the host and tests.
    [[nodiscard]] bool canLoad() const;
    [[nodiscard]] bool loading() const { return loading_; }
    [[nodiscard]] bool refreshing() const { return refreshing_; }
    [[nodiscard]] bool failed() const { return error_.has_value(); }
    [[nodiscard]] const std::optional<QString>& path() const { return path_; }
    [[nodiscard]] const std::optional<QString>& paintedPath() const { return paintedPath_; }
    [[nodiscard]] std::optional<double> aspect() const { return aspect_; }
    [[nodiscard]] double layoutAspect() const;
    [[nodiscard]] bool showsPicture() const { return !picture_.isNull(); }
    [[nodiscard]] bool countdownStarted() const { return countdown_.started(); }
    [[nodiscard]] bool hasVideoPreview() const { return videoPreview_.has_value(); }
    [[nodiscard]] QSize boxSize() const;
    [[nodiscard]] QWidget* retryButton() const { return retry_; }
    // The tap: nothing while loading, a new load after a failure, else the viewer.
    void tap();

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    using Guard = std::function<bool()>;

    [[nodiscard]] bool routeCurrent() const;
    [[nodiscard]] Guard readGuard();
    void load(bool retainPresentation = false);
    QCoro::Task<void> runLoad(std::uint64_t generation, bool retained);
    void stateChanged();
    void routeChanged();
    void decodePicture(const QString& path, std::uint64_t generation);
    void imageFrame(const QString& path, std::uint64_t generation, bool error);
    void startImageCountdown();
    QCoro::Task<void> openMedia();
    void afterNextFrame(std::function<void()> callback);
    void arrange();

    AppState& state_;
    MediaBubbleInputs inputs_;
    std::shared_ptr<const MediaBubbleServices> services_;
    QWidget* retry_ = nullptr;
    double availableWidth_ = 0;

    std::optional<QString> path_;
    std::optional<double> aspect_;
    std::optional<QString> error_;
    bool loading_ = true;
    bool refreshing_ = false;
    std::optional<QString> paintedPath_;
    bool frameShown_ = false;
    std::uint64_t loadGeneration_ = 0;
    std::uint64_t routeGeneration_ = 0;
    std::optional<bool> routeCurrentSeen_;
    bool canLoadSeen_ = false;
    std::optional<media::VideoPreview> videoPreview_;
    QImage videoFrame_;
    bool loadedOnce_ = false;

    QImage picture_;
    QString picturePath_;
    bool pictureBroken_ = false;
    bool overBudget_ = false;
    std::uint64_t decodeTickets_ = 0;
    bool framePending_ = false;

    ScrollIdleGate scroll_;
    MediaReadCountdown countdown_;
    std::vector<std::function<void()>> afterFrame_;
    LifeGuard life_;
};

} // namespace kavo
