// The quiz room options.
#include "games/tacit_quiz/tacit_quiz_options.h"

#include <algorithm>
#include <set>

namespace kavo::tacit {
namespace {

// The code point at the byte, and its length in bytes; a malformed byte counts alone.
std::pair<char32_t, std::size_t> codePointAt(const std::string& text, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    // The top bits of the lead byte give the length: 110 means two bytes, 1110 three, 11110 four.
    // Anything else, a stray continuation byte included, counts as one.
    const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 1;
    // A sequence cut off by the end of the text is taken as a single byte, so the loop below never
    // reads past the end.
    if (length == 1 || at + length > text.size()) return {lead, 1};
    // The mask keeps the payload bits of the lead byte. For E3 80 80 the length is 3, the mask
    // 0x0F and the start value 3; two shifts by six give 0x3000, the ideographic space.
    char32_t point = lead & (0xFF >> (length + 1));
    for (std::size_t i = 1; i < length; ++i) point = (point << 6) | (byte(at + i) & 0x3F);
    return {point, length};
}

// A fixed list, so the result does not depend on the locale as isspace does.
bool trimmedSpace(char32_t c)
{
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0xA0 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) || c == 0x2028
           || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

// A string comes back without quotes and null as empty text. Other values come in their JSON form,
// so the number 42 gives "42" and can be compared with an id.
std::string textOf(const Json& value)
{
    if (value.is_string()) return value.get<std::string>();
    return value.is_null() ? std::string() : value.dump();
}

} // namespace

// One forward pass: begin stays at the first code point that is not space, end moves behind each
// later one, so inner space survives. For " a b " begin is 1 and end is 4, which gives "a b". Text
// of nothing but space gives an empty string.
std::string tacitTrim(const std::string& text)
{
    std::size_t begin = 0;
    std::size_t end = 0;
    bool seen = false;
    for (std::size_t at = 0; at < text.size();) {
        const auto [point, length] = codePointAt(text, at);
        if (!trimmedSpace(point)) {
            if (!seen) begin = at;
            seen = true;
            end = at + length;
        }
        at += length;
    }
    return seen ? text.substr(begin, end - begin) : std::string();
}

// Blank options stay in the array as empty strings, so the number and order of the options do not
// change.
Json TacitCustomQuestion::toJson() const
{
    Json trimmed = Json::array();
    for (const std::string& option : options) trimmed.push_back(tacitTrim(option));
    return Json{{"q", tacitTrim(text)}, {"options", trimmed}};
}

Json tacitDirectChat(const std::string& userId) { return Json{{"type", "direct"}, {"user_id", userId}}; }

Json tacitGroupChat(const std::string& groupId) { return Json{{"type", "group"}, {"group_id", groupId}}; }

Json tacitRoomOptions(const TacitRoomChoices& choices)
{
    Json options = Json::object();
    options["mode"] = choices.mode;
    options["pace"] = choices.pace;
    // Only the seats are forced into range, so 1 becomes 2 and 9 becomes 6. Mode, pace, theme and
    // count go out as the caller set them.
    options["players"] = std::clamp<std::int64_t>(choices.players, 2, 6);
    options["theme"] = choices.theme;
    options["count"] = choices.count;
    if (!choices.custom.empty()) {
        Json custom = Json::array();
        for (const TacitCustomQuestion& question : choices.custom) custom.push_back(question.toJson());
        options["custom"] = custom;
    }
    if (choices.chat) options["chat"] = *choices.chat;
    return options;
}

Json tacitRepeatOptions(const TacitView& view, const std::string& me)
{
    TacitRoomChoices choices;
    std::set<std::string> taken;
    const auto carry = [&](const TacitQuestion& question) {
        // The insert comes last, so an id is marked as taken only when its question is really
        // carried over.
        if (!question.custom || choices.custom.size() >= tacitMostCustom || !taken.insert(question.id).second) return;
        std::vector<TacitOption> sorted = question.options;
        // The wire form holds only the texts, so their place in the array is all that is left of
        // the index i. Sorting a copy restores that order and leaves the view alone.
        std::stable_sort(sorted.begin(), sorted.end(), [](const TacitOption& a, const TacitOption& b) { return a.i < b.i; });
        TacitCustomQuestion again{question.text, {}};
        for (const TacitOption& option : sorted) again.options.push_back(option.text);
        choices.custom.push_back(std::move(again));
    };
    // The history goes first, so its questions take the five places before those of the question
    // list, and a question found in both is carried once.
    for (const TacitHistoryItem& item : view.history) carry(item);
    if (view.questions)
        for (const TacitQuestion& question : *view.questions) carry(question);
    if (view.chat && view.chat->is_object()) {
        const Json& chat = *view.chat;
        const std::string type = chat.contains("type") ? textOf(chat["type"]) : std::string();
        if (type == "group" && chat.contains("group_id") && !chat["group_id"].is_null()) {
            choices.chat = tacitGroupChat(textOf(chat["group_id"]));
        } else if (type == "direct" && chat.contains("users") && chat["users"].is_array()) {
            // A direct chat lists its users, while the request names only the partner: the first
            // id that is not me. If there is none, the room gets no chat.
            for (const Json& user : chat["users"])
                if (const std::string id = textOf(user); id != me) {
                    choices.chat = tacitDirectChat(id);
                    break;
                }
        }
    }
    // A count that is not offered falls back to 10, so 12 becomes 10; an unknown theme falls back
    // to "general".
    choices.count = view.count == 5 || view.count == 10 || view.count == 15 ? view.count : 10;
    const bool offered = std::any_of(tacitThemeIds.begin(), tacitThemeIds.end(), [&](const char* id) { return view.theme == id; });
    choices.theme = offered ? view.theme : "general";
    choices.players = view.seatCount();
    choices.mode = view.mode;
    choices.pace = view.pace;
    return tacitRoomOptions(choices);
}

} // namespace kavo::tacit
