// The tacit quiz state the server puts into the room's position, read into immutable records, and its grading.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/json_fwd.h"

namespace kavo::tacit {

// Seat numbers and question numbers as the server sends them; a seat may be outside every list.
using TacitSeat = std::int64_t;
using TacitAnswers = std::vector<std::optional<std::int64_t>>;

struct TacitOption {
    std::int64_t i = 0;
    std::string text;

    // A value that is no map reads as an empty map.
    [[nodiscard]] static TacitOption parse(const Json& value);
};

struct TacitQuestion {
    std::int64_t q = 0;
    std::string id;
    // Written by a player.
    bool custom = false;
    std::string text;
    std::vector<TacitOption> options;
    // The subject seat of this question in guess mode.
    std::optional<TacitSeat> subject;

    [[nodiscard]] static TacitQuestion parse(const Json& value);
    [[nodiscard]] bool hasOption(std::int64_t i) const;
    [[nodiscard]] std::optional<std::string> optionText(std::optional<std::int64_t> i) const;
};

struct TacitHistoryItem : TacitQuestion {
    // The option each seat chose for that question.
    TacitAnswers answers;

    [[nodiscard]] static TacitHistoryItem parse(const Json& value);
};

struct TacitReveal {
    std::int64_t q = 0;
    TacitAnswers answers;
    // Guess mode: per seat whether the guess was right; nothing when the state has no list.
    std::optional<std::vector<std::optional<bool>>> correct;

    // Nothing unless the value is a map.
    [[nodiscard]] static std::optional<TacitReveal> parse(const Json& value);
};

struct TacitProgress {
    std::int64_t answered = 0;
    bool done = false;
};

struct TacitPairScore {
    TacitSeat first = 0;
    TacitSeat second = 0;
    std::int64_t score = 0;

    friend bool operator==(const TacitPairScore&, const TacitPairScore&) = default;
};

enum class TacitMatch { all, some, none, empty };
enum class TacitOutcome { allMatch, someMatch, noMatch, right, wrong, subjectAll, subjectSome, subjectNone, skipped, none };

// "TacitMatch.all", "TacitOutcome.skipped", ...
[[nodiscard]] std::string_view toText(TacitMatch match) noexcept;
[[nodiscard]] std::string_view toText(TacitOutcome outcome) noexcept;

// The most questions a quiz has: the room options offer 5, 10 or 15, custom ones included. A larger
// "count" reads as this many, a negative one as 0, so nothing that walks the questions runs away.
inline constexpr std::int64_t tacitMostQuestions = 15;

// One reading of the quiz state; every field falls back to its default on a missing or malformed value.
struct TacitView {
    std::string mode = "match";
    std::string pace = "live";
    std::string theme = "general";
    std::string status = "playing";
    std::string phase = "answering";
    std::optional<std::string> reason;
    std::int64_t count = 0;
    std::optional<std::int64_t> qIndex;
    // Server milliseconds.
    std::optional<std::int64_t> deadlineAt;
    std::optional<std::int64_t> serverNow;
    std::optional<Json> chat;
    std::vector<bool> present;
    std::optional<TacitSeat> subject;
    std::optional<TacitQuestion> question;
    std::vector<bool> answered;
    std::optional<std::int64_t> myAnswer;
    std::optional<TacitReveal> reveal;
    std::optional<std::vector<TacitQuestion>> questions;
    std::optional<TacitAnswers> myAnswers;
    std::vector<std::optional<TacitProgress>> progress;
    TacitAnswers scores;
    // A percentage.
    std::optional<std::int64_t> sync;
    std::vector<TacitPairScore> pairs;
    std::optional<std::pair<TacitSeat, TacitSeat>> topPair;
    std::vector<TacitHistoryItem> history;
    std::vector<TacitSeat> winners;
    bool canSettle = false;
    std::vector<bool> rematch;
    bool unavailable = false;

    // Never fails; {"error": "unavailable"} gives the shared unavailable view.
    [[nodiscard]] static TacitView parse(const Json& state);
    [[nodiscard]] static const TacitView& unavailableView();

    [[nodiscard]] bool finished() const;
    [[nodiscard]] bool playing() const;
    [[nodiscard]] bool isPresent(TacitSeat seat) const;
    [[nodiscard]] std::vector<TacitSeat> presentSeats() const;
    [[nodiscard]] std::vector<TacitSeat> scoredSeats() const;
    [[nodiscard]] int seatCount() const;
    [[nodiscard]] int doneCount() const;
    [[nodiscard]] int joinedCount() const;
    // Guess mode only: the question's own subject, else the view's.
    [[nodiscard]] std::optional<TacitSeat> subjectOf(const TacitQuestion* of) const;
    [[nodiscard]] std::optional<TacitProgress> progressOf(TacitSeat seat) const;
    // Searched in the questions, then the current question, then the history.
    [[nodiscard]] const TacitQuestion* questionNumber(std::int64_t q) const;
    // The first question, in list order, with no server answer and no local pick (question number to option).
    [[nodiscard]] std::optional<std::int64_t> firstUnanswered(const std::map<std::int64_t, std::int64_t>& picks) const;
    // "TacitView(match/live answering q=2)", for logs.
    [[nodiscard]] std::string toString() const;
};

// How far the answers agree, over every seat or only over the given ones.
[[nodiscard]] TacitMatch tacitMatchOf(const TacitAnswers& answers,
                                      const std::optional<std::vector<TacitSeat>>& seats = std::nullopt);
// The seats by answer: larger groups first, equal sizes by their lowest seat; seats ascending inside.
[[nodiscard]] std::vector<std::pair<std::int64_t, std::vector<TacitSeat>>> tacitGroups(const TacitAnswers& answers);
// What the current reveal means for the seat.
[[nodiscard]] TacitOutcome tacitOutcome(const TacitView& view, TacitSeat seat);

} // namespace kavo::tacit
