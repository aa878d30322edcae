// Parsing the largest room states (19 x 19 go, 10 x 10 draughts with targets, a full tacit quiz) on the
// interface thread, each reported beside its 2 ms budget.
#include <benchmark/benchmark.h>

#include <nlohmann/json.hpp>

#include "games/draughts/draughts_server_view.h"
#include "games/go/go_server_view.h"
#include "games/tacit_quiz/tacit_quiz_model.h"

namespace {

using kavo::Json;

// Builds one large JSON state per game in memory and times how fast the matching view parses it.
// Each benchmark creates its state once before the loop, parses that same constant object on every
// iteration and reads something from the view, then calls report. The budget is only printed
// beside the result; nothing here compares the two or fails the run.
constexpr double kBudgetMs = 2.0;

// Two ways of naming a point are mixed: "choices" holds row and column, while "dead" and
// "captured" hold the flat index row × 19 + col, so 61 is row 3, column 4.
Json goState()
{
    Json board = Json::array();
    Json choices = Json::array();
    Json dead = Json::array();
    for (int point = 0; point < 361; ++point) {
        // The remainder by 3 gives 121 black points, 120 white and 120 empty ones stored as null.
        // Each empty point also becomes a choice: point 20 is row 1, column 1.
        board.push_back(point % 3 == 0 ? Json("b") : point % 3 == 1 ? Json("w") : Json());
        if (point % 3 == 2) choices.push_back({{"row", point / 19}, {"col", point % 19}});
        if (point % 7 == 0) dead.push_back(point);
    }
    // The JSON library turns a braced list into an object only when every element is a pair
    // starting with a string; otherwise it becomes an array. So "scores" is an object here, while
    // "accepted" is an array of two booleans.
    return Json{{"status", "playing"}, {"board", board}, {"choices", choices}, {"move_count", 240},
                {"last", {{"stone", "w"}, {"row", 3}, {"col", 3}, {"captured", {61}}}}, {"scores", {{"komi", 7.5}}},
                {"captures", {{"black", 12}, {"white", 9}}}, {"scoring", {{"dead", dead}, {"accepted", {true, false}}}},
                {"clock", {{"server_now", 1.7e12}}}};
}

Json draughtsState()
{
    Json board = Json::array();
    Json kings = Json::array();
    Json targets = Json::array();
    for (int square = 0; square < 100; ++square) {
        // A square is dark when row plus column is odd, which leaves 20 pieces a side and rows 4
        // and 5 empty.
        const bool dark = (square / 10 + square % 10) % 2 == 1;
        board.push_back(!dark ? Json() : square < 40 ? Json("b") : square >= 60 ? Json("w") : Json());
        if (dark && square >= 60) {
            // Multiples of 9 on White's dark squares are 63, 72, 81 and 90, so there are four
            // kings.
            if (square % 9 == 0) kings.push_back({{"row", square / 10}, {"col", square % 10}});
            // White's dark squares run from 61 to 98, so the targets stay between 61 - 22 = 39 and
            // 98 - 9 = 89, inside the board's 0 to 99.
            targets.push_back({{"row", square / 10}, {"col", square % 10}, {"targets", {square - 9, square - 11, square - 18, square - 22}}});
        }
    }
    return Json{{"status", "playing"}, {"board", board}, {"kings", kings}, {"move_targets", targets},
                {"last", {{"row", 5}, {"col", 4}, {"from", 63}, {"stone", "w"}, {"captured", {54}}}}};
}

// The lists have to agree in size: 30 questions with 30 history entries, six answers for each, six
// flags in "present", and 6 × 5 / 2 = 15 pairs. The options are copied into both questions and
// history, so the parser meets them twice.
Json tacitState()
{
    Json questions = Json::array();
    Json history = Json::array();
    for (int q = 0; q < 30; ++q) {
        Json options = Json::array();
        for (int i = 0; i < 4; ++i) options.push_back({{"i", i}, {"text", "An option of some length " + std::to_string(i)}});
        questions.push_back({{"q", q}, {"id", "q" + std::to_string(q)}, {"text", "A question of a usual length?"},
                             {"options", options}, {"subject", q % 6}});
        history.push_back({{"q", q}, {"text", "A question of a usual length?"}, {"options", options},
                           {"answers", {0, 1, 2, 3, 0, 1}}});
    }
    const Json six = {true, true, true, true, true, true};
    // The parentheses in the array_t calls mean a count and a value, so "my_answers" is thirty
    // ones; braces would make a list of the two numbers 30 and 1.
    return Json{{"mode", "guess"}, {"pace", "async"}, {"status", "finished"}, {"count", 30}, {"present", six},
                {"answered", six}, {"rematch", six}, {"questions", questions}, {"history", history},
                {"my_answers", Json::array_t(30, 1)}, {"scores", {10, 20, 30, 40, 50, 60}},
                {"progress", Json::array_t(6, {{"answered", 30}, {"done", true}})},
                {"pairs", Json::array_t(15, {0, 1, 80})}, {"top_pair", {0, 1}}, {"winners", {5}},
                {"reveal", {{"q", 29}, {"answers", {0, 1, 2, 3, 0, 1}}, {"correct", {nullptr, true, false, true, false, true}}}}};
}

// Seconds per parse beside the budget in seconds (printed with SI prefixes: "6.2u" against "2m").
void report(benchmark::State& state)
{
    // A rate divides the count by the elapsed time and the invert flag flips it: 100,000
    // iterations in 0.62 s give 6.2 µs. The count is complete only after the loop, so report must
    // come last.
    state.counters["parse_s"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["limit_s"] = kBudgetMs / 1000.0;
}

void BM_GoNineteen(benchmark::State& state)
{
    const Json position = goState();
    for (auto _ : state) {
        const auto view = kavo::go::GoServerView::parse(position, 19);
        // Using a value from the view keeps the compiler from dropping the parse; the call that
        // yields it is timed as well.
        benchmark::DoNotOptimize(view.koPoint());
    }
    report(state);
}
BENCHMARK(BM_GoNineteen);

void BM_DraughtsTenWithTargets(benchmark::State& state)
{
    const Json position = draughtsState();
    for (auto _ : state) {
        const auto view = kavo::draughts::DraughtsServerView::parse(position, kavo::draughts::DraughtsVariant::international);
        benchmark::DoNotOptimize(view.chainAt());
    }
    report(state);
}
BENCHMARK(BM_DraughtsTenWithTargets);

void BM_TacitFullQuiz(benchmark::State& state)
{
    const Json position = tacitState();
    for (auto _ : state) {
        const auto view = kavo::tacit::TacitView::parse(position);
        // The outcome is worked out inside the loop, so the reported time covers parsing and this
        // step together.
        benchmark::DoNotOptimize(kavo::tacit::tacitOutcome(view, 0));
    }
    report(state);
}
BENCHMARK(BM_TacitFullQuiz);

} // namespace

BENCHMARK_MAIN();
