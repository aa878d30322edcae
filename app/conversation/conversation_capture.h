// What a conversation page's work started under: the account's session and lock state, the user's attention
// and the window's span. Work whose capture changed meanwhile is stale.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace kavo {

class AppState;

struct ConversationCapture {
    std::uint64_t attentionEpoch = 0;
    std::uint64_t lockGeneration = 0;
    std::uint64_t sessionGeneration = 0;
    std::optional<QString> token;
    std::uint64_t windowGeneration = 0;
    friend bool operator==(const ConversationCapture&, const ConversationCapture&) = default;

    // Whether `now` matches this capture but for what may change meanwhile: the attention, or the window.
    [[nodiscard]] bool matchesButAttention(ConversationCapture now) const;
    [[nodiscard]] bool matchesButWindow(ConversationCapture now) const;
};

// The state's session and lock now, with the page's attention epoch and window generation.
[[nodiscard]] ConversationCapture captureConversation(const AppState& state, std::uint64_t attentionEpoch,
                                                      std::uint64_t windowGeneration);

} // namespace kavo
