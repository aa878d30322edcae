// The conversation pages' services over the account's features: the history window the root makes over
// the store and the read state's purge, and the features' read state, outbox, sync, computers and pins.
#pragma once

#include <memory>

namespace kavo {

class AppFeatures;
class AppState;
struct ChatScreenServices;

[[nodiscard]] std::shared_ptr<const ChatScreenServices> chatScreenServices(AppState& state, AppFeatures& features);

} // namespace kavo
