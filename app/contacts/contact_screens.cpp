// The contact screens' registration.
#include "contacts/contact_screens.h"

#include "contacts/add_contact_sheet.h"
#include "contacts/contact_card.h"
#include "contacts/contact_card_bubble.h"
#include "contacts/contact_card_label.h"
#include "contacts/contact_note_sheet.h"
#include "contacts/requests_page.h"
#include "conversation/conversation_neighbours.h"
#include "home/home_views.h"
#include "session/screen_context.h"
#include "verad/verad_navigator.h"

#include <QPointer>

namespace kavo {

// Fills the slots through which the home, the personal views and the conversation create contact
// screens. The lambdas run later and get their state as an argument instead of capturing the one
// given here. For a contact card, the parser's result is turned into the conversation's own
// reading type, and the bubble factory turns it back into a link.
void registerContactScreens(AppState& state, HomeViews& views)
{
    HomeDeepOpenViews& opens = views.deepOpens;
    opens.addContactSheet = [](const ScreenContext& context, QWidget* from, QString targetId) -> QCoro::Task<void> {
        std::optional<QString> target;
        // An empty id becomes no target at all, so the sheet is not asked to open an account with
        // an empty id.
        if (!targetId.isEmpty()) target = targetId;
        return showAddContactSheet(from, context.state, std::move(target));
    };
    opens.requestsPage = [](const ScreenContext& context) -> QWidget* { return new RequestsPage(context.state); };
    views.personal.contactNoteSheet = [](const ScreenContext& context, const Contact& contact) -> QWidget* {
        // Created without a parent, so whoever asked for the form has to take it into a widget
        // tree.
        auto* form = new ContactNoteSheet(context.state, contact, true);
        // Guarded, because a save can finish after the navigator has gone.
        const QPointer<VeradNavigator> navigator(&context.navigator);
        form->onSaved = [navigator] {
            if (navigator) navigator->pop();
        };
        return form;
    };
    amendConversationNeighbours(state, [](ConversationNeighbours& n) {
        n.parseContactCard = [](const QString& text) -> std::optional<ContactCardReading> {
            const std::optional<ContactCardLink> card = parseContactCard(text);
            // Text that is no contact card yields nothing.
            if (!card) return std::nullopt;
            return ContactCardReading{card->id, card->note};
        };
        n.contactCardLabel = [](const AppState& state) { return contactCardLabel(state, QStringLiteral("card")); };
        n.contactCardBubble = [](AppState& state, const ContactCardReading& card) -> QWidget* {
            return new ContactCardBubble(state, ContactCardLink{card.accountId, card.note});
        };
    });
}

} // namespace kavo
