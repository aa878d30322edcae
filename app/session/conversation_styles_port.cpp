// The state's link to personalisation's conversation styles.
#include "session/conversation_styles_port.h"

#include "session/app_state.h"

namespace kavo {

namespace {

// Keeps a borrowed port pointer in a dynamic property of the state.
const char* const kPortProperty = "kavoConversationStylesPort";

} // namespace

void setConversationStylesPort(AppState& state, ConversationStylesPort* port)
{
    // Stored as void*, the exact type the getter must ask for; an unset property reads back as
    // nullptr.
    state.setProperty(kPortProperty, QVariant::fromValue(static_cast<void*>(port)));
}

ConversationStylesPort* conversationStylesPortOf(const AppState& state)
{
    return static_cast<ConversationStylesPort*>(state.property(kPortProperty).value<void*>());
}

} // namespace kavo
