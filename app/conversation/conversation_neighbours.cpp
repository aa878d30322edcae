#include "conversation/conversation_neighbours.h"

namespace kavo {
namespace {

ConversationNeighbours& registered()
{
    static ConversationNeighbours neighbours;
    return neighbours;
}

} // namespace

const ConversationNeighbours& conversationNeighbours() { return registered(); }

void registerConversationNeighbours(ConversationNeighbours neighbours) { registered() = std::move(neighbours); }

void amendConversationNeighbours(const std::function<void(ConversationNeighbours&)>& amend) { amend(registered()); }

} // namespace kavo

#include "model/chat_message.h"

namespace kavo {

bool isVoiceMessage(const ChatMessage& message)
{
    if (message.kind != MessageKind::file) return false;
    if (message.media)
        return message.media->mimeType == QLatin1String("audio/mp4") && message.media->originalName.endsWith(QLatin1String(".m4a"));
    return message.mediaPreviewPath && message.mediaPreviewPath->endsWith(QLatin1String(".voice.m4a"));
}

} // namespace kavo
