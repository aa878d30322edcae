// A conversation's own chat font as its bubbles and composer show it, and the looks a page watches so that
// a change of them shows at once.
#pragma once

#include "appearance/conversation_appearance.h"

#include <QFont>
#include <QString>

namespace kavo {

class AppState;

// The side's font (its own record, else the app-wide chat font) as chat text: family and size.
[[nodiscard]] VeradTextStyle conversationTextStyle(const AppState& state, const QString& conversationId, bool outgoing);
[[nodiscard]] QFont conversationTextFont(const AppState& state, const QString& conversationId, bool outgoing);

// Both sides' records and effective fonts: equal looks need no rebuild of the rows.
struct ConversationStyling {
    ConversationStyle own;
    ConversationStyle peer;
    ConversationFont ownFont;
    ConversationFont peerFont;
    friend bool operator==(const ConversationStyling&, const ConversationStyling&) = default;
};
[[nodiscard]] ConversationStyling conversationStyling(const AppState& state, const QString& conversationId);

} // namespace kavo
