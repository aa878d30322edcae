/*
 * Hosts one playback view in an overlay and keeps it inset, focused for its keys and closable.
 */
#include "media/player/video_player_dialog.h"

#include <QPainter>
#include <QPointer>

namespace kavo {

VideoPlayerDialog::VideoPlayerDialog(AppState& state, VideoPlaybackInputs inputs) : VeradOverlay(Options{true, true, true})
{
    setObjectName(QStringLiteral("video-player-dialog"));
    const QPointer<VideoPlayerDialog> self(this);
    // Does nothing once the dialog is gone.
    inputs.close = [self] {
        if (self) self->dismiss();
    };
    view_ = new VideoPlaybackView(state, std::move(inputs), this);
    view_->setAccessibleName(tr("Video"));
}

QRect VideoPlayerDialog::panelRect() const
{
    return view_->geometry();
}

void VideoPlayerDialog::layoutPanel()
{
    view_->setGeometry(rect().adjusted(kInset, kInset, -kInset, -kInset));
    view_->setFocus();
}

void VideoPlayerDialog::paintVeil(QPainter& painter)
{
    // Fades in with appearance(): the alpha is 110 at 0.5 and 221 at 1.
    painter.fillRect(rect(), QColor(0, 0, 0, int(0.87 * 255 * appearance())));
}

} // namespace kavo
