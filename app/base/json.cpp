// JSON helpers shared by every subsystem.
#include "base/json.h"

#include "base/bytes.h"
#include "base/errors.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace kavo {
namespace {

// The most members one object may write (repeated keys count): far above any object read here, so a
// hostile text cannot make one object of millions of members.
constexpr int maxJsonMembers = 100'000;

// An object this wide finds its repeated keys through a hash index; a narrower one by a walk.
constexpr std::size_t indexedMembers = 16;

// The first place where the text opens a level beyond maxJsonDepth or writes a member beyond maxJsonMembers
// into one object, or none. Brackets and colons inside strings do not count; a colon outside strings
// separates a key from its value in the innermost open object. For valid JSON the counts are exact, and
// invalid JSON fails the parse anyway.
std::optional<std::string> firstOverLimit(const QByteArray& utf8)
{
    std::array<int, maxJsonDepth + 1> members{};
    int depth = 0;
    bool inString = false;
    for (qsizetype i = 0; i < utf8.size(); ++i) {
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

// Builds the value from the parser's events. A member goes straight to the end of its object; a repeated
// key keeps its first place and takes the last value, as with the ordered type's own insert, which walks
// every member before it (a parse of n members would cost n^2 key comparisons).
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
        // Offsets of the members by key, once the object is wide.
        std::unordered_map<std::string, std::size_t> offsets;
    };

    bool open(Json value)
    {
        open_.push_back(Level{std::move(value), {}, {}});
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
        if (const std::optional<std::size_t> at = offsetOf(level)) {
            members.data()[*at].second = std::move(value);
            return true;
        }
        members.emplace_back(level.key, std::move(value));
        if (members.size() == indexedMembers) {
            for (std::size_t i = 0; i < members.size(); ++i) level.offsets.emplace(members.data()[i].first, i);
        } else if (members.size() > indexedMembers) {
            level.offsets.emplace(std::move(level.key), members.size() - 1);
        }
        return true;
    }

    static std::optional<std::size_t> offsetOf(const Level& level)
    {
        const auto& members = level.value.get_ref<const Json::object_t&>();
        if (members.size() >= indexedMembers) {
            const auto found = level.offsets.find(level.key);
            return found == level.offsets.end() ? std::nullopt : std::optional<std::size_t>(found->second);
        }
        for (std::size_t i = 0; i < members.size(); ++i)
            if (members.data()[i].first == level.key) return i;
        return std::nullopt;
    }

    std::vector<Level> open_;
    Json root_;
};

} // namespace

Json parseJson(const QByteArray& utf8)
{
    if (const std::optional<std::string> over = firstOverLimit(utf8)) throw FormatError("Invalid JSON: " + *over);
    try {
        OrderedBuilder builder;
        Json::sax_parse(utf8.constBegin(), utf8.constEnd(), &builder);
        return builder.take();
    } catch (const Json::exception& e) {
        throw FormatError(std::string("Invalid JSON: ") + e.what());
    }
}

Json parseJson(const QString& text) { return parseJson(text.toUtf8()); }

QByteArray dumpJson(const Json& value)
{
    // Replace invalid UTF-8 instead of throwing: the text came from our own values.
    const std::string text = value.dump(-1, ' ', false, Json::error_handler_t::replace);
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

QString dumpJsonText(const Json& value) { return QString::fromUtf8(dumpJson(value)); }

std::optional<QString> jsonString(const Json& value)
{
    if (!value.is_string()) return std::nullopt;
    // A leading U+FEFF is part of the text (QString::fromStdString would drop it).
    return utf8Text(value.get_ref<const std::string&>());
}

std::optional<std::int64_t> jsonInt64(const Json& value)
{
    if (value.is_number_unsigned()) {
        const auto u = value.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) return std::nullopt;
        return static_cast<std::int64_t>(u);
    }
    if (value.is_number_integer()) return value.get<std::int64_t>();
    if (value.is_number_float()) {
        const double d = value.get<double>();
        // 2^63 is exactly representable; anything at or above it does not fit.
        if (!std::isfinite(d) || std::trunc(d) != d || d < -9223372036854775808.0 || d >= 9223372036854775808.0)
            return std::nullopt;
        return static_cast<std::int64_t>(d);
    }
    return std::nullopt;
}

std::optional<double> jsonDouble(const Json& value)
{
    if (!value.is_number()) return std::nullopt;
    const double d = value.get<double>();
    if (!std::isfinite(d)) return std::nullopt;
    return d;
}

const Json* jsonMember(const Json& object, const char* key)
{
    if (!object.is_object()) return nullptr;
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

} // namespace kavo
