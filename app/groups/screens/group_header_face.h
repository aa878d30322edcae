// The group conversation's part of its header: the group's avatar, the members button (disabled while
// the app is locked) and, where the opener offers it, the group video control for a member of a group
// whose membership is open while the page is in front.
#pragma once

#include "conversation/conversation_header_slot.h"

#include <functional>

class QWidget;

namespace kavo {

class AppState;
class GroupThread;

class GroupHeaderFace final : public ConversationHeaderFace {
public:
    // callAction: the opener offers the group video control; active: the page may act for the user now.
    GroupHeaderFace(AppState& state, GroupThread& thread, bool callAction, std::function<bool()> active,
                    std::function<void()> details);

    [[nodiscard]] QString headerKey() const override { return QStringLiteral("group-chat-header"); }
    [[nodiscard]] QString backKey() const override { return QStringLiteral("group-chat-back"); }
    [[nodiscard]] const char* backName() const override { return "the group page's back"; }
    [[nodiscard]] QStringList looks() const override;
    void fill(VeradConversationHeaderOptions& options) override;
    void made(VeradConversationHeader& header) override;

private:
    [[nodiscard]] bool offersCall() const;

    AppState& state_;
    GroupThread& thread_;
    bool callAction_;
    std::function<bool()> active_;
    std::function<void()> details_;
};

} // namespace kavo
