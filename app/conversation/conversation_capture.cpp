// What a conversation page's work started under.
#include "conversation/conversation_capture.h"

#include "session/app_state.h"

namespace kavo {

bool ConversationCapture::matchesButAttention(ConversationCapture now) const
{
    now.attentionEpoch = attentionEpoch;
    return now == *this;
}

bool ConversationCapture::matchesButWindow(ConversationCapture now) const
{
    now.windowGeneration = windowGeneration;
    return now == *this;
}

ConversationCapture captureConversation(const AppState& state, std::uint64_t attentionEpoch, std::uint64_t windowGeneration)
{
    return ConversationCapture{attentionEpoch, state.lockGeneration().current(), state.sessionGeneration().current(),
                               state.session().token, windowGeneration};
}

} // namespace kavo
