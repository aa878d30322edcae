// The signed-in account a piece of storage work started under, asked after each wait whether it still is.
#pragma once

#include "base/life_guard.h"

#include <QString>

#include <optional>

namespace kavo {

class AppState;
namespace store {
class LocalStore;
}

class ChatAccountScope final {
public:
    // Both must outlive the scope.
    ChatAccountScope(const AppState& state, const store::LocalStore& store);
    // Also stale once the owner of the work ended.
    ChatAccountScope(const AppState& state, const store::LocalStore& store, const LifeGuard& owner);

    // The owner (when given) lives, not disposed, and the same token, user, session generation and store
    // epoch.
    [[nodiscard]] bool owned() const;
    [[nodiscard]] const std::optional<QString>& token() const { return token_; }

private:
    const AppState& state_;
    std::optional<QString> token_;
    std::optional<QString> userId_;
    GenerationGuard<2> generations_;
};

} // namespace kavo
