/*
 * Builds the callbacks that saving and sharing need and hands them to the conversation's
 * neighbours as menu handlers. The callbacks hold the state and the media object through weak
 * pointers, so they may outlive both and then fall back to a fixed answer or an error. A chosen
 * save or share runs detached from the menu.
 */
#include "conversation/media_save_link.h"

#include "base/api_exception.h"
#include "base/async.h"
#include "conversation/conversation_neighbours.h"
#include "media/save/chat_message_share.h"
#include "media/save/media_save_text.h"
#include "messaging/media_availability.h"
#include "messaging/message_read_state.h"
#include "session/app_state.h"

#include <QPointer>

namespace kavo {
namespace {

// A free coroutine keeps its own copies of the pointer and message across the wait; captures of a
// coroutine lambda would die with the lambda.
QCoro::Task<QString> ensureFrom(QPointer<MediaAvailability> availability, ChatMessage message)
{
    if (!availability) throw ApiException("Media is unavailable");
    auto ensuring = availability->ensureMediaAvailable(std::move(message));
    co_return co_await std::move(ensuring);
}

} // namespace

MediaSaveServices mediaSaveServices(AppState& state, MediaAvailability& media)
{
    MediaSaveServices services;
    const QPointer<AppState> live(&state);
    const QPointer<MediaAvailability> availability(&media);
    services.ensureMediaAvailable = [availability](ChatMessage message) { return ensureFrom(availability, std::move(message)); };
    // Once the media object is gone, every id counts as withdrawn.
    services.mediaInvalidated = [availability](const QString& id) { return !availability || availability->isInvalidated(id); };
    // Looks the read state up on each call, so one set or replaced later is used; without one
    // there is no deadline.
    services.readDeleteDeadlineFor = [live](const QString& id) -> std::optional<Timestamp> {
        MessageReadState* read = live ? live->features().messageReadState : nullptr;
        return read ? read->readDeleteDeadlineFor(id) : std::nullopt;
    };
    return services;
}

void linkMediaSaving(AppState& state, MediaAvailability& media)
{
    const MediaSaveServices services = mediaSaveServices(state, media);
    // The handlers capture the services by value because they are kept after this function's local
    // is destroyed.
    amendConversationNeighbours(state, [services](ConversationNeighbours& neighbours) {
        neighbours.canSaveMedia = [](const AppState&, const ChatMessage& message) { return canSaveChatMedia(message); };
        neighbours.saveMediaLabel = [](const AppState& state) { return mediaSaveText(state, QStringLiteral("save")); };
        neighbours.saveMedia = [services](AppState& state, QWidget* context, const ChatMessage& message) {
            fireAndForget(saveChatMedia(context, state, message, services), "the media save");
        };
        neighbours.shareMessage = [services](AppState& state, QWidget* context, const ChatMessage& message) {
            fireAndForget(shareChatMessage(context, state, message, services), "the message share");
        };
    });
}

} // namespace kavo
