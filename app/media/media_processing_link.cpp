// Measuring goes to the state's picture and video caches: a picture is not measured on the send path, a
// video's ratio is its first frame's.
#include "media/media_processing_link.h"

#include "media/chat_image_compress.h"
#include "media/media_caches.h"
#include "media/media_location.h"
#include "messaging/media_ports.h"
#include "session/app_state.h"

#include <QPointer>

namespace kavo {
namespace {

// The media result and the port's share a name but are separate types, so the four fields are
// carried over one by one; no result stays no result.
std::optional<ChatImageResult> forTheSend(const std::optional<media::ChatImageResult>& result)
{
    if (!result) return std::nullopt;
    return ChatImageResult{result->file, result->mime, result->width, result->height};
}

class MediaProcessingLink final : public MediaProcessingPort {
public:
    MediaProcessingLink(std::shared_ptr<NotificationsChannel> channel, WorkerPools& workers, AppState* state)
        : encoder_(std::move(channel)), workers_(workers), state_(state)
    {
    }

    // Gives none without measuring when the link was built without a state or the state has since
    // been destroyed. The state is used only to start the measuring and not touched after the
    // wait, during which it may end.
    QCoro::Task<std::optional<double>> measureImage(QString path) override
    {
        const QPointer<AppState> state = state_;
        if (!state) co_return std::nullopt;
        auto measuring = media::MediaCaches::of(*state).images().measure(std::move(path));
        co_return co_await std::move(measuring);
    }

    QCoro::Task<std::optional<double>> videoAspectRatio(QString path, QString ownerId) override
    {
        const QPointer<AppState> state = state_;
        if (!state) co_return std::nullopt;
        // Covers both starting the load and waiting for it. Only exceptions derived from
        // std::exception are absorbed; an empty preview takes the same way out, with no ratio.
        try {
            auto loading = media::MediaCaches::of(*state).videos().load(std::move(path), {}, std::move(ownerId));
            const std::optional<media::VideoPreview> preview = co_await std::move(loading);
            if (preview) co_return preview->aspectRatio;
        } catch (const std::exception&) {
            // No native side or no usable frame: the video is sent without a ratio.
        }
        co_return std::nullopt;
    }

    QCoro::Task<std::optional<ChatImageResult>> prepareChatImageFile(QString source, QString folder, bool original) override
    {
        // source and folder are by-value parameters, so they live in this coroutine's frame until
        // the wait is over. Unlike videoAspectRatio, nothing is caught here: a failure reaches the
        // caller.
        auto preparing = media::prepareChatImageFile(workers_, source, folder, original, encoder_);
        const std::optional<media::ChatImageResult> result = co_await std::move(preparing);
        co_return forTheSend(result);
    }

    QCoro::Task<std::optional<ChatImageResult>> chatImageWithoutLocation(QString source, QString folder) override
    {
        auto cleaning = media::chatImageWithoutLocation(workers_, source, folder);
        const std::optional<media::ChatImageResult> result = co_await std::move(cleaning);
        co_return forTheSend(result);
    }

    QCoro::Task<bool> mediaLocationRemovedInPlace(QString path) override
    {
        // Needs only the pools, so it works without a state, as do the two picture preparations
        // above.
        auto cleaning = media::mediaLocationRemovedInPlace(workers_, path);
        co_return co_await std::move(cleaning);
    }

private:
    const media::NativeChatImageEncoder encoder_;
    // The program's, which outlive its state.
    WorkerPools& workers_;
    // Turns null when the state is destroyed, which is why each measuring call checks it before
    // use.
    QPointer<AppState> state_;
};

} // namespace

std::shared_ptr<MediaProcessingPort> mediaProcessingPort(std::shared_ptr<NotificationsChannel> channel,
                                                       WorkerPools& workers)
{
    // With no state, measureImage and videoAspectRatio always give none.
    return std::make_shared<MediaProcessingLink>(std::move(channel), workers, nullptr);
}

std::shared_ptr<MediaProcessingPort> mediaProcessingPort(std::shared_ptr<NotificationsChannel> channel, AppState& state)
{
    // The video frames are asked on the account's channel too.
    media::MediaCaches::of(state).videos().setChannel(channel);
    // The channel is moved from only here, after the video cache was given it; in the other order
    // the cache would get an empty pointer.
    return std::make_shared<MediaProcessingLink>(std::move(channel), state.workers(), &state);
}

} // namespace kavo
