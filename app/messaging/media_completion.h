// The end of a media send: after the send, the outbox's own copy of the original becomes the sent
// message's ready copy; when the send is given up, the started upload is abandoned on the server and the
// operation's files go. Only files the program owns are ever deleted; nothing here fails.
#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace kavo {

class SessionClient;
class ApiClient;
class AppState;
class GallerySourcesPort;
class MediaAvailability;
class MediaProcessingPort;
class MediaRoadPort;
class MediaSendOperation;

struct MediaCompletionServices {
    std::shared_ptr<MediaRoadPort> road;
    std::shared_ptr<MediaProcessingPort> processing;
    std::shared_ptr<GallerySourcesPort> gallery;
    // The session's server client and its clear after session errors; must outlive the service.
    SessionClient* session = nullptr;
};

class MediaSendCompletion final {
public:
    MediaSendCompletion(AppState& state, MediaAvailability& availability, MediaCompletionServices services);
    MediaSendCompletion(const MediaSendCompletion&) = delete;
    MediaSendCompletion& operator=(const MediaSendCompletion&) = delete;

    QCoro::Task<void> completeMediaSend(std::shared_ptr<MediaSendOperation> media);
    QCoro::Task<void> discardMediaSend(std::shared_ptr<MediaSendOperation> media);

private:
    QCoro::Task<void> keepSentOriginal(std::shared_ptr<MediaSendOperation> media, bool copy);
    void releaseShownSource(const MediaSendOperation& media);
    // Deletes the file unless the gallery shows it and takes its deletion over.
    void deleteUnlessShown(const QString& file);

    AppState& state_;
    MediaAvailability& availability_;
    MediaCompletionServices services_;
};

} // namespace kavo
