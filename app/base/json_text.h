// The bounded JSON reader in plain C++: what every JSON text from outside goes through (parseJson for
// Qt's byte arrays, parseJsonText where no Qt is linked).
#pragma once

#include "base/errors.h"
#include "base/json_fwd.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kavo {

namespace json_text_detail {

// The first place where the text opens a level beyond maxJsonDepth or writes a member beyond maxJsonMembers
// into one object, or none. Brackets and colons inside strings do not count; a colon outside strings
// separates a key from its value in the innermost open object. For valid JSON the counts are exact, and
// invalid JSON fails the parse anyway.
inline std::optional<std::string> firstOverLimit(std::string_view utf8)
{
    std::array<int, maxJsonDepth + 1> members{};
    int depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > maxJsonDepth)
                return "nested deeper than " + std::to_string(maxJsonDepth) + " levels at byte " + std::to_string(i);
            members[depth] = 0;
        } else if (c == ']' || c == '}') {
            depth = std::max(depth - 1, 0);
        } else if (c == ':') {
            if (++members[depth] > maxJsonMembers)
                return "an object of more than " + std::to_string(maxJsonMembers) + " members at byte " +
                       std::to_string(i);
        }
    }
    return std::nullopt;
}

// Builds the value from the parser's events. A member goes to the end of its object; a repeated key keeps
// its first place and takes the last value.
class OrderedBuilder {
public:
    bool null() { return put(Json(nullptr)); }
    bool boolean(bool value) { return put(Json(value)); }
    bool number_integer(Json::number_integer_t value) { return put(Json(value)); }
    bool number_unsigned(Json::number_unsigned_t value) { return put(Json(value)); }
    bool number_float(Json::number_float_t value, const Json::string_t&) { return put(Json(value)); }
    bool string(Json::string_t& value) { return put(Json(std::move(value))); }
    bool binary(Json::binary_t& value) { return put(Json::binary(std::move(value))); }
    bool start_object(std::size_t) { return open(Json::object()); }
    bool key(Json::string_t& key)
    {
        open_.back().key = std::move(key);
        return true;
    }
    bool end_object() { return close(); }
    bool start_array(std::size_t) { return open(Json::array()); }
    bool end_array() { return close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& error)
    {
        throw FormatError(std::string("Invalid JSON: ") + error.what());
    }

    Json take() { return std::move(root_); }

private:
    struct Level {
        Json value;
        std::string key;
    };

    bool open(Json value)
    {
        open_.push_back(Level{std::move(value), {}});
        return true;
    }

    bool close()
    {
        Json value = std::move(open_.back().value);
        open_.pop_back();
        return put(std::move(value));
    }

    bool put(Json value)
    {
        if (open_.empty()) {
            root_ = std::move(value);
            return true;
        }
        Level& level = open_.back();
        if (level.value.is_array()) {
            level.value.get_ref<Json::array_t&>().push_back(std::move(value));
            return true;
        }
        auto& members = level.value.get_ref<Json::object_t&>();
        if (const auto found = members.find(level.key); found != members.end())
            found->second = std::move(value);
        else
            members.emplace(std::move(level.key), std::move(value));
        return true;
    }

    std::vector<Level> open_;
    Json root_;
};

} // namespace json_text_detail

// Parses UTF-8 JSON text; malformed text, text nested deeper than maxJsonDepth and an object of more than
// maxJsonMembers members are a FormatError naming the position.
[[nodiscard]] inline Json parseJsonText(std::string_view utf8)
{
    if (const std::optional<std::string> over = json_text_detail::firstOverLimit(utf8))
        throw FormatError("Invalid JSON: " + *over);
    try {
        json_text_detail::OrderedBuilder builder;
        Json::sax_parse(utf8.begin(), utf8.end(), &builder);
        return builder.take();
    } catch (const Json::exception& e) {
        throw FormatError(std::string("Invalid JSON: ") + e.what());
    }
}

} // namespace kavo
