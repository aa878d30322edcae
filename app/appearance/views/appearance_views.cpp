// Personalisation in the home's view registry.
#include "appearance/views/appearance_views.h"

#include "appearance/chat_fonts.h"
#include "appearance/views/bubble_theme_picker.h"
#include "appearance/views/chat_emoji_panel.h"
#include "appearance/views/font_preferences.h"
#include "appearance/views/verad_appearance_preview.h"
#include "appearance/views/verad_mode_cards.h"
#include "appearance/views/verad_theme_picker.h"
#include "home/home_views.h"
#include "session/screen_context.h"

namespace kavo::appearance {

// Fills the registry with factories and builds no widget itself; a view is made each time its
// factory is called. Assigning replaces whatever factory a slot held before.
void registerViews(HomeViews& home, BackgroundPickers pickers)
{
    // Done before any factory can run, so previews find the chat families registered.
    registerChatFonts();
    // A reference, so the assignments below land in the caller's registry.
    HomePersonalViews& views = home.personal;
    // No parent is passed here or in the factories below, so the caller has to place the widget it
    // gets.
    views.appearancePreview = [](const ScreenContext& context) -> QWidget* { return new VeradAppearancePreview(context); };
    views.themePicker = [](const ScreenContext& context) -> QWidget* { return new VeradThemePicker(context); };
    views.modePicker = [](const ScreenContext& context) { return veradModePicker(context); };
    views.bubbleThemePicker = [](const ScreenContext& context, const std::optional<QString>& conversationId, bool outgoing) -> QWidget* {
        return new BubbleThemePicker(context, conversationId, outgoing);
    };
    views.fontPreferences = [](const ScreenContext& context, const std::optional<QString>& conversationId,
                               std::optional<bool> outgoing, bool wholeInterface) -> QWidget* {
        return new FontPreferences(context, conversationId, outgoing, wholeInterface);
    };
    views.conversationFontTargetsPage = [](const ScreenContext& context, const QString& conversationId) -> QWidget* {
        return new ConversationFontTargetsPage(context, conversationId);
    };
    // The pickers are captured by value, since the factory outlives this call and its parameters.
    views.conversationBackgroundSheet = [pickers](const ScreenContext& context, const Contact& contact) -> QWidget* {
        return new ConversationBackgroundSheet(context, contact, true, pickers);
    };
    // The panel needs no context; the callback is moved into it and receives the chosen emoji.
    views.emojiGrid = [](const ScreenContext&, std::function<void(const QString&)> onEmoji) -> QWidget* {
        return new ChatEmojiPanel(std::move(onEmoji));
    };
}

} // namespace kavo::appearance
