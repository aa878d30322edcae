// Reading a request's body, and answering a body that cannot be read: the server's routes read their
// bodies here, and every route answers through guardedReply, so one bad body is the caller's 400 and the
// server keeps serving.
#pragma once

#include "base/json_fwd.h"
#include "server/route_table.h"

#include <QByteArray>

#include <functional>
#include <exception>

namespace kavo::server {

// The body as a JSON object; an empty body is an empty object. Malformed JSON, nesting too deep, or any
// other value than an object is a FormatError saying what was wrong.
[[nodiscard]] Json requestObject(const QByteArray& body);

// What made a request unanswerable: 400 with the reason for input the route could not read (a body
// requestObject refused, a member of the wrong type), else 500 for a fault of the server's own.
struct Unanswerable {
    int status = 400;
    QByteArray detail;
};
[[nodiscard]] Unanswerable unanswerable(const std::exception& error);

// The route's reply; what it throws becomes its refusal.
[[nodiscard]] Reply guardedReply(const std::function<Reply()>& route);

} // namespace kavo::server
