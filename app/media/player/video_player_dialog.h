// The dialog the media bubble shows a video in: the playback view on black, 12 px in from the window's
// edges, over a barrier of black at 87 %; the view's close button, Esc and a click outside close it.
#pragma once

#include "media/player/video_playback_view.h"
#include "verad/verad_overlay_host.h"

namespace kavo {

class VideoPlayerDialog final : public VeradOverlay {
    Q_OBJECT
public:
    static constexpr int kInset = 12;

    // The dialog sets the view's close action.
    VideoPlayerDialog(AppState& state, VideoPlaybackInputs inputs);

    [[nodiscard]] VideoPlaybackView* view() const { return view_; }
    [[nodiscard]] QRect panelRect() const override;
    void layoutPanel() override;

protected:
    void paintVeil(QPainter& painter) override;

private:
    VideoPlaybackView* view_ = nullptr;
};

} // namespace kavo
