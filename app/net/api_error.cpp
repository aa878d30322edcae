// Reading the server's reason out of a refusal.
#include "net/api_error.h"

namespace kavo {

ErrorDetail errorDetail(const QString& replyText)
{
    ErrorDetail result{replyText, std::nullopt};
    Json decoded;
    try {
        decoded = parseJson(replyText);
    } catch (const FormatError&) {
        return result; // not JSON: the text itself is the reason
    }
    if (!decoded.is_object()) return result;
    result.details = decoded;
    const Json* value = jsonMember(decoded, "detail");
    if (!value || value->is_null()) value = jsonMember(decoded, "error");
    if (value) {
        if (const auto text = jsonString(*value); text && !text->isEmpty()) result.message = *text;
    }
    return result;
}

ApiException refusalFromReply(int status, const QString& replyText)
{
    ErrorDetail detail = errorDetail(replyText);
    return ApiException(detail.message.toStdString(), status, std::move(detail.details), false);
}

} // namespace kavo
