// A conversation's own chat font for its bubbles and composer, and the looks its page compares.
#include "conversation/conversation_font.h"

namespace kavo {

VeradTextStyle conversationTextStyle(const AppState& state, const QString& conversationId, bool outgoing)
{
    const ConversationFont font = conversationFont(state, conversationId, outgoing);
    return chatAppearanceTextStyle(font.family, font.scale);
}

QFont conversationTextFont(const AppState& state, const QString& conversationId, bool outgoing)
{
    return conversationTextStyle(state, conversationId, outgoing).font();
}

ConversationStyling conversationStyling(const AppState& state, const QString& conversationId)
{
    return {conversationStyle(state, conversationId, true), conversationStyle(state, conversationId, false),
            conversationFont(state, conversationId, true), conversationFont(state, conversationId, false)};
}

} // namespace kavo
