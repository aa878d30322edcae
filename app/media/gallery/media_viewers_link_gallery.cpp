#include "media/gallery/media_viewers_link_gallery.h"

#include "conversation/media_save_link.h"

#include "base/api_exception.h"
#include "base/async.h"
#include "base/errors.h"
#include "media/gallery/media_viewers_link.h"
#include "media/chat_gallery_sources.h"
#include "media/gallery/chat_gallery_services.h"
#include "media/gallery/chat_image_gallery.h"
#include "media/media_caches.h"
#include "messaging/media_availability.h"
#include "messaging/media_ports.h"
#include "messaging/message_read_state.h"
#include "session/app_state.h"
#include "store/local_store.h"
#include "store/message_repository.h"
#include "verad/verad_navigator.h"

#include <QPointer>

namespace kavo {
namespace {

// The ports may outlive the state in a test's teardown: they reach it through a pointer that clears.
class GallerySourcesLink final : public GallerySourcesPort {
public:
    explicit GallerySourcesLink(AppState& state) : state_(&state) {}

    [[nodiscard]] bool gallerySourceHeld(const QString& file) const override
    {
        return state_ && media::ChatGallerySources::of(*state_).gallerySourceHeld(file);
    }
    bool deferGallerySourceDeletion(const QString& file) override
    {
        return state_ && media::ChatGallerySources::of(*state_).deferGallerySourceDeletion(file);
    }

private:
    QPointer<AppState> state_;
};

VeradNavigator* outermostNavigator(QWidget* context)
{
    VeradNavigator* navigator = VeradNavigator::of(context);
    while (navigator && navigator->parentWidget())
        if (VeradNavigator* outer = VeradNavigator::of(navigator->parentWidget())) navigator = outer;
        else break;
    return navigator;
}

} // namespace

std::shared_ptr<const ChatGalleryServices> chatGalleryServices(AppState& state, store::LocalStore& store,
                                                              MediaAvailability& media)
{
    auto services = std::make_shared<ChatGalleryServices>();
    const QPointer<AppState> live(&state);
    const QPointer<MediaAvailability> availability(&media);
    services->loadMessages = [&store](QString peer, store::ChatHistoryQuery query, store::MessageWindow known) {
        return store.messages().loadMessages(std::move(peer), std::move(query), std::move(known));
    };
    services->readDeleteDeadlineFor = [live](const QString& id) -> std::optional<Timestamp> {
        MessageReadState* read = live ? live->features().messageReadState : nullptr;
        return read ? read->readDeleteDeadlineFor(id) : std::nullopt;
    };
    services->mediaInvalidated = [availability](const QString& id) { return !availability || availability->isInvalidated(id); };
    services->ensureMediaAvailable = [availability](ChatMessage message) -> QCoro::Task<QString> {
        if (!availability) throw ApiException("Media is unavailable");
        auto ensuring = availability->ensureMediaAvailable(std::move(message));
        co_return co_await std::move(ensuring);
    };
    services->startMediaReadDeleteCountdown = [live](ChatMessage message, std::function<bool()> visible) -> QCoro::Task<void> {
        MessageReadState* read = live ? live->features().messageReadState : nullptr;
        if (!read) throw StateError("Media is unavailable");
        auto starting = read->startMediaReadDeleteCountdown(std::make_shared<const ChatMessage>(std::move(message)),
                                                            std::move(visible));
        co_await std::move(starting);
    };
    services->showSaveMenu = [live, saving = mediaSaveServices(state, media)](QWidget* context, const ChatMessage& message) {
        if (live) fireAndForget(showChatMediaSaveMenu(context, *live, message, saving), "the save menu");
    };
    services->pictureAspect = [live](QString id, QString path, std::function<bool()> wanted) -> QCoro::Task<std::optional<double>> {
        if (!live) co_return std::nullopt;
        auto loading = media::MediaCaches::of(*live).images().load(std::move(id), std::move(path), std::move(wanted));
        co_return co_await std::move(loading);
    };
    return services;
}

void openChatImageGallery(QWidget* context, AppState& state, std::shared_ptr<const ChatGalleryServices> services,
                          const ChatMessage& message, const QString& path, double aspect)
{
    VeradNavigator* navigator = outermostNavigator(context);
    if (!navigator || !services) return;
    auto* gallery = new ChatImageGallery(state, std::move(services), message, path, aspect);
    fireAndForget(navigator->pushPage(gallery, gallery->routeName()), "the gallery");
}

void linkGalleryViewer(MediaViewersLink& viewers, AppState& state, std::shared_ptr<const ChatGalleryServices> services)
{
    AppState* live = &state;
    viewers.gallery = [live, services](QWidget* context, const ChatMessage& message, const QString& path, double aspect) {
        openChatImageGallery(context, *live, services, message, path, aspect);
    };
}

std::shared_ptr<GallerySourcesPort> gallerySourcesPort(AppState& state)
{
    return std::make_shared<GallerySourcesLink>(state);
}

} // namespace kavo
