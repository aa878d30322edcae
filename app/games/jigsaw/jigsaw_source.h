// Which picture a puzzle is cut from: a built-in picture, a photo in a conversation or a file on this
// computer, with the JSON form that travels in room options, positions and the solo record.
#pragma once

#include "base/json_fwd.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>

namespace kavo::jigsaw {

// The picture's shape [width, height], both positive; only the ratio matters.
struct JigsawAspect final {
    int width = 1;
    int height = 1;

    friend bool operator==(const JigsawAspect&, const JigsawAspect&) = default;
};

struct JigsawArtSource final {
    std::string artId;
    std::int64_t artSeed = 0;
    JigsawAspect aspect;
};

struct JigsawChatSource final {
    std::string mediaId;
    std::string messageId;
    JigsawAspect aspect;
};

struct JigsawFileSource final {
    std::string path;
    JigsawAspect aspect;
};

class JigsawSource final {
public:
    using Kind = std::variant<JigsawArtSource, JigsawChatSource, JigsawFileSource>;

    JigsawSource(JigsawArtSource art) : kind_(std::move(art)) {}
    JigsawSource(JigsawChatSource chat) : kind_(std::move(chat)) {}
    JigsawSource(JigsawFileSource file) : kind_(std::move(file)) {}

    // None for anything but a well-formed source object.
    [[nodiscard]] static std::optional<JigsawSource> fromJson(const Json& value);
    [[nodiscard]] Json toJson() const;

    [[nodiscard]] const Kind& kind() const { return kind_; }
    [[nodiscard]] JigsawAspect aspect() const;
    // "art:id:seed:WxH", "chat:media:message" or "file:path"; the shape counts only for a built-in picture,
    // which is painted in it.
    [[nodiscard]] std::string key() const;

    friend bool operator==(const JigsawSource& a, const JigsawSource& b) { return a.key() == b.key(); }

private:
    Kind kind_;
};

} // namespace kavo::jigsaw

template <>
struct std::hash<kavo::jigsaw::JigsawSource> {
    std::size_t operator()(const kavo::jigsaw::JigsawSource& source) const noexcept
    {
        return std::hash<std::string>()(source.key());
    }
};
