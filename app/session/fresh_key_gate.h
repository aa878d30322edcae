// The fresh-key gate before a direct send, a text edit or a call: asks the key directory afresh and lets
// the contact through only while the directory shows the pinned key.
#pragma once

#include "base/async.h"
#include "base/life_guard.h"
#include "model/contact.h"

#include <QCoro/QCoroTask>
#include <QMap>
#include <QString>

#include <cstdint>

namespace kavo {

class ContactKeyPins;

class FreshKeyGate final {
public:
    explicit FreshKeyGate(ContactKeyPins& pins);
    ~FreshKeyGate();
    FreshKeyGate(const FreshKeyGate&) = delete;
    FreshKeyGate& operator=(const FreshKeyGate&) = delete;

    // The contact with its pinned key, to seal for. Fails with SafetyKeyChangedException while the
    // directory shows another key than the pin, with ApiException "User key is unavailable" when it shows
    // none, with SendSessionGone when the session changed, or with the
    // directory request's own error. One check per contact is in flight; later callers share it.
    QCoro::Task<Contact> contactWithFreshPublicKey(Contact contact);

private:
    QCoro::Task<Contact> check(Contact contact);

    struct Running {
        SharedTask<Contact> task;
        std::uint64_t sessionGeneration = 0;
    };
    ContactKeyPins& pins_;
    QMap<QString, Running> running_;
    LifeGuard life_;
};

} // namespace kavo
