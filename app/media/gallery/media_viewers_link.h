// The viewers a tapped media bubble opens, as the root fills them in: one slot per viewer, each filled
// by its own feature's link; an empty slot opens nothing.
#pragma once

#include "conversation/media_viewers.h"

#include <functional>

namespace kavo {

class MediaViewersLink final : public MediaViewers {
public:
    std::function<void(QWidget* context, const ChatMessage& message, const QString& path, double aspect)> gallery;
    std::function<void(QWidget* context, const ChatMessage& message, const QString& path, std::int64_t durationMs,
                       PlaybackReport report)>
        video;
    std::function<void(QWidget* context, const ChatMessage& message, const QString& path)> document;

    void openGallery(QWidget* context, const ChatMessage& message, const QString& path, double aspect) override
    {
        if (gallery) gallery(context, message, path, aspect);
    }
    void openVideo(QWidget* context, const ChatMessage& message, const QString& path, std::int64_t durationMs,
                   PlaybackReport report) override
    {
        if (video) video(context, message, path, durationMs, std::move(report));
    }
    void openDocument(QWidget* context, const ChatMessage& message, const QString& path) override
    {
        if (document) document(context, message, path);
    }
};

} // namespace kavo
