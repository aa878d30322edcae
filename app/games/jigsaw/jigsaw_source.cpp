// Picture sources and their JSON form.
#include "games/jigsaw/jigsaw_source.h"

#include "games/jigsaw/jigsaw_json.h"

#include <nlohmann/json.hpp>

#include <climits>

namespace kavo::jigsaw {

namespace {

// Reads picture sources from JSON, writes them back and gives each a text key. The "type" text
// picks the kind on the way in; on the way out std::visit picks it from the variant, with
// Overloaded joining one lambda per kind into a single visitor. The key also decides equality and
// hashing, so a change to its format changes which sources count as the same picture.
template <class... Ts>
struct Overloaded : Ts... {
    using Ts::operator()...;
};
// Lets Overloaded{...} take its template arguments from the lambdas, whose types cannot be written
// out.
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

// Two numbers, fractions dropped, both positive.
std::optional<JigsawAspect> readAspect(const Json& object)
{
    const Json* value = jigsawMember(object, "aspect");
    if (value == nullptr || !value->is_array() || value->size() != 2) return std::nullopt;
    // The range keeps zero and negative sides out and makes the narrowing to int below lossless.
    const auto w = jigsawInteger((*value)[0], 1, INT_MAX);
    const auto h = jigsawInteger((*value)[1], 1, INT_MAX);
    if (!w || !h) return std::nullopt;
    return JigsawAspect{static_cast<int>(*w), static_cast<int>(*h)};
}

std::optional<std::string> readText(const Json& object, const char* key)
{
    const Json* value = jigsawMember(object, key);
    if (value == nullptr || !value->is_string()) return std::nullopt;
    return value->get<std::string>();
}

Json aspectJson(JigsawAspect aspect)
{
    return Json::array({aspect.width, aspect.height});
}

} // namespace

std::optional<JigsawSource> JigsawSource::fromJson(const Json& value)
{
    if (!value.is_object()) return std::nullopt;
    const auto type = readText(value, "type");
    if (!type) return std::nullopt;
    // Read before the type is known, because a missing or malformed shape is refused only for some
    // kinds: a built-in picture falls back to 1 x 1.
    const std::optional<JigsawAspect> aspect = readAspect(value);
    if (*type == "art") {
        const auto id = readText(value, "art_id");
        const auto seed = jigsawIntegerAt(value, "art_seed");
        if (!id || !seed) return std::nullopt;
        return JigsawSource(JigsawArtSource{*id, *seed, aspect.value_or(JigsawAspect{})});
    }
    // From here on the shape is required; a photo or file without one is no source.
    if (!aspect) return std::nullopt;
    if (*type == "chat") {
        const auto media = readText(value, "media_id");
        const auto message = readText(value, "message_id");
        if (!media || !message) return std::nullopt;
        return JigsawSource(JigsawChatSource{*media, *message, *aspect});
    }
    if (*type == "file") {
        const auto path = readText(value, "path");
        if (!path) return std::nullopt;
        return JigsawSource(JigsawFileSource{*path, *aspect});
    }
    return std::nullopt;
}

Json JigsawSource::toJson() const
{
    // The visitor must accept each alternative of Kind, so a new kind does not compile until it
    // has a lambda here and in key(); fromJson gets no such reminder.
    return std::visit(Overloaded{
                          [](const JigsawArtSource& s) {
                              // Each inner pair starts with a string, which is what makes nlohmann
                              // build an object from the braces instead of an array of arrays.
                              return Json{{"type", "art"}, {"art_id", s.artId}, {"art_seed", s.artSeed}, {"aspect", aspectJson(s.aspect)}};
                          },
                          [](const JigsawChatSource& s) {
                              return Json{{"type", "chat"}, {"media_id", s.mediaId}, {"message_id", s.messageId}, {"aspect", aspectJson(s.aspect)}};
                          },
                          [](const JigsawFileSource& s) { return Json{{"type", "file"}, {"path", s.path}, {"aspect", aspectJson(s.aspect)}}; },
                      },
                      kind_);
}

JigsawAspect JigsawSource::aspect() const
{
    // One generic lambda serves because each kind has a member called aspect.
    return std::visit([](const auto& s) { return s.aspect; }, kind_);
}

std::string JigsawSource::key() const
{
    return std::visit(Overloaded{
                          [](const JigsawArtSource& s) {
                              // Id "a" with seed 7 and shape 4 x 3 gives "art:a:7:4x3". The same
                              // picture at 8 x 6 has another key, although the ratio is equal.
                              return "art:" + s.artId + ":" + std::to_string(s.artSeed) + ":" + std::to_string(s.aspect.width) + "x" +
                                     std::to_string(s.aspect.height);
                          },
                          [](const JigsawChatSource& s) { return "chat:" + s.mediaId + ":" + s.messageId; },
                          [](const JigsawFileSource& s) { return "file:" + s.path; },
                      },
                      kind_);
}

} // namespace kavo::jigsaw
