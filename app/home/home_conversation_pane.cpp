// The pane scopes and the open of a picked conversation.
#include "home/home_conversation_pane.h"

#include "home/home_views.h"
#include "session/screen_context.h"
#include "verad/verad_navigator.h"

#include <QApplication>
#include <QVBoxLayout>

namespace kavo {

// Lets rows and conversation views reach their host without knowing it: each looks up the nearest
// scope above it. The home's scope carries the selected peer and an open callback, the
// conversation's scope its display state and a close callback, and both announce a change only
// when the value differs. openHomeConversation uses the first if there is one and otherwise builds
// a page with the second.
HomeConversationPane::HomeConversationPane(QWidget* host, Open open) : VeradScope(host), open_(std::move(open))
{
    setObjectName(QStringLiteral("home-conversation-pane-scope"));
}

void HomeConversationPane::setSelectedPeer(std::optional<QString> peer)
{
    if (peer == selected_) return;
    selected_ = std::move(peer);
    emit changed();
}

void HomeConversationPane::open(const HomeItem& item) const
{
    if (open_) open_(item);
}

HomeConversationPane* HomeConversationPane::maybeOf(const QObject* context)
{
    return veradNearestScope<HomeConversationPane>(context);
}

std::optional<QString> HomeConversationPane::selectedPeerOf(const QObject* context)
{
    const HomeConversationPane* pane = maybeOf(context);
    // No pane and a pane with nothing selected give the same empty answer.
    return pane ? pane->selectedPeer() : std::nullopt;
}

ConversationPaneScope::ConversationPaneScope(QWidget* host, std::function<void()> close)
    : VeradScope(host), close_(std::move(close))
{
}

void ConversationPaneScope::setState(ConversationPaneState state)
{
    if (state == state_) return;
    state_ = state;
    emit changed();
}

void ConversationPaneScope::close() const
{
    if (close_) close_();
}

ConversationPaneScope* ConversationPaneScope::maybeOf(const QObject* context)
{
    return veradNearestScope<ConversationPaneScope>(context);
}

void openHomeConversation(QWidget* context, const ScreenContext& screen, const HomeItem& item)
{
    if (QWidget* focus = QApplication::focusWidget()) focus->clearFocus();
    if (HomeConversationPane* pane = HomeConversationPane::maybeOf(context)) {
        pane->open(item);
        return;
    }
    // No home around the row: the conversation on a page of its own, its back the navigator's.
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    // Keeps the default state, visible and not embedded, and has no close callback, so close() on
    // it does nothing.
    new ConversationPaneScope(page, {});
    layout->addWidget(HomeViews::of(screen.state).completed().conversation(screen, HomeConversationTarget{item, false}));
    // The route is named after the peer: a group with id 7 has the peer "group:7" and the route
    // "kavos-conversation:group:7".
    fireAndForget(screen.navigator.pushPage(page, conversationRouteName(homeConversationPeer(item))),
                  "the conversation page");
}

} // namespace kavo
