// The pickers' appearance settings.
#include "appearance/views/appearance_writes.h"

#include "appearance/conversation_appearance.h"

namespace kavo {

AppearanceSettings appearanceSettingsOf(AppState& state)
{
    return AppearanceSettings(state, std::make_shared<ConversationBubbleStyles>(state));
}

} // namespace kavo
