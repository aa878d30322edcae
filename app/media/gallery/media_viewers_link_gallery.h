// The gallery's links in the root: its services over the account's store, read state, media and picture
// caches; its place in the viewers a media bubble opens (pushed over the whole window); and the hold on
// shown files that the media send's completion asks before it deletes one.
#pragma once

#include <QString>

#include <memory>

class QWidget;

namespace kavo {

class AppState;
class ChatMessage;
class GallerySourcesPort;
class MediaAvailability;
class MediaViewersLink;
struct ChatGalleryServices;
namespace store {
class LocalStore;
}

[[nodiscard]] std::shared_ptr<const ChatGalleryServices> chatGalleryServices(AppState& state, store::LocalStore& store,
                                                                            MediaAvailability& media);
// Opens the gallery on the picture on the outermost navigator around the context.
void openChatImageGallery(QWidget* context, AppState& state, std::shared_ptr<const ChatGalleryServices> services,
                          const ChatMessage& message, const QString& path, double aspect);
void linkGalleryViewer(MediaViewersLink& viewers, AppState& state, std::shared_ptr<const ChatGalleryServices> services);
[[nodiscard]] std::shared_ptr<GallerySourcesPort> gallerySourcesPort(AppState& state);

} // namespace kavo
