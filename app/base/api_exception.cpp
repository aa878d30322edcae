// The error of a server refusal.
#include "base/api_exception.h"

#include "base/json.h"

namespace kavo {

ApiException::ApiException(std::string message, std::optional<int> statusCode)
    : KavoError(std::move(message)), statusCode_(statusCode)
{
}

ApiException::ApiException(std::string message, std::optional<int> statusCode, std::optional<Json> details,
                           bool alreadyLocalized)
    : KavoError(std::move(message)), statusCode_(statusCode),
      details_(details ? std::make_shared<const Json>(std::move(*details)) : nullptr), alreadyLocalized_(alreadyLocalized)
{
}

} // namespace kavo
