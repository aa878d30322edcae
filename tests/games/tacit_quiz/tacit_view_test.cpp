// The quiz screen and its panes: the pane by state and layout, the pieces' sizes, the statuses, the reveal's
// cards, words and button, the waiting pane, and the actions each control calls by pointer and keyboard.
#include "games/tacit_quiz/tacit_quiz_animations.h"
#include "games/tacit_quiz/tacit_quiz_kit.h"
#include "games/tacit_quiz/tacit_quiz_view.h"

#include "tacit_screens_fixture.h"
#include "verad/verad_animation_scope.h"

#include <QAbstractButton>

namespace kavo::test {
namespace {

using namespace kavo::tacit;

// This suite has the same name as the widget it tests and hides it in this namespace, which is why
// the tests write tacit::TacitQuizView when they mean the widget.
class TacitQuizView : public TacitScreenTest {};
class TacitPanes : public TacitScreenTest {};

// Question 2 of a live quiz for three, where only seat 1 has answered. Tests below cut pieces such
// as "[false,true,false]" out of this text by searching for them, so a change of spacing or order
// here breaks those edits.
constexpr const char* kLiveAnswering = R"({"mode":"match","pace":"live","theme":"couple","phase":"answering","count":10,"q_index":2,
  "present":[true,true,true],"answered":[false,true,false],
  "question":{"q":2,"text":"Coffee or tea?","options":[{"i":0,"text":"Coffee"},{"i":1,"text":"Tea"},{"i":2,"text":"Neither"}]}})";

// An anytime quiz of two questions in which the viewer has answered both and seat 1 none. With no
// cursor set, seat 0 therefore has nothing left to answer and waits.
constexpr const char* kAsync = R"({"mode":"match","pace":"async","theme":"friends","phase":"answering","count":2,"deadline_at":1,
  "present":[true,true],"progress":[{"answered":2,"done":false},{"answered":0}],"my_answers":[1,0],
  "questions":[{"q":0,"text":"A?","options":[{"i":0,"text":"x"},{"i":1,"text":"y"}]},{"q":1,"text":"B?","options":[{"i":0,"text":"x"},{"i":1,"text":"y"}]}]})";

// A finished quiz with scores but an empty history, which must be enough to build the result pane.
constexpr const char* kFinished = R"({"mode":"match","pace":"live","status":"finished","phase":"finished","count":2,"sync":80,
  "present":[true,true],"scores":[5,5],"history":[]})";

// Each case goes through twice, once in a narrow and once in a wide space. The pane key comes from
// the inputs alone, without a widget, and the built pane is then checked by its object name. Key
// and pane don't map one to one: "reveal-2" can stand with the answering pane when the reveal data
// is absent.
TEST_F(TacitQuizView, ThePaneFollowsTheStateInEveryLayout)
{
    struct Case {
        const char* json;
        int seat;
        std::optional<std::int64_t> cursor;
        const char* key;
        const char* pane;
    };
    const Case cases[] = {
        {kLiveAnswering, 0, std::nullopt, "answering-2", "tacit-answer"},
        {R"({"phase":"intro","q_index":0,"count":3,"present":[true,true]})", 0, std::nullopt, "intro-0", "tacit-intro"},
        // A reveal without its data shows the answering pane.
        {R"({"phase":"reveal","q_index":2,"count":3,"present":[true,true],"question":{"q":2,"text":"Q","options":[{"i":0,"text":"a"}]}})", 0,
         std::nullopt, "reveal-2", "tacit-answer"},
        // A spectator of an anytime quiz waits.
        {kAsync, -1, std::nullopt, "async-wait", "tacit-async-wait"},
        // Everything answered, but the cursor is set: the answer pane stays.
        {kAsync, 0, 1, "async-answer", "tacit-async-answer"},
        {kAsync, 0, std::nullopt, "async-wait", "tacit-async-wait"},
        // No questions yet: the answer pane with its progress mark.
        {R"({"pace":"async","count":2,"present":[true,true]})", 0, std::nullopt, "async-answer", "tacit-async-answer"},
        {kFinished, 0, std::nullopt, "result", "tacit-result-view"},
    };
    for (const QSize space : {QSize(420, 760), QSize(1000, 700)}) {
        for (const Case& c : cases) {
            TacitQuizInputs in = inputs(c.json, c.seat);
            in.local.cursor = c.cursor;
            // The key has to be read here, because the next step moves the inputs into the view.
            EXPECT_EQ(tacit::TacitQuizView::paneKey(in), QString::fromLatin1(c.key)) << c.json;
            auto* view = screen(std::move(in), space);
            ASSERT_NE(view->pane(), nullptr);
            EXPECT_EQ(view->pane()->objectName(), QString::fromLatin1(c.pane)) << c.json;
            const bool finished = QString::fromLatin1(c.key) == QLatin1String("result");
            // The side panel needs the wide space and a quiz still running; the result pane does
            // without it in both sizes.
            EXPECT_EQ(view->sidePanel() != nullptr, space.width() == 1000 && !finished) << c.json;
            delete view;
        }
    }
}

TEST_F(TacitQuizView, WideNeedsSevenHundredTwentyAndMoreThanTheRatio)
{
    // The first size is almost square (720 / 700 is about 1.03) and fails on its shape. The last
    // is more than twice as wide as high but only 700 wide, so it fails on its width. Only the
    // second passes both tests.
    EXPECT_FALSE(tacit::TacitQuizView::isWide(QSize(720, 700)));
    EXPECT_TRUE(tacit::TacitQuizView::isWide(QSize(1000, 700)));
    EXPECT_FALSE(tacit::TacitQuizView::isWide(QSize(700, 300)));
}

TEST_F(TacitQuizView, DotsAndQuestionSizes)
{
    // With no questions there is no box at all. Ten dots get a width of 280, or 28 each. From
    // eleven on the second number drops to 4 and the dots move closer: 11 × 20 is 220. Twenty at
    // that step would need 400 but are held to 340.
    EXPECT_EQ(pieces::progressDotsBox(0), std::nullopt);
    EXPECT_EQ(pieces::progressDotsBox(10), std::pair(280.0, 6.0));
    EXPECT_EQ(pieces::progressDotsBox(11), std::pair(220.0, 4.0));
    EXPECT_EQ(pieces::progressDotsBox(20), std::pair(340.0, 4.0));
    // Forty characters are the last to get the large size; the forty-first lowers it from 26 to
    // 22.
    EXPECT_EQ(pieces::questionTextSize(QString(40, QLatin1Char('a')), false), 26);
    EXPECT_EQ(pieces::questionTextSize(QString(41, QLatin1Char('a')), false), 22);
    // Each of these characters takes two UTF-16 units, so the string's size() is 80. Measured by
    // size() it would count as long and get 22; counted by character it is still 40.
    QString astral;
    for (int i = 0; i < 40; ++i) astral += QString::fromUcs4(U"\U0001F600", 1);
    EXPECT_EQ(pieces::questionTextSize(astral, false), 26); // counted once each
    EXPECT_EQ(pieces::questionTextSize(QString(61, QLatin1Char('a')), true), 16);
}

TEST_F(TacitQuizView, SpectatorsGetNoTipNoLeaveAndTheReconnectingStripShows)
{
    TacitQuizInputs in = inputs(kLiveAnswering, -1);
    // Losing the connection adds the strip without taking the pane away. The second view leaves
    // this value as the fixture sets it and must show no strip.
    in.live = false;
    auto* view = screen(std::move(in));
    EXPECT_EQ(named<QWidget>(view, QStringLiteral("tacit-leave-item")), nullptr);
    EXPECT_EQ(named<QWidget>(view, QStringLiteral("tacit-tip")), nullptr);
    EXPECT_NE(named<QWidget>(view, QStringLiteral("tacit-reconnecting")), nullptr);
    auto* seated = screen(inputs(kLiveAnswering, 0));
    EXPECT_NE(named<QWidget>(seated, QStringLiteral("tacit-leave-item")), nullptr);
    EXPECT_EQ(named<QWidget>(seated, QStringLiteral("tacit-reconnecting")), nullptr);
}

TEST_F(TacitQuizView, TheToastTakesNoTaps)
{
    TacitQuizInputs in = inputs(kLiveAnswering, 0);
    in.toast = QStringLiteral("Time’s up");
    auto* view = screen(std::move(in));
    QWidget* toast = named<QWidget>(view, QStringLiteral("tacit-toast"));
    ASSERT_NE(toast, nullptr);
    // The toast lies over the pane, so it has to let pointer events through or it would block the
    // controls beneath it while it shows.
    EXPECT_TRUE(toast->testAttribute(Qt::WA_TransparentForMouseEvents));
}

// The status depends on the seat, the viewer's own pick, the mode and who is still to answer. In
// the last row the viewer's own flag is still false, yet the status no longer waits: the local
// pick counts as the viewer's answer before the state confirms it.
TEST_F(TacitPanes, StatusesByChoiceAndWhoIsLeft)
{
    struct Case {
        int seat;
        std::optional<std::int64_t> pick;
        const char* answered;
        const char* mode;
        const char* key;
    };
    const Case cases[] = {
        {-1, std::nullopt, "[false,true,false]", "match", "spectating"},
        {0, std::nullopt, "[false,true,false]", "match", "pick_honest"},
        {0, std::nullopt, "[false,true,false]", "guess", "answers_hidden"},
        {0, 1, "[false,true,false]", "match", "answered_wait"},
        {0, 1, "[false,true,true]", "match", "answers_hidden"},
    };
    for (const Case& c : cases) {
        std::string json = kLiveAnswering;
        // The numbers 18 and 7 are the lengths of the texts being replaced. They must match
        // exactly, or characters would be left over or lost and the JSON would no longer parse.
        json.replace(json.find("[false,true,false]"), 18, c.answered);
        json.replace(json.find("\"match\""), 7, std::string("\"") + c.mode + "\"");
        TacitQuizInputs in = inputs(json.c_str(), c.seat);
        // Picks are stored by question number, and the question in this state is 2.
        if (c.pick) in.local.picks[2] = *c.pick;
        auto* view = screen(std::move(in));
        QWidget* status = named<QWidget>(view->pane(), QStringLiteral("tacit-status"));
        ASSERT_NE(status, nullptr);
        EXPECT_EQ(status->property("tacitKey").toString(), QString::fromLatin1(c.key)) << c.key;
        delete view;
    }
}

// A pick that is still on its way shows as sending while the other options lock. With no pick all
// are open, and click, Space and letter keys lead to the same answer call.
TEST_F(TacitPanes, OptionsAreSendingChosenOrLockedAndPressByPointerKeysAndLetters)
{
    TacitQuizInputs in = inputs(kLiveAnswering, 0);
    in.local.picks[2] = 1;
    // The pick alone would make the option chosen; the entry in sending is what makes it show as
    // sending.
    in.local.sending.insert(2);
    auto* view = screen(std::move(in));
    auto* tea = named<TacitOptionButton>(view, QStringLiteral("tacit-option-2-1"));
    auto* coffee = named<TacitOptionButton>(view, QStringLiteral("tacit-option-2-0"));
    ASSERT_TRUE(tea && coffee);
    EXPECT_EQ(tea->state(), TacitOptionState::sending);
    EXPECT_EQ(coffee->state(), TacitOptionState::locked);
    delete view;

    auto* open = screen(inputs(kLiveAnswering, 0));
    auto* first = named<TacitOptionButton>(open, QStringLiteral("tacit-option-2-0"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->state(), TacitOptionState::idle);
    QTest::mouseClick(first, Qt::LeftButton);
    first->setFocus();
    QTest::keyClick(first, Qt::Key_Space);
    // The first button has the focus, but the letter decides: C answers with option 2, not with
    // the focused option 0.
    QTest::keyClick(first, Qt::Key_C);
    // Each call reads as question, then option. Answering doesn't change the view by itself, since
    // its inputs stay as they were; the second press on the same option is therefore reported
    // again.
    EXPECT_EQ(calls, (std::vector<std::string>{"answer 2 0", "answer 2 0", "answer 2 2"}));

    // A spectator sees every option locked.
    auto* watching = screen(inputs(kLiveAnswering, -1));
    EXPECT_EQ(named<TacitOptionButton>(watching, QStringLiteral("tacit-option-2-0"))->state(), TacitOptionState::locked);
}

// A change of state builds a new view, so a transition can't live inside one button. The old view
// hands over its shown looks, keyed by object name, and the new buttons start from them.
TEST_F(TacitPanes, APickedOptionMovesFromTheReplacedLookIn180MsAndItsScaleIn100)
{
    auto* before = screen(inputs(kLiveAnswering, 0));
    TacitQuizInputs in = inputs(kLiveAnswering, 0);
    in.local.picks[2] = 1;
    // The looks must be taken before the old view is deleted; after that they live on only in the
    // new inputs.
    in.previousLooks = before->shownLooks();
    EXPECT_EQ(in.previousLooks.options.at(QStringLiteral("tacit-option-2-1")), TacitOptionState::idle);
    delete before;
    auto* after = screen(std::move(in));
    auto* tea = named<TacitOptionButton>(after, QStringLiteral("tacit-option-2-1"));
    auto* coffee = named<TacitOptionButton>(after, QStringLiteral("tacit-option-2-0"));
    ASSERT_TRUE(tea && coffee);
    EXPECT_EQ(tea->state(), TacitOptionState::chosen);
    EXPECT_EQ(tea->shownLook().blend, 0) << "the idle look first";
    // The two ends must differ, or the blend would run without any visible change.
    EXPECT_TRUE(tea->shownLook().from.border != tea->shownLook().to.border);
    // At 50 ms both run: the locked option is on its way from scale 1 to 0.98.
    advance(50);
    EXPECT_GT(coffee->shownLook().scale, 0.98);
    EXPECT_LT(coffee->shownLook().scale, 1);
    // Now 110 ms have passed: the 100 ms scale has arrived while the 180 ms blend is still between
    // its ends.
    advance(60);
    EXPECT_DOUBLE_EQ(coffee->shownLook().scale, 0.98) << "the scale has its 100 ms";
    EXPECT_GT(tea->shownLook().blend, 0);
    EXPECT_LT(tea->shownLook().blend, 1);
    // At 190 ms the blend is over too, and the disc has reached its full value with it.
    advance(80);
    EXPECT_EQ(tea->shownLook().blend, 1);
    EXPECT_EQ(tea->shownLook().disc, 1);
}

// Handing over old looks must not start a transition by itself. The first half keeps the state
// idle on both sides; the second changes it from idle to chosen but has animations switched off.
// Both must show the final look without moving the clock.
TEST_F(TacitPanes, AnOptionInTheSameStateOrUnderReducedMotionShowsItsLookAtOnce)
{
    auto* before = screen(inputs(kLiveAnswering, 0));
    const TacitShownLooks looks = before->shownLooks();
    delete before;
    TacitQuizInputs same = inputs(kLiveAnswering, 0);
    same.previousLooks = looks;
    auto* unchanged = screen(std::move(same));
    EXPECT_EQ(named<TacitOptionButton>(unchanged, QStringLiteral("tacit-option-2-1"))->shownLook().blend, 1);
    delete unchanged;

    // The scope hangs on the window and is set before the next view is built there, so that the
    // view finds animations disabled from the start.
    auto* scope = new VeradAnimationPreferenceScope(&window);
    scope->setSystemDisableAnimations(true);
    TacitQuizInputs picked = inputs(kLiveAnswering, 0);
    picked.local.picks[2] = 1;
    picked.previousLooks = looks;
    auto* reduced = screen(std::move(picked));
    const TacitOptionButton::ShownLook look = named<TacitOptionButton>(reduced, QStringLiteral("tacit-option-2-1"))->shownLook();
    EXPECT_EQ(look.blend, 1);
    EXPECT_EQ(look.scale, 1);
}

// The cursor moves from question 0 to question 1 between two views. Dot 1 starts at the ordinary
// height of 6 and grows to 8, while dot 0 goes the other way, both starting from the looks handed
// over.
TEST_F(TacitPanes, TheDotsMoveTheirSizeAndColourToTheNewQuestionIn180Ms)
{
    TacitQuizInputs first = inputs(kAsync, 0);
    first.local.cursor = 0;
    auto* before = screen(std::move(first));
    TacitQuizInputs in = inputs(kAsync, 0);
    in.local.cursor = 1;
    in.previousLooks = before->shownLooks();
    delete before;
    auto* after = screen(std::move(in));
    auto* was = named<TacitProgressDot>(after, QStringLiteral("tacit-dot-0"));
    auto* now = named<TacitProgressDot>(after, QStringLiteral("tacit-dot-1"));
    ASSERT_TRUE(was && now);
    EXPECT_TRUE(now->isCurrent());
    EXPECT_EQ(now->shownHeight(), 6);
    EXPECT_EQ(was->shownHeight(), 8);
    // Halfway through the 180 ms, the height and the colour must both lie off their targets. The
    // further 100 ms below pass the end, at 190.
    advance(90);
    EXPECT_GT(now->shownHeight(), 6);
    EXPECT_LT(now->shownHeight(), 8);
    EXPECT_NE(now->shownColor(), now->color());
    advance(100);
    EXPECT_EQ(now->shownHeight(), 8);
    EXPECT_EQ(was->shownHeight(), 6);
    EXPECT_EQ(now->shownColor(), now->color());
}

TEST_F(TacitPanes, TheWideAnswerPaneDropsTheSeatsStrip)
{
    auto* narrow = screen(inputs(kLiveAnswering, 0));
    EXPECT_NE(named<QWidget>(narrow->pane(), QStringLiteral("tacit-seats")), nullptr);
    auto* wide = screen(inputs(kLiveAnswering, 0), QSize(1000, 700));
    // The search covers only the pane, so seats shown elsewhere in the wide view don't count here.
    EXPECT_EQ(named<QWidget>(wide->pane(), QStringLiteral("tacit-seats")), nullptr);
}

// Question 1 of a live quiz where the third seat is absent and its answer is null, so two cards
// remain in a room of three. The tests below make their variants by replacing pieces of this text.
constexpr const char* kRevealPair = R"({"mode":"match","pace":"live","theme":"couple","phase":"reveal","count":5,"q_index":1,
  "present":[true,true,false],"reveal":{"q":1,"answers":[0,1,null]},
  "question":{"q":1,"text":"Beach or mountains?","options":[{"i":0,"text":"Beach"},{"i":1,"text":"Mountains"}]}})";

// The answers 0 and 1 differ, which is a miss: the cards tilt, the words are those for a pair and
// no burst appears. The absent third seat must get no card, and the room's size must not turn the
// pair into a group.
TEST_F(TacitPanes, APairRevealInARoomOfThreeTiltsOnAMiss)
{
    auto* view = screen(inputs(kRevealPair, 0));
    EXPECT_NE(named<QWidget>(view, QStringLiteral("tacit-reveal-1-0")), nullptr);
    EXPECT_NE(named<QWidget>(view, QStringLiteral("tacit-reveal-1-1")), nullptr);
    EXPECT_EQ(named<QWidget>(view, QStringLiteral("tacit-reveal-1-2")), nullptr);
    auto* left = named<TacitTilt>(view, QStringLiteral("tacit-tilt-0"));
    ASSERT_NE(left, nullptr);
    EXPECT_TRUE(left->transforms());
    auto* words = named<TacitPopText>(view, QStringLiteral("tacit-words-1"));
    ASSERT_NE(words, nullptr);
    EXPECT_EQ(words->property("tacitKey").toString(), QStringLiteral("fx_miss"));
    EXPECT_EQ(named<QWidget>(view, QStringLiteral("tacit-burst-1")), nullptr);
}

TEST_F(TacitPanes, ThreeCardsMissAsAGroupAndAMatchCelebrates)
{
    std::string group = kRevealPair;
    // Three edits make the group: the third seat becomes present, it gets an answer of its own,
    // and the option that answer 2 points to is added. Each length given is that of the replaced
    // text.
    group.replace(group.find("[true,true,false]"), 17, "[true,true,true]");
    group.replace(group.find("[0,1,null]"), 10, "[0,1,2]");
    group.replace(group.find(R"({"i":1,"text":"Mountains"})"), 26, R"({"i":1,"text":"Mountains"},{"i":2,"text":"City"})");
    auto* view = screen(inputs(group.c_str(), 0));
    EXPECT_EQ(named<TacitPopText>(view, QStringLiteral("tacit-words-1"))->property("tacitKey").toString(), QStringLiteral("fx_miss_group"));
    delete view;
    std::string match = kRevealPair;
    // Both present seats now answer 1. The null of the absent seat must not spoil the match.
    match.replace(match.find("[0,1,null]"), 10, "[1,1,null]");
    auto* happy = screen(inputs(match.c_str(), 0));
    EXPECT_NE(named<QWidget>(happy, QStringLiteral("tacit-burst-1")), nullptr);
    EXPECT_NE(named<QWidget>(happy, QStringLiteral("tacit-link-1")), nullptr);
    EXPECT_EQ(named<TacitPopText>(happy, QStringLiteral("tacit-words-1"))->property("tacitKey").toString(), QStringLiteral("fx_sync"));
}

// Seat 2 is the subject and has picked Blue. Seat 0 guessed the same and gets the tick, seat 1
// guessed Red and gets the cross, and seat 3 gave no answer and has no mark. The words read
// fx_right for the viewer in seat 0, although seat 1 was wrong.
TEST_F(TacitPanes, TheGuessRevealPutsTheSubjectFirstWithMarks)
{
    auto* view = screen(inputs(R"({"mode":"guess","pace":"live","phase":"reveal","count":3,"q_index":0,"subject":2,
      "present":[true,true,true,true],"reveal":{"q":0,"answers":[1,0,1,null],"correct":[true,false,null,null]},
      "question":{"q":0,"subject":2,"text":"Her pick?","options":[{"i":0,"text":"Red"},{"i":1,"text":"Blue"}]}})",
                               0));
    auto* grid = named<QWidget>(view, QStringLiteral("tacit-cards"));
    ASSERT_NE(grid, nullptr);
    const auto subjectCard = named<QWidget>(view, QStringLiteral("tacit-reveal-0-2"));
    const auto otherCard = named<QWidget>(view, QStringLiteral("tacit-reveal-0-0"));
    ASSERT_TRUE(subjectCard && otherCard);
    // Joins the position into one number in reading order. A row weighs 1000 for each pixel down,
    // so x decides only between cards at the same height, as long as the x values stay below 1000.
    EXPECT_LT(subjectCard->x() + subjectCard->y() * 1000, otherCard->x() + otherCard->y() * 1000);
    EXPECT_EQ(named<QWidget>(view, QStringLiteral("tacit-face-0"))->accessibleName(), QStringLiteral("You: Blue ✓"));
    EXPECT_EQ(named<QWidget>(view, QStringLiteral("tacit-face-1"))->accessibleName(), QStringLiteral("Ben: Red ✗"));
    EXPECT_EQ(named<QWidget>(view, QStringLiteral("tacit-face-3"))->accessibleName(), QStringLiteral("Dev: No answer"));
    EXPECT_EQ(named<TacitPopText>(view, QStringLiteral("tacit-words-0"))->property("tacitKey").toString(), QStringLiteral("fx_right"));
}

// The top bar's subtitle (theme · mode · pace) wraps whole onto a second line within the bar on a phone
// rather than ending in "…"; a short one keeps one line.
TEST_F(TacitQuizView, TheTopBarsSubtitleWrapsWholeWithinTheBar)
{
    struct Case {
        const char* theme;
        const char* mode;
        int lines;
    };
    // The first pair makes a subtitle too long for one line beside the rules button; the second
    // fits on one. Both are built at the fixture's default size.
    for (const Case c : {Case{"whatif", "guess", 2}, Case{"couple", "match", 1}}) {
        SCOPED_TRACE(c.theme);
        const std::string json = std::string(R"({"mode":")") + c.mode + R"(","pace":"live","theme":")" + c.theme +
                                 R"(","phase":"answering","count":3,"q_index":0,"present":[true,true],"question":{"q":0,"text":"A?","options":[{"i":0,"text":"x"},{"i":1,"text":"y"}]}})";
        TacitQuizInputs in = inputs(json.c_str(), 0);
        in.actions.rules = [] {}; // its button narrows the titles, as in a room
        auto* view = screen(std::move(in));
        auto* subtitle = named<TacitFitText>(view, QStringLiteral("tacit-subtitle"));
        auto* bar = named<QWidget>(view, QStringLiteral("tacit-top-bar"));
        ASSERT_TRUE(subtitle && bar);
        EXPECT_FALSE(subtitle->isCut()) << subtitle->whole().toStdString();
        // The subtitle's position is mapped to the bar, since it may sit inside other widgets and
        // its own coordinates would say nothing about the bar's edges.
        const QRect box(subtitle->mapTo(bar, QPoint(0, 0)), subtitle->size());
        EXPECT_GE(box.top(), 0);
        // QRect::bottom() is the last row inside the rectangle, one less than top plus height,
        // hence the 1 taken off the bar's height.
        EXPECT_LE(box.bottom(), bar->height() - 1);
        // Staying within the bar isn't enough: a box squeezed lower than its text needs at this
        // width would cut the second line.
        EXPECT_GE(box.height(), subtitle->heightForWidth(subtitle->width()));
        // At a width of 10000 nothing wraps, so this is the height of one line, whatever font is
        // in use.
        const int line = subtitle->heightForWidth(10000);
        if (c.lines == 1) EXPECT_EQ(subtitle->heightForWidth(subtitle->width()), line);
        else EXPECT_GT(subtitle->heightForWidth(subtitle->width()), line);
        delete view;
    }
}

TEST_F(TacitPanes, TheNextButtonReadsByStateAndSpectatorsHaveNone)
{
    std::string last = kRevealPair;
    // With a count of 2, question 1 is the last, so the button leads to the result and not to a
    // further question.
    last.replace(last.find("\"count\":5"), 9, "\"count\":2");
    auto* view = screen(inputs(last.c_str(), 0));
    auto* next = named<TacitActionButton>(view, QStringLiteral("tacit-next"));
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(next->property("tacitKey").toString(), QStringLiteral("see_result"));
    QTest::mouseClick(next, Qt::LeftButton);
    next->setFocus();
    QTest::keyClick(next, Qt::Key_Return);
    // The button stays enabled after a press, so the click and the key are both reported. It is
    // the nextSent entry for this question, set in the next view, that disables it and changes its
    // text.
    EXPECT_EQ(calls, (std::vector<std::string>{"next 1", "next 1"}));
    TacitQuizInputs sent = inputs(last.c_str(), 0);
    sent.local.nextSent.insert(1);
    auto* waiting = screen(std::move(sent));
    auto* disabled = named<TacitActionButton>(waiting, QStringLiteral("tacit-next"));
    EXPECT_EQ(disabled->property("tacitKey").toString(), QStringLiteral("next_wait"));
    EXPECT_FALSE(disabled->isEnabled());
    auto* spectator = screen(inputs(last.c_str(), -1));
    EXPECT_EQ(named<QWidget>(spectator, QStringLiteral("tacit-next")), nullptr);
}

// The cards start face down and turn with a delay between them. With animateReveal off, a rebuilt
// view shows the faces at once and doesn't replay the turn.
TEST_F(TacitPanes, RevealCardsTurnOneAfterAnotherOrStartFaceUp)
{
    auto* view = screen(inputs(kRevealPair, 0));
    auto* first = named<TacitFlipCard>(view, QStringLiteral("tacit-reveal-1-0"));
    auto* second = named<TacitFlipCard>(view, QStringLiteral("tacit-reveal-1-1"));
    ASSERT_TRUE(first && second);
    EXPECT_FALSE(first->showsFace());
    QCoreApplication::processEvents();
    // At 200 ms the first card is past the point where its face shows. The second, 85 ms behind,
    // has had only 115 ms of its turn.
    advance(200);
    EXPECT_TRUE(first->showsFace()) << first->value() << " " << first->angle();
    EXPECT_FALSE(second->showsFace()); // 85 ms behind
    advance(400);
    EXPECT_TRUE(second->showsFace());
    TacitQuizInputs rest = inputs(kRevealPair, 0);
    rest.animateReveal = false;
    auto* still = screen(std::move(rest));
    EXPECT_TRUE(named<TacitFlipCard>(still, QStringLiteral("tacit-reveal-1-1"))->showsFace());
}

// The digit is the time left in seconds, rounded up: 2500 ms reads 3 and 1500 ms reads 2. When the
// time has run out but the phase hasn't changed yet, at -800 ms, it stays at 1 and never shows 0.
TEST_F(TacitPanes, TheIntroDigitStaysAtOne)
{
    TacitQuizInputs in = inputs(R"({"phase":"intro","q_index":0,"count":3,"present":[true,true]})", 0);
    // Set before the view is built, because the first digit is already there once it is. Later
    // changes to msLeft reach the pane through the ticker, which is why each is followed by a
    // set().
    msLeft = 2500;
    auto* view = screen(std::move(in));
    EXPECT_NE(named<QWidget>(view, QStringLiteral("tacit-intro-3")), nullptr);
    msLeft = 1500;
    ticker.set(1);
    EXPECT_NE(named<QWidget>(view, QStringLiteral("tacit-intro-2")), nullptr);
    msLeft = -800;
    ticker.set(2);
    EXPECT_NE(named<QWidget>(view, QStringLiteral("tacit-intro-1")), nullptr);
    EXPECT_EQ(named<QWidget>(view, QStringLiteral("tacit-intro-0")), nullptr);
}

TEST_F(TacitPanes, TheWaitingPaneReadsWhoIsDoneAndTheTimeLeft)
{
    // A null progress entry counts as not done, so the title still waits for the players.
    auto* nobody = screen(inputs(R"({"pace":"async","count":2,"present":[true,true],"progress":[null,null],"deadline_at":5})", -1));
    EXPECT_EQ(named<QWidget>(nobody, QStringLiteral("tacit-wait-title"))->property("tacitKey").toString(), QStringLiteral("wait_them"));
    // Past the deadline the pill keeps the wording for a very short time and shows no negative
    // number.
    msLeft = -30000;
    ticker.set(3);
    EXPECT_EQ(named<TacitPill>(nobody, QStringLiteral("tacit-time-left"))->text(), QStringLiteral("under a minute left"));
    // Both players are done and can_settle is set, so the title changes and a seated player gets
    // the button that settles the quiz.
    auto* all = screen(inputs(R"({"pace":"async","count":2,"present":[true,true],"can_settle":true,
      "progress":[{"answered":2,"done":true},{"answered":2,"done":true}]})",
                              0));
    EXPECT_EQ(named<QWidget>(all, QStringLiteral("tacit-wait-title"))->property("tacitKey").toString(), QStringLiteral("all_answered_reveal"));
    auto* settle = named<TacitActionButton>(all, QStringLiteral("tacit-settle"));
    ASSERT_NE(settle, nullptr);
    QTest::mouseClick(settle, Qt::LeftButton);
    EXPECT_EQ(calls, (std::vector<std::string>{"settle"}));
}

TEST_F(TacitPanes, AsyncDotsMoveTheCursorAndTheDonePillCountsEveryAnswer)
{
    TacitQuizInputs in = inputs(kAsync, 0);
    in.local.cursor = 1;
    auto* view = screen(std::move(in));
    // The answers are [1,0]. The 0 is the first option and not a missing answer, so both count.
    EXPECT_EQ(named<TacitPill>(view, QStringLiteral("tacit-async-progress"))->text(), QStringLiteral("2/2 answered"));
    auto* dot = named<QAbstractButton>(view, QStringLiteral("tacit-dot-0"));
    ASSERT_NE(dot, nullptr);
    // Strong focus lets a dot be reached with Tab as well as by clicking, so the questions can
    // also be switched without a pointer.
    EXPECT_EQ(dot->focusPolicy(), Qt::StrongFocus);
    QTest::mouseClick(dot, Qt::LeftButton);
    // The view only reports the wish to move; the cursor itself is part of the inputs and changes
    // with the next ones.
    EXPECT_EQ(calls, (std::vector<std::string>{"select 0"}));
}

} // namespace
} // namespace kavo::test

namespace kavo::test {
namespace {

// The view can't know what it replaced, so the inputs carry the key of the earlier pane.
// "reveal-1" differs from the new "answering-2" and the pane moves in; an equal key means a mere
// rebuild, which must stand still.
TEST_F(TacitQuizView, ANewPaneKeyBringsThePaneInAndTheSameKeyDoesNot)
{
    tacit::TacitQuizInputs next = inputs(kLiveAnswering, 0);
    next.previousPaneKey = QStringLiteral("reveal-1");
    auto* entering = screen(std::move(next));
    QCoreApplication::processEvents();
    advance(50);
    // At 50 ms the entry is under way and the pane is still below its place. By 350 ms it must
    // rest exactly at 0, or the layout would stay shifted.
    EXPECT_LT(entering->paneEntry(), 1);
    EXPECT_GT(entering->pane()->y(), 0);
    advance(300);
    EXPECT_EQ(entering->paneEntry(), 1);
    EXPECT_EQ(entering->pane()->y(), 0);
    tacit::TacitQuizInputs same = inputs(kLiveAnswering, 0);
    same.previousPaneKey = QStringLiteral("answering-2");
    auto* rebuilt = screen(std::move(same));
    QCoreApplication::processEvents();
    EXPECT_EQ(rebuilt->paneEntry(), 1);
}

} // namespace
} // namespace kavo::test

namespace kavo::test {
namespace {

// The key "async-answer" carries no question number, so moving between questions doesn't bring in
// a new pane. The change is found by comparing the cursor with previousAsyncQuestion: 0 against 1
// slides the card in from the right, 1 against 1 leaves it in place.
TEST_F(TacitPanes, MovingTheCursorSlidesTheCardAndOptionsIn)
{
    tacit::TacitQuizInputs moved = inputs(kAsync, 0);
    moved.local.cursor = 1;
    moved.previousPaneKey = QStringLiteral("async-answer");
    moved.previousAsyncQuestion = 0;
    auto* view = screen(std::move(moved));
    QCoreApplication::processEvents();
    advance(40);
    QWidget* card = named<QWidget>(view, QStringLiteral("tacit-async-q-1"));
    ASSERT_NE(card, nullptr);
    EXPECT_GT(card->x(), 0);
    advance(300);
    EXPECT_EQ(card->x(), 0);
    tacit::TacitQuizInputs same = inputs(kAsync, 0);
    same.local.cursor = 1;
    same.previousPaneKey = QStringLiteral("async-answer");
    same.previousAsyncQuestion = 1;
    auto* still = screen(std::move(same));
    QCoreApplication::processEvents();
    EXPECT_EQ(named<QWidget>(still, QStringLiteral("tacit-async-q-1"))->x(), 0);
}

} // namespace
} // namespace kavo::test
