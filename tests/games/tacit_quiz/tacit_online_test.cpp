// The online quiz's controller on the contract fixture (virtual clock, recording feedback): which snapshots
// it takes, the countdown's span and its reloads, the low-time cue, answers and "next" sent one at a time
// with their refusals, the async cursor, settle, rematch and leave, the seat toasts and the cues.
#include "games/shell/game_services.h"
#include "games/tacit_quiz/tacit_quiz_kit.h"
#include "games/tacit_quiz/tacit_quiz_online_view.h"
#include "games/tacit_quiz/tacit_quiz_registration.h"
#include "games/tacit_quiz/tacit_quiz_strings.h"
#include "games/tacit_quiz/tacit_quiz_options.h"
#include "server/game_referees.h"
#include "server/game_rooms_model.h"
#include "tests/games/support/online_contract_fixture.h"
#include "verad/verad_navigator.h"

#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>

namespace kavo::test {
namespace {

using namespace std::chrono_literals;
using tacit::TacitOnlineState;
using tacit::TacitQuizOnlineView;
using Answer = OnlineContractFixture::Answer;

// Tests the online quiz on two footings, both on the driver's virtual clock. Most tests hand the
// view positions written by hand, with the answers to its actions scripted by the contract
// fixture, and read the controller's state, toasts and cues. The last two tests seat several views
// at a rooms model with its referees: an action goes to the model, whose change callback hands
// each view its new contract. Positions carry the deadline and the server's time, and the
// countdown is the difference between them less the time passed since the snapshot.
Json tacitQuestionJson(std::int64_t q)
{
    return Json{{"q", q}, {"id", "g-" + std::to_string(q)}, {"text", "Tea or coffee?"},
                {"options", Json::array({Json{{"i", 0}, {"text", "Tea"}}, Json{{"i", 1}, {"text", "Coffee"}}})}};
}

// A live match question being answered by two seats, 20 s before its deadline, with the changes given.
Json livePosition(const Json& changes = Json::object())
{
    Json position{{"mode", "match"},          {"pace", "live"},          {"theme", "general"},
                  {"status", "playing"},      {"phase", "answering"},    {"count", 5},
                  {"q_index", 0},             {"deadline_at", 120'000},  {"server_now", 100'000},
                  {"present", {true, true}},  {"answered", {false, false}}, {"my_answer", nullptr},
                  {"question", tacitQuestionJson(0)}, {"rematch", {false, false}}};
    // The changes replace whole top-level entries and are not merged inside them, so a nested
    // value such as "question" or "reveal" has to be given complete.
    position.update(changes);
    return position;
}

Json asyncPosition(const Json& changes = Json::object())
{
    // In this pace the position carries all the questions at once, with one answer slot for each
    // and the progress of each seat, where the live one has a current question. The deadline is
    // 89,900 s away, just under a day, so it plays no part in these tests.
    Json questions = Json::array();
    for (std::int64_t q = 0; q < 3; ++q) questions.push_back(tacitQuestionJson(q));
    Json position{{"mode", "match"},         {"pace", "async"},          {"theme", "general"},
                  {"status", "playing"},     {"phase", "answering"},     {"count", 3},
                  {"deadline_at", 90'000'000}, {"server_now", 100'000},  {"present", {true, true}},
                  {"questions", questions},  {"my_answers", {nullptr, nullptr, nullptr}},
                  {"progress", Json::array({Json{{"answered", 0}, {"done", false}}, Json{{"answered", 0}, {"done", false}}})}};
    position.update(changes);
    return position;
}

// One player's action posted to the rooms model on the room's current revision.
QCoro::Task<bool> tacitPost(gameserver::GameRoomsModel* model, QString user, QString roomId, Json action)
{
    // The revision is read from the model at the moment of posting, not from the view's snapshot,
    // so an action is not turned down for a revision that changed since the view last looked.
    const std::int64_t revision = model->room(roomId).value_or(Json())["revision"].get<std::int64_t>();
    const Json body{{"revision", revision}, {"action", std::move(action)}};
    const std::optional<gameserver::GameRoomsReply> reply = model->handle(gameserver::GameRoomsRequest{
        "POST", QStringLiteral("/social/games/") + roomId + QStringLiteral("/action"), {}, QByteArray("Bearer tok-") + user.toUtf8(), dumpJson(body)});
    // A missing reply and any status other than 200 both count as a refusal; the view sees just
    // true or false.
    co_return reply && reply->status == 200;
}

// Friends at one rooms model on the fixture's clock, each with the room's online view, every view handed
// the room again whenever the model reports a change (as the room's socket would).
class TacitQuizTable {
public:
    TacitQuizTable(OnlineContractFixture& f, std::vector<QString> users) : f_(f), users_(std::move(users)), model_(f.driver.clock, 11)
    {
        // The token is made from the user's name, which lets call and tacitPost build the matching
        // header without keeping a table.
        for (const QString& user : users_) model_.addUser(QStringLiteral("tok-") + user, user, user);
        gameserver::setEveryReferee(model_);
        model_.onChange([this](const gameserver::GameRoomsChange&) { refresh(); });
    }
    // The callback captures this and walks the list of views, which is destroyed before the model
    // because it is declared after it. Taking the callback off first keeps a late change from
    // reaching a list that is gone.
    ~TacitQuizTable() { model_.onChange({}); }

    Json call(const QString& user, const QString& path, const Json& body)
    {
        const std::optional<gameserver::GameRoomsReply> reply = model_.handle(
            gameserver::GameRoomsRequest{"POST", path, {}, QByteArray("Bearer tok-") + user.toUtf8(), dumpJson(body)});
        // A failed request is recorded as a test failure but does not stop the helper: it returns
        // a null value, so later failures in the same test may merely follow from this one.
        EXPECT_TRUE(reply && reply->status == 200) << (reply ? dumpJson(reply->body).toStdString() : std::string("no reply"));
        return reply ? reply->body : Json();
    }
    // The room made by the first user with the options, joined and readied by the others and started (by
    // itself when the last seat is taken).
    void play(const Json& options, const std::optional<QString>& previous = std::nullopt)
    {
        Json body{{"game_id", "tacit_quiz"}, {"options", options}};
        if (previous) body["previous_room_id"] = *previous;
        room_ = jsonString(call(users_[0], QStringLiteral("/social/games"), body)["room"]["id"]).value_or(QString());
        for (std::size_t i = 1; i < users_.size(); ++i) {
            act(users_[i], Json{{"type", "join"}});
            if (waiting()) act(users_[i], Json{{"type", "ready"}});
        }
        if (waiting()) act(users_[0], Json{{"type", "start"}});
        EXPECT_FALSE(waiting());
        // Each room gets new views. The list is emptied before they are built, so that its indexes
        // go on matching those of the users, which refresh and view rely on.
        for (TacitQuizOnlineView* view : views_) delete view;
        views_.clear();
        for (const QString& user : users_) {
            auto* view = new TacitQuizOnlineView(contractOf(user), tacit::TacitOnlineServices{&f_.driver.feedback, &f_.driver.clock, {}}, &f_.driver.window());
            view->setGeometry(0, 0, 420, 760);
            view->show();
            views_.push_back(view);
        }
        f_.driver.flush();
    }
    void act(const QString& user, const Json& action)
    {
        // Read afresh for each action, since the one before it will have moved the revision on.
        const std::int64_t revision = model_.room(room_).value_or(Json())["revision"].get<std::int64_t>();
        call(user, QStringLiteral("/social/games/") + room_ + QStringLiteral("/action"), Json{{"revision", revision}, {"action", action}});
    }
    [[nodiscard]] TacitQuizOnlineView& view(std::size_t player) const { return *views_[player]; }
    [[nodiscard]] const QString& room() const { return room_; }
    [[nodiscard]] Json stored() const { return model_.room(room_).value_or(Json()); }
    [[nodiscard]] bool waiting() const { return stored()["phase"] == "waiting"; }

private:
    GameOnlineContract contractOf(const QString& user) const
    {
        // Asked for on behalf of the user, so each view gets its own seat and its own sight of the
        // position; stored() asks without a user. A room without a seat for the user gives -1, the
        // seat of a watcher.
        const Json room = model_.room(room_, user).value_or(Json());
        GameOnlineContract contract;
        contract.position = room["position"];
        contract.revision = room["revision"];
        contract.mySeat = room.value("my_seat", -1);
        for (const QString& seat : users_) contract.seats.push_back(GameSeatInfo{seat, {}});
        // User and room are copied into the callback, so a contract of an earlier room goes on
        // posting to that room after room_ has changed. The cast is needed because this method is
        // const while posting changes the model.
        contract.onAction = [model = const_cast<gameserver::GameRoomsModel*>(&model_), user, id = room_](Json action) {
            return tacitPost(model, user, id, std::move(action));
        };
        contract.title = QStringLiteral("Quiz");
        contract.gameId = QStringLiteral("tacit_quiz");
        return contract;
    }
    void refresh()
    {
        // Runs over the views, not the users: while the first room is being set up there are none,
        // and its changes reach nobody.
        for (std::size_t i = 0; i < views_.size(); ++i) views_[i]->setContract(contractOf(users_[i]));
    }

    OnlineContractFixture& f_;
    std::vector<QString> users_;
    gameserver::GameRoomsModel model_;
    QString room_;
    std::vector<TacitQuizOnlineView*> views_;
};

class TacitQuizOnline : public ::testing::Test {
protected:
    TacitQuizOnline()
    {
        tacit::registerTacitQuizOnlineView(f.views, tacit::TacitOnlineServices{&f.driver.feedback, &f.driver.clock, {}});
    }
    TacitQuizOnlineView* open(const Json& position, int mySeat = 0, std::vector<QString> labels = {})
    {
        // One room page at a time: the previous view goes first.
        if (view != nullptr) {
            (void)f.driver.navigator().pop();
            // The time lets the page's departure end, and settle then carries out its deferred
            // deletion. References taken from the previous view or its state must not be used
            // after this.
            f.driver.settle(400ms);
            view = nullptr;
        }
        GameOnlineContract made = f.contract(position, 1, mySeat);
        // The contract comes with two seats. Labels rename those and append the rest, so four
        // labels give four seats, the last two new.
        for (std::size_t i = 0; i < labels.size(); ++i) {
            if (i >= made.seats.size()) made.seats.push_back(GameSeatInfo{labels[i], {}});
            made.seats[i].label = labels[i];
        }
        view = f.open<TacitQuizOnlineView>(QStringLiteral("tacit_quiz"), std::move(made));
        // Whatever opening the view played is forgotten, so the tests count cues from the open
        // page on.
        f.clearCues();
        return view;
    }
    [[nodiscard]] TacitOnlineState& state() const { return view->state(); }
    [[nodiscard]] static QString word(const char* key, const GameTextArgs& args = {})
    {
        return tacit::tacitTextFor(u"en", QString::fromLatin1(key), args);
    }
    [[nodiscard]] int count(GameCue cue) const
    {
        const std::vector<GameCue> names = f.cueNames();
        return int(std::count(names.begin(), names.end(), cue));
    }
    // The first wait lets the dialog appear, the second lets the coroutine awaiting it carry on. A
    // failed ASSERT in here leaves just this helper, and the calling test continues.
    void confirm(bool yes)
    {
        f.driver.settle(50ms);
        QPushButton* button = f.driver.find<QPushButton>(yes ? QStringLiteral("game-confirm-ok") : QStringLiteral("game-confirm-cancel"));
        ASSERT_NE(button, nullptr);
        f.driver.click(button);
        f.driver.settle(50ms);
    }

    OnlineContractFixture f;
    TacitQuizOnlineView* view = nullptr;
};

TEST_F(TacitQuizOnline, ASnapshotCountsOnlyWhenItsRevisionOrSignatureDiffers)
{
    open(livePosition());
    int changes = 0;
    QObject::connect(&state(), &TacitOnlineState::changed, [&changes] { ++changes; });
    f.driver.clock.advance(1000ms);
    // 120,000 less 100,000 leaves 20 s, and one of them has passed on the clock.
    EXPECT_EQ(state().msLeft(), 19'000);
    // The same revision and position: nothing happens.
    f.update(livePosition(), 1);
    EXPECT_EQ(changes, 0);
    // Had the repeated snapshot been taken, its old server time would have set the countdown back
    // to 20 s.
    EXPECT_EQ(state().msLeft(), 19'000);
    // The same revision with a fresh server time measures the countdown again.
    f.update(livePosition({{"server_now", 110'000}}), 1);
    EXPECT_EQ(changes, 1);
    // The deadline is the same but the server is now 10 s from it, and the server's time wins over
    // what the local clock had counted.
    EXPECT_EQ(state().msLeft(), 10'000);
    EXPECT_TRUE(f.cueNames().empty());
    // A new revision counts even with the same signature.
    f.update(livePosition({{"server_now", 110'000}}), 2);
    EXPECT_EQ(changes, 2);
}

TEST_F(TacitQuizOnline, TheSpanIsThePhasesLengthOrTheLongerCountdown)
{
    struct Case {
        const char* phase;
        const char* pace;
        std::int64_t left;
        std::int64_t span;
    };
    // The span is the larger of the phase's usual length and the time left when it is measured.
    // Answering normally lasts 20 s: with 12 s left it stays 20, so a player arriving late sees a
    // partly used countdown, while 25 s left stretches it to 25. The async row measures against a
    // whole day.
    for (const Case& c : std::vector<Case>{{"answering", "live", 25'000, 25'000},
                                           {"answering", "live", 12'000, 20'000},
                                           {"intro", "live", 1'000, 3'000},
                                           {"reveal", "live", 2'000, 5'000},
                                           {"reveal", "live", 9'000, 9'000},
                                           {"answering", "async", 5'000, 86'400'000}}) {
        open(livePosition({{"phase", c.phase}, {"pace", c.pace}, {"deadline_at", 100'000 + c.left}}));
        EXPECT_EQ(state().spanMs(), c.span) << c.phase << " " << c.left;
        EXPECT_TRUE(state().ticking());
    }
    // The same deadline and phase keep the span; a new deadline measures it again.
    open(livePosition({{"deadline_at", 125'000}}));
    // Only 13 s are left by now, under the usual 20. Measuring again would shrink the span from 25
    // s and make the countdown's bar jump back towards full.
    f.next(livePosition({{"deadline_at", 125'000}, {"server_now", 112'000}}));
    EXPECT_EQ(state().spanMs(), 25'000);
    f.next(livePosition({{"deadline_at", 130'000}, {"server_now", 118'000}}));
    // The new deadline is 12 s away, less than the usual length, so the span returns to 20 s.
    EXPECT_EQ(state().spanMs(), 20'000);
    // No countdown once finished.
    f.next(livePosition({{"status", "finished"}, {"phase", "finished"}}));
    EXPECT_FALSE(state().ticking());
    EXPECT_FALSE(state().remaining());
}

TEST_F(TacitQuizOnline, AnOverdueDeadlineReloadsAtOnceThenBacksOff)
{
    open(livePosition({{"deadline_at", 101'000}}));
    std::vector<std::int64_t> at;
    const std::int64_t start = f.driver.clock.monotonicMillis();
    // The clock moves in steps of 200 ms, and the count of reloads is compared around each, so a
    // time in the list is the end of the step in which the request went out. A hundred steps cover
    // 20 s.
    for (int step = 0; step < 100; ++step) {
        const int before = f.reloads;
        f.driver.clock.advance(200ms);
        if (f.reloads != before) at.push_back(f.driver.clock.monotonicMillis() - start);
        if (f.driver.clock.monotonicMillis() - start > 20'000) break;
    }
    // The first tick past 1.1 s, then 1.2, 2.4, 4.8 and 5 s after each previous request.
    ASSERT_GE(at.size(), 5u);
    // The deadline is 1,000 ms away, so 1,200 is the first step beyond 1.1 s. The waits must be
    // exceeded, not just reached: 1.2 s ends at the step of 1.4 s, 2.4 at 2.6, 4.8 at 5.0 and 5 at
    // 5.2. The fifth request thus falls at 15.4 s, inside the loop.
    EXPECT_EQ(at[0], 1'200);
    EXPECT_EQ(at[1] - at[0], 1'400);
    EXPECT_EQ(at[2] - at[1], 2'600);
    EXPECT_EQ(at[3] - at[2], 5'000);
    EXPECT_EQ(at[4] - at[3], 5'200);
    // A new deadline asks again at once when it is overdue.
    const int before = f.reloads;
    // This deadline is already 500 ms past in the server's time. The long wait built up above
    // belongs to the old deadline; if it carried over, the reload would not come within the next
    // step.
    f.update(livePosition({{"deadline_at", 150'000}, {"server_now", 150'500}, {"phase", "reveal"}}), 7);
    f.driver.clock.advance(200ms);
    EXPECT_EQ(f.reloads, before + 1);
}

TEST_F(TacitQuizOnline, TheLowTimeCueSoundsOnceAtEachOfTheLastFiveSeconds)
{
    struct Case {
        const char* name;
        int seat;
        Json changes;
        int cues;
    };
    // The same stretch of time for three viewers: the cue is a warning to someone who can still
    // answer, so a watcher and a player with an answer on the server hear nothing.
    for (const Case& c : std::vector<Case>{{"a player who has not answered", 0, Json::object(), 5},
                                           {"a watcher", -1, Json::object(), 0},
                                           {"a player who answered", 0, Json{{"my_answer", 1}}, 0}}) {
        open(livePosition(c.changes), c.seat);
        // Leaves 6 s on the countdown, just before the first cue; the 6 s that follow pass the
        // marks at 5, 4, 3, 2 and 1.
        f.driver.clock.advance(14'000ms);
        f.clearCues();
        f.driver.clock.advance(6'000ms);
        EXPECT_EQ(count(GameCue::lowTime), c.cues) << c.name;
    }
    // The next question cues again from five.
    open(livePosition());
    f.driver.clock.advance(20'000ms);
    // The seconds already cued are remembered for one question. Without forgetting them here the
    // second question would run through the same five seconds in silence.
    f.next(livePosition({{"q_index", 1}, {"question", tacitQuestionJson(1)}, {"deadline_at", 140'000}, {"server_now", 120'000}}));
    f.clearCues();
    f.driver.clock.advance(20'000ms);
    EXPECT_EQ(count(GameCue::lowTime), 5);
}

TEST_F(TacitQuizOnline, TapsAreRefusedOrSentAndALostAnswerIsTakenBack)
{
    struct Case {
        const char* name;
        Json position;
        int seat;
        std::chrono::milliseconds wait;
        std::vector<Answer> answers;
        std::optional<const char*> toast;
        std::size_t sent;
        bool picked;
    };
    // Each row taps option 1 of question 0. The columns after the seat are the time passed before
    // the tap, the scripted answers, the toast expected, the number of actions sent and whether
    // the pick remains. A tap for a question that is not shown, or during the reveal, is dropped
    // without a toast.
    for (const Case& c : std::vector<Case>{
             {"a pick is sent", livePosition(), 0, 0ms, {}, std::nullopt, 1, true},
             {"a watcher", livePosition(), -1, 0ms, {}, "spectating", 0, false},
             {"answered on the server", livePosition({{"my_answer", 0}}), 0, 0ms, {}, "locked_tip", 0, false},
             {"at zero", livePosition(), 0, 20'000ms, {}, "time_up", 0, false},
             {"refused while open", livePosition(), 0, 0ms, {Answer::refuse}, "answer_failed", 1, false},
             {"failed while open", livePosition(), 0, 0ms, {Answer::raise}, "answer_failed", 1, false},
             {"another question", livePosition({{"q_index", 1}, {"question", tacitQuestionJson(1)}}), 0, 0ms, {}, std::nullopt, 0, false},
             {"during the reveal", livePosition({{"phase", "reveal"}}), 0, 0ms, {}, std::nullopt, 0, false}}) {
        open(c.position, c.seat);
        // The fixture lives through all the rows, so the actions of the row before have to go.
        f.actions.clear();
        f.answers.assign(c.answers.begin(), c.answers.end());
        f.driver.clock.advance(c.wait);
        state().answer(0, 1);
        f.driver.flush();
        EXPECT_EQ(f.actions.size(), c.sent) << c.name;
        if (c.sent > 0) {
            EXPECT_EQ(f.actions[0], (Json{{"type", "answer"}, {"q", 0}, {"choice", 1}})) << c.name;
        }
        // A pick is shown before the server has answered, so a refusal or an exception has to take
        // it out again, or the option would stay marked with nothing stored behind it.
        EXPECT_EQ(state().local().picks.contains(0), c.picked) << c.name;
        EXPECT_EQ(state().toast(), c.toast ? std::optional<QString>(word(*c.toast)) : std::nullopt) << c.name;
    }
    // A second tap on the picked question is locked; the refused first one of an answered question goes quietly.
    open(livePosition());
    // With the answer held back the first tap stays in flight, which leaves room for a second tap
    // and a newer snapshot before its refusal arrives.
    f.hold();
    f.answers.push_back(Answer::refuse);
    state().answer(0, 1);
    state().answer(0, 0);
    EXPECT_EQ(state().toast(), word("locked_tip"));
    // The server's snapshot already shows the answer, so the refusal that comes after it is out of
    // date. Reporting it would tell the player that a stored answer had failed.
    f.next(livePosition({{"my_answer", 1}, {"answered", {true, false}}}));
    f.release();
    f.driver.flush();
    EXPECT_EQ(state().toast(), word("locked_tip")) << "no answer_failed: the server shows the answer";
    // The server's own record has replaced the local pick.
    EXPECT_TRUE(state().local().picks.empty());
    // A refused answer after the question closed says the time is up.
    open(livePosition());
    f.hold();
    f.answers.push_back(Answer::refuse);
    state().answer(0, 1);
    // The question closes while the answer is on its way. The refusal is then explained by the
    // time, not as a failed sending.
    f.next(livePosition({{"phase", "reveal"}, {"reveal", Json{{"q", 0}, {"answers", {nullptr, 1}}}}}));
    f.release();
    f.driver.flush();
    EXPECT_EQ(state().toast(), word("time_up"));
}

TEST_F(TacitQuizOnline, ThePickedOptionOfTheRebuiltScreenMovesFromItsIdleLook)
{
    open(livePosition());
    // Held so that the option stays in its sending state for the whole of the check.
    f.hold();
    state().answer(0, 1);
    QCoreApplication::processEvents();
    ASSERT_NE(view->screen(), nullptr);
    // The name carries the question and then the option.
    auto* option = view->screen()->findChild<tacit::TacitOptionButton*>(QStringLiteral("tacit-option-0-1"));
    ASSERT_NE(option, nullptr);
    EXPECT_EQ(option->state(), tacit::TacitOptionState::sending);
    // The pick rebuilds the screen, so this button is a new one. It has to take over the look its
    // predecessor had as the start of its blend; otherwise the colour would change at a stroke.
    EXPECT_FALSE(option->shownLook().from.gradient) << "the idle look it had";
    EXPECT_TRUE(option->shownLook().to.gradient);
    EXPECT_LT(option->shownLook().blend, 1);
    f.driver.clock.advance(200ms);
    QCoreApplication::processEvents();
    EXPECT_EQ(option->shownLook().blend, 1);
    // Lets the waiting action end before the fixture is taken down.
    f.release();
    f.driver.flush();
}

TEST_F(TacitQuizOnline, AsyncAnswersGoOutInOrderAndTheCursorMovesOn)
{
    open(asyncPosition());
    f.hold();
    state().answer(0, 1);
    state().answer(1, 0);
    ASSERT_EQ(f.actions.size(), 1u) << "the second waits for the first one's result";
    EXPECT_EQ(state().local().cursor, 1);
    // Both questions count as sending although one action has gone out: the queued one must
    // already look busy and refuse a second tap.
    EXPECT_EQ(state().local().sending, (std::set<std::int64_t>{0, 1}));
    f.release();
    f.driver.flush();
    ASSERT_EQ(f.actions.size(), 2u);
    EXPECT_EQ(f.actions[1], (Json{{"type", "answer"}, {"q", 1}, {"choice", 0}}));
    f.release();
    f.driver.flush();
    // The clock has stood still since the taps, as flush does not move it, so the 420 ms until the
    // cursor moves on are counted exactly from here.
    f.driver.clock.advance(419ms);
    EXPECT_EQ(state().local().cursor, 1);
    f.driver.clock.advance(1ms);
    EXPECT_EQ(state().local().cursor, 2) << "the first question with no answer and no pick";
    // Looking at another question meanwhile keeps the cursor there.
    state().select(0);
    state().answer(2, 1);
    // Answering has put off a move of the cursor; choosing a question by hand before it is due
    // must cancel it, or the page would turn away from what the player is reading.
    state().select(1);
    f.driver.clock.advance(420ms);
    EXPECT_EQ(state().local().cursor, 1);
    // The server's answers take the picks' place.
    f.next(asyncPosition({{"my_answers", {1, 0, nullptr}}}));
    // Questions 0 and 1 now have answers from the server. The pick for question 2 stays, because
    // the snapshot does not show it yet and dropping it would make the answer seem lost.
    EXPECT_EQ(state().local().picks, (std::map<std::int64_t, std::int64_t>{{2, 1}}));
}

TEST_F(TacitQuizOnline, SettleRematchAndLeaveGoBehindTheirConfirmations)
{
    // Leaving at one's own pace after finishing only goes back.
    open(asyncPosition({{"progress", Json::array({Json{{"answered", 3}, {"done", true}}, Json{{"answered", 1}, {"done", false}}})}}));
    (void)f.driver.run(state().leaveGame());
    confirm(true);
    // The player's progress is done, so there is nothing to tell the server: the page closes and
    // the others can still finish.
    EXPECT_TRUE(f.actions.empty());
    EXPECT_EQ(f.leaves, 1);
    // A leave in flight makes a rematch tap do nothing; a refused leave stays with a toast.
    open(livePosition());
    f.hold();
    f.answers.push_back(Answer::refuse);
    (void)f.driver.run(state().leaveGame());
    confirm(true);
    ASSERT_EQ(f.actions.size(), 1u);
    EXPECT_EQ(f.actions[0], (Json{{"type", "leave"}}));
    // The busy mark is what keeps a second action out while the first is undecided.
    EXPECT_TRUE(state().local().busy);
    (void)f.driver.run(state().rematch());
    EXPECT_EQ(f.actions.size(), 1u);
    EXPECT_FALSE(state().local().rematchAsked);
    f.release();
    f.driver.flush();
    EXPECT_EQ(state().toast(), word("action_failed"));
    // Still the one from the first part: a refused leave must keep the player on the page, since
    // the server goes on counting the seat as taken.
    EXPECT_EQ(f.leaves, 1);
    // Settle asks first; cancelled sends nothing.
    open(asyncPosition({{"can_settle", true}}));
    f.actions.clear();
    (void)f.driver.run(state().settle());
    confirm(false);
    EXPECT_TRUE(f.actions.empty());
    (void)f.driver.run(state().settle());
    confirm(true);
    ASSERT_EQ(f.actions.size(), 1u);
    EXPECT_EQ(f.actions[0], (Json{{"type", "settle"}}));
    // A refused rematch is asked no more and can be asked again.
    open(livePosition({{"status", "finished"}, {"phase", "finished"}}));
    f.actions.clear();
    f.answers.push_back(Answer::refuse);
    (void)f.driver.run(state().rematch());
    // No dialog is answered here: the wish for a rematch goes out directly, unlike leaving and
    // settling.
    f.driver.flush();
    // The mark was set when the wish was sent and has to be taken back on refusal, or the player
    // could not ask again.
    EXPECT_FALSE(state().local().rematchAsked);
    EXPECT_EQ(state().toast(), word("action_failed"));
}

TEST_F(TacitQuizOnline, SeatsLeavingCuesAndTheRestart)
{
    const std::vector<QString> labels{QStringLiteral("Ann"), QStringLiteral("Bob"), QStringLiteral("Cid"), QStringLiteral("Dee")};
    // Replaces the two-seat lists of the base position; the lists have to match the four labels in
    // length and order.
    const Json four{{"present", {true, true, true, true}}, {"answered", {false, false, false, false}}};
    open(livePosition(four), 0, labels);
    f.next(livePosition({{"present", {true, true, false, true}}, {"answered", {false, false, false, false}}}));
    // The name comes from comparing the seats present with those of the snapshot before: the third
    // turned absent, and the third label is Cid.
    EXPECT_EQ(state().toast(), word("left_toast", {{QStringLiteral("name"), QStringLiteral("Cid")}}));
    // The toast goes 2400 ms after the last one.
    f.driver.clock.advance(2'399ms);
    EXPECT_TRUE(state().toast());
    f.driver.clock.advance(1ms);
    EXPECT_FALSE(state().toast());
    // Leaving in the update that finishes the quiz says nothing.
    open(livePosition(four), 0, labels);
    f.next(livePosition({{"present", {true, false, true, true}}, {"status", "finished"}, {"phase", "finished"}, {"sync", 80}}));
    EXPECT_FALSE(state().toast());
    // With the quiz finishing in the same update the result matters more than the empty seat, so
    // the win is the one cue and no toast covers the page.
    EXPECT_EQ(f.cueNames(), std::vector<GameCue>{GameCue::win});
    // The reveal cue, then the match cue 4 × 120 + 520 ms later.
    open(livePosition(four), 0, labels);
    f.next(livePosition({{"present", {true, true, true, true}}, {"phase", "reveal"}, {"deadline_at", 125'000}, {"server_now", 120'000},
                         {"reveal", Json{{"q", 0}, {"answers", {1, 1, 1, 1}}}}}));
    EXPECT_EQ(f.cueNames(), std::vector<GameCue>{GameCue::quizReveal});
    f.driver.clock.advance(999ms);
    // All four gave answer 1, which makes it a match, but its cue waits until the four seats have
    // been revealed one after another: nothing at 999 ms, the cue at 1,000.
    EXPECT_EQ(count(GameCue::quizMatch), 0);
    f.driver.clock.advance(1ms);
    EXPECT_EQ(count(GameCue::quizMatch), 1);
    state().next(0);
    // Question 0 is marked as passed on. The restart below has to clear this, because the new quiz
    // numbers its questions from 0 again.
    EXPECT_EQ(state().local().nextSent, (std::set<std::int64_t>{0}));
    // Finished, then a new quiz: start, and the picks, marks and rematch wish are forgotten.
    f.next(livePosition({{"present", {true, true, true, true}}, {"status", "finished"}, {"phase", "finished"}}));
    (void)f.driver.run(state().rematch());
    f.driver.flush();
    EXPECT_TRUE(state().local().rematchAsked);
    f.clearCues();
    f.next(livePosition({{"present", {true, true, true, true}}, {"phase", "intro"}}));
    // Going from finished to the intro is how a new quiz is recognised on the same open view.
    EXPECT_EQ(f.cueNames(), std::vector<GameCue>{GameCue::start});
    EXPECT_FALSE(state().local().rematchAsked);
    EXPECT_TRUE(state().local().nextSent.empty());
}

TEST_F(TacitQuizOnline, AnUnavailableQuizShowsItsPageAndStopsTheCountdown)
{
    open(livePosition());
    EXPECT_NE(view->screen(), nullptr);
    // The position still names a phase with a countdown; the error has to win over it, or the view
    // would go on ticking and reloading behind the page.
    f.next(Json{{"error", "unavailable"}, {"phase", "answering"}});
    EXPECT_EQ(view->screen(), nullptr);
    ASSERT_NE(view->unavailablePage(), nullptr);
    EXPECT_FALSE(state().ticking());
    EXPECT_TRUE(f.cueNames().empty());
    f.driver.click(view->unavailablePage()->findChild<QPushButton*>(QStringLiteral("tacit-unavailable-back")));
    EXPECT_EQ(f.leaves, 1);
}

TEST_F(TacitQuizOnline, TheGameRegistersItsViewAndCoverUnderItsId)
{
    // Services of its own, separate from the registry the fixture's constructor filled, so these
    // checks see just what registerTacitQuizGame adds.
    GameServices games{f.driver.clock, f.driver.workers};
    tacit::registerTacitQuizGame(games);
    EXPECT_TRUE(games.onlineViews.contains(QStringLiteral("tacit_quiz")));
    EXPECT_NE(games.coverArts.find(QStringLiteral("tacit_quiz")), nullptr);
    EXPECT_NE(games.piecesOf(QStringLiteral("tacit_quiz")).onlineView, nullptr);
    EXPECT_NE(games.piecesOf(QStringLiteral("tacit_quiz")).preStartPanel, nullptr);
    EXPECT_NE(games.piecesOf(QStringLiteral("tacit_quiz")).rulesSheet, nullptr);
}

TEST_F(TacitQuizOnline, FriendsPlayAQuiz)
{
    TacitQuizTable table(f, {QStringLiteral("ana"), QStringLiteral("ben")});
    // Live, match, five questions, one of the host's own.
    tacit::TacitRoomChoices choices;
    choices.count = 5;
    choices.theme = "friends";
    choices.custom = {tacit::TacitCustomQuestion{"Pizza or pasta?", {"Pizza", "Pasta"}}};
    table.play(tacit::tacitRoomOptions(choices));
    // The intro lasts 3 s. After this the clock stands still in the loop, so each question is
    // moved on by the players' own answers and taps on "next", not by a deadline running out.
    f.driver.clock.advance(3s);
    for (int q = 0; q < 5; ++q) {
        for (std::size_t player = 0; player < 2; ++player) {
            // Checked before each player's key: for the second one it shows that a single answer
            // does not close the question.
            ASSERT_EQ(table.view(player).state().view().phase, "answering") << q;
            QWidget* pane = table.view(player).screen()->pane();
            ASSERT_NE(pane, nullptr);
            // Both pick the first option with the letter key.
            QTest::keyClick(pane, Qt::Key_A);
            f.driver.flush();
        }
        for (std::size_t player = 0; player < 2; ++player) {
            // Likewise the reveal has to be still open after the first player's tap: it takes both
            // to move on.
            ASSERT_EQ(table.view(player).state().view().phase, "reveal") << q;
            auto* next = table.view(player).screen()->findChild<QAbstractButton*>(QStringLiteral("tacit-next"));
            ASSERT_NE(next, nullptr) << q;
            next->click();
            f.driver.flush();
        }
    }
    // These refer into the state of views that the second play deletes, so the options for the
    // next room are taken from them before it.
    const tacit::TacitView& ana = table.view(0).state().view();
    const tacit::TacitView& ben = table.view(1).state().view();
    ASSERT_TRUE(ana.finished());
    // Both picked the first option each time, so all five questions match.
    EXPECT_EQ(ana.sync, 100);
    EXPECT_EQ(ben.sync, ana.sync);
    EXPECT_EQ(ben.history.size(), 5u);
    // One question of the host's own was put in, and it must be asked exactly once among the five.
    EXPECT_EQ(std::count_if(ana.history.begin(), ana.history.end(), [](const tacit::TacitHistoryItem& item) { return item.custom; }), 1);

    // Play again: the next room from the finished one, the host's question carried over.
    const QString first = table.room();
    const Json again = tacit::tacitRepeatOptions(ana, "ana");
    EXPECT_EQ(again["custom"], Json::parse(R"([{"q":"Pizza or pasta?","options":["Pizza","Pasta"]}])"));
    table.play(again, first);
    EXPECT_EQ(table.stored()["previous_room_id"], first.toStdString());
    // No time has passed since the new room started, so its intro is still showing.
    EXPECT_EQ(table.view(0).state().view().phase, "intro");
}

TEST_F(TacitQuizOnline, AnAsyncGuessQuizIsSettledEarly)
{
    TacitQuizTable table(f, {QStringLiteral("ana"), QStringLiteral("ben"), QStringLiteral("cai")});
    tacit::TacitRoomChoices choices;
    choices.count = 5;
    choices.mode = "guess";
    choices.pace = "async";
    choices.players = 3;
    table.play(tacit::tacitRoomOptions(choices));
    for (std::size_t player = 0; player < 2; ++player) {
        for (int q = 0; q < 5; ++q) {
            tacit::TacitOnlineState& state = table.view(player).state();
            // Skips what the server has stored and also the picks still on their way, so the loop
            // moves on even if a snapshot lags behind.
            const std::optional<std::int64_t> open = state.view().firstUnanswered(state.local().picks);
            ASSERT_TRUE(open) << player << " " << q;
            state.answer(*open, 1);
            f.driver.flush();
        }
    }
    // The third player answers one question and leaves four open, so the quiz cannot finish by
    // itself and settling has something to cut short.
    table.view(2).state().answer(0, 0);
    f.driver.flush();
    tacit::TacitOnlineState& ben = table.view(1).state();
    ASSERT_TRUE(ben.view().canSettle);
    (void)f.driver.run(ben.settle());
    confirm(true);
    for (std::size_t player = 0; player < 3; ++player) {
        const tacit::TacitView& seen = table.view(player).state().view();
        // Settling ends the quiz for all three, including the player with open questions, who gets
        // the full history and the same result as the others.
        EXPECT_TRUE(seen.finished()) << player;
        EXPECT_EQ(seen.history.size(), 5u) << player;
        EXPECT_EQ(seen.sync, table.view(0).state().view().sync) << player;
    }
}

} // namespace
} // namespace kavo::test
