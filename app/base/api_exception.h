// The error of a server refusal, and of refusals made inside the program in the server's terms.
#pragma once

#include "base/errors.h"
#include "base/json_fwd.h"

#include <memory>
#include <optional>

namespace kavo {

class ApiException final : public KavoError {
public:
    explicit ApiException(std::string message, std::optional<int> statusCode = std::nullopt);
    ApiException(std::string message, std::optional<int> statusCode, std::optional<Json> details,
                 bool alreadyLocalized = false);

    [[nodiscard]] const char* typeName() const noexcept override { return "ApiException"; }
    // The HTTP status, or none for refusals that did not come from a reply.
    [[nodiscard]] std::optional<int> statusCode() const { return statusCode_; }
    // The decoded error object of the reply, or null.
    [[nodiscard]] const Json* details() const { return details_.get(); }
    // True when the message is already a user text in the interface language.
    [[nodiscard]] bool alreadyLocalized() const { return alreadyLocalized_; }

private:
    std::optional<int> statusCode_;
    // Shared between copies of the error; never changed after construction.
    std::shared_ptr<const Json> details_;
    bool alreadyLocalized_ = false;
};

} // namespace kavo
