// A text to a group sealed for its recipients: what the sender stores, what it posts, and who waits.
#pragma once

#include "base/json.h"

#include <QStringList>

namespace kavo {

struct SealedGroupText {
    // The inner envelope without any recipient: the sender's own stored body.
    Json inner;
    // The body of "/groups/{id}/send", one envelope per recipient.
    Json request;
    // Members whose changed key waits for confirmation and got no copy.
    QStringList held;
};

} // namespace kavo
