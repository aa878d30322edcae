// Measuring is left to the picture and video caches; until they are wired, nothing is measured here.
#include "entry/media_processing_link.h"

#include "media/chat_image_compress.h"
#include "media/media_location.h"
#include "messaging/media_ports.h"

namespace kavo {
namespace {

// Copies the media result field by field into the port's own type of the same name, so callers of
// the port never see the media namespace's type. No result stays no result.
std::optional<ChatImageResult> forTheSend(const std::optional<media::ChatImageResult>& result)
{
    if (!result) return std::nullopt;
    return ChatImageResult{result->file, result->mime, result->width, result->height};
}

class MediaProcessingLink final : public MediaProcessingPort {
public:
    explicit MediaProcessingLink(std::shared_ptr<NotificationsChannel> channel) : encoder_(std::move(channel)) {}

    QCoro::Task<std::optional<double>> measureImage(QString) override { co_return std::nullopt; }
    QCoro::Task<std::optional<double>> videoAspectRatio(QString, QString) override { co_return std::nullopt; }

    QCoro::Task<std::optional<ChatImageResult>> prepareChatImageFile(QString source, QString folder, bool original) override
    {
        // source, folder and original are parameters by value, so they live in this coroutine's
        // frame until it ends, also across the wait below. encoder_ is reached through the object
        // instead, and the frame holds no share of that, so the port has to be kept alive until
        // the task is done.
        auto preparing = media::prepareChatImageFile(source, folder, original, encoder_);
        const std::optional<media::ChatImageResult> result = co_await std::move(preparing);
        co_return forTheSend(result);
    }

    QCoro::Task<std::optional<ChatImageResult>> chatImageWithoutLocation(QString source, QString folder) override
    {
        auto cleaning = media::chatImageWithoutLocation(source, folder);
        const std::optional<media::ChatImageResult> result = co_await std::move(cleaning);
        co_return forTheSend(result);
    }

    QCoro::Task<bool> mediaLocationRemovedInPlace(QString path) override
    {
        auto cleaning = media::mediaLocationRemovedInPlace(path);
        co_return co_await std::move(cleaning);
    }

private:
    // Built once from the channel and used by each preparation; the two location calls work
    // without it.
    const media::NativeChatImageEncoder encoder_;
};

} // namespace

std::shared_ptr<MediaProcessingPort> mediaProcessingPort(std::shared_ptr<NotificationsChannel> channel)
{
    return std::make_shared<MediaProcessingLink>(std::move(channel));
}

} // namespace kavo
