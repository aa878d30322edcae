// The playback view of one video: the picture sized to its space at the player's aspect (16:9 while it
// has none), a play or pause button that hides 2 s after playing starts, a close button, the progress bar
// to seek with, the chip while the sound is off for a call, and the error view. It pauses in the
// background and when it stops being in front, never resumes by itself, and tells its caller once that
// the video really played. A network video is fetched through the session's client into the private
// temporary folder and played from there (the player never sees the session's token); the copy goes with
// the view.
#pragma once

#include "base/clock.h"
#include "base/life_guard.h"
#include "net/api_client.h"
#include "platform/video_player.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace kavo {

class AppState;
class CallActivity;
class VideoControlButton;
class VideoMutedChip;
class VideoProgressBar;

struct VideoPlaybackInputs {
    QString filePath;
    QString closeLabel; // also the error view's close button
    QString playLabel;  // also the error view's retry button
    QString pauseLabel;
    QPointer<CallActivity> calls; // none: never muted
    QString mutedLabel;
    std::function<void()> longPress;
    // A path on the session's server, fetched through the client instead of playing the file.
    std::optional<QString> networkPath;
    std::optional<ApiClient> client;
    // Given the video's duration in milliseconds; called once when playback really started.
    std::function<QCoro::Task<void>(std::int64_t durationMs)> playbackReport;
    VideoPlayerFactory players;
    // Closes the page or dialog that holds the view.
    std::function<void()> close;
};

class VideoPlaybackView final : public QWidget {
    Q_OBJECT
public:
    static constexpr double kProgressRoom = 24;
    static constexpr std::chrono::seconds kControlsShown{2};

    enum class Shown { loading, player, error };

    VideoPlaybackView(AppState& state, VideoPlaybackInputs inputs, QWidget* parent = nullptr);
    ~VideoPlaybackView() override;

    // The picture's size in the space: the whole width when the height is unbounded (negative), else the
    // smaller of the width and (height − 24, at least 1) × aspect; an aspect that is not above 0 is 16:9.
    [[nodiscard]] static QSizeF pictureSize(QSizeF available, double aspect);

    [[nodiscard]] Shown shown() const;
    [[nodiscard]] bool controlsVisible() const { return controlsVisible_; }
    [[nodiscard]] bool mutedForCall() const { return muted_; }
    [[nodiscard]] bool reported() const { return reported_; }
    [[nodiscard]] const std::optional<QString>& reportError() const { return reportError_; }
    // In front, the current page and animated.
    [[nodiscard]] bool active() const;
    [[nodiscard]] QRectF pictureRect() const { return picture_; }
    [[nodiscard]] VideoPlayer* player() const { return player_.get(); }
    // The local copy of a network video, while the view lives.
    [[nodiscard]] const QString& downloadedPath() const { return downloaded_; }
    // The page around the view changed: whether it is the current route and animated.
    void setPageState(bool current, bool animationsEnabled);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QCoro::Task<void> ready();
    QCoro::Task<void> syncCallMute();
    QCoro::Task<void> toggle();
    QCoro::Task<void> report();
    QCoro::Task<void> retry();
    void playerChanged();
    void lifecycleChanged();
    void showControlsTemporarily();
    void arrange();
    void pauseQuietly();
    [[nodiscard]] double aspect() const;

    AppState& state_;
    VideoPlaybackInputs inputs_;
    std::unique_ptr<VideoPlayer> player_;
    QString downloaded_;
    ClockTimer hide_;
    ClockTimer longPress_;
    bool readyDone_ = false;
    bool readyFailed_ = false;
    bool controlsVisible_ = true;
    bool lastPlaying_ = false;
    bool foreground_ = true;
    bool pageCurrent_ = true;
    bool animationsEnabled_ = true;
    bool reportRunning_ = false;
    bool reported_ = false;
    bool muted_ = false;
    bool pressed_ = false;
    std::optional<QString> reportError_;
    QRectF picture_;

    VideoControlButton* playPause_ = nullptr;
    VideoControlButton* closeButton_ = nullptr;
    VideoMutedChip* chip_ = nullptr;
    VideoProgressBar* progress_ = nullptr;
    QWidget* error_ = nullptr;
    QWidget* retryButton_ = nullptr;
    LifeGuard life_;
};

} // namespace kavo
