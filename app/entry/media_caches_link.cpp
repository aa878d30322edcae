/*
 * Answers three ports from the MediaCaches found for an AppState. Every call looks the caches up
 * again through a clearing pointer, so the adapters own neither the state nor the caches. Once the
 * state is gone, the two calls without a result do nothing, while the preview load throws, having
 * no bytes to return.
 */
#include "entry/media_caches_link.h"

#include "base/errors.h"
#include "conversation/conversation_neighbours.h"
#include "media/media_caches.h"
#include "messaging/media_ports.h"
#include "messaging/messaging_ports.h"
#include "session/app_state.h"

#include <QPointer>

namespace kavo {
namespace {

// The ports may outlive the state in a test's teardown: each reaches it through a pointer that clears.
class CachesLink final : public MediaCachesPort, public ImageMetadataPort, public VideoPreviewSource {
public:
    explicit CachesLink(AppState& state) : state_(&state) {}

    void forgetMessages(const QStringList& messageIds) override
    {
        if (state_) media::MediaCaches::of(*state_).forgetMessages(messageIds);
    }

    void remember(const QString& key, std::optional<double> aspectRatio) override
    {
        if (state_) media::MediaCaches::of(*state_).images().remember(key, aspectRatio);
    }

    QCoro::Task<QByteArray> load(QString path, QString owner) override
    {
        const QPointer<AppState> state = state_;
        // A missing state and a preview that could not be made raise the same error, so callers
        // handle one case.
        if (!state) throw StateError("Video preview is unavailable");
        auto loading = media::MediaCaches::of(*state).videos().load(path, {}, owner);
        const std::optional<media::VideoPreview> preview = co_await std::move(loading);
        if (!preview) throw StateError("Video preview is unavailable");
        co_return preview->bytes;
    }

private:
    QPointer<AppState> state_;
};

} // namespace

// Each factory call makes a new adapter, yet those made for one state reach its caches by the same
// lookup.
std::shared_ptr<MediaCachesPort> mediaCachesPort(AppState& state)
{
    return std::make_shared<CachesLink>(state);
}

std::shared_ptr<ImageMetadataPort> imageMetadataPort(AppState& state)
{
    return std::make_shared<CachesLink>(state);
}

std::shared_ptr<VideoPreviewSource> videoPreviewSource(AppState& state)
{
    return std::make_shared<CachesLink>(state);
}

} // namespace kavo
