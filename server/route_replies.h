// What the server's routes share: the answer to a refused request, and a text member of a request.
#pragma once

#include "base/json_fwd.h"
#include "server/route_table.h"

#include <QByteArray>
#include <QString>

namespace kavo::server {

// A JSON body {"detail": detail} with the status, as the server refuses a request.
[[nodiscard]] Reply refusal(int status, const QByteArray& detail);
// The member as text; empty when it is missing or not a string.
[[nodiscard]] QString textOf(const Json& object, const char* key);

} // namespace kavo::server
