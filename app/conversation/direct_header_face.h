// The one-to-one conversation's part of its header: the contact's avatar, its showcase behind the title,
// the voice and video calls and the conversation menu. A linked computer offers neither the showcase nor
// calls; a compact header leaves the calls out.
#pragma once

#include "conversation/conversation_header_slot.h"
#include "model/contact.h"

#include <functional>

class QWidget;

namespace kavo {

class AppState;

struct DirectHeaderActions {
    std::function<Contact()> contact;
    std::function<void()> showcase; // none: the title does nothing
    std::function<void(bool video)> call; // refused while the page may not compose
    std::function<void()> details;
};

class DirectHeaderFace final : public ConversationHeaderFace {
public:
    DirectHeaderFace(AppState& state, const QWidget* page, DirectHeaderActions actions);

    [[nodiscard]] QString headerKey() const override { return QStringLiteral("chat-header"); }
    [[nodiscard]] QString backKey() const override { return QStringLiteral("chat-back"); }
    [[nodiscard]] const char* backName() const override { return "the conversation's back"; }
    [[nodiscard]] QStringList looks() const override;
    void fill(VeradConversationHeaderOptions& options) override;

private:
    [[nodiscard]] bool primary() const;
    [[nodiscard]] bool compact() const;

    AppState& state_;
    const QWidget* page_;
    DirectHeaderActions actions_;
};

} // namespace kavo
