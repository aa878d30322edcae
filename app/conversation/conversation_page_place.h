// Where a conversation page stands, for every page of a conversation (one-to-one or group): on the
// navigator's top page or under another, in the home's right-hand pane (shown or not, with or without a
// back) or pushed, read from the ConversationPaneScope above the page; and the header's back that goes
// with that place.
#pragma once

#include <QString>

class QVBoxLayout;
class QWidget;

namespace kavo {

class VeradNavigator;
struct VeradConversationHeaderOptions;

// True on the navigator's top page, and outside every page of it (a test, a tool).
[[nodiscard]] bool conversationRouteIsCurrent(const QWidget* page, const VeradNavigator& navigator);
// False only in a pane whose destination is not selected.
[[nodiscard]] bool conversationPaneVisible(const QWidget* page);
// In the home's right-hand pane.
[[nodiscard]] bool conversationEmbedded(const QWidget* page);
// In the pane without a back: the wide two-pane form.
[[nodiscard]] bool conversationPaneForm(const QWidget* page);

// The header's place: embedded or pushed, whether it offers a back, and the readable inset.
struct ConversationHeaderPlace {
    bool embedded = false;
    bool back = false;
    double inset = 0;
};
[[nodiscard]] ConversationHeaderPlace conversationHeaderPlace(const QWidget* page, bool routeIsCurrent);

// Gives the header its back when the place offers one: in the pane it closes the pane, pushed it pops the
// page's navigator (`pushedKey` names that button, `what` the pop for the log).
void offerConversationBack(QWidget* page, const ConversationHeaderPlace& place, VeradConversationHeaderOptions& options,
                           const QString& pushedKey, const char* what);

// Puts `fresh` at the top of the page's column in place of `old` (none: the first header), which goes.
void placeConversationHeader(QVBoxLayout* column, QWidget* old, QWidget* fresh);

} // namespace kavo
