// What the fake server's routes share: the answer to a refused request, and a text member of a request.
#pragma once

#include "base/json_fwd.h"
#include "tests/support/fake_server.h"

#include <QByteArray>
#include <QString>

namespace kavo::test {

// A JSON body {"detail": detail} with the status, as the server refuses a request.
[[nodiscard]] FakeReply fakeRefusal(int status, const QByteArray& detail);
// The member as text; empty when it is missing or not a string.
[[nodiscard]] QString fakeTextOf(const Json& object, const char* key);

} // namespace kavo::test
