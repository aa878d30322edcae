// The scopes a conversation view finds above it: HomeConversationPane around the home's list (the selected
// peer and where a picked conversation opens) and ConversationPaneScope around a conversation view (whether
// it is on screen, embedded, shows its back control, and how it closes). A conversation view moves between
// the pushed page, the right pane and the full chats tab; the scope of its current host tells it which.
#pragma once

#include "home/home_conversations.h"
#include "verad/verad_scope.h"

#include <functional>
#include <optional>

namespace kavo {

struct ScreenContext;

class HomeConversationPane final : public VeradScope {
    Q_OBJECT
public:
    using Open = std::function<void(const HomeItem&)>;
    HomeConversationPane(QWidget* host, Open open);

    void setSelectedPeer(std::optional<QString> peer);
    [[nodiscard]] const std::optional<QString>& selectedPeer() const { return selected_; }
    void open(const HomeItem& item) const;

    // The nearest pane above the context, or none.
    [[nodiscard]] static HomeConversationPane* maybeOf(const QObject* context);
    [[nodiscard]] static std::optional<QString> selectedPeerOf(const QObject* context);

private:
    Open open_;
    std::optional<QString> selected_;
};

struct ConversationPaneState {
    bool visible = true;  // the chats destination is selected
    bool embedded = false; // in the home's pane rather than on a page of its own
    bool showBack = false;
    int reopenCount = 0;
    friend bool operator==(const ConversationPaneState&, const ConversationPaneState&) = default;
};

class ConversationPaneScope final : public VeradScope {
    Q_OBJECT
public:
    ConversationPaneScope(QWidget* host, std::function<void()> close);

    void setState(ConversationPaneState state);
    [[nodiscard]] const ConversationPaneState& state() const { return state_; }
    // The embedded conversation's close control: the home's close of its pane.
    void close() const;

    [[nodiscard]] static ConversationPaneScope* maybeOf(const QObject* context);

private:
    std::function<void()> close_;
    ConversationPaneState state_;
};

// Opens a conversation from a row: into the enclosing home pane, else as a page named by
// conversationRouteName on the context's navigator. Takes the keyboard focus away first.
void openHomeConversation(QWidget* context, const ScreenContext& screen, const HomeItem& item);

} // namespace kavo
