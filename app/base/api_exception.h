// The error of a server refusal, and of refusals made inside the program in the server's terms.
#pragma once

#include "base/errors.h"
#include "base/json.h"

#include <optional>

namespace kavo {

class ApiException final : public KavoError {
public:
    explicit ApiException(std::string message, std::optional<int> statusCode = std::nullopt,
                          std::optional<Json> details = std::nullopt, bool alreadyLocalized = false)
        : KavoError(std::move(message)), statusCode_(statusCode), details_(std::move(details)),
          alreadyLocalized_(alreadyLocalized)
    {
    }

    [[nodiscard]] const char* typeName() const noexcept override { return "ApiException"; }
    // The HTTP status, or none for refusals that did not come from a reply.
    [[nodiscard]] std::optional<int> statusCode() const { return statusCode_; }
    // The decoded error object of the reply, or none.
    [[nodiscard]] const std::optional<Json>& details() const { return details_; }
    // True when the message is already a user text in the interface language.
    [[nodiscard]] bool alreadyLocalized() const { return alreadyLocalized_; }

private:
    std::optional<int> statusCode_;
    std::optional<Json> details_;
    bool alreadyLocalized_ = false;
};

} // namespace kavo
