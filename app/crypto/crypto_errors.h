// The failure of an AES-GCM tag check: wrong key, altered ciphertext, nonce or tag.
#pragma once

#include "base/errors.h"

namespace kavo::crypto {

// Kept apart from FormatError so that callers can tell a foreign or damaged seal from a malformed text.
class AuthenticationError final : public KavoError {
public:
    using KavoError::KavoError;
    [[nodiscard]] const char* typeName() const noexcept override { return "AuthenticationError"; }
};

} // namespace kavo::crypto
