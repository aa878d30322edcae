// The result view: celebration and tiers, two players against three, the expired and left cards, the
// buttons by case, the guess review's tint and marks, the drawn avatars and the best pairs.
#include "games/tacit_quiz/tacit_quiz_kit.h"
#include "games/tacit_quiz/tacit_quiz_result.h"

#include "tacit_screens_fixture.h"

namespace kavo::test {
namespace {

using namespace kavo::tacit;

class TacitResult : public TacitScreenTest {
protected:
    // Builds a result view from server JSON, shows it and lets waiting events run, so that its
    // children can be looked up right away. The window owns the view and frees it; several views
    // of one test live side by side, which is why lookups start from the returned view and not
    // from the window.
    TacitResultView* result(const char* json, int mySeat, std::function<void(TacitResultInputs&)> tweak = {})
    {
        TacitResultInputs in;
        in.view = parsed(json);
        in.mySeat = mySeat;
        in.seatInfo = &TacitScreenTest::seat;
        in.onRematch = [this] { calls.push_back("rematch"); };
        // Without animation the view stands in its final state at once, and no test has to wait
        // for it.
        in.animate = false;
        // Runs after the defaults, so a test can replace any of them, and before the inputs are
        // moved into the view, after which a change would be lost.
        if (tweak) tweak(in);
        window.resize(420, 1400);
        auto* view = new TacitResultView(std::move(in), &window);
        view->setGeometry(0, 0, 420, 1400);
        view->show();
        QCoreApplication::processEvents();
        return view;
    }
};

// The sync of 80 is given, not worked out from the history, where the two agree on question 0 and
// differ on question 1. The percentage and the "1 of 2" count can thus be tested apart.
constexpr const char* kTwo = R"({"mode":"match","pace":"live","status":"finished","sync":80,"present":[true,true],"scores":[4,4],"rematch":[false,false],
  "history":[{"q":0,"text":"A?","options":[{"i":0,"text":"x"}],"answers":[0,0]},{"q":1,"text":"B?","options":[{"i":0,"text":"x"},{"i":1,"text":"y"}],"answers":[0,1]}]})";

TEST_F(TacitResult, TiersAndTheCelebration)
{
    // Pairs of values on both sides of a step: the top tier starts at 95 and the lowest ends at
    // 19.
    EXPECT_EQ(tacitTier(95), 5);
    EXPECT_EQ(tacitTier(94), 4);
    EXPECT_EQ(tacitTier(20), 1);
    EXPECT_EQ(tacitTier(19), 0);
    TacitView view = parsed(kTwo);
    // The key joins the mode's letter and the tier's number, with one key for the title and one
    // for the body: 80 in match mode is tier 4. Changing the mode and the sync below leads to the
    // guess texts of tier 0.
    EXPECT_EQ(tacitCommentKeys(view), std::pair(QStringLiteral("tier_m4_t"), QStringLiteral("tier_m4_b")));
    view.mode = "guess";
    view.sync = 19;
    EXPECT_EQ(tacitCommentKeys(view).first, QStringLiteral("tier_g0_t"));
    auto* eighty = result(kTwo, 0);
    EXPECT_TRUE(eighty->celebrates());
    EXPECT_NE(named<QWidget>(eighty, QStringLiteral("tacit-result-burst")), nullptr);
    EXPECT_TRUE(named<QWidget>(eighty, QStringLiteral("tacit-pair-faces"))->property("tacitGlow").toBool());
    std::string seventyNine = kTwo;
    // The 9 characters are exactly "sync":80 with its quotes. If kTwo's number is edited, find
    // comes back empty and replace throws, so the text here has to follow it.
    seventyNine.replace(seventyNine.find("\"sync\":80"), 9, "\"sync\":79");
    auto* calm = result(seventyNine.c_str(), 0);
    // One point below 80 is enough to lose the burst, so the celebration starts at 80 exactly.
    EXPECT_FALSE(calm->celebrates());
    EXPECT_EQ(named<QWidget>(calm, QStringLiteral("tacit-result-burst")), nullptr);
}

TEST_F(TacitResult, TwoPlayersShowFacesThreeShowTheTable)
{
    auto* two = result(kTwo, 0);
    EXPECT_NE(named<QWidget>(two, QStringLiteral("tacit-pair-faces")), nullptr);
    EXPECT_EQ(named<TacitPill>(two, QStringLiteral("tacit-matched"))->text(), QStringLiteral("1 of 2 in sync"));
    EXPECT_EQ(named<QWidget>(two, QStringLiteral("tacit-scores")), nullptr);
    EXPECT_EQ(named<QWidget>(two, QStringLiteral("tacit-top-pair")), nullptr);
    // Each entry of pairs is two seats and their score. The viewer sits in seat 0, so the top pair
    // of seats 0 and 1 reads as "You" and the other player's name.
    auto* three = result(R"({"mode":"match","status":"finished","sync":50,"present":[true,true,true],"scores":[2,3,1],"top_pair":[0,1],
      "pairs":[[0,1,2],[1,2,1],[0,2,1]],"history":[]})",
                         0);
    EXPECT_EQ(named<QWidget>(three, QStringLiteral("tacit-pair-faces")), nullptr);
    EXPECT_NE(named<QWidget>(three, QStringLiteral("tacit-scores")), nullptr);
    EXPECT_EQ(named<TacitPill>(three, QStringLiteral("tacit-top-pair"))->text(), QStringLiteral("Most in sync: You & Ben"));
}

TEST_F(TacitResult, ExpiredByReasonOrByTooFewScores)
{
    // The reason alone is enough, even with two scores and a sync present. Without a reason, fewer
    // than two scores means expired as well.
    EXPECT_TRUE(TacitResultView::expired(parsed(R"({"reason":"expired","sync":70,"scores":[1,2]})")));
    EXPECT_TRUE(TacitResultView::expired(parsed(R"({"scores":[1]})")));
    EXPECT_FALSE(TacitResultView::expired(parsed(R"({"scores":[1,2]})")));
    auto* guess = result(R"({"mode":"guess","pace":"async","status":"finished","reason":"expired","subject":1,"present":[true,true],
      "progress":[{"answered":3,"done":true},{"answered":1}]})",
                         0);
    // A guess quiz has its own text on the expired card, and the hero with the percentage is left
    // out since there is no result to show.
    EXPECT_EQ(named<QWidget>(guess, QStringLiteral("tacit-expired-body"))->property("tacitKey").toString(), QStringLiteral("expired_body_guess"));
    EXPECT_EQ(named<QWidget>(guess, QStringLiteral("tacit-hero")), nullptr);
}

TEST_F(TacitResult, ButtonsByCase)
{
    // Anytime pace: no rematch; with play-again a new round.
    auto* async = result(R"({"pace":"async","status":"finished","sync":60,"present":[true,true],"scores":[1,1],"rematch":[false,false]})", 0,
                         [this](TacitResultInputs& in) { in.onPlayAgain = [this] { calls.push_back("again"); }; });
    EXPECT_EQ(named<QWidget>(async, QStringLiteral("tacit-rematch")), nullptr);
    ASSERT_NE(named<QWidget>(async, QStringLiteral("tacit-new-round")), nullptr);
    // Two of three present seats asked: the count is in the label.
    auto* counted = result(R"({"status":"finished","sync":60,"present":[true,true,true],"scores":[1,1,1],"rematch":[true,true,false]})", 2);
    auto* rematch = named<TacitActionButton>(counted, QStringLiteral("tacit-rematch"));
    ASSERT_NE(rematch, nullptr);
    EXPECT_EQ(rematch->text(), QStringLiteral("Play again (2/3)"));
    EXPECT_TRUE(rematch->isEnabled());
    QTest::mouseClick(rematch, Qt::LeftButton);
    EXPECT_EQ(calls, (std::vector<std::string>{"rematch"}));
    // The own request turns it off.
    auto* asked = result(R"({"status":"finished","sync":60,"present":[true,true,true],"scores":[1,1,1],"rematch":[true,true,false]})", 0);
    EXPECT_FALSE(named<QWidget>(asked, QStringLiteral("tacit-rematch"))->isEnabled());
    EXPECT_NE(named<QWidget>(asked, QStringLiteral("tacit-rematch-wait")), nullptr);
    // Players left: no rematch, the line under the hero.
    auto* left = result(R"({"status":"finished","reason":"left","sync":60,"present":[true,true],"scores":[1,1],"rematch":[false,false]})", 0);
    EXPECT_EQ(named<QWidget>(left, QStringLiteral("tacit-rematch")), nullptr);
    EXPECT_NE(named<QWidget>(left, QStringLiteral("tacit-ended-left")), nullptr);
    // A watcher only goes back.
    auto* watcher = result(kTwo, -1);
    EXPECT_EQ(named<QWidget>(watcher, QStringLiteral("tacit-rematch")), nullptr);
    EXPECT_NE(named<QWidget>(watcher, QStringLiteral("tacit-result-back")), nullptr);
}

TEST_F(TacitResult, TheGuessReviewTintsTheSubjectsAnswerAndMarksTheRest)
{
    // The subject is seat 0. On the first question it chose Blue, so seat 1 is right and seat 2
    // wrong; on the second it gave no answer.
    auto* view = result(R"({"mode":"guess","status":"finished","sync":50,"subject":0,"present":[true,true,true],"scores":[null,1,0],
      "history":[{"q":0,"text":"Pick?","options":[{"i":0,"text":"Red"},{"i":1,"text":"Blue"}],"answers":[1,1,0]},
                 {"q":1,"text":"Again?","options":[{"i":0,"text":"Red"},{"i":1,"text":"Blue"}],"answers":[null,1,0]}]})",
                        1);
    QWidget* first = named<QWidget>(view, QStringLiteral("tacit-review-0"));
    ASSERT_NE(first, nullptr);
    // Rows are numbered by their place on the card and not by option: row 0 holds Blue, which is
    // option 1, and Red comes after it.
    QWidget* top = named<QWidget>(first, QStringLiteral("tacit-answer-row-0"));
    EXPECT_EQ(top->property("tacitAccent").toUInt(), 0xFFFFC94Du);
    EXPECT_EQ(named<TacitFitText>(top, QString())->whole(), QStringLiteral("Answer · Blue"));
    EXPECT_NE(named<QWidget>(top, QStringLiteral("tacit-mark-right")), nullptr);
    EXPECT_NE(named<QWidget>(named<QWidget>(first, QStringLiteral("tacit-answer-row-1")), QStringLiteral("tacit-mark-wrong")), nullptr);
    QWidget* second = named<QWidget>(view, QStringLiteral("tacit-review-1"));
    // With no answer from the subject there is nothing to tint or to judge, so the property is not
    // set at all and neither mark is drawn, although the other two seats did answer.
    EXPECT_FALSE(named<QWidget>(second, QStringLiteral("tacit-answer-row-0"))->property("tacitAccent").isValid());
    EXPECT_EQ(named<QWidget>(second, QStringLiteral("tacit-mark-right")), nullptr);
    EXPECT_EQ(named<QWidget>(second, QStringLiteral("tacit-mark-wrong")), nullptr);
}

TEST_F(TacitResult, EightSeatsDrawSixAvatarsAndPairsKeepTheServersOrder)
{
    auto* view = result(R"({"mode":"match","status":"finished","sync":90,"present":[true,true,true,true,true,true,true,true],"scores":[1,1,1,1,1,1,1,1],
      "pairs":[[0,1,3],[2,3,5],[4,5,3],[6,7,1],[0,2,2],[1,3,2],[5,6,4]],
      "history":[{"q":0,"text":"All?","options":[{"i":0,"text":"Yes"}],"answers":[0,0,0,0,0,0,0,0]}]})",
                        0);
    QWidget* row = named<QWidget>(named<QWidget>(view, QStringLiteral("tacit-review-0")), QStringLiteral("tacit-answer-faces"));
    ASSERT_NE(row, nullptr);
    // All eight seats chose the same option and share one row, which stops at six avatars.
    EXPECT_EQ(row->property("tacitCount").toInt(), 6);
    const std::vector<TacitPairScore> pairs = tacitBestPairs(parsed(R"({"pairs":[[0,1,3],[2,3,5],[4,5,3],[6,7,1],[0,2,2],[1,3,2],[5,6,4]]})"));
    // Seven pairs go in and six come out, highest score first; the one dropped is seats 6 and 7
    // with a score of 1.
    ASSERT_EQ(pairs.size(), 6u);
    EXPECT_EQ(pairs[0], (TacitPairScore{2, 3, 5}));
    EXPECT_EQ(pairs[1], (TacitPairScore{5, 6, 4}));
    EXPECT_EQ(pairs[2], (TacitPairScore{0, 1, 3})); // equal counts keep the server's order
    EXPECT_EQ(pairs[3], (TacitPairScore{4, 5, 3}));
    // The two pairs with a score of 2 also stay as sent, 0 and 2 before 1 and 3, so the sort must
    // be a stable one.
    EXPECT_EQ(pairs[5], (TacitPairScore{1, 3, 2}));
}

} // namespace
} // namespace kavo::test
