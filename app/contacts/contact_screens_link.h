// The contact screens of the account's state: their services over the contact book, the session's
// client and the outbox's text send, and their places with the home and the conversation.
#pragma once

#include <memory>

namespace kavo {

class AppState;
class ContactBook;
class ContactTextSend;
class SessionClient;

void linkContactScreens(AppState& state, ContactBook& book, SessionClient& session, std::shared_ptr<ContactTextSend> textSend);
// The state's contact screen services go (the features end before the state).
void unlinkContactScreens(AppState& state);

} // namespace kavo
