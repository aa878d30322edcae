// Where a conversation page stands and the header's back that goes with it.
#include "conversation/conversation_page_place.h"

#include "base/async.h"
#include "conversation/verad_conversation.h"
#include "conversation/verad_conversation_header.h"
#include "home/home_conversation_pane.h"
#include "verad/verad_navigator.h"

#include <QPointer>
#include <QVBoxLayout>

namespace kavo {

bool conversationRouteIsCurrent(const QWidget* page, const VeradNavigator& navigator)
{
    // A page pushed above the one holding this page covers it.
    QWidget* top = navigator.currentPage();
    // With no page on the navigator there is nothing that could cover this one.
    if (!top) return true;
    for (const QWidget* level = page; level; level = level->parentWidget())
        if (level == top) return true;
    // The page is not under the top page. If its ancestors still lead to the navigator, it sits in
    // a covered page; if they never do, it stands outside and counts as current.
    for (const QWidget* level = page; level; level = level->parentWidget())
        if (level->parentWidget() == &navigator) return false;
    return true;
}

bool conversationPaneVisible(const QWidget* page)
{
    const ConversationPaneScope* scope = ConversationPaneScope::maybeOf(page);
    // Without a scope above it the page is not in a pane, and so counts as visible.
    return !scope || scope->state().visible;
}

bool conversationEmbedded(const QWidget* page)
{
    const ConversationPaneScope* scope = ConversationPaneScope::maybeOf(page);
    return scope && scope->state().embedded;
}

bool conversationPaneForm(const QWidget* page)
{
    const ConversationPaneScope* scope = ConversationPaneScope::maybeOf(page);
    // An embedded page with showBack set is in the pane but not in this form, and a pushed page
    // never is.
    return scope && scope->state().embedded && !scope->state().showBack;
}

ConversationHeaderPlace conversationHeaderPlace(const QWidget* page, bool routeIsCurrent)
{
    const ConversationPaneScope* scope = ConversationPaneScope::maybeOf(page);
    ConversationHeaderPlace place;
    place.embedded = scope && scope->state().embedded;
    if (place.embedded) {
        place.back = scope->state().showBack;
    } else {
        const VeradNavigator* navigator = VeradNavigator::of(page);
        // An implied dismissal offers a back even when the route is not current, but only without
        // a scope. Otherwise the navigator must have something to pop and the page must be on its
        // current route.
        const bool dismisses = navigator && navigator->impliesDismissal() && !scope;
        place.back = dismisses || (navigator && navigator->canPop() && routeIsCurrent);
    }
    place.inset = chatPageReadableInset(page, place.embedded);
    return place;
}

void offerConversationBack(QWidget* page, const ConversationHeaderPlace& place, VeradConversationHeaderOptions& options,
                           const QString& pushedKey, const char* what)
{
    if (!place.back) return;
    // The callbacks below may run after the page is destroyed, so they hold a guarded pointer and
    // look up the scope or navigator at the moment of the press.
    const QPointer<QWidget> self(page);
    if (place.embedded) {
        options.back = [self] {
            if (!self) return;
            if (const ConversationPaneScope* pane = ConversationPaneScope::maybeOf(self)) pane->close();
        };
        options.backKey = QStringLiteral("conversation-pane-back");
        return;
    }
    // what is kept as a bare pointer, so it must point to text that outlives the header, such as a
    // string literal.
    options.back = [self, what] {
        if (!self) return;
        if (VeradNavigator* navigator = VeradNavigator::of(self)) fireAndForget(navigator->maybePop(), what);
    };
    options.backKey = pushedKey;
}

void placeConversationHeader(QVBoxLayout* column, QWidget* old, QWidget* fresh)
{
    if (!old) {
        column->insertWidget(0, fresh);
        return;
    }
    // replaceWidget() hands back the layout item that held old, and the caller has to delete it.
    // The widget itself is not deleted with it.
    delete column->replaceWidget(old, fresh);
    old->hide();
    old->setParent(nullptr);
    // Deletion waits for the event loop because the swap may be running inside a handler of the
    // old header; hiding and unparenting it take it off the page at once.
    old->deleteLater();
}

} // namespace kavo
