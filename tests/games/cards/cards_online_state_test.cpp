// The online tables' shared state on the virtual clock: which snapshots are taken in again, the steps spread
// out in time, the toast, one action at a time and a refused one taken back, and the faces of the seats.
#include "games/cards/cards_online_state.h"
#include "games/shell/game_seat_face.h"
#include "tests/games/support/online_contract_fixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace kavo::test {
namespace {

using namespace std::chrono_literals;

class Table final : public cards::CardsOnlineState {
public:
    Table(const GameOnlineContract& contract, Clock& clock, GameFeedback& feedback)
        : CardsOnlineState(contract, "first", 3, clock, &feedback)
    {
    }
    ~Table() override { endLife(); }

    bool take(const GameOnlineContract& contract, std::string signature) { return takeSnapshot(contract, std::move(signature)); }
    using CardsOnlineState::act;
    using CardsOnlineState::actOrElse;
    using CardsOnlineState::later;
    using CardsOnlineState::seatOf;
    int redraws = 0;
    int lives = 0;

private:
    void redraw() override { ++redraws; }
    void liveChanged() override { ++lives; }
    [[nodiscard]] bool counting() const override { return false; }
    void step() override {}
};

class CardsOnline : public ::testing::Test {
protected:
    OnlineContractFixture fixture;
    std::unique_ptr<Table> table = std::make_unique<Table>(fixture.contract(Json::object(), 1, 0), fixture.driver.clock, fixture.driver.feedback);
};

TEST_F(CardsOnline, ASnapshotIsTakenInAgainOnlyWhenItsRevisionSignatureOrSeatChanged)
{
    struct Case {
        int revision;
        const char* signature;
        int seat;
        bool live;
        bool taken;
        int lives;
    };
    // In order, each against the one before it.
    for (const Case& c : {Case{1, "first", 0, true, false, 0}, Case{2, "first", 0, true, true, 0}, Case{2, "second", 0, true, true, 0},
                          Case{2, "second", 1, true, true, 0}, Case{2, "second", 1, false, false, 1}, Case{2, "second", 1, false, false, 1}}) {
        GameOnlineContract next = fixture.contract(Json::object(), c.revision, c.seat);
        next.live = c.live;
        EXPECT_EQ(table->take(next, c.signature), c.taken) << c.revision << " " << c.signature << " " << c.seat;
        EXPECT_EQ(table->lives, c.lives);
        // The contract is the latest either way.
        EXPECT_EQ(table->contract().mySeat, c.seat);
        EXPECT_EQ(table->contract().live, c.live);
    }
}

TEST_F(CardsOnline, LaterStepsRunOnTheClockAndDieWithTheTable)
{
    std::vector<int> ran;
    table->later(420, [&] { ran.push_back(2); });
    table->later(0, [&] { ran.push_back(1); });
    table->later(840, [&] { ran.push_back(3); });
    EXPECT_EQ(table->laterCount(), 3U);
    fixture.driver.clock.advance(420ms);
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    EXPECT_EQ(table->laterCount(), 1U);
    table.reset();
    fixture.driver.clock.advance(1s);
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
}

TEST_F(CardsOnline, TheToastShowsForItsTimeAndALaterOneStartsItAfresh)
{
    table->showToast(QStringLiteral("Bob reported"));
    EXPECT_EQ(table->toast(), QStringLiteral("Bob reported"));
    fixture.driver.clock.advance(2000ms);
    table->showToast(QStringLiteral("Bomb!"));
    fixture.driver.clock.advance(2000ms);
    EXPECT_EQ(table->toast(), QStringLiteral("Bomb!"));
    fixture.driver.clock.advance(400ms);
    EXPECT_FALSE(table->toast().has_value());
    EXPECT_EQ(table->redraws, 3); // shown, shown afresh, gone
}

TEST_F(CardsOnline, OneActionIsInFlightAtATime)
{
    fixture.hold();
    bool first = false;
    bool second = true;
    auto sending = [](Table& owner, bool& into) -> QCoro::Task<void> {
        // Named first: gcc 12 refuses a braced Json inside a co_await.
        const Json pass{{"type", "pass"}};
        into = co_await owner.act(pass);
    };
    QCoro::Task<void> one = sending(*table, first);
    EXPECT_TRUE(table->busy());
    QCoro::Task<void> two = sending(*table, second);
    EXPECT_FALSE(second); // refused at once, nothing sent
    fixture.release();
    fixture.driver.clock.advance(10ms);
    QCoreApplication::processEvents();
    EXPECT_TRUE(first);
    EXPECT_FALSE(table->busy());
    EXPECT_EQ(fixture.actions.size(), 1U);
}

TEST_F(CardsOnline, ARefusedActionIsTakenBackOnlyWhileTheTableLives)
{
    using Answer = OnlineContractFixture::Answer;
    struct Case {
        Answer answer;
        bool takenBack;
    };
    for (const Case& c : {Case{Answer::accept, false}, Case{Answer::refuse, true}, Case{Answer::raise, true}}) {
        fixture.answers.push_back(c.answer);
        int takenBack = 0;
        QCoro::Task<void> sent = table->actOrElse(Json{{"type", "pass"}}, [&] { ++takenBack; });
        fixture.driver.clock.advance(10ms);
        QCoreApplication::processEvents();
        EXPECT_EQ(takenBack, c.takenBack ? 1 : 0) << int(c.answer);
    }
    // A refusal that finds the table gone touches nothing.
    fixture.hold();
    fixture.answers.push_back(Answer::refuse);
    int takenBack = 0;
    QCoro::Task<void> sent = table->actOrElse(Json{{"type", "pass"}}, [&] { ++takenBack; });
    table.reset();
    fixture.release();
    fixture.driver.clock.advance(10ms);
    QCoreApplication::processEvents();
    EXPECT_EQ(takenBack, 0);
}

TEST_F(CardsOnline, EverySeatHasAFaceAComputersARoomSeatsOrItsInitials)
{
    QWidget parent;
    QWidget* robot = nullptr;
    const auto robotFace = [&robot](QWidget* into) -> QWidget* { return robot = new QWidget(into); };
    const GameSeatInfo computer = table->seatOf(1, true, QStringLiteral("Bot 1"), robotFace, QStringLiteral("Opponent"));
    EXPECT_EQ(computer.label, QStringLiteral("Bot 1"));
    EXPECT_EQ(computer.avatar(&parent), robot);

    // The fixture's seats bring no pictures: Ann's seat shows her initials, a seat the room did not list the unknown's.
    for (const auto& [seat, label, initials] : {std::tuple(0, "Ann", "A"), std::tuple(2, "Opponent", "O")}) {
        const GameSeatInfo info = table->seatOf(seat, false, {}, robotFace, QStringLiteral("Opponent"));
        EXPECT_EQ(info.label, QString::fromLatin1(label));
        auto* face = qobject_cast<GameInitialsFace*>(info.avatar(&parent));
        ASSERT_NE(face, nullptr) << seat;
        EXPECT_EQ(face->initials(), QString::fromLatin1(initials));
    }

    // A room seat's own picture stays.
    QWidget* picture = nullptr;
    GameOnlineContract pictured = fixture.contract(Json::object(), 2, 0);
    pictured.seats[0].avatar = [&picture](QWidget* into) -> QWidget* { return picture = new QWidget(into); };
    ASSERT_TRUE(table->take(pictured, "pictured"));
    EXPECT_EQ(table->seatOf(0, false, {}, robotFace, {}).avatar(&parent), picture);
}

} // namespace
} // namespace kavo::test
