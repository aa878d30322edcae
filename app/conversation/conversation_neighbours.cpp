// The conversation's neighbours of each state, kept in the state's tables.
#include "conversation/conversation_neighbours.h"

#include "session/app_state.h"

namespace kavo {
namespace {

// Handed out by reference for a state with nothing registered, so it has to outlive every caller;
// all its members are empty, which callers read as a feature that is not there.
const ConversationNeighbours noNeighbours;

ConversationNeighbours& registered(AppState& state)
{
    // The reference is to the table's own pointer, so the set made below stays in the state; a
    // copy of the pointer would lose it.
    std::shared_ptr<ConversationNeighbours>& held = state.tables().conversationNeighbours;
    if (!held) held = std::make_shared<ConversationNeighbours>();
    return *held;
}

} // namespace

const ConversationNeighbours& conversationNeighbours(const AppState& state)
{
    const std::shared_ptr<ConversationNeighbours>& held = state.tables().conversationNeighbours;
    // Reading makes no entry.
    return held ? *held : noNeighbours;
}

void registerConversationNeighbours(AppState& state, ConversationNeighbours neighbours)
{
    // Assigned into the held object, so references given out after the first registration see the
    // new set; one taken before it still points at noNeighbours.
    registered(state) = std::move(neighbours);
}

void amendConversationNeighbours(AppState& state, const std::function<void(ConversationNeighbours&)>& amend)
{
    amend(registered(state));
}

} // namespace kavo

#include "model/chat_message.h"

namespace kavo {

bool isVoiceMessage(const ChatMessage& message)
{
    // The attachment, when there is one, decides alone and the preview path is not asked. The
    // endings match by case: "note.M4A" is no voice message.
    if (message.kind != MessageKind::file) return false;
    if (message.media)
        return message.media->mimeType == QLatin1String("audio/mp4") && message.media->originalName.endsWith(QLatin1String(".m4a"));
    return message.mediaPreviewPath && message.mediaPreviewPath->endsWith(QLatin1String(".voice.m4a"));
}

} // namespace kavo
