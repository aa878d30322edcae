// The picture-header and video-frame caches of the whole run, owned by the AppState they are made for (a
// child object, made on first use). Both are emptied by the resource policy's clear and whenever the app
// locks or its session ends (the lock generation moved): nothing measured while unlocked is served after.
#pragma once

#include "media/image_metadata_cache.h"
#include "media/video_preview_cache.h"

#include <QObject>

#include <cstdint>
#include <memory>

namespace kavo {
class AppState;
}

namespace kavo::media {

class MediaCaches final : public QObject {
    Q_OBJECT
public:
    // The state's caches, made and registered with its clearable caches on the first call.
    [[nodiscard]] static MediaCaches& of(AppState& state);
    ~MediaCaches() override;

    // Each call first empties both when the lock generation moved since the last look.
    [[nodiscard]] ImageMetadataCache& images();
    [[nodiscard]] VideoPreviewCache& videos();

    void clear();
    void forgetMessages(const QStringList& messageIds);

private:
    explicit MediaCaches(AppState& state);
    void followLock();

    AppState& state_;
    ImageMetadataCache images_;
    VideoPreviewCache videos_;
    std::uint64_t lockSeen_ = 0;
};

} // namespace kavo::media
