// The views registry and the home's own forms.
#include "home/home_views.h"

#include "home/home_chat_list.h"
#include "home/home_empty_views.h"
#include "home/verad_conversation_placeholder.h"
#include "session/app_state.h"

namespace kavo {

void HomeSearch::setText(const QString& text)
{
    // Equal text ends here without a signal, so a field and a list that pass the text back and
    // forth cannot loop. Otherwise the text is stored before the signal, and a slot that reads
    // text() gets the new value.
    if (text == text_) return;
    text_ = text;
    emit textChanged(text_);
}

HomeViews& HomeViews::of(AppState& state)
{
    // A reference to the state's own pointer, not a copy: the registry made on the first call is
    // stored there, and later calls return that same object.
    std::shared_ptr<HomeViews>& held = state.tables().homeViews;
    if (!held) held = std::make_shared<HomeViews>();
    return *held;
}

HomeViews HomeViews::completed() const
{
    // Fills a copy, so the registry keeps its empty members. A view registered afterwards does not
    // reach a copy completed earlier.
    HomeViews views = *this;
    if (!views.chatsHeader)
        views.chatsHeader = [](const ScreenContext& c, HomeSearch& s) -> QWidget* { return new HomeChatsHeader(c, s); };
    if (!views.conversationList)
        views.conversationList = [](const ScreenContext& c, HomeSearch& s) -> QWidget* { return new HomeConversationList(c, s); };
    if (!views.placeholder)
        views.placeholder = [](const ScreenContext& c) -> QWidget* { return new VeradConversationPlaceholder(c); };
    if (!views.conversation)
        views.conversation = [](const ScreenContext& c, const HomeConversationTarget& t) -> QWidget* {
            return new HomeConversationStandIn(c, t);
        };
    // The fallback ignores the social controller, so it also works where that is null.
    if (!views.circleTab)
        views.circleTab = [](const ScreenContext& c, HomeSocialController*) -> QWidget* {
            return new HomeEmptyTab(c, QStringLiteral("Circles"), QStringLiteral("circle-tab"));
        };
    if (!views.hallTab)
        views.hallTab = [](const ScreenContext& c, HomeSocialController*) -> QWidget* {
            return new HomeEmptyTab(c, QStringLiteral("Games"), QStringLiteral("hall-tab"));
        };
    if (!views.settingsTab)
        views.settingsTab = [](const ScreenContext& c) -> QWidget* {
            return new HomeEmptyTab(c, QStringLiteral("settings"), QStringLiteral("settings-tab"));
        };
    return views;
}

} // namespace kavo
