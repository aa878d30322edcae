// The score challenge on room pages of the fake game server with the challenge referee: a try whose
// answer is lost on the way back is sent again as the same request and counted once, and a whole
// challenge of two people and a computer seat played to its ranking, with the room page closed and opened
// again half-way through a try.
#include "games/match3/match3_chat_card.h"
#include "games/match3/match3_game.h"
#include "games/match3/match3_number.h"
#include "games/match3/match3_online_view.h"
#include "games/match3/match3_play_view.h"
#include "games/match3/match3_registration.h"
#include "platform/preferences.h"
#include "server/match3_challenge_referee.h"
#include "tests/games/room_page/room_page_fixture.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

namespace kavo::test {
namespace {

using match3::Match3Move;
using match3::Match3OnlineView;
using namespace std::chrono_literals;

class Match3Challenge : public RoomPageTest {
protected:
    void SetUp() override
    {
        RoomPageTest::SetUp();
        model.setReferee(QString::fromLatin1(gameserver::match3GameId),
                         std::make_shared<gameserver::Match3ChallengeReferee>(gameserver::match3EmbeddedLevels()));
        store = std::make_unique<Preferences>(file(QStringLiteral("match3-me.json")));
        match3::Match3Services services;
        services.store = [this]() -> Preferences& { return *store; };
        match3::registerMatch3Game(**games, std::move(services));
        window.resize(420, 760);
        navigator->setGeometry(window.rect());
        host->setGeometry(window.rect());
    }

    [[nodiscard]] Match3OnlineView* view() const { return page ? page->findChild<Match3OnlineView*>() : nullptr; }
    [[nodiscard]] QPushButton* button(const char* key) const
    {
        return window.findChild<QPushButton*>(QString::fromLatin1(key));
    }
    // The bodies of the posts the server received on the path.
    [[nodiscard]] QStringList posted(const QString& path) const
    {
        QStringList sent;
        for (const FakeRequest& request : server.requests())
            if (request.method == "POST" && request.path == path) sent << QString::fromUtf8(request.body);
        return sent;
    }
    // Frames on the virtual clock until the condition holds.
    bool framesUntil(const std::function<bool()>& condition)
    {
        for (int frame = 0; frame < 4000; ++frame) {
            if (condition()) return true;
            clock.advance(16ms);
            VeradFrames::pump();
            QCoreApplication::processEvents();
        }
        return condition();
    }
    // Plays the engine's hint on the board, as the player's swaps, for the moves.
    void playMoves(int count)
    {
        for (int played = 0; played < count; ++played) {
            match3::Match3PlayView* play = view()->playView();
            ASSERT_NE(play, nullptr);
            const Match3Move move = *play->game().hint();
            ASSERT_TRUE(play->board()->trySwap(move[0], move[1]));
            ASSERT_TRUE(framesUntil([&] { return !play->board()->model().busy(); }));
        }
    }

    // Plays the engine's hint on every move until the try is over and has been sent.
    void playToTheEnd()
    {
        while (view()->playView() != nullptr && view()->playView()->game().status() == match3::Match3Status::playing) {
            match3::Match3PlayView* play = view()->playView();
            ASSERT_TRUE(framesUntil([&] { return !play->board()->model().busy(); }));
            const Match3Move move = *play->game().hint();
            ASSERT_TRUE(play->board()->trySwap(move[0], move[1]));
            ASSERT_TRUE(framesUntil([&] { return view()->playView() != play || !play->board()->model().busy(); }));
        }
        ASSERT_TRUE(framesUntil([&] { return view()->playView() == nullptr && view()->phase() == Match3OnlineView::Phase::lobby; }));
    }
    [[nodiscard]] QString labelText(const char* key) const
    {
        auto* label = window.findChild<QLabel*>(QString::fromLatin1(key));
        return label != nullptr ? label->text() : QString();
    }

    std::unique_ptr<Preferences> store;
};

TEST_F(Match3Challenge, ALostAnswerToTheSubmitIsSentAgainAndCountsOnce)
{
    (void)client(QStringLiteral("ana"));
    const QString id = makeRoom(QStringLiteral("me"), {QStringLiteral("ana")}, gameserver::match3GameId, true);
    openPage(id);
    ASSERT_NE(view(), nullptr);
    ASSERT_NE(button("m3-play-challenge"), nullptr);
    ASSERT_TRUE(view()->challenge().has_value());
    const QString key = view()->storeKey();
    button("m3-play-challenge")->click();
    ASSERT_TRUE(framesUntil([&] {
        Match3OnlineView* v = view();
        return v != nullptr && v->playView() != nullptr && !v->playView()->board()->model().busy();
    }));
    playMoves(3);
    ASSERT_TRUE(store->contains(key));
    const std::vector<Match3Move> played = view()->playView()->game().moveLog();

    // The server takes the submit, then the answer is cut off on its way back; every load after it fails
    // too until the player sends again, so the screen cannot learn that the try was taken (a load that
    // did get through would rightly show the try as sent).
    const QString roomPath = QStringLiteral("/social/games/") + id;
    const QString actionPath = roomPath + QStringLiteral("/action");
    routes.fault("POST", actionPath, GameRouteFault::after(GameRouteFault::Kind::applyThenCut));
    for (int i = 0; i < 200; ++i) routes.fault("GET", roomPath, GameRouteFault::refuse(503, QStringLiteral("Later")));
    const int loadsBefore = server.count("GET", roomPath);
    button("m3-give-up")->click();
    ASSERT_TRUE(framesUntil([&] { return button("game-confirm-ok") != nullptr; }));
    EXPECT_EQ(button("game-confirm-ok")->text(), QStringLiteral("Send result"));
    button("game-confirm-ok")->click();
    ASSERT_TRUE(framesUntil([&] { return view() != nullptr && view()->phase() == Match3OnlineView::Phase::failed; }));
    ASSERT_TRUE(framesUntil([&] { return server.count("GET", roomPath) >= loadsBefore + 2 && !page->session().loading(); }));
    ASSERT_EQ(view()->phase(), Match3OnlineView::Phase::failed);
    ASSERT_NE(button("m3-resubmit"), nullptr);
    EXPECT_EQ(server.count("POST", actionPath), 1);
    EXPECT_TRUE(store->contains(key)) << "a lost answer keeps the try";

    // "Send again" repeats the identical request, which the server answers with its stored outcome.
    routes.clearFaults();
    button("m3-resubmit")->click();
    ASSERT_TRUE(framesUntil([&] { return view()->phase() == Match3OnlineView::Phase::lobby; }));
    const QStringList sent = posted(actionPath);
    ASSERT_EQ(sent.size(), 2);
    EXPECT_EQ(parseJson(sent[1]), parseJson(sent[0]));
    settle();
    EXPECT_FALSE(store->contains(key));
    const Json position = model.room(id, QStringLiteral("me"))->at("position");
    const Json& mine = position["entries"][0];
    EXPECT_EQ(mine["submitted"], true);
    EXPECT_EQ(mine["moves_used"], int(played.size()));
    EXPECT_EQ(mine["stopped"], true);
    EXPECT_EQ(button("m3-play-challenge"), nullptr);
    EXPECT_NE(window.findChild<QWidget*>(QStringLiteral("m3-my-result")), nullptr);
}

TEST_F(Match3Challenge, TwoPlayersPlayALevel)
{
    (void)client(QStringLiteral("ana"));
    const auto post = [this](const QString& user, const QString& path, const Json& body) {
        return *model.handle({"POST", path, {}, "Bearer tok-" + user.toUtf8(), dumpJson(body)});
    };
    const Json made = post(QStringLiteral("me"), QStringLiteral("/social/games"),
                           Json{{"game_id", gameserver::match3GameId}, {"options", Json{{"level", 5}, {"players", 3}}}}).body;
    const QString id = jsonString(made["room"]["id"]).value();
    ASSERT_EQ(serverAct(QStringLiteral("ana"), id, Json{{"type", "join"}}).status, 200);
    ASSERT_EQ(serverAct(QStringLiteral("ana"), id, Json{{"type", "ready"}}).status, 200);
    ASSERT_EQ(serverAct(QStringLiteral("me"), id, Json{{"type", "add_bot"}}).status, 200);
    ASSERT_EQ(serverAct(QStringLiteral("me"), id, Json{{"type", "start"}}).status, 200);

    // Ana plays her try on her own device: three moves, then she gives up.
    const match3::Match3ChallengeView started = match3::Match3ChallengeView::parse(model.room(id, QStringLiteral("ana"))->at("position"));
    ASSERT_EQ(started.level, 5);
    match3::Match3Game anas(started.spec, started.seed);
    for (int i = 0; i < 3; ++i) {
        const Match3Move move = *anas.hint();
        (void)anas.move(move[0], move[1]);
    }
    Json moves = Json::array();
    for (const Match3Move& m : anas.moveLog()) moves.push_back(Json::array({m[0], m[1]}));
    if (anas.status() == match3::Match3Status::playing) {
        ASSERT_EQ(serverAct(QStringLiteral("ana"), id, Json{{"type", "submit"}, {"moves", moves}, {"score", anas.score() + anas.bonus()}, {"stopped", true}}).status,
                  200);
    } else {
        ASSERT_EQ(serverAct(QStringLiteral("ana"), id, Json{{"type", "submit"}, {"moves", moves}, {"score", anas.score() + anas.bonus()}}).status, 200);
    }

    // The host plays two moves, closes the room page and opens it again: the try goes on where it stopped.
    openPage(id);
    ASSERT_NE(button("m3-play-challenge"), nullptr);
    button("m3-play-challenge")->click();
    ASSERT_TRUE(framesUntil([&] {
        Match3OnlineView* v = view();
        return v != nullptr && v->playView() != nullptr && !v->playView()->board()->model().busy();
    }));
    playMoves(2);
    const std::vector<Match3Move> before = view()->playView()->game().moveLog();
    navigator->pop();
    settle();
    ASSERT_TRUE(framesUntil([&] { return view() == nullptr; }));
    openPage(id);
    ASSERT_TRUE(framesUntil([&] { return view() != nullptr && view()->playView() != nullptr; }));
    EXPECT_EQ(view()->playView()->objectName(), QStringLiteral("challenge-0"));
    EXPECT_EQ(view()->playView()->game().moveLog(), before);
    playToTheEnd();
    settle();

    // Everyone has played: the challenge is complete and ranked as the referee replayed the tries.
    const Json position = model.room(id, QStringLiteral("me"))->at("position");
    const match3::Match3ChallengeView done = match3::Match3ChallengeView::parse(position);
    ASSERT_TRUE(done.finished());
    EXPECT_EQ(done.reason, "complete");
    ASSERT_EQ(done.entries.size(), 3u);
    for (const auto& entry : done.entries) {
        ASSERT_TRUE(entry && entry->submitted);
        EXPECT_TRUE(entry->rank.has_value());
    }
    EXPECT_EQ(done.entries[1]->stopped, anas.status() == match3::Match3Status::playing);
    EXPECT_FALSE(store->contains(view()->storeKey()));
    EXPECT_NE(window.findChild<QWidget*>(QStringLiteral("m3-my-result")), nullptr);
    const std::int64_t myRank = *done.entries[0]->rank;
    const bool tied = myRank == 1 && done.winners.size() >= 2;
    EXPECT_EQ(labelText("m3-my-rank"), tied ? QStringLiteral("Tied for first") : QStringLiteral("You placed #%1").arg(myRank));
    EXPECT_EQ(labelText("m3-reason"), QStringLiteral("Challenge finished"));
    // The order of the leaderboard is the reader's.
    const std::vector<int> order = done.order();
    EXPECT_EQ(order.size(), 3u);

    // The conversation's card of the room ranks the same seats with the same scores.
    match3::Match3ChatCardBody card(position, match3::Match3CardKind::challenge, [](int seat) { return QStringLiteral("P%1").arg(seat); }, {});
    for (const int seat : order) {
        QWidget* row = card.findChild<QWidget*>(QStringLiteral("m3-card-row-%1").arg(seat));
        ASSERT_NE(row, nullptr) << seat;
        EXPECT_EQ(row->findChild<QLabel*>(QStringLiteral("m3-card-score"))->text(),
                  match3::m3NumberFor(u"en", done.entries[std::size_t(seat)]->finalScore.value_or(0)));
    }
}

} // namespace
} // namespace kavo::test
