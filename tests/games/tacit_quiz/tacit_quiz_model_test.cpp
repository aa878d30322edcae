// The tacit quiz state model: its readers, derived reads and grading.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "games/tacit_quiz/tacit_quiz_model.h"

namespace kavo::tacit {
namespace {

using Answers = TacitAnswers;
// Lets the expected values below read like the JSON they come from, since a std::nullopt_t both
// initialises an optional and compares with one.
constexpr std::nullopt_t null = std::nullopt;

// The text itself has to be valid JSON, as Json::parse throws otherwise; malformed cases here
// therefore mean values of the wrong kind, not broken syntax.
TacitView parsed(const char* json) { return TacitView::parse(Json::parse(json)); }

TEST(TacitQuizModelTest, TheUnavailableStateIsTheSharedConstant)
{
    const TacitView& view = TacitView::unavailableView();
    // The error wins over the rest of the map: mode "guess" and count 3 are sent, yet the view
    // holds the defaults "match" and 0.
    const TacitView read = parsed(R"({"error": "unavailable", "mode": "guess", "count": 3})");
    EXPECT_TRUE(read.unavailable);
    EXPECT_EQ(read.mode, "match");
    EXPECT_EQ(read.count, 0);
    // An unavailable quiz is neither playing nor finished, so code must not take the negation of
    // one for the other.
    EXPECT_FALSE(read.playing());
    EXPECT_FALSE(read.finished());
    EXPECT_TRUE(view.unavailable);
}

TEST(TacitQuizModelTest, AnEmptyMapHasEveryDefault)
{
    const TacitView view = parsed("{}");
    EXPECT_EQ(view.mode, "match");
    EXPECT_EQ(view.pace, "live");
    EXPECT_EQ(view.theme, "general");
    EXPECT_EQ(view.status, "playing");
    EXPECT_EQ(view.phase, "answering");
    EXPECT_EQ(view.count, 0);
    // A field that is set makes the whole condition true, even if it holds 0 or an empty list,
    // because only the presence of the optional is tested. Questions and own answers can thus be
    // absent, unlike the lists checked next, which are merely empty.
    EXPECT_FALSE(view.reason || view.qIndex || view.deadlineAt || view.serverNow || view.chat || view.subject ||
                 view.question || view.myAnswer || view.reveal || view.questions || view.myAnswers || view.sync ||
                 view.topPair);
    EXPECT_TRUE(view.present.empty() && view.progress.empty() && view.scores.empty() && view.pairs.empty() &&
                view.history.empty() && view.winners.empty() && view.rematch.empty());
    EXPECT_FALSE(view.unavailable);
    // An empty map counts as a running quiz although it has no question, so playing() alone
    // doesn't promise that one can be read.
    EXPECT_TRUE(view.playing());
    EXPECT_EQ(view.toString(), "TacitView(match/live answering q=null)");
}

TEST(TacitQuizModelTest, CountStaysWithinTheLongestQuiz)
{
    // Values outside the range are clamped, not rejected: 16, the largest 64-bit integer and the
    // floating-point 1e18 all end at the upper limit, and negative numbers end at 0.
    const std::pair<const char*, std::int64_t> cases[] = {
        {R"({"count": 15})", 15},
        {R"({"count": 16})", tacitMostQuestions},
        {R"({"count": 9223372036854775807})", tacitMostQuestions},
        {R"({"count": 1e18})", tacitMostQuestions},
        {R"({"count": -1})", 0},
        {R"({"count": -9223372036854775808})", 0},
        {R"({"count": 0})", 0},
    };
    for (const auto& [state, count] : cases) EXPECT_EQ(parsed(state).count, count) << state;
}

TEST(TacitQuizModelTest, FieldsFallBackOnMalformedValues)
{
    // One state mixes many wrong kinds to show that a bad field doesn't spoil its neighbours.
    // Modes are matched by exact case, numbers lose their fraction (4.9 reads as 4), and a numeric
    // theme turns into text, while a numeric reason or a textual q_index reads as absent.
    const TacitView view = parsed(R"({"mode": "Guess", "pace": "ASYNC", "theme": 7, "count": 4.9, "q_index": "2",
        "reason": 3, "deadline_at": 1e30, "present": [true, "true", 1, null], "scores": [3, null, "x", 2.5],
        "pairs": [[0, 1, 80], [1, 2], "x", [2, null, 40]], "top_pair": [3], "winners": [0, "1", 2.0],
        "progress": [{"answered": 3, "done": true}, null, 5], "chat": [1], "sync": 55.5, "can_settle": "true"})");
    EXPECT_EQ(view.mode, "match");
    EXPECT_EQ(view.pace, "live");
    EXPECT_EQ(view.theme, "7");
    EXPECT_EQ(view.count, 4);
    EXPECT_EQ(view.qIndex, null);
    EXPECT_EQ(view.reason, null);
    EXPECT_EQ(view.deadlineAt, null); // beyond 64 bits reads like a value of the wrong kind
    // Only a literal true counts. The other entries become false instead of vanishing, since the
    // position in the list is the seat.
    EXPECT_EQ(view.present, (std::vector<bool>{true, false, false, false}));
    // Unreadable scores stay as nulls in their places, so 2.5 is still seat 3's score, cut to 2.
    EXPECT_EQ(view.scores, (Answers{3, null, null, 2}));
    // Here entries have no position to keep: [1, 2] is too short and "x" is no list, so both are
    // dropped, while the null seat in the last pair reads as 0.
    EXPECT_EQ(view.pairs, (std::vector<TacitPairScore>{{0, 1, 80}, {2, 0, 40}}));
    EXPECT_EQ(view.topPair, null);
    // Winners list seat numbers, so the textual "1" is simply left out and 2.0 is taken as seat 2.
    EXPECT_EQ(view.winners, (std::vector<TacitSeat>{0, 2}));
    // The null and the 5 keep their slots as seats nobody has joined, which is why the list has
    // three entries but only one joined player.
    ASSERT_EQ(view.progress.size(), 3u);
    EXPECT_EQ(view.joinedCount(), 1);
    EXPECT_EQ(view.doneCount(), 1);
    EXPECT_EQ(view.progressOf(0)->answered, 3);
    EXPECT_EQ(view.progressOf(-1).has_value(), false);
    EXPECT_EQ(view.progressOf(1).has_value(), false);
    EXPECT_EQ(view.chat, null);
    EXPECT_EQ(view.sync, 55);
    EXPECT_FALSE(view.canSettle);
    // Four matches the length of present and scores, not the three entries in progress or the
    // single seat that is present.
    EXPECT_EQ(view.seatCount(), 4);
    EXPECT_EQ(view.presentSeats(), (std::vector<TacitSeat>{0}));
    EXPECT_EQ(view.scoredSeats(), (std::vector<TacitSeat>{0, 3}));
    EXPECT_FALSE(view.isPresent(-1));
    EXPECT_FALSE(view.isPresent(9));
    // A top pair needs more than one entry; given enough, a null seat reads as 0 and the 9 after
    // it is ignored.
    EXPECT_EQ(parsed(R"({"top_pair": [1, null, 9]})").topPair, (std::pair<TacitSeat, TacitSeat>{1, 0}));
}

TEST(TacitQuizModelTest, QuestionsRevealsAndHistory)
{
    // Questions numbered 3, 2 and 1 sit in the list, the current question and the history in turn,
    // so the lookups below have to search all three places.
    const TacitView view = parsed(R"({"mode": "guess", "subject": 1, "phase": "reveal", "q_index": 2,
        "question": {"q": 2, "id": 9, "custom": true, "text": "Tea?", "options": [{"i": 0, "text": "yes"}, {"i": 1}, 4],
                     "subject": 0},
        "questions": [{"q": 0}, 5, {"q": 3, "text": "Late"}],
        "history": [{"q": 1, "text": "Early", "answers": [1, null, "2"]}],
        "reveal": {"q": 2, "answers": [0, 1], "correct": [true, "no", null]}})");
    ASSERT_TRUE(view.question.has_value());
    EXPECT_EQ(view.question->id, "9");
    EXPECT_TRUE(view.question->custom);
    EXPECT_TRUE(view.question->hasOption(1));
    EXPECT_TRUE(view.question->hasOption(0));
    // The stray 4 is no option object but still takes a slot, and looking up option 0 still finds
    // "yes".
    EXPECT_EQ(view.question->options.size(), 3u);
    EXPECT_EQ(view.question->optionText(0), "yes");
    // An option without text gives an empty string, while an unknown index or no index gives null,
    // so callers can tell the two apart.
    EXPECT_EQ(view.question->optionText(1), "");
    EXPECT_EQ(view.question->optionText(7), null);
    EXPECT_EQ(view.question->optionText(null), null);
    ASSERT_TRUE(view.questions.has_value());
    EXPECT_EQ((*view.questions)[1].q, 0); // not a map: an empty question
    EXPECT_TRUE((*view.questions)[1].options.empty());
    EXPECT_EQ(view.history.front().answers, (Answers{1, null, null}));
    ASSERT_TRUE(view.reveal.has_value());
    // "no" becomes null, not false, so a mark that can't be read doesn't count as a wrong guess.
    EXPECT_EQ(view.reveal->correct, (std::vector<std::optional<bool>>{true, null, null}));
    EXPECT_EQ(parsed(R"({"reveal": {"q": 1}})").reveal->correct, null);
    EXPECT_EQ(parsed(R"({"reveal": 3})").reveal, null);

    EXPECT_EQ(view.questionNumber(3)->text, "Late");
    EXPECT_EQ(view.questionNumber(2)->text, "Tea?");
    EXPECT_EQ(view.questionNumber(1)->text, "Early");
    EXPECT_EQ(view.questionNumber(8), nullptr);
    // The question's own subject, 0, takes precedence over the view's, 1, which is used only when
    // no question is passed.
    EXPECT_EQ(view.subjectOf(&*view.question), 0);
    EXPECT_EQ(view.subjectOf(nullptr), 1);
    EXPECT_EQ(view.toString(), "TacitView(guess/live reveal q=2)");
    // In match mode nobody is the subject, even when both the state and the question name one.
    const TacitView match = parsed(R"({"subject": 1, "question": {"subject": 0}})");
    EXPECT_EQ(match.subjectOf(&*match.question), null);
}

TEST(TacitQuizModelTest, FirstUnansweredSkipsServerAnswersAndLocalPicks)
{
    // The server's answer 2 settles question 0, leaving 1 and 2 open. Number -1 has no place in
    // the answers list, so only a local pick under that key can close it.
    const TacitView view = parsed(R"({"pace": "async", "questions": [{"q": 0}, {"q": 1}, {"q": 2}, {"q": -1}],
                                      "my_answers": [2, null, null]})");
    EXPECT_EQ(view.firstUnanswered({}), 1);
    EXPECT_EQ(view.firstUnanswered({{1, 0}}), 2);
    // This -1 is the number of a real entry, not a sign for "none left"; that sign is null, as the
    // next check shows.
    EXPECT_EQ(view.firstUnanswered({{1, 0}, {2, 1}}), -1);
    EXPECT_EQ(view.firstUnanswered({{1, 0}, {2, 1}, {-1, 0}}), null);
    EXPECT_EQ(parsed("{}").firstUnanswered({}), null);
}

// With seats left null the whole answer list is compared; otherwise only the listed seats count.
struct MatchCase {
    Answers answers;
    std::optional<std::vector<TacitSeat>> seats;
    TacitMatch match;
};

TEST(TacitQuizModelTest, HowFarAnswersAgree)
{
    // Nulls are skipped, so 1, null, 1 agree fully, while fewer than two answers give empty, not
    // all. Seats 0 and 2 hold 2 and 3 and so don't match, though seats 0 and 1 do. Seats -1 and 7
    // lie outside the list and are ignored.
    const MatchCase cases[] = {
        {{1, null, 1}, null, TacitMatch::all},
        {{1}, null, TacitMatch::empty},
        {{}, null, TacitMatch::empty},
        {{0, 1, 0, 2}, null, TacitMatch::some},
        {{0, 1, 2}, null, TacitMatch::none},
        {{2, 2, 3}, std::vector<TacitSeat>{0, 2}, TacitMatch::none},
        {{2, 2, 3}, std::vector<TacitSeat>{0, 1, -1, 7}, TacitMatch::all},
    };
    for (const MatchCase& c : cases) EXPECT_EQ(toText(tacitMatchOf(c.answers, c.seats)), toText(c.match));
}

TEST(TacitQuizModelTest, GroupsByAnswer)
{
    using Groups = std::vector<std::pair<std::int64_t, std::vector<TacitSeat>>>;
    // Two groups of equal size keep the order in which their answers first appear, so answer 1
    // precedes answer 0; sorting by answer would swap them.
    EXPECT_EQ(tacitGroups({1, 0, 1, 0, null}), (Groups{{1, {0, 2}}, {0, {1, 3}}}));
    // The larger group comes first: answer 1 has two seats, then 3 and 2 follow in order of
    // appearance.
    EXPECT_EQ(tacitGroups({3, 1, 1, 2}), (Groups{{1, {1, 2}}, {3, {0}}, {2, {3}}}));
    EXPECT_TRUE(tacitGroups({null, null}).empty());
}

// The seat is the viewer's, since the same reveal reads differently to the subject, to a guesser
// and to someone without a seat.
struct OutcomeCase {
    const char* state;
    TacitSeat seat;
    TacitOutcome outcome;
};

TEST(TacitQuizModelTest, OutcomesOfTheReveal)
{
    // Match mode looks at the answers, and a lone one gives noMatch. Guess mode needs a subject
    // with an answer: without a subject the outcome is none, and a null answer or a subject
    // outside the list means skipped. The subject sees how many others were right, so marks null,
    // true, false give subjectSome; seat 1 then sees right and seat 2 wrong. Seats without a mark,
    // such as -1 or 3, get the subject's summary instead.
    const OutcomeCase cases[] = {
        {R"({})", 0, TacitOutcome::none},
        {R"({"reveal": {"answers": [1, 1, 1]}})", 0, TacitOutcome::allMatch},
        {R"({"reveal": {"answers": [1, 2, 1]}})", 1, TacitOutcome::someMatch},
        {R"({"reveal": {"answers": [1, 2, 3]}})", 1, TacitOutcome::noMatch},
        {R"({"reveal": {"answers": [1]}})", 0, TacitOutcome::noMatch},
        {R"({"mode": "guess", "reveal": {"answers": [1, 1]}})", 0, TacitOutcome::none},
        {R"({"mode": "guess", "subject": 0, "reveal": {"answers": [null, 1]}})", 1, TacitOutcome::skipped},
        {R"({"mode": "guess", "subject": -1, "reveal": {"answers": [1, 1]}})", 1, TacitOutcome::skipped},
        {R"({"mode": "guess", "subject": 5, "reveal": {"answers": [1, 1]}})", 1, TacitOutcome::skipped},
        {R"({"mode": "guess", "subject": 0, "reveal": {"answers": [1, 1, 2], "correct": [null, true, false]}})", 0,
         TacitOutcome::subjectSome},
        {R"({"mode": "guess", "subject": 0, "reveal": {"answers": [1], "correct": [null, null]}})", 0,
         TacitOutcome::subjectNone},
        {R"({"mode": "guess", "subject": 0, "reveal": {"answers": [1], "correct": [null, true, true]}})", 0,
         TacitOutcome::subjectAll},
        {R"({"mode": "guess", "subject": 0, "reveal": {"answers": [1], "correct": [null, false]}})", 0,
         TacitOutcome::subjectNone},
        {R"({"mode": "guess", "subject": 0, "reveal": {"answers": [1], "correct": [null, true, false]}})", 1,
         TacitOutcome::right},
        {R"({"mode": "guess", "subject": 0, "reveal": {"answers": [1], "correct": [null, true, false]}})", 2,
         TacitOutcome::wrong},
        {R"({"mode": "guess", "subject": 0, "reveal": {"answers": [1], "correct": [null, true, false]}})", -1,
         TacitOutcome::subjectSome},
        {R"({"mode": "guess", "subject": 0, "reveal": {"answers": [1]}})", 3, TacitOutcome::subjectNone},
        {R"({"mode": "guess", "subject": 1, "question": {"subject": 0}, "reveal": {"answers": [1], "correct": [null, true]}})",
         0, TacitOutcome::subjectAll},
    };
    // Comparing the text forms makes a failure print outcome names, and the state and seat
    // identify the case.
    for (const OutcomeCase& c : cases) {
        EXPECT_EQ(toText(tacitOutcome(parsed(c.state), c.seat)), toText(c.outcome)) << c.state << " seat " << c.seat;
    }
}

} // namespace
} // namespace kavo::tacit
