// The showcase thumbnail reader.
#include "social/showcase_photo.h"

#include "base/bytes.h"
#include "base/errors.h"
#include "base/json.h"

#include <optional>

namespace kavo {
namespace {

// The member's text, none when absent or null; FormatError for any other kind.
std::optional<QString> optionalText(const Json& json, const char* key)
{
    const Json* value = jsonMember(json, key);
    // An absent member and a null one look the same to the caller: for "id" both end in the no-id
    // error, for "kind" and "caption" both keep the default.
    if (!value || value->is_null()) return std::nullopt;
    std::optional<QString> text = jsonString(*value);
    if (!text) throw FormatError(std::string("Showcase photo ") + key + " is not a text");
    return text;
}

} // namespace

ShowcasePhoto ShowcasePhoto::fromJson(const Json& json)
{
    if (!json.is_object()) throw FormatError("Showcase photo is not an object");
    ShowcasePhoto photo;
    const std::optional<QString> id = optionalText(json, "id");
    if (!id) throw FormatError("Showcase photo has no id");
    photo.id = *id;
    const std::optional<QString> thumbnail = optionalText(json, "thumbnail");
    // Whitespace around the base64 text is cut off before it is decoded.
    photo.thumbnail = fromBase64(QStringView(thumbnail.value_or(QString()).trimmed()));
    // Without a kind the photo stays an "image". Other texts than the two known kinds are stored
    // as they are, and isVideo() is false for them.
    if (const std::optional<QString> kind = optionalText(json, "kind")) photo.kind = *kind;
    if (const std::optional<QString> caption = optionalText(json, "caption")) photo.caption = *caption;
    // The duration is checked but not stored; a bad one still rejects the whole photo.
    if (const Json* duration = jsonMember(json, "duration_ms"); duration && !duration->is_null() && !jsonInt64(*duration))
        throw FormatError("Showcase photo duration_ms is not an integer");
    return photo;
}

} // namespace kavo
