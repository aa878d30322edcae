/*
 * Adapts the caches and services of one AppState to the ports that messaging, the outbox and the
 * message rows use. Forgetting, remembering and frame loading go through a small link object that
 * looks the state up at each call, so a port still held after the state has gone finds nothing.
 * The bubble services follow the same pattern with callbacks over guarded pointers.
 * linkMediaBubbles ties these together and returns a hold that takes the bubble services out of
 * the state again.
 */
#include "voice/media_caches_link.h"

#include "base/api_exception.h"
#include "base/errors.h"
#include "conversation/conversation_neighbours.h"
#include "conversation/media_message_bubble.h"
#include "games/chat/game_chat_photos.h"
#include "media/gallery/media_readers_link.h"
#include "media/gallery/media_viewers_link.h"
#include "media/gallery/media_viewers_link_gallery.h"
#include "media/media_caches.h"
#include "messaging/media_availability.h"
#include "messaging/media_ports.h"
#include "messaging/message_read_state.h"
#include "messaging/messaging_ports.h"
#include "session/app_state.h"
#include "voice/voice_feature.h"
#include "voice/voice_transcript_store.h"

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
        // Transcripts go with the media they were made from.
        if (VoiceFeature* voice = state_ ? VoiceFeature::of(*state_) : nullptr) voice->transcripts().forget(messageIds);
        // So do the photos of jigsaw rooms.
        if (state_) gameChatForgetPhotos(*state_, messageIds);
    }

    void remember(const QString& key, std::optional<double> aspectRatio) override
    {
        if (state_) media::MediaCaches::of(*state_).images().remember(key, aspectRatio);
    }

    QCoro::Task<QByteArray> load(QString path, QString owner) override
    {
        // The guarded pointer is copied into the coroutine, and nothing after the co_await reads
        // this object or the state, so either may go while the frame loads.
        const QPointer<AppState> state = state_;
        if (!state) throw StateError("Video preview is unavailable");
        auto loading = media::MediaCaches::of(*state).videos().load(path, {}, owner);
        const std::optional<media::VideoPreview> preview = co_await std::move(loading);
        // An empty result ends in the same StateError as a lost state, so a caller has one failure
        // to handle.
        if (!preview) throw StateError("Video preview is unavailable");
        co_return preview->bytes;
    }

private:
    QPointer<AppState> state_;
};

} // namespace

// Each factory makes a link of its own. A link holds nothing but the state pointer, so separate
// links still work on the same caches.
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

std::shared_ptr<const MediaBubbleServices> mediaBubbleServicesOf(AppState& state, MediaAvailability& media,
                                                                 std::shared_ptr<MediaViewers> viewers)
{
    auto services = std::make_shared<MediaBubbleServices>();
    services->viewers = std::move(viewers);
    const QPointer<AppState> live(&state);
    const QPointer<MediaAvailability> availability(&media);
    // The captures live in the closure, not in the coroutine's frame. They are read only before
    // the co_await; a read after it would need the closure to be still alive.
    services->ensureMediaAvailable = [availability](ChatMessage message) -> QCoro::Task<QString> {
        if (!availability) throw ApiException("Media is unavailable");
        auto ensuring = availability->ensureMediaAvailable(std::move(message));
        co_return co_await std::move(ensuring);
    };
    // A lost availability service counts as invalidated, so a bubble that outlives it is told the
    // medium is withdrawn.
    services->mediaInvalidated = [availability](const QString& id) { return !availability || availability->isInvalidated(id); };
    services->startCountdown = [live](ChatMessage message, MediaBubbleServices::VisibilityTest visible,
                                      int minimumSeconds) -> QCoro::Task<void> {
        // The read state is looked up at each call rather than captured, so the callback follows
        // whatever the state holds then.
        MessageReadState* read = live ? live->features().messageReadState : nullptr;
        if (!read) throw StateError("Media is unavailable");
        auto starting = read->startMediaReadDeleteCountdown(std::make_shared<const ChatMessage>(std::move(message)),
                                                            std::move(visible), minimumSeconds);
        co_await std::move(starting);
    };
    // The viewers passed in are wrapped here, and the wrapped set replaces them in the services.
    services->viewers = withMediaReaders(std::move(services->viewers), state, media);
    return services;
}

LinkHold linkMediaBubbles(AppState& state, store::LocalStore& store, MediaAvailability& media)
{
    amendConversationNeighbours(state, [source = videoPreviewSource(state)](ConversationNeighbours& neighbours) {
        neighbours.videoPreviews = source;
    });
    const auto viewers = std::make_shared<MediaViewersLink>();
    linkGalleryViewer(*viewers, state, chatGalleryServices(state, store, media));
    registerMediaBubbleServices(state, mediaBubbleServicesOf(state, media, viewers));
    // The release callback refers to the state directly, without a guard, so the hold must go
    // while the state still lives.
    return LinkHold([&state] { registerMediaBubbleServices(state, nullptr); });
}

} // namespace kavo
