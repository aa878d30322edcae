/*
 * Plays one video in a widget: a start coroutine prepares the player, signals and input change a
 * few flags, and one layout pass turns those flags into visible children and geometry. ready()
 * fetches a network video if there is one, initializes the player, applies the call mute and then
 * plays or pauses. Player signals go through playerChanged(), which tries the playback report,
 * updates the controls and calls arrange(). The view paints the picture, the loading circle and
 * the error glyph itself; buttons, chip and bar are children. A coroutine that touches the view
 * after a co_await first asks its LifeGuard watch whether the view still lives.
 */
#include "media/player/video_playback_view.h"

#include "base/async.h"
#include "base/errors.h"
#include "media/player/call_activity.h"
#include "platform/folders.h"
#include "session/app_state.h"
#include "verad/kavo_feedback.h"
#include "verad/verad_painted_button.h"
#include "verad/verad_style.h"
#include "verad/verad_theme_scope.h"

#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRandomGenerator>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace kavo {

namespace {

// Shared by the played part of the bar, its handle and the loading arc.
constexpr QRgb kPlayed = 0xFF9DD7BB;
// Used while the player reports no usable aspect, and for the box in the loading and error states.
constexpr double kDefaultAspect = 16.0 / 9.0;
constexpr std::chrono::milliseconds kLongPress{500};

// A KavoError gives its own message; for any other exception the cast yields null and what() is
// used. The view only tests whether the stored text exists, and reportError() hands it out.
QString failureText(const std::exception& failure)
{
    const auto* kavo = dynamic_cast<const KavoError*>(&failure);
    return QString::fromStdString(kavo ? kavo->message() : std::string(failure.what()));
}

} // namespace

// The round tonal buttons over the picture: play, pause, close.
class VideoControlButton final : public VeradPaintedButton {
public:
    enum class Icon { play, pause, close };

    VideoControlButton(Icon icon, double diameter, QWidget* parent) : VeradPaintedButton(parent), icon_(icon), diameter_(diameter)
    {
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        // No layout holds these buttons, so the size is set once here and arrange() only moves
        // them.
        resize(sizeHint());
    }
    void setIcon(Icon icon, const QString& label)
    {
        icon_ = icon;
        setToolTip(label);
        setAccessibleName(label);
        update();
    }
    [[nodiscard]] Icon icon() const { return icon_; }
    // The widget is at least 48 px wide even when its circle is smaller: the close button's 40 px
    // circle sits in a 48 px square with 4 px around it, while the 56 px play button fills its
    // own.
    [[nodiscard]] QSize sizeHint() const override
    {
        const int side = int(std::max(48.0, diameter_));
        return {side, side};
    }

protected:
    void paintButton(QPainter& painter) override
    {
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF circle(QPointF((width() - diameter_) / 2, (height() - diameter_) / 2), QSizeF(diameter_, diameter_));
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, underMouse() ? 235 : 205));
        painter.drawEllipse(circle);
        const QColor ink(0x10, 0x30, 0x28);
        const QPointF c = circle.center();
        // Half the height of the play and pause glyphs: a 56 px circle gives 11.2, so they are
        // 22.4 px tall.
        const double s = diameter_ * 0.2;
        if (icon_ == Icon::play) {
            QPainterPath triangle;
            triangle.moveTo(c.x() - s * 0.7, c.y() - s);
            triangle.lineTo(c.x() + s, c.y());
            triangle.lineTo(c.x() - s * 0.7, c.y() + s);
            triangle.closeSubpath();
            painter.setBrush(ink);
            painter.drawPath(triangle);
        } else if (icon_ == Icon::pause) {
            painter.setBrush(ink);
            painter.drawRoundedRect(QRectF(c.x() - s * 0.8, c.y() - s, s * 0.55, 2 * s), 1.5, 1.5);
            painter.drawRoundedRect(QRectF(c.x() + s * 0.25, c.y() - s, s * 0.55, 2 * s), 1.5, 1.5);
        } else {
            painter.setPen(QPen(ink, 2.2, Qt::SolidLine, Qt::RoundCap));
            painter.drawLine(QPointF(c.x() - s * 0.8, c.y() - s * 0.8), QPointF(c.x() + s * 0.8, c.y() + s * 0.8));
            painter.drawLine(QPointF(c.x() + s * 0.8, c.y() - s * 0.8), QPointF(c.x() - s * 0.8, c.y() + s * 0.8));
        }
        // The focus ring follows the circle, not the square widget around it.
        QPainterPath shape;
        shape.addEllipse(circle);
        paintFocusRing(painter, shape);
    }

private:
    Icon icon_;
    double diameter_;
};

// The chip while the sound is off for a call: a volume-off glyph and the label on black at 54 %.
class VideoMutedChip final : public QWidget {
public:
    explicit VideoMutedChip(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("video-call-muted"));
        // The chip lies over the picture, so presses on it must fall through to the view for taps
        // and long presses to work there.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        QFont f = font();
        f.setPixelSize(12);
        f.setWeight(QFont::DemiBold);
        setFont(f);
    }
    // Does not change the width; fit() has to run after it, as arrange() does.
    void setLabel(const QString& label)
    {
        label_ = label;
        setAccessibleName(label);
        update();
    }
    // Its width for the label, at most maxWidth.
    void fit(double maxWidth)
    {
        // Left margin, glyph, gap, text and right margin: a label 100 px wide asks for 144 px.
        const double wanted = 10 + 16 + 6 + QFontMetricsF(font()).horizontalAdvance(label_) + 12;
        resize(int(std::ceil(std::max(40.0, std::min(wanted, maxWidth)))), 28);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, int(0.54 * 255)));
        painter.drawRoundedRect(QRectF(rect()), 14, 14);
        // A speaker with a cross: volume off.
        const QPointF o(10, (height() - 16) / 2.0);
        // The glyph's points are offsets within a 16 px box that starts 10 px from the left and is
        // centred in the height.
        QPainterPath speaker;
        speaker.moveTo(o + QPointF(1, 5.5));
        speaker.lineTo(o + QPointF(4.5, 5.5));
        speaker.lineTo(o + QPointF(8.5, 2));
        speaker.lineTo(o + QPointF(8.5, 14));
        speaker.lineTo(o + QPointF(4.5, 10.5));
        speaker.lineTo(o + QPointF(1, 10.5));
        speaker.closeSubpath();
        painter.setBrush(Qt::white);
        painter.drawPath(speaker);
        painter.setPen(QPen(Qt::white, 1.6, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(o + QPointF(11, 5.5), o + QPointF(15.5, 10.5));
        painter.drawLine(o + QPointF(15.5, 5.5), o + QPointF(11, 10.5));
        painter.setPen(Qt::white);
        // fit() counts 12 px on the right and this keeps 10, so a label that got its full width
        // has 2 px to spare and is not elided by rounding. Only a capped width shortens it.
        const QRectF text(10 + 16 + 6, 0, width() - 10 - 16 - 6 - 10, height());
        painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
                         QFontMetricsF(font()).elidedText(label_, Qt::ElideRight, text.width()));
    }

private:
    QString label_;
};

// The progress bar under the picture: played, buffered and the rest; a press or drag seeks.
class VideoProgressBar final : public QWidget {
public:
    explicit VideoProgressBar(QWidget* parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("video-progress"));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setAccessibleName(tr("Playback position"));
    }
    // Hides QWidget::show() for callers that hold a VideoProgressBar: it swaps the player and
    // repaints but does not make the bar visible. That goes through setVisible().
    void show(VideoPlayer* player)
    {
        player_ = player;
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF track(0, height() / 2.0 - 2, width(), 4);
        const double duration = player_ ? double(std::max<std::int64_t>(player_->durationMs(), 0)) : 0;
        // The part of the duration as 0 to 1: 15,000 of 60,000 ms gives 0.25. Without a known
        // duration it is 0, which also avoids a division by zero.
        const auto share = [duration](std::int64_t ms) { return duration > 0 ? std::clamp(ms / duration, 0.0, 1.0) : 0.0; };
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(255, 255, 255, int(0.24 * 255)));
        painter.drawRoundedRect(track, 2, 2);
        if (!player_) return;
        painter.setBrush(QColor::fromRgba(VeradThemeScope::tokensOf(this).inkMuted));
        painter.drawRoundedRect(QRectF(track.topLeft(), QSizeF(track.width() * share(player_->bufferedMs()), 4)), 2, 2);
        painter.setBrush(QColor::fromRgba(kPlayed));
        const double played = track.width() * share(player_->positionMs());
        painter.drawRoundedRect(QRectF(track.topLeft(), QSizeF(played, 4)), 2, 2);
        // The larger handle is the bar's only sign of keyboard focus.
        painter.drawEllipse(QPointF(played, track.center().y()), hasFocus() ? 7 : 5, hasFocus() ? 7 : 5);
    }
    void mousePressEvent(QMouseEvent* event) override { seek(event->position().x()); }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (event->buttons() & Qt::LeftButton) seek(event->position().x());
    }
    void keyPressEvent(QKeyEvent* event) override
    {
        // The base class ignores the key, so it travels on to the view; Space and K therefore
        // still play or pause while the bar has the focus.
        if (!player_ || (event->key() != Qt::Key_Left && event->key() != Qt::Key_Right)) {
            QWidget::keyPressEvent(event);
            return;
        }
        // Five seconds either way, held inside the video: Left at 3,000 ms goes to 0, Right at
        // 58,000 of 60,000 ms goes to the end.
        const std::int64_t step = event->key() == Qt::Key_Left ? -5000 : 5000;
        player_->seekTo(std::clamp<std::int64_t>(player_->positionMs() + step, 0, player_->durationMs()));
        event->accept();
    }

private:
    // Turns a horizontal position into a time: x = 150 on a bar 600 px wide is a quarter, so
    // 30,000 ms of 120,000. A drag past either end stays at that end, and nothing happens while
    // the duration is unknown.
    void seek(double x)
    {
        if (!player_ || player_->durationMs() <= 0 || width() <= 0) return;
        player_->seekTo(std::int64_t(std::clamp(x / width(), 0.0, 1.0) * player_->durationMs()));
    }

    // Borrowed from the view, which passes it again on each arrange(). Null until the view has a
    // player; then just the empty track is drawn.
    VideoPlayer* player_ = nullptr;
};

VideoPlaybackView::VideoPlaybackView(AppState& state, VideoPlaybackInputs inputs, QWidget* parent)
    : QWidget(parent), state_(state), inputs_(std::move(inputs)), hide_(state.clock()), longPress_(state.clock())
{
    setObjectName(QStringLiteral("video-playback"));
    setFocusPolicy(Qt::StrongFocus);
    // The starting value that lifecycleChanged() compares later changes with.
    foreground_ = state_.lock().foreground;
    playPause_ = new VideoControlButton(VideoControlButton::Icon::play, 56, this);
    playPause_->setObjectName(QStringLiteral("video-play-pause"));
    playPause_->setIcon(VideoControlButton::Icon::play, inputs_.playLabel);
    connect(playPause_, &QAbstractButton::clicked, this, [this] { fireAndForget(toggle(), "play or pause"); });
    closeButton_ = new VideoControlButton(VideoControlButton::Icon::close, 40, this);
    closeButton_->setObjectName(QStringLiteral("video-close"));
    closeButton_->setIcon(VideoControlButton::Icon::close, inputs_.closeLabel);
    connect(closeButton_, &QAbstractButton::clicked, this, [this] {
        if (inputs_.close) inputs_.close();
    });
    chip_ = new VideoMutedChip(this);
    chip_->setLabel(inputs_.mutedLabel);
    progress_ = new VideoProgressBar(this);

    error_ = new QWidget(this);
    error_->setObjectName(QStringLiteral("video-error"));
    auto* errorLayout = new QVBoxLayout(error_);
    errorLayout->setContentsMargins(24, 24, 24, 24);
    errorLayout->setSpacing(12);
    errorLayout->addStretch();
    // An empty widget that only reserves room in the layout; paintEvent() of the view draws the
    // glyph where this one ends up.
    auto* icon = new QWidget(error_);
    icon->setObjectName(QStringLiteral("video-error-icon"));
    icon->setFixedSize(40, 40);
    errorLayout->addWidget(icon, 0, Qt::AlignHCenter);
    auto* again = new QPushButton(inputs_.playLabel, error_);
    again->setObjectName(QStringLiteral("video-retry"));
    VeradStyle::applyTo(again);
    again->setFlat(true);
    again->setProperty(VeradStyle::kLabelColorProperty, QVariant::fromValue<QRgb>(0xFFFFFFFF));
    connect(again, &QPushButton::clicked, this, [this] { fireAndForget(retry(), "retrying the video"); });
    retryButton_ = again;
    errorLayout->addWidget(again, 0, Qt::AlignHCenter);
    auto* closeError = new QPushButton(inputs_.closeLabel, error_);
    closeError->setObjectName(QStringLiteral("video-error-close"));
    VeradStyle::applyTo(closeError);
    closeError->setFlat(true);
    closeError->setProperty(VeradStyle::kLabelColorProperty, QVariant::fromValue<QRgb>(0xFFFFFFFF));
    connect(closeError, &QPushButton::clicked, this, [this] {
        if (inputs_.close) inputs_.close();
    });
    errorLayout->addWidget(closeError, 0, Qt::AlignHCenter);
    errorLayout->addStretch();

    state_.whenChanged(StateSlice::lock, this, [this] { lifecycleChanged(); });
    if (inputs_.calls) connect(inputs_.calls.data(), &CallActivity::changed, this, [this] { fireAndForget(syncCallMute(), "the call mute"); });
    // A local file gets its player now, a network video only after its download in ready(). A null
    // player is no special case here: ready() throws for it and the error view appears.
    if (!inputs_.networkPath) {
        player_ = inputs_.players ? inputs_.players(inputs_.filePath) : nullptr;
        if (player_) connect(player_.get(), &VideoPlayer::changed, this, [this] { playerChanged(); });
    }
    // ready() can reach its end without suspending, for example when there is no player, and it
    // then calls arrange(). All child widgets must therefore exist before this line.
    fireAndForget(ready(), "the video player's start");
    arrange();
}

// The order matters. Ending the guard first makes waking coroutines leave the view alone, and
// disconnecting keeps a signal from the dying player out of a half-destroyed view. The player goes
// before the file it may still hold open. downloaded_ is empty for a local video, so the caller's
// own file is never removed.
VideoPlaybackView::~VideoPlaybackView()
{
    life_.end();
    if (player_) disconnect(player_.get(), nullptr, this, nullptr);
    player_.reset();
    if (!downloaded_.isEmpty()) QFile::remove(downloaded_);
}

// At 16:9, a space of 800 × 324 leaves 300 px of height and gives about 533 × 300, while 400 × 900
// is limited by its width and gives 400 × 225. Callers may pass any aspect, so NaN and infinity
// are caught as well, and the width never falls below 1.
QSizeF VideoPlaybackView::pictureSize(QSizeF available, double aspect)
{
    if (!(std::isfinite(aspect) && aspect > 0)) aspect = kDefaultAspect;
    double width = available.width();
    if (available.height() >= 0) width = std::min(width, std::max(1.0, available.height() - kProgressRoom) * aspect);
    width = std::max(1.0, width);
    return {width, width / aspect};
}

double VideoPlaybackView::aspect() const
{
    const double reported = player_ ? player_->aspectRatio() : 0;
    return std::isfinite(reported) && reported > 0 ? reported : kDefaultAspect;
}

// Playing, retrying and reporting all need this to be true. Turning true again starts nothing; the
// user has to press play.
bool VideoPlaybackView::active() const
{
    return foreground_ && pageCurrent_ && animationsEnabled_;
}

// An error wins over a ready player, so a failed report covers the video until retry() clears it.
// readyFailed_ is never cleared: a failed start is final for this view.
VideoPlaybackView::Shown VideoPlaybackView::shown() const
{
    if (readyFailed_ || reportError_) return Shown::error;
    return readyDone_ ? Shown::player : Shown::loading;
}

// Runs once. The view may be destroyed during any co_await, hence the check after each one before
// a member is touched. Whatever is thrown on the way ends in the catch below and shows the error
// view.
QCoro::Task<void> VideoPlaybackView::ready()
{
    const LifeGuard::Watch watch = life_.watch();
    try {
        if (inputs_.networkPath) {
            if (!inputs_.client) throw StateError("Video is unavailable");
            const QString folder = QDir(state_.folders().temporary()).filePath(QStringLiteral("kavos-video"));
            QDir().mkpath(folder);
            // Time plus a random number, so that two views starting together do not write to the
            // same file.
            const QString target = QDir(folder).filePath(
                QStringLiteral("%1-%2.video").arg(state_.clock().now().micros()).arg(QRandomGenerator::system()->generate()));
            auto fetching = inputs_.client->downloadEncryptedFile(*inputs_.networkPath, target);
            co_await std::move(fetching);
            if (!watch.alive()) {
                // The destructor has already run and found downloaded_ empty, so the copy has to
                // be removed here.
                QFile::remove(target);
                co_return;
            }
            downloaded_ = target;
            player_ = inputs_.players ? inputs_.players(target) : nullptr;
            if (player_) connect(player_.get(), &VideoPlayer::changed, this, [this] { playerChanged(); });
        }
        if (!player_) throw StateError("Video is unavailable");
        auto initializing = player_->initialize();
        co_await std::move(initializing);
        if (!watch.alive()) co_return;
        // After initialize(), because syncCallMute() does nothing before it, and before play(), so
        // that a video opened during a call starts without sound.
        auto muting = syncCallMute();
        co_await std::move(muting);
        if (!watch.alive()) co_return;
        // Asked only now, since the app or the page may have gone to the back while the video was
        // loading.
        auto starting = active() ? player_->play() : player_->pause();
        co_await std::move(starting);
        if (!watch.alive()) co_return;
        readyDone_ = true;
    } catch (const std::exception&) {
        if (!watch.alive()) co_return;
        readyFailed_ = true;
    }
    // Reached after success and failure alike. arrange() shows the new state, and playerChanged()
    // then catches up on the controls and the report.
    arrange();
    playerChanged();
}

// Runs at the start and whenever the call state changes. Before the player is initialized it
// leaves muted_ untouched, so that the run from ready() still sees a difference and applies it.
QCoro::Task<void> VideoPlaybackView::syncCallMute()
{
    const bool callActive = inputs_.calls && inputs_.calls->isActive();
    if (callActive == muted_ || !player_ || !player_->isInitialized()) co_return;
    // Set before the wait, so the chip appears at once and a call change arriving meanwhile is
    // compared with the newest wish.
    muted_ = callActive;
    arrange();
    const LifeGuard::Watch watch = life_.watch();
    try {
        auto setting = player_->setVolume(callActive ? 0 : 1);
        co_await std::move(setting);
    } catch (const std::exception&) {
        // A volume that could not be changed leaves the sound as it was.
    }
    (void)watch;
}

void VideoPlaybackView::playerChanged()
{
    if (!player_) return;
    // Tried on every change, because the report's conditions, such as a position above 0, may be
    // met only later.
    fireAndForget(report(), "the playback report");
    const bool playing = player_->isPlaying();
    // Only a switch between playing and paused touches the controls. Restarting the timer on every
    // change of the player would keep pushing the hiding back.
    if (playing != lastPlaying_) {
        lastPlaying_ = playing;
        hide_.stop();
        if (playing) showControlsTemporarily();
        else controlsVisible_ = true;
    }
    arrange();
}

// While playing, each call starts the two seconds anew. While paused no timer runs and the
// controls stay.
void VideoPlaybackView::showControlsTemporarily()
{
    hide_.stop();
    controlsVisible_ = true;
    if (player_ && player_->isPlaying()) {
        hide_.start(kControlsShown, [this] {
            // Playback may have stopped since the timer was started, and a paused video keeps its
            // controls.
            if (player_ && player_->isPlaying()) {
                controlsVisible_ = false;
                arrange();
            }
        });
    }
    arrange();
}

// Counts as played only when the video is in front, moving past 0, not buffering and free of
// errors. reportRunning_ bars a second report during the first, reported_ bars one after success,
// and reportError_ bars one until retry() clears it.
QCoro::Task<void> VideoPlaybackView::report()
{
    if (!active() || !inputs_.playbackReport || reportRunning_ || reported_ || reportError_ || !player_ ||
        !player_->isInitialized() || !player_->isPlaying() || player_->isBuffering() || player_->hasError() ||
        player_->positionMs() <= 0)
        co_return;
    const LifeGuard::Watch watch = life_.watch();
    // Set before the wait, because playerChanged() calls in here again while the report is under
    // way.
    reportRunning_ = true;
    try {
        auto reporting = inputs_.playbackReport(player_->durationMs());
        co_await std::move(reporting);
        if (watch.alive()) reported_ = true;
    } catch (const std::exception& failure) {
        if (watch.alive()) {
            // The caller can refuse playback by throwing: the video pauses and the error view
            // replaces it.
            reportError_ = failureText(failure);
            pauseQuietly();
        }
    }
    if (!watch.alive()) co_return;
    reportRunning_ = false;
    arrange();
}

// Only plays again and does not repeat ready(). With the error cleared, the player's next change
// lets report() try once more, and a second refusal brings the error view back.
QCoro::Task<void> VideoPlaybackView::retry()
{
    if (!active() || !player_) co_return;
    const LifeGuard::Watch watch = life_.watch();
    reportError_.reset();
    arrange();
    try {
        auto playing = player_->play();
        co_await std::move(playing);
    } catch (const std::exception& failure) {
        if (watch.alive()) {
            reportError_ = failureText(failure);
            arrange();
        }
    }
}

QCoro::Task<void> VideoPlaybackView::toggle()
{
    if (!active() || !player_ || !player_->isInitialized()) co_return;
    const LifeGuard::Watch watch = life_.watch();
    try {
        auto changing = player_->isPlaying() ? player_->pause() : player_->play();
        co_await std::move(changing);
    } catch (const std::exception&) {
        // The player keeps its state; the button shows it.
    }
    // state_ is reached through the view, so the view must still be alive after the wait.
    if (watch.alive()) KavoFeedback::tap(state_.devices());
}

void VideoPlaybackView::pauseQuietly()
{
    if (!player_ || !player_->isInitialized()) return;
    // The player is a parameter, not a capture: the coroutine keeps its parameters, while captures
    // would die with the temporary lambda at the end of this statement.
    fireAndForget([](VideoPlayer* player) -> QCoro::Task<void> {
        try {
            auto pausing = player->pause();
            co_await std::move(pausing);
        } catch (const std::exception&) {
            // A pause that fails leaves the video playing; nothing more can be done.
        }
    }(player_.get()), "pausing the video");
}

void VideoPlaybackView::lifecycleChanged()
{
    const bool foreground = state_.lock().foreground;
    // The lock slice can change for other reasons; only a real change of foreground counts.
    if (foreground == foreground_) return;
    foreground_ = foreground;
    // Going to the back pauses at once. Coming back only lays the view out again.
    if (!foreground) {
        hide_.stop();
        pauseQuietly();
    }
    arrange();
}

// Leaving the front pauses the video, but only after the next visible frame. If the page is active
// again by then the pause is dropped, and the QPointer covers a view destroyed in between.
void VideoPlaybackView::setPageState(bool current, bool animationsEnabled)
{
    const bool wasActive = active();
    pageCurrent_ = current;
    animationsEnabled_ = animationsEnabled;
    if (wasActive && !active()) {
        hide_.stop();
        const QPointer<VideoPlaybackView> self(this);
        state_.afterVisibleFrame([self] {
            if (self && !self->active()) self->pauseQuietly();
        });
    }
}

// Derives visibility and positions from the current flags alone, so it can be called after any
// change and repeated freely.
void VideoPlaybackView::arrange()
{
    const Shown now = shown();
    error_->setVisible(now == Shown::error);
    // Retry is offered for a failed report only; after a failed start the error view has just its
    // close button.
    retryButton_->setVisible(reportError_.has_value());
    const bool player = now == Shown::player;
    const QSizeF size = pictureSize(QSizeF(width(), height()), player ? aspect() : kDefaultAspect);
    // Picture and bar are centred as one block. In a view of 800 × 600 at 16:9 the picture is 800
    // × 450, the block 474, and the picture starts at y = 63.
    const double blockHeight = size.height() + (player ? kProgressRoom : 0);
    picture_ = QRectF(QPointF((width() - size.width()) / 2, (height() - blockHeight) / 2), size);
    error_->setGeometry(rect());
    const bool playing = player && player_ && player_->isPlaying();
    playPause_->setIcon(playing ? VideoControlButton::Icon::pause : VideoControlButton::Icon::play,
                        playing ? inputs_.pauseLabel : inputs_.playLabel);
    playPause_->setVisible(player && controlsVisible_);
    playPause_->move(int(picture_.center().x() - playPause_->width() / 2.0), int(picture_.center().y() - playPause_->height() / 2.0));
    closeButton_->setVisible(now != Shown::error);
    // While loading, the close button sits in the corner of the 16:9 box, afterwards in the corner
    // of the view. The error view has a close button of its own.
    const QRectF frame = now == Shown::loading ? picture_ : QRectF(rect());
    closeButton_->move(int(std::min(frame.right(), double(width())) - 8 - closeButton_->width()), int(std::max(0.0, frame.top()) + 8));
    chip_->setVisible(player && muted_);
    // When the picture is as wide as the view, the chip ends at least 64 px before the right edge
    // and the close button begins 56 px before it, so they stay 8 px apart.
    chip_->fit(std::max(40.0, picture_.width() - 12 - 64));
    chip_->move(int(picture_.left() + 12), int(picture_.top() + 14));
    progress_->setVisible(player);
    progress_->show(player_.get());
    // Five px of gap and 14 px of bar fit in the 24 px that pictureSize() set aside.
    progress_->setGeometry(QRect(int(picture_.left()), int(picture_.bottom() + 5), int(picture_.width()), 14));
    // The chip, bar and error pane were created later and would otherwise lie above it.
    closeButton_->raise();
    update();
}

void VideoPlaybackView::resizeEvent(QResizeEvent*)
{
    arrange();
}

void VideoPlaybackView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (shown() == Shown::error) {
        // The error-outline glyph above the buttons.
        const QWidget* icon = error_->findChild<QWidget*>(QStringLiteral("video-error-icon"));
        if (!icon) return;
        // The 40 px placeholder in the view's coordinates, less 4 px on each side: a circle of 32
        // px.
        const QRectF circle = QRectF(icon->mapTo(this, QPoint(0, 0)), QSizeF(icon->size())).adjusted(4, 4, -4, -4);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(0xFF, 0xB4, 0xAB), 2.5));
        painter.drawEllipse(circle);
        painter.drawLine(QPointF(circle.center().x(), circle.top() + 8), QPointF(circle.center().x(), circle.center().y() + 3));
        painter.setBrush(QColor(0xFF, 0xB4, 0xAB));
        painter.drawEllipse(QPointF(circle.center().x(), circle.bottom() - 8), 1.6, 1.6);
        return;
    }
    if (shown() == Shown::loading) {
        // The 16:9 box with a progress circle until the player is ready.
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(picture_, QColor(0x16, 0x16, 0x18));
        const QRectF circle(picture_.center() - QPointF(18, 18), QSizeF(36, 36));
        painter.setPen(QPen(QColor(255, 255, 255, 60), 3.5));
        painter.drawEllipse(circle);
        painter.setPen(QPen(QColor::fromRgba(kPlayed), 3.5, Qt::SolidLine, Qt::RoundCap));
        // Qt counts arcs in sixteenths of a degree: from twelve o'clock, 100° clockwise.
        painter.drawArc(circle, 90 * 16, -100 * 16);
        return;
    }
    if (!player_) return;
    const QImage frame = player_->frame();
    // Until a frame arrives the area stays black. picture_ already has the player's aspect, so
    // filling it does not distort the frame.
    if (!frame.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(picture_, frame);
    }
}

// Starts a tap or a long press. Other buttons, and presses beside the picture, go to the base
// class, which ignores them and so passes them to the parent.
void VideoPlaybackView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !picture_.contains(event->position())) return QWidget::mousePressEvent(event);
    pressed_ = true;
    longPress_.start(kLongPress, [this] {
        // The long press has used up this press, so the release that follows must not count as a
        // tap.
        pressed_ = false;
        if (inputs_.longPress) inputs_.longPress();
    });
    event->accept();
}

void VideoPlaybackView::mouseReleaseEvent(QMouseEvent* event)
{
    // First of all, or a short tap would still fire the long press later.
    longPress_.stop();
    if (!pressed_) return QWidget::mouseReleaseEvent(event);
    pressed_ = false;
    if (shown() == Shown::player) showControlsTemporarily();
    event->accept();
}

// A right click does what a long press does.
void VideoPlaybackView::contextMenuEvent(QContextMenuEvent* event)
{
    if (inputs_.longPress) inputs_.longPress();
    event->accept();
}

void VideoPlaybackView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space || event->key() == Qt::Key_K) {
        // Starts the hide timer if the video is playing; when toggle() then pauses it,
        // playerChanged() stops that timer and the controls stay.
        showControlsTemporarily();
        fireAndForget(toggle(), "play or pause");
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace kavo
