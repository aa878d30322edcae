// The tacit quiz referee: the options it starts from, the actions it takes or refuses in each phase, the
// live phases on the rooms model's virtual clock, per-viewer positions, guess subjects and marks, the
// async quiz with its settle, leaving and expiry, and results that agree with the client's reader.
#include "games/tacit_quiz/tacit_quiz_model.h"
#include "server/tacit_quiz_referee.h"
#include "tests/games/room/rooms_model_driver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>

namespace kavo::test {
namespace {

using namespace std::chrono_literals;
using gameserver::GameMoment;
using gameserver::GameRandom;
using gameserver::GameTable;
using tacit::TacitView;

// Referee calls on a position of its own, with a seeded random source and a time of its own.
class TacitRefereeCalls {
protected:
    // The seat count rules here: computers is cut or padded to match seats, and the added places
    // are false. Deadlines are counted from now, so a test that wants a fresh quiz later on simply
    // begins another one.
    Json begin(const Json& options, int seats = 2, std::vector<bool> computers = {})
    {
        computers.resize(std::size_t(seats), false);
        return referee.startTable(GameTable{computers, now, 1}, options, random);
    }
    // The action taken, or the refusal's text in "refused".
    Json take(const Json& position, int seat, const Json& action)
    {
        // A refusal gives back an object with only "refused" in it and not the old position.
        // Nested calls such as take(take(quiz, ...), ...) therefore need every inner action to be
        // accepted, or the outer one works on something that is no quiz.
        const gameserver::GameReferee::Outcome outcome = referee.applyAt(position, seat, action, GameMoment{now, random});
        return outcome.position ? *outcome.position : Json{{"refused", outcome.refusal.toStdString()}};
    }
    // The position after every step due by now.
    Json due(Json position)
    {
        // One advance takes one step, and several can be due after a long jump, such as the end of
        // the answering time and then the end of the reveal. The limit of 100 ends the loop even
        // if the referee kept offering steps at the same moment.
        for (int step = 0; step < 100; ++step) {
            const std::optional<Json> next = referee.advance(position, GameMoment{now, random});
            if (!next) break;
            position = *next;
        }
        return position;
    }
    // Views go through the client's own parser, so the tests check the referee's output and the
    // reader's understanding of it together. Seat -1 stands for a spectator.
    [[nodiscard]] TacitView seen(const Json& position, int seat) const { return TacitView::parse(referee.view(position, seat, now)); }

    gameserver::TacitQuizReferee referee;
    // Every begin, take and due of a test shares this source, so adding or moving a call can
    // change which questions a later begin deals. The fixture is built anew for each test, which
    // keeps the draws of one test out of the next.
    GameRandom random{7};
    // Milliseconds, moved only when a test adds to it: 3'000 is the live intro and 86'400'000 the
    // day an async quiz lasts.
    std::int64_t now = 1'000'000;
};

// Two ways to drive a quiz with two separate clocks: begin, take and due follow now, while create,
// start, act and room follow the driver's clock. Moving one does not move the other.
class TacitReferee : public ::testing::Test, protected TacitRefereeCalls, protected RoomsModelDriver {};

// Both numbers count from zero: q is the question's place in the quiz and choice the option's
// place in that question.
Json answer(std::int64_t q, std::int64_t choice) { return Json{{"type", "answer"}, {"q", q}, {"choice", choice}}; }
Json nextOf(std::int64_t q) { return Json{{"type", "next"}, {"q", q}}; }

TEST_F(TacitReferee, TheOptionsShapeTheQuiz)
{
    // The first question has spaces to be trimmed from its text and from its second option; the
    // second has a single option and must be dropped. So this list adds one custom question, not
    // two.
    const Json custom = Json::array({Json{{"q", "  Cats or dogs? "}, {"options", Json::array({"Cats", " Dogs"})}},
                                     Json{{"q", "Only one option"}, {"options", Json::array({"A"})}}});
    struct Case {
        Json options;
        int seats;
        const char* mode;
        const char* pace;
        const char* theme;
        std::int64_t count;
        // Compared only where the view carries the whole list, that is at the async pace. The live
        // row's value is not checked in the loop; the stored quiz after it covers that case.
        std::size_t customs;
        const char* phase;
    };
    // The third row shows the fallbacks: "GUESS" in capitals becomes match, the theme "nope"
    // becomes general and a count of 7 becomes 10, each without a refusal. The last row offers six
    // valid custom questions for a quiz of five, so five are kept and they fill it.
    for (const Case& c : std::vector<Case>{
             {Json::object(), 2, "match", "live", "general", 10, 0, "intro"},
             {Json{{"mode", "guess"}, {"pace", "async"}, {"theme", "couple"}, {"count", 5}}, 3, "guess", "async", "couple", 5, 0, "answering"},
             {Json{{"mode", "GUESS"}, {"theme", "nope"}, {"count", 7}}, 2, "match", "live", "general", 10, 0, "intro"},
             {Json{{"theme", "mixed"}, {"count", 15}, {"custom", custom}}, 6, "match", "live", "mixed", 15, 1, "intro"},
             {Json{{"pace", "async"}, {"count", 5}, {"custom", Json::array({custom[0], custom[0], custom[0], custom[0], custom[0], custom[0]})}}, 2,
              "match", "async", "general", 5, 5, "answering"}}) {
        const TacitView view = seen(begin(c.options, c.seats), 0);
        EXPECT_EQ(view.mode, c.mode) << c.options.dump();
        EXPECT_EQ(view.pace, c.pace) << c.options.dump();
        EXPECT_EQ(view.theme, c.theme) << c.options.dump();
        EXPECT_EQ(view.count, c.count) << c.options.dump();
        EXPECT_EQ(view.phase, c.phase) << c.options.dump();
        EXPECT_EQ(view.present, std::vector<bool>(std::size_t(c.seats), true)) << c.options.dump();
        ASSERT_TRUE(view.deadlineAt && view.serverNow);
        // The difference is compared because now is an arbitrary start: 3 seconds of intro for a
        // live quiz, a whole day for an async one.
        EXPECT_EQ(*view.deadlineAt - *view.serverNow, view.pace == "live" ? 3'000 : 86'400'000) << c.options.dump();
        std::size_t customs = 0;
        // An async view lists all questions, a live one gives just the current question. The live
        // branch reads it without a check, so it relies on the question being there during the
        // intro already.
        const std::vector<tacit::TacitQuestion> questions =
            view.questions ? *view.questions : std::vector<tacit::TacitQuestion>{*view.question};
        for (const tacit::TacitQuestion& question : questions) {
            EXPECT_GE(question.options.size(), 2u);
            EXPECT_LE(question.options.size(), 4u);
            if (!question.custom) continue;
            ++customs;
            // The spaces around the text and around " Dogs" are gone, and option 1 is the second
            // one given.
            EXPECT_EQ(question.text, "Cats or dogs?");
            EXPECT_EQ(question.optionText(1), "Dogs");
        }
        if (view.questions) {
            EXPECT_EQ(customs, c.customs) << c.options.dump();
        }
        // The subject's seat is the question's number modulo the seats: five questions for three
        // seats give 0, 1, 2, 0, 1.
        if (view.mode == "guess" && view.questions) {
            for (const tacit::TacitQuestion& question : *view.questions) EXPECT_EQ(question.subject, question.q % c.seats);
        }
    }
    // Every custom question is mixed into the live quiz too: the stored quiz holds them all.
    const Json stored = begin(Json{{"count", 5}, {"custom", custom}});
    int customs = 0;
    for (const Json& question : stored["all_questions"]) customs += question["custom"].get<bool>() ? 1 : 0;
    EXPECT_EQ(customs, 1);
    // The chat the quiz was started from is carried into the position unchanged.
    EXPECT_EQ(begin(Json{{"chat", Json{{"type", "group"}, {"group_id", "g1"}}}})["chat"]["group_id"], "g1");
}

TEST_F(TacitReferee, ActionsAreTakenOrRefusedByPhase)
{
    Json live = begin(Json{{"count", 5}});
    // Positions are plain values and take returns a new one, so a saved phase can be acted on
    // again and again without one case disturbing another.
    const Json intro = live;
    now += 3'000;
    live = due(live);
    const Json answering = live;
    // The same seat's second answer is tried on this position, which is still in the answering
    // phase because seat 1 has not answered.
    const Json answeredOnce = take(answering, 0, answer(0, 1));
    struct Case {
        const char* name;
        Json position;
        int seat;
        Json action;
        bool taken;
    };
    // The table runs when the intro's 3 seconds are already over, yet the saved intro still
    // refuses an answer: the referee goes by the phase in the position until a step has been
    // taken. All other rows start from the open question 0.
    for (const Case& c : std::vector<Case>{
             {"an answer during the intro", intro, 0, answer(0, 0), false},
             {"an answer to the open question", answering, 0, answer(0, 1), true},
             {"an answer to another question", answering, 0, answer(1, 1), false},
             {"an answer to a question that is not there", answering, 0, answer(9, 0), false},
             {"a second answer", answeredOnce, 0, answer(0, 0), false},
             {"an option the question lacks", answering, 1, answer(0, 9), false},
             {"an answer without a choice", answering, 1, Json{{"type", "answer"}, {"q", 0}}, false},
             {"a next while answering", answering, 0, nextOf(0), false},
             {"a settle of a live quiz", answering, 0, Json{{"type", "settle"}}, false},
             {"a rematch of a running quiz", answering, 0, Json{{"type", "rematch"}}, false},
             {"a spectator's answer", answering, -1, answer(0, 0), false},
             {"an unknown action", answering, 0, Json{{"type", "dance"}}, false}}) {
        const Json result = take(c.position, c.seat, c.action);
        EXPECT_EQ(!result.contains("refused"), c.taken) << c.name << ": " << result.value("refused", std::string());
    }
    // After the deadline, even before the step is taken, the question is closed.
    now += 20'000;
    EXPECT_TRUE(take(answering, 0, answer(0, 1)).contains("refused"));
    const Json revealing = due(answering);
    EXPECT_EQ(seen(revealing, 0).phase, "reveal");
    EXPECT_TRUE(take(revealing, 0, answer(0, 1)).contains("refused"));
    // A "next" must name the question being revealed. One sent for question 1 while question 0 is
    // shown is refused, so a late or early tap cannot skip a reveal.
    EXPECT_TRUE(take(revealing, 0, nextOf(1)).contains("refused"));
    // One of the two seats has asked, so the reveal stays. The same seat asking again is refused
    // and cannot stand in for the other.
    const Json once = take(revealing, 0, nextOf(0));
    EXPECT_EQ(seen(once, 0).phase, "reveal");
    EXPECT_TRUE(take(once, 0, nextOf(0)).contains("refused"));
}

TEST_F(TacitReferee, LivePhasesFollowTheirDeadlinesAndTheReveal)
{
    Json quiz = begin(Json{{"count", 5}});
    // One millisecond short of the intro's end, then the last one: the step is due at the deadline
    // itself, not after it.
    now += 2'999;
    EXPECT_EQ(seen(due(quiz), 0).phase, "intro");
    now += 1;
    quiz = due(quiz);
    EXPECT_EQ(seen(quiz, 0).phase, "answering");
    EXPECT_EQ(seen(quiz, 0).deadlineAt, now + 20'000);
    // Everybody answered: the reveal begins at once and waits five seconds or every "next".
    quiz = take(take(quiz, 0, answer(0, 0)), 1, answer(0, 1));
    TacitView view = seen(quiz, 1);
    EXPECT_EQ(view.phase, "reveal");
    EXPECT_EQ(view.deadlineAt, now + 5'000);
    ASSERT_TRUE(view.reveal);
    EXPECT_EQ(view.reveal->answers, (tacit::TacitAnswers{0, 1}));
    // The clock stands still here, so it is the second "next" alone that opens question 1, well
    // before the reveal's five seconds are over.
    quiz = take(take(quiz, 0, nextOf(0)), 1, nextOf(0));
    view = seen(quiz, 0);
    EXPECT_EQ(view.phase, "answering");
    EXPECT_EQ(view.qIndex, 1);
    EXPECT_FALSE(view.reveal);
    // Nobody answers: the deadline reveals, and the reveal's deadline moves on.
    now += 20'000;
    quiz = due(quiz);
    view = seen(quiz, 0);
    EXPECT_EQ(view.phase, "reveal");
    EXPECT_EQ(view.qIndex, 1);
    now += 5'000;
    // The result is only looked at, so quiz is still in the reveal and the next line takes the
    // same step again to keep it.
    EXPECT_EQ(seen(due(quiz), 0).phase, "answering");
    quiz = due(quiz);
    EXPECT_EQ(seen(quiz, 0).qIndex, 2);
    // Each jump covers 20 seconds of answering and 5 of reveal in a single due call. Three jumps
    // finish questions 2 to 4 only if the reveal is timed from the deadline that passed; timed
    // from the moment of the call, it would still be open and the quiz would fall behind.
    for (int q = 2; q < 5; ++q) {
        now += 25'000;
        quiz = due(quiz);
    }
    view = seen(quiz, 0);
    EXPECT_TRUE(view.finished());
    // Questions nobody answered are part of the history too: only question 0 got answers here, and
    // all five are listed.
    EXPECT_EQ(view.history.size(), 5u);
    // A finished quiz has no next deadline, so nothing needs to wake the referee for it.
    EXPECT_EQ(referee.wakeAt(quiz), std::nullopt);
}

TEST_F(TacitReferee, EachViewerSeesOnlyItsOwnAnswerUntilTheReveal)
{
    Json quiz = begin(Json{{"count", 5}}, 3);
    now += 3'000;
    // Choice 2 is accepted only if the question dealt first has at least three options, so this
    // test depends on what the seed deals. Seat 2 stays silent to keep the question open.
    quiz = take(take(due(quiz), 0, answer(0, 2)), 1, answer(0, 1));
    struct Case {
        int seat;
        std::optional<std::int64_t> mine;
    };
    // The two seats that answered get their own choice back; the silent seat and the spectator get
    // none.
    for (const Case& c : std::vector<Case>{{0, 2}, {1, 1}, {2, std::nullopt}, {-1, std::nullopt}}) {
        const TacitView view = seen(quiz, c.seat);
        EXPECT_EQ(view.myAnswer, c.mine) << c.seat;
        // Who has answered is public, what they chose is not.
        EXPECT_EQ(view.answered, (std::vector<bool>{true, true, false})) << c.seat;
        EXPECT_FALSE(view.reveal) << c.seat;
        EXPECT_TRUE(view.history.empty()) << c.seat;
        // The raw text is searched because the parser could pass over a field it does not know,
        // and the stored answers would then leak without any parsed value showing it.
        EXPECT_EQ(referee.view(quiz, c.seat, now).dump().find("all_answers"), std::string::npos);
    }
    // The third answer completes the question, so from here on everyone, the spectator included,
    // sees all choices in seat order.
    quiz = take(quiz, 2, answer(0, 2));
    for (int seat : {0, 1, 2, -1}) {
        const TacitView view = seen(quiz, seat);
        ASSERT_TRUE(view.reveal) << seat;
        EXPECT_EQ(view.reveal->answers, (tacit::TacitAnswers{2, 1, 2})) << seat;
    }

    // At one's own pace nobody sees another's answers before the end.
    Json async = begin(Json{{"pace", "async"}, {"count", 5}}, 2);
    // At the async pace questions may be answered in any order; this one starts with question 3,
    // which fills the fourth place of the list.
    async = take(async, 1, answer(3, 1));
    EXPECT_EQ(seen(async, 1).myAnswers, (tacit::TacitAnswers{std::nullopt, std::nullopt, std::nullopt, 1, std::nullopt}));
    // A seated player without answers gets five empty places, while a spectator gets no list at
    // all.
    EXPECT_EQ(seen(async, 0).myAnswers, tacit::TacitAnswers(5));
    EXPECT_FALSE(seen(async, -1).myAnswers);
    EXPECT_TRUE(seen(async, 0).history.empty());
    // Others may see how many questions a seat has answered, though not which option it took.
    EXPECT_EQ(seen(async, 0).progressOf(1)->answered, 1);
}

TEST_F(TacitReferee, GuessSubjectsTakeTurnsAndGuessesAreMarked)
{
    Json quiz = begin(Json{{"mode", "guess"}, {"count", 5}}, 3);
    now += 3'000;
    quiz = due(quiz);
    struct Case {
        std::vector<std::optional<std::int64_t>> answers;
        std::vector<std::optional<bool>> correct;
    };
    // Marks are given by seat, and the subject's own place stays empty. In the first row subject 0
    // chose 1, so seat 1 is right and seat 2 wrong. In the third row subject 2 gave no answer, so
    // there is nothing to compare with and nobody is marked.
    const std::vector<Case> cases{{{1, 1, 0}, {std::nullopt, true, false}},
                                  {{2, 2, 2}, {true, std::nullopt, true}},
                                  {{1, 0, std::nullopt}, {std::nullopt, std::nullopt, std::nullopt}},
                                  {{1, 1, std::nullopt}, {std::nullopt, true, std::nullopt}}};
    for (std::size_t q = 0; q < cases.size(); ++q) {
        ASSERT_EQ(seen(quiz, 0).subject, std::int64_t(q % 3)) << q;
        EXPECT_EQ(seen(quiz, 0).question->subject, std::int64_t(q % 3)) << q;
        for (int seat = 0; seat < 3; ++seat)
            if (cases[q].answers[std::size_t(seat)]) quiz = take(quiz, seat, answer(std::int64_t(q), *cases[q].answers[std::size_t(seat)]));
        // Rows with all three answers are revealed at once; rows with a silent seat wait for the
        // deadline.
        if (seen(quiz, 0).phase == "answering") {
            now += 20'000;
            quiz = due(quiz);
        }
        const TacitView view = seen(quiz, 0);
        ASSERT_TRUE(view.reveal && view.reveal->correct) << q;
        EXPECT_EQ(*view.reveal->correct, cases[q].correct) << q;
        now += 5'000;
        quiz = due(quiz);
    }
    // Right guesses score for the guesser and for the subject.
    const TacitView view = seen(quiz, 0);
    // The right guesses are seat 1 on question 0, seats 0 and 2 on question 1, and seat 1 on
    // question 3. Seat 0 gets 1 as guesser and 2 as subject, seat 1 gets 2 and 2, seat 2 gets 1 as
    // guesser.
    EXPECT_EQ(view.scores, (tacit::TacitAnswers{3, 4, 1}));
    // Five guesses could be compared, 2 + 2 + 0 + 1, and four were right: 4 of 5 is 80. The quiz
    // is still running at question 4, so scores and sync are kept up as it goes.
    EXPECT_EQ(view.sync, 80);
}

TEST_F(TacitReferee, AnAsyncQuizIsSettledOnceTwoSeatsAnsweredEverything)
{
    Json quiz = begin(Json{{"pace", "async"}, {"mode", "guess"}, {"count", 5}}, 3);
    for (std::int64_t q = 0; q < 5; ++q) quiz = take(quiz, 0, answer(q, 0));
    // One complete seat has nobody to be compared with, so neither the view nor the action allows
    // a settle yet.
    EXPECT_FALSE(seen(quiz, 0).canSettle);
    EXPECT_TRUE(take(quiz, 0, Json{{"type", "settle"}}).contains("refused"));
    for (std::int64_t q = 0; q < 5; ++q) quiz = take(quiz, 1, answer(q, 1));
    // Seat 2 has not answered anything and may settle all the same: what counts is that two seats
    // are done, not who asks.
    EXPECT_TRUE(seen(quiz, 2).canSettle);
    EXPECT_EQ(seen(quiz, 0).doneCount(), 2);
    EXPECT_TRUE(seen(quiz, 0).playing());
    quiz = take(quiz, 2, Json{{"type", "settle"}});
    const TacitView view = seen(quiz, 2);
    EXPECT_TRUE(view.finished());
    // Settling is a regular end and leaves no reason, unlike leaving or running out of time.
    EXPECT_EQ(view.reason, std::nullopt);
    EXPECT_EQ(view.history.size(), 5u);
    EXPECT_EQ(view.history[0].answers, (tacit::TacitAnswers{0, 1, std::nullopt}));

    // Everybody done ends the quiz by itself.
    Json two = begin(Json{{"pace", "async"}, {"count", 5}}, 2);
    // The last call, seat 1 on question 4, makes both seats complete and ends the quiz without a
    // settle.
    for (std::int64_t q = 0; q < 5; ++q) two = take(take(two, 0, answer(q, 0)), 1, answer(q, 0));
    EXPECT_TRUE(seen(two, 0).finished());
    EXPECT_EQ(seen(two, 0).sync, 100);
}

TEST_F(TacitReferee, LeavingAndRunningOutOfTimeEndTheQuizWithTheirReason)
{
    struct Case {
        const char* name;
        Json options;
        int seats;
        // The moves may push now forward. That time also holds for the view, since seen reads now
        // only after its position argument has been worked out, and each later row begins its quiz
        // from there.
        std::function<Json(Json)> play;
        bool finished;
        std::optional<std::string> reason;
    };
    const Json leave{{"type", "leave"}};
    // A quiz goes on while two seats remain. After a day, one player's answers alone count as
    // expired, whereas two players with one answer each give a normal end, even though they
    // answered different questions and have none in common.
    for (const Case& c : std::vector<Case>{
             {"two, one leaves", Json::object(), 2, [&](Json q) { return take(q, 1, leave); }, true, "left"},
             {"three, one leaves", Json::object(), 3, [&](Json q) { return take(q, 1, leave); }, false, std::nullopt},
             {"three, two leave", Json::object(), 3, [&](Json q) { return take(take(q, 1, leave), 2, leave); }, true, "left"},
             {"async, the day passes with one player", Json{{"pace", "async"}}, 2,
              [&](Json q) {
                  q = take(q, 0, answer(0, 0));
                  now += 86'400'000;
                  return due(q);
              },
              true, "expired"},
             {"async, the day passes with two players", Json{{"pace", "async"}}, 2,
              [&](Json q) {
                  q = take(take(q, 0, answer(0, 0)), 1, answer(1, 0));
                  now += 86'400'000;
                  return due(q);
              },
              true, std::nullopt}}) {
        const TacitView view = seen(c.play(begin(c.options, c.seats)), 0);
        EXPECT_EQ(view.finished(), c.finished) << c.name;
        EXPECT_EQ(view.reason, c.reason) << c.name;
    }
    // The seat that left no longer holds up the question: the others answering reveal it.
    Json quiz = begin(Json::object(), 3);
    now += 3'000;
    // Seat 2 leaves while question 0 is open; its place in the lists is kept and only marked as
    // gone, so the other seats keep their numbers.
    quiz = take(due(quiz), 2, leave);
    EXPECT_EQ(seen(quiz, 0).present, (std::vector<bool>{true, true, false}));
    EXPECT_TRUE(take(quiz, 2, answer(0, 0)).contains("refused"));
    quiz = take(take(quiz, 0, answer(0, 0)), 1, answer(0, 0));
    EXPECT_EQ(seen(quiz, 0).phase, "reveal");
}

TEST_F(TacitReferee, TheResultsAgreeWithTheReadersGrading)
{
    for (const char* mode : {"match", "guess"}) {
        for (int seats = 2; seats <= 4; ++seats) {
            Json quiz = begin(Json{{"mode", mode}, {"pace", "async"}, {"count", 10}}, seats);
            // A source of its own keeps the choices apart from the dealing. With below(5) > 0
            // about one answer in five is left out, and below(2) stays within the two options
            // every question has at least.
            GameRandom picks(std::uint64_t(seats) * 31);
            for (std::int64_t q = 0; q < 10; ++q)
                for (int seat = 0; seat < seats; ++seat)
                    if (picks.below(5) > 0) quiz = take(quiz, seat, answer(q, picks.below(2)));
            // Since some answers are missing, the quiz is ended by its day running out and not by
            // everyone being done.
            now += 86'400'000;
            const TacitView view = seen(due(quiz), 0);
            ASSERT_TRUE(view.finished());
            std::int64_t agreeing = 0;
            std::int64_t compared = 0;
            bool everyAll = true;
            for (const tacit::TacitHistoryItem& item : view.history) {
                if (std::string(mode) == "guess") {
                    const std::int64_t subject = *item.subject;
                    // Without the subject's answer no guess can be marked, so the question adds
                    // nothing to either count.
                    if (subject >= std::int64_t(item.answers.size()) || !item.answers[std::size_t(subject)]) continue;
                    for (std::int64_t seat = 0; seat < seats; ++seat) {
                        if (seat == subject || !item.answers[std::size_t(seat)]) continue;
                        ++compared;
                        const bool same = tacit::tacitMatchOf(item.answers, std::vector<tacit::TacitSeat>{seat, subject}) == tacit::TacitMatch::all;
                        agreeing += same ? 1 : 0;
                    }
                    continue;
                }
                std::int64_t answered = 0;
                for (const auto& [option, group] : tacit::tacitGroups(item.answers)) {
                    answered += std::int64_t(group.size());
                    // A group of n seats on one option holds n * (n - 1) / 2 agreeing pairs.
                    // Answers 0, 0, 1, 0 give 3 for the group of three and 0 for the single seat,
                    // out of 4 * 3 / 2 = 6 pairs compared.
                    agreeing += std::int64_t(group.size() * (group.size() - 1) / 2);
                }
                compared += answered * (answered - 1) / 2;
                const tacit::TacitMatch match = tacit::tacitMatchOf(item.answers);
                everyAll = everyAll && (match == tacit::TacitMatch::all || match == tacit::TacitMatch::empty);
            }
            // Guards the division on the next line: a quiz in which no two answers met has no
            // percentage to work out.
            ASSERT_GT(compared, 0) << mode << seats;
            // Adding half the divisor rounds to the nearest whole number: 2 of 3 gives (200 + 1) /
            // 3 = 67.
            EXPECT_EQ(view.sync, (100 * agreeing + compared / 2) / compared) << mode << " " << seats;
            if (std::string(mode) == "match") {
                // Rounding cannot fake a perfect result here: four seats and ten questions make at
                // most 60 pairs, and 59 of 60 gives (5900 + 30) / 60 = 98.
                EXPECT_EQ(view.sync == 100, everyAll) << seats;
                ASSERT_TRUE(view.topPair);
                const auto top = std::find_if(view.pairs.begin(), view.pairs.end(), [&](const tacit::TacitPairScore& p) {
                    return p.first == view.topPair->first && p.second == view.topPair->second;
                });
                ASSERT_NE(top, view.pairs.end());
                // Ties are allowed: the top pair must not be beaten, but others may equal it.
                for (const tacit::TacitPairScore& pair : view.pairs) EXPECT_LE(pair.score, top->score);
            }
        }
    }
}

TEST_F(TacitReferee, TheRoomRunsTheQuizOnItsClockAndPlaysAgainInPlace)
{
    const QString id = create("tacit_quiz", Json{{"count", 5}, {"players", 3}});
    ASSERT_EQ(room(id)["seats"].size(), 3u);
    // Ana is not in the list because she opened the room; she holds seat 0, ben seat 1 and cai
    // seat 2.
    start(id, {QStringLiteral("ben"), QStringLiteral("cai")});
    const auto view = [this, &id](const char* user) { return TacitView::parse(room(id, QString::fromLatin1(user))["position"]); };
    EXPECT_EQ(view("ana").phase, "intro");
    // No due call is needed in a room: moving the driver's clock is enough to make the quiz take
    // its step.
    clock.advance(3s);
    EXPECT_EQ(view("ana").phase, "answering");
    // Leaving keeps the quiz going for the two who stay.
    ASSERT_EQ(act(id, QStringLiteral("cai"), Json{{"type", "leave"}}).status, 200);
    EXPECT_EQ(room(id)["phase"], "playing");
    for (std::int64_t q = 0; q < 5; ++q) {
        ASSERT_EQ(act(id, QStringLiteral("ana"), answer(q, 0)).status, 200) << q;
        ASSERT_EQ(act(id, QStringLiteral("ben"), answer(q, 0)).status, 200) << q;
        EXPECT_EQ(view("ben").phase, "reveal");
        // Ben's answer closed the question, so changing it during the reveal is turned down with
        // status 400.
        EXPECT_EQ(act(id, QStringLiteral("ben"), answer(q, 1)).status, 400);
        clock.advance(5s);
    }
    EXPECT_TRUE(view("ana").finished());
    // Cai's empty places are left out of the comparison and do not lower the result of the two who
    // agreed throughout.
    EXPECT_EQ(view("ana").sync, 100);
    EXPECT_EQ(room(id)["phase"], "finished");
    ASSERT_EQ(act(id, QStringLiteral("ana"), Json{{"type", "rematch"}}).status, 200);
    // The list keeps a place for every seat, the one that left included, but cai's request is not
    // waited for: ben's is enough to start.
    EXPECT_EQ(view("ben").rematch, (std::vector<bool>{true, false, false}));
    ASSERT_EQ(act(id, QStringLiteral("ben"), Json{{"type", "rematch"}}).status, 200);
    EXPECT_EQ(room(id)["phase"], "playing");
    EXPECT_EQ(view("ana").phase, "intro");
    EXPECT_EQ(room(id)["position"]["round"], 2);
    // The last of two leaving ends it.
    ASSERT_EQ(act(id, QStringLiteral("ben"), Json{{"type", "leave"}}).status, 200);
    EXPECT_EQ(view("ana").reason, "left");
    EXPECT_EQ(room(id)["phase"], "finished");
}

TEST_F(TacitReferee, TheSameSeedDealsTheSameQuiz)
{
    // The fixture's driver is built without a seed, so this comparison needs its default to deal
    // like 42. Both rooms also go through the same calls in the same order, as each draw moves the
    // source on.
    RoomsModelDriver other(42);
    const QString mine = create("tacit_quiz", Json{{"pace", "async"}});
    const QString theirs = other.create("tacit_quiz", Json{{"pace", "async"}});
    start(mine, {QStringLiteral("ben")});
    other.start(theirs, {QStringLiteral("ben")});
    EXPECT_EQ(room(mine)["position"]["questions"], other.room(theirs)["position"]["questions"]);
    // Also rules out an empty success, since two missing lists would compare equal on the line
    // before.
    EXPECT_EQ(room(mine)["position"]["questions"].size(), 10u);
}

} // namespace
} // namespace kavo::test
