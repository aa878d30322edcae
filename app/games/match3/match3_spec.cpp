// Level specs and goals to and from their JSON form, and the bounds the engine needs.
#include "games/match3/match3_spec.h"

#include "base/errors.h"
#include "games/match3/match3_json.h"

#include <nlohmann/json.hpp>

namespace kavo::match3 {

using detail::member;

namespace {

// Code points of a UTF-8 text: every byte that does not continue a sequence starts one.
int codePointCount(const std::string& text)
{
    // In "é#" the bytes are C3 A9 23: C3 and 23 start a code point, A9 has the top bits 10 and is
    // skipped, so the count is 2.
    int n = 0;
    for (unsigned char byte : text) n += (byte & 0xC0) != 0x80 ? 1 : 0;
    return n;
}

} // namespace

char32_t match3LayoutChar(const std::string& rowText, int column)
{
    // The index rises only on bytes that start a code point. A negative column therefore matches
    // nothing and gives 0, as a column past the end does.
    int index = -1;
    for (std::size_t i = 0; i < rowText.size(); ++i) {
        // Where char is signed, a byte of 0x80 or more would be negative and pass the ASCII test
        // below.
        const auto byte = static_cast<unsigned char>(rowText[i]);
        if ((byte & 0xC0) == 0x80) continue;
        // A character outside ASCII still fills one column, but comes back as U+FFFD, so it cannot
        // be mistaken for a layout mark. With "é#", column 0 gives U+FFFD and column 1 gives '#'.
        if (++index == column) return byte < 0x80 ? static_cast<char32_t>(byte) : char32_t{0xFFFD};
    }
    return 0;
}

Match3Goal Match3Goal::fromJson(const Json& map)
{
    if (!map.is_object()) throw FormatError("goal must be an object");
    const Json* type = member(map, "type");
    // Only used to name the type in the error: a missing type reads "unknown goal null", the
    // number 5 reads "unknown goal 5".
    const std::string typeText = type == nullptr ? "null" : type->is_string() ? type->get<std::string>() : type->dump();
    if (type != nullptr && type->is_string()) {
        if (typeText == "score") return score(detail::requiredNumber(map, "target"));
        if (typeText == "collect") return collect(detail::requiredInt(map, "color"), detail::requiredNumber(map, "count"));
        if (typeText == "jelly") return jelly();
        if (typeText == "ice") return ice();
    }
    throw FormatError("unknown goal " + typeText);
}

Json Match3Goal::toJson() const
{
    Json json = Json::object();
    // Only the members that belong to the type are written. A score or collect goal built without
    // its number is written with 0, not left out.
    json["type"] = type;
    if (type == "score") {
        json["target"] = target.value_or(0);
    } else if (type == "collect") {
        json["color"] = color.value_or(0);
        json["count"] = count.value_or(0);
    }
    return json;
}

Match3Spec Match3Spec::fromJson(const Json& map)
{
    if (!map.is_object()) throw FormatError("level must be an object");
    Match3Spec spec;
    // The id is the one number that may be missing; the level then counts as 0, also in the error
    // text below.
    spec.id = detail::optionalNumber(map, "id").value_or(0);
    spec.rows = detail::requiredInt(map, "rows");
    spec.cols = detail::requiredInt(map, "cols");
    spec.colors = detail::requiredInt(map, "colors");
    spec.moves = detail::requiredInt(map, "moves");
    // An absent layout stays empty and means no row check at all, whereas an empty list is a
    // layout with no rows and is refused by the check at the end.
    if (const Json* layout = detail::optionalList(map, "layout")) {
        std::vector<std::string> rows;
        for (const Json& row : *layout) {
            if (!row.is_string()) throw FormatError("layout rows must be texts");
            rows.push_back(row.get<std::string>());
        }
        spec.layout = std::move(rows);
    }
    if (const Json* goals = detail::optionalList(map, "goals")) {
        for (const Json& goal : *goals) spec.goals.push_back(Match3Goal::fromJson(goal));
    }
    if (const Json* stars = detail::optionalList(map, "stars")) {
        std::vector<std::int64_t> thresholds;
        for (const Json& star : *stars) thresholds.push_back(detail::truncatedNumber(star, "stars"));
        spec.stars = std::move(thresholds);
    }
    // The check runs last because it compares members with each other, such as goal colours with
    // colors. Its text gets the id in front, for example "level 7: moves must be at least 1".
    if (auto problem = match3SpecProblem(spec)) throw FormatError("level " + std::to_string(spec.id) + ": " + *problem);
    return spec;
}

Json Match3Spec::toJson() const
{
    Json json = Json::object();
    json["id"] = id;
    json["rows"] = rows;
    json["cols"] = cols;
    json["colors"] = colors;
    json["moves"] = moves;
    // Absent layout and stars are written as null, so the key is there in either case.
    json["layout"] = layout ? Json(*layout) : Json(nullptr);
    Json goalList = Json::array();
    for (const Match3Goal& goal : goals) goalList.push_back(goal.toJson());
    json["goals"] = std::move(goalList);
    json["stars"] = stars ? Json(*stars) : Json(nullptr);
    return json;
}

std::optional<std::string> match3SpecProblem(const Match3Spec& spec)
{
    // Returns the first problem found, so the order matters: the sides are checked before the
    // layout loop relies on rows, and colors before a goal's colour is compared with it.
    const std::string maxSide = std::to_string(kMatch3MaxSide);
    if (spec.rows < 1 || spec.rows > kMatch3MaxSide) return "rows must be from 1 to " + maxSide;
    if (spec.cols < 1 || spec.cols > kMatch3MaxSide) return "cols must be from 1 to " + maxSide;
    if (spec.colors < kMatch3MinColors || spec.colors > kMatch3MaxColors) return std::string("colors must be from 3 to 6");
    if (spec.moves < 1) return std::string("moves must be at least 1");
    if (spec.layout) {
        // Only too few rows or characters are a problem; surplus ones pass. The row number in the
        // message counts from 0.
        if (static_cast<int>(spec.layout->size()) < spec.rows) return std::string("layout has fewer rows than the board");
        for (int r = 0; r < spec.rows; ++r) {
            if (codePointCount((*spec.layout)[static_cast<std::size_t>(r)]) < spec.cols)
                return "layout row " + std::to_string(r) + " is shorter than the board";
        }
    }
    for (const Match3Goal& goal : spec.goals) {
        // Colours count from 0, so with 4 colors a collect goal may name 0 to 3. The test for a
        // missing colour must come first, as the others read its value.
        if (goal.type == "collect" && (!goal.color || *goal.color < 0 || *goal.color >= spec.colors))
            return std::string("collect colour must be below colors");
        if (goal.type == "score" && !goal.target) return std::string("score goal needs a target");
        if (goal.type == "collect" && !goal.count) return std::string("collect goal needs a count");
    }
    return std::nullopt;
}

} // namespace kavo::match3
