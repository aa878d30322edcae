// Passes each send's contact through the fresh-key gate; its errors reach the send unchanged.
#include "messaging/fresh_contact_key_gate.h"

#include "session/fresh_key_gate.h"

namespace kavo {

FreshContactKeyGate::FreshContactKeyGate(FreshKeyGate& gate) : gate_(gate) {}

QCoro::Task<Contact> FreshContactKeyGate::contactWithFreshPublicKey(Contact contact)
{
    Contact fresh = co_await gate_.contactWithFreshPublicKey(std::move(contact));
    co_return fresh;
}

} // namespace kavo
