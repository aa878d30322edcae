// The options a quiz room is created with, in their one form: from the setup sheet's choices, or from a
// finished quiz played again; with the players' own questions in their wire form and the chat target.
#pragma once

#include "games/tacit_quiz/tacit_quiz_model.h"

#include <array>
#include <string>
#include <vector>

namespace kavo::tacit {

// The theme ids in the order of the theme chips.
inline constexpr std::array<const char*, 8> tacitThemeIds{"couple", "bestie", "friends", "family", "colleagues", "general", "whatif", "mixed"};
inline constexpr std::size_t tacitMostCustom = 5;

// A player's question as typed.
struct TacitCustomQuestion {
    std::string text;
    std::vector<std::string> options;

    // {"q": trimmed text, "options": [trimmed options]}.
    [[nodiscard]] Json toJson() const;
};

// Without the white space at either end: the 25 code units of tab to carriage return, space, no-break
// space, the Ogham mark, the typographic spaces, the line and paragraph separators, the narrow and medium
// spaces, the ideographic space and the byte-order mark (UTF-8 in and out).
[[nodiscard]] std::string tacitTrim(const std::string& text);

struct TacitRoomChoices {
    std::optional<Json> chat;
    std::int64_t count = 10;
    std::vector<TacitCustomQuestion> custom;
    std::string mode = "match";
    std::string pace = "live";
    std::int64_t players = 2;
    std::string theme = "couple";
};

// "mode", "pace", "players" (2..6), "theme", "count", then "custom" and "chat" only when given.
[[nodiscard]] Json tacitRoomOptions(const TacitRoomChoices& choices);
// The finished quiz again: its own questions (at most five, once each), its chat, an offered count and
// theme, its seats.
[[nodiscard]] Json tacitRepeatOptions(const TacitView& view, const std::string& me);
[[nodiscard]] Json tacitDirectChat(const std::string& userId);
[[nodiscard]] Json tacitGroupChat(const std::string& groupId);

} // namespace kavo::tacit
