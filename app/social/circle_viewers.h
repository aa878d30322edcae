// What the circle's attachments open in, from the viewers beside the circle: the video page of a network
// video and the in-app reader of a document. The root fills its state's at start-up; until it does, a video or
// document shows nothing to play or read.
#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace kavo {

class AppState;

struct CircleViewers {
    // Plays the media at a path on the session's server: the player gets a private copy fetched through the
    // session's client, never the session's token. close closes the page around it.
    std::function<QWidget*(AppState& state, const QString& serverPath, std::function<void()> close)> video;
    // Reads a downloaded document (no message: nothing expires).
    std::function<QWidget*(AppState& state, const QString& name, const QString& path)> document;

    // The state's viewers, made empty on first use.
    [[nodiscard]] static CircleViewers& of(AppState& state);
};

} // namespace kavo
