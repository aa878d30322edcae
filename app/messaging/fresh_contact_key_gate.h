// The messaging engine's key gate filled in by the session's fresh-key gate.
#pragma once

#include "messaging/messaging_ports.h"

namespace kavo {

class FreshKeyGate;

class FreshContactKeyGate final : public ContactKeyGate {
public:
    explicit FreshContactKeyGate(FreshKeyGate& gate);

    QCoro::Task<Contact> contactWithFreshPublicKey(Contact contact) override;

private:
    FreshKeyGate& gate_;
};

} // namespace kavo
