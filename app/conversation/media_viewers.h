// Where a tapped media bubble opens its content: the gallery, the video player and the document reader.
// The viewers' feature fills the port; with none registered a tap opens nothing.
#pragma once

#include "model/chat_message.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class QWidget;

namespace kavo {

class MediaViewers {
public:
    // The player's report once playback really started: the played time in milliseconds and whether the
    // player is still the current page; fails with StateError "Video read is unavailable" when the video
    // may no longer be counted as seen.
    using PlaybackReport = std::function<QCoro::Task<void>(std::int64_t playedMs, std::function<bool()> playerCurrent)>;

    virtual ~MediaViewers() = default;
    virtual void openGallery(QWidget* context, const ChatMessage& message, const QString& path, double aspect) = 0;
    virtual void openVideo(QWidget* context, const ChatMessage& message, const QString& path, std::int64_t durationMs,
                           PlaybackReport report) = 0;
    virtual void openDocument(QWidget* context, const ChatMessage& message, const QString& path) = 0;
};

} // namespace kavo
