// One showcase thumbnail as the server describes it, read strictly: the lookups that show it fail on
// anything else.
#pragma once

#include "base/json_fwd.h"

#include <QByteArray>
#include <QString>

namespace kavo {

struct ShowcasePhoto final {
    QString id;
    QByteArray thumbnail;
    // "image" or "video".
    QString kind = QStringLiteral("image");
    QString caption;

    [[nodiscard]] bool isVideo() const { return kind == QLatin1String("video"); }

    // FormatError when the value is not an object, "id" is not a text, "thumbnail" is not base64 text,
    // "kind" or "caption" is present but not a text, or "duration_ms" is present but not an integer.
    [[nodiscard]] static ShowcasePhoto fromJson(const Json& json);

    friend bool operator==(const ShowcasePhoto&, const ShowcasePhoto&) = default;
};

} // namespace kavo
