// The contact screens of the account's state: their services over the contact book, the session's
// client and the outbox's text send, and their places with the home and the conversation.
#pragma once

#include "base/link_hold.h"

#include <memory>

namespace kavo {

class AppState;
class ContactBook;
class ContactTextSend;
class SessionClient;

// The state's contact screen services go with the hold (which goes before the state).
[[nodiscard]] LinkHold linkContactScreens(AppState& state, ContactBook& book, SessionClient& session,
                                          std::shared_ptr<ContactTextSend> textSend);

} // namespace kavo
