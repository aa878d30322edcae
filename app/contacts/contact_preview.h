// What the server tells about one account before it becomes a contact: its profile, its cover picture
// and its showcase thumbnails, read from the answer of a preview or showcase request.
#pragma once

#include "base/json_fwd.h"
#include "model/contact.h"
#include "social/showcase_photo.h"

#include <QByteArray>

#include <memory>
#include <vector>

namespace kavo {

struct ContactPreview final {
    Contact profile;
    // None when the answer has no cover or one that does not decode.
    std::shared_ptr<const QByteArray> coverImage;
    std::vector<ShowcasePhoto> items;

    // FormatError when "profile" is missing or not a contact, "items" is not a list, or one of its
    // elements is not a showcase photo.
    [[nodiscard]] static ContactPreview fromJson(const Json& json);
};

} // namespace kavo
