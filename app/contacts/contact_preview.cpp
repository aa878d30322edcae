// The contact preview reader.
#include "contacts/contact_preview.h"

#include "base/errors.h"
#include "base/json.h"
#include "profile/profile_image_bytes.h"

namespace kavo {

// Reads the answer strictly for the profile and the items and leniently for the cover, so a blank
// cover leaves the picture unset instead of failing the whole preview. The cover is looked up
// inside the profile object, not beside it.
ContactPreview ContactPreview::fromJson(const Json& json)
{
    const Json* profile = jsonMember(json, "profile");
    if (!profile || !profile->is_object()) throw FormatError("Contact preview has no profile");
    ContactPreview preview;
    preview.profile = Contact::fromJson(*profile);
    if (const Json* cover = jsonMember(*profile, "cover_image")) {
        const std::optional<QString> text = jsonString(*cover);
        if (text && !text->trimmed().isEmpty()) preview.coverImage = decodeAvatarImage(text->trimmed());
    }
    // A missing or null list leaves the vector empty.
    if (const Json* items = jsonMember(json, "items"); items && !items->is_null()) {
        if (!items->is_array()) throw FormatError("Contact preview items are not a list");
        for (const Json& item : *items) preview.items.push_back(ShowcasePhoto::fromJson(item));
    }
    return preview;
}

} // namespace kavo
