// The road of a short live quiz against the development server: ana makes a quiz of five questions for
// three with one computer seat and invites ben, he joins and the table starts by itself; once the intro's
// time is up on the server's clock the computer answers each question as it opens, ana and ben answer and
// ask for the next one, and after the fifth the quiz ends with ana and ben, who always agreed, its top
// pair. Until a question is revealed nobody, nor cara who only watches, sees another seat's answer. At
// one's own pace the computer answers everything at the start and the quiz ends once ben answers last.
#include "games/tacit_quiz/tacit_quiz_model.h"
#include "tests/devserver/primary_dev_server.h"
#include "tests/support/pump_until.h"
#include "tools/kavos_devserver/dev_server.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace kavo::test {
namespace {

using tacit::TacitView;

class TacitRoad : public PrimaryDevServer {
protected:
    TacitView viewOf(const QString& token) { return TacitView::parse(room(token, roomId)["position"]); }
    void answer(const QString& token, std::int64_t q, std::int64_t choice)
    {
        const Answer answered = act(token, roomId, Json{{"type", "answer"}, {"q", q}, {"choice", choice}});
        ASSERT_EQ(answered.status, 200) << dumpJsonText(answered.body).toStdString();
    }

    // Ana, ben and cara signed in; ana's room of three with a computer seat, ben seated, started.
    void startQuiz(const Json& options)
    {
        codes << QStringLiteral("333333");
        ana = signIn(QStringLiteral("ana"), QStringLiteral("key-ana"));
        ben = signIn(QStringLiteral("ben"), QStringLiteral("key-ben"));
        cara = signIn(QStringLiteral("cara"), QStringLiteral("key-cara"));
        Json all = options;
        all.update(Json{{"players", 3}, {"bots", 1}, {"mode", "match"}, {"count", 5}});
        const Answer made = call("POST", QStringLiteral("/social/games"), ana.token,
                                 Json{{"operation_id", "tacit-1"}, {"game_id", "tacit_quiz"}, {"options", all}});
        ASSERT_EQ(made.status, 200) << dumpJsonText(made.body).toStdString();
        roomId = jsonString(made.body["room"]["id"]).value_or(QString());
        ASSERT_EQ(made.body["room"]["seats"].size(), 3u);
        EXPECT_EQ(made.body["room"]["seats"][2], "bot:1");
        ASSERT_EQ(act(ana.token, roomId, Json{{"type", "invite"}, {"user_id", ben.id}}).status, 200);
        // Ben takes the last seat: the table starts by itself.
        ASSERT_EQ(act(ben.token, roomId, Json{{"type", "join"}}).status, 200);
        const Json current = room(ana.token, roomId);
        ASSERT_EQ(current["phase"], "playing");
        ASSERT_EQ(current["seats"][0], ana.id.toStdString());
        ASSERT_EQ(current["seats"][1], ben.id.toStdString());
    }
    // Every reader sees the quiz over, ana and ben, who always agreed, its top pair.
    void expectAgreedEnd()
    {
        for (const QString& token : {ana.token, ben.token, cara.token}) {
            const TacitView view = viewOf(token);
            EXPECT_TRUE(view.finished());
            EXPECT_FALSE(view.reason.has_value());
            EXPECT_EQ(view.history.size(), 5u);
            ASSERT_TRUE(view.topPair.has_value());
            EXPECT_EQ(*view.topPair, (std::pair<tacit::TacitSeat, tacit::TacitSeat>{0, 1}));
            EXPECT_EQ(view.winners, (std::vector<tacit::TacitSeat>{0, 1}));
            ASSERT_EQ(view.scores.size(), 3u);
            EXPECT_EQ(view.scores[0], 5);
            EXPECT_EQ(view.scores[1], 5);
        }
        EXPECT_NE(act(ana.token, roomId, Json{{"type", "answer"}, {"q", 4}, {"choice", 1}}).status, 200) << "the quiz is over";
    }

    SignedIn ana;
    SignedIn ben;
    SignedIn cara;
    QString roomId;
};

TEST_F(TacitRoad, ThreePlayAShortLiveQuizWithAComputerSeat)
{
    ASSERT_NO_FATAL_FAILURE(startQuiz(Json{{"pace", "live"}}));
    {
        const TacitView view = viewOf(ben.token);
        EXPECT_EQ(view.phase, "intro");
        EXPECT_EQ(view.count, 5);
        EXPECT_EQ(view.seatCount(), 3);
        EXPECT_EQ(act(ana.token, roomId, Json{{"type", "answer"}, {"q", 0}, {"choice", 0}}).status == 200, false)
            << "no answers before the question opens";
    }

    // The intro ends on the server's clock; the computer answers as the first question opens.
    ASSERT_TRUE(pumpUntil([&] { return viewOf(ana.token).phase == "answering"; }));
    for (std::int64_t q = 0; q < 5; ++q) {
        {
            const TacitView view = viewOf(ana.token);
            ASSERT_EQ(view.phase, "answering");
            ASSERT_EQ(view.qIndex, q);
            ASSERT_TRUE(view.question.has_value());
            EXPECT_EQ(view.answered, (std::vector<bool>{false, false, true}));
        }
        ASSERT_NO_FATAL_FAILURE(answer(ana.token, q, 0));
        EXPECT_NE(act(ana.token, roomId, Json{{"type", "answer"}, {"q", q}, {"choice", 1}}).status, 200) << "one answer a question";
        EXPECT_NE(act(cara.token, roomId, Json{{"type", "answer"}, {"q", q}, {"choice", 0}}).status, 200) << "a watcher does not play";
        EXPECT_EQ(viewOf(ana.token).myAnswer, 0);
        for (const QString& token : {ben.token, cara.token}) {
            const Json position = room(token, roomId)["position"];
            EXPECT_FALSE(position.contains("all_answers")) << "the stored answers stay on the server";
            const TacitView view = TacitView::parse(position);
            EXPECT_EQ(view.answered, (std::vector<bool>{true, false, true}));
            EXPECT_FALSE(view.myAnswer.has_value());
            EXPECT_FALSE(view.reveal.has_value());
        }
        ASSERT_NO_FATAL_FAILURE(answer(ben.token, q, 0));
        for (const QString& token : {ana.token, ben.token, cara.token}) {
            const TacitView view = viewOf(token);
            EXPECT_EQ(view.phase, "reveal");
            ASSERT_TRUE(view.reveal.has_value());
            EXPECT_EQ(view.reveal->q, q);
            ASSERT_EQ(view.reveal->answers.size(), 3u);
            EXPECT_EQ(view.reveal->answers[0], 0);
            EXPECT_EQ(view.reveal->answers[1], 0);
            EXPECT_TRUE(view.reveal->answers[2].has_value()) << "the computer answered";
        }
        // The computer asks for the next question at once; the people's asks move the quiz on.
        for (const QString& token : {ana.token, ben.token}) {
            const Answer asked = act(token, roomId, Json{{"type", "next"}, {"q", q}});
            ASSERT_EQ(asked.status, 200) << dumpJsonText(asked.body).toStdString();
        }
    }

    expectAgreedEnd();
}

TEST_F(TacitRoad, AtOnesOwnPaceTheQuizEndsWithTheLastAnswer)
{
    ASSERT_NO_FATAL_FAILURE(startQuiz(Json{{"pace", "async"}}));
    {
        const TacitView view = viewOf(ana.token);
        EXPECT_EQ(view.phase, "answering");
        ASSERT_TRUE(view.questions.has_value());
        EXPECT_EQ(view.questions->size(), 5u);
        ASSERT_EQ(view.progress.size(), 3u);
        ASSERT_TRUE(view.progress[2].has_value());
        EXPECT_TRUE(view.progress[2]->done) << "the computer answered everything at the start";
    }
    for (std::int64_t q = 0; q < 5; ++q) ASSERT_NO_FATAL_FAILURE(answer(ana.token, q, 0));
    EXPECT_EQ(viewOf(ana.token).myAnswers, tacit::TacitAnswers(5, 0));
    EXPECT_TRUE(viewOf(ana.token).canSettle);
    for (const QString& token : {ben.token, cara.token}) {
        const Json position = room(token, roomId)["position"];
        EXPECT_FALSE(position.contains("all_answers")) << "the stored answers stay on the server";
        const TacitView view = TacitView::parse(position);
        EXPECT_TRUE(view.history.empty());
        ASSERT_EQ(view.progress.size(), 3u);
        ASSERT_TRUE(view.progress[0].has_value());
        EXPECT_TRUE(view.progress[0]->done);
    }
    EXPECT_EQ(viewOf(ben.token).myAnswers, tacit::TacitAnswers(5));
    EXPECT_FALSE(viewOf(cara.token).myAnswers.has_value()) << "a watcher has no answers";
    for (std::int64_t q = 0; q < 4; ++q) ASSERT_NO_FATAL_FAILURE(answer(ben.token, q, 0));
    EXPECT_TRUE(viewOf(cara.token).playing());
    ASSERT_NO_FATAL_FAILURE(answer(ben.token, 4, 0));
    expectAgreedEnd();
}

} // namespace
} // namespace kavo::test
