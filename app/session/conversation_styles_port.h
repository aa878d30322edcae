// Personalisation's conversation styles as the state's start and the wipe after failed unlocks reach
// them: the map lives with personalisation, attached to the state, and the state calls it through here.
#pragma once

namespace kavo {

class AppState;
class Preferences;

class ConversationStylesPort {
public:
    virtual ~ConversationStylesPort() = default;
    // Read once by init, after the app-wide bubble theme and before the per-conversation bubble themes.
    virtual void loadConversationStyles(Preferences& preferences) = 0;
    // Empties the map (the wipe).
    virtual void clearConversationStyles() = 0;
};

// The port stays the state's until it is set again (nullptr: none); it must outlive its use.
void setConversationStylesPort(AppState& state, ConversationStylesPort* port);
[[nodiscard]] ConversationStylesPort* conversationStylesPortOf(const AppState& state);

} // namespace kavo
