// The ApiException of a server refusal: the server's "detail" or "error" text, else the whole body.
#pragma once

#include "base/api_exception.h"
#include "base/json.h"

#include <QString>

#include <optional>

namespace kavo {

struct ErrorDetail {
    QString message;
    std::optional<Json> details; // the reply as a JSON object, when it is one
};

// "detail", or "error" when "detail" is absent or null, when that is a non-empty string; else the text.
[[nodiscard]] ErrorDetail errorDetail(const QString& replyText);

[[nodiscard]] ApiException refusalFromReply(int status, const QString& replyText);

} // namespace kavo
