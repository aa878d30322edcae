// The showcase's registrations.
#include "social/showcase_link.h"

#include "conversation/conversation_neighbours.h"
#include "session/app_state.h"
#include "session/screen_context.h"
#include "settings/verad_settings_destinations.h"
#include "settings/verad_settings_texts.h"
#include "social/profile_showcase.h"
#include "social/showcase_presentation.h"
#include "social/showcase_updates.h"
#include "verad/verad_navigator.h"

namespace kavo {

// Fills slots that the rest of the program calls later: the showcase caches, the builder of a
// settings page and three conversation callbacks. The callbacks capture nothing and take the state
// as an argument, so they keep no reference to this call's parameters.
void linkShowcase(AppState& state, const QObject* context)
{
    registerShowcaseCaches(state, context);
    VeradSettingsPages::of(state).builders[std::size_t(VeradSettingsDestination::showcase)] =
        [](const ScreenContext& screen, bool embedded) -> QWidget* {
        // Signed out, the page is still built, but with an empty user id.
        const std::optional<UserAccount>& user = screen.state.session().user;
        return new ProfileShowcasePage(screen, user ? user->id : QString(), embedded);
    };
    amendConversationNeighbours(state, [](ConversationNeighbours& neighbours) {
        neighbours.hasNewShowcase = [](const AppState& state, const QString& contactId) {
            // Without an updates object for this state, no contact is marked as new.
            const ShowcaseUpdates* updates = ShowcaseUpdates::of(state);
            return updates && updates->slice().newShowcases.contains(contactId);
        };
        neighbours.newShowcaseLabel = [](const AppState& state) { return v72Text(state, QStringLiteral("newShowcase")); };
        neighbours.openShowcase = [](AppState& state, QWidget* row, const QString& contactId) {
            // A row outside any navigator has nowhere to push the page, so the call ends without
            // effect.
            VeradNavigator* navigator = VeradNavigator::of(row);
            if (!navigator) return;
            // returnToConversation keeps its default of false here.
            openProfileShowcase(row, ScreenContext{state, state.clock(), *navigator, {}}, contactId);
        };
    });
}

} // namespace kavo
