// The reply text that an opened peer envelope with a reply binding yields.
#pragma once

#include <QString>

#include <optional>

namespace kavo::crypto {

// The body alone without a reply id, else the reply-marker form of body and reply id.
[[nodiscard]] QString replyTextOf(const QString& body, const std::optional<QString>& replyId);

} // namespace kavo::crypto
