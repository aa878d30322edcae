// The match-3 body of a conversation's game card: the kinds, the running challenge's leader and time left,
// the ranking of a finished one, and a position it cannot read.
#include <gtest/gtest.h>

#include "games/match3/match3_chat_card.h"
#include "games/match3/match3_hud.h"
#include "tests/games/support/vs_computer_driver.h"

#include <QLabel>

namespace kavo::match3 {
namespace {

Json cardPosition(Json entries, Json extra = Json::object())
{
    Json position{{"status", "playing"}, {"seed", 5}, {"deadline_at", 10'000'000}, {"server_now", 10'000'000 - 3'600'000}, {"entries", std::move(entries)}};
    for (auto it = extra.begin(); it != extra.end(); ++it) position[it.key()] = it.value();
    return position;
}

Json played(std::int64_t score, std::optional<std::int64_t> rank = std::nullopt)
{
    Json entry{{"submitted", true}, {"final", score}, {"stars", 2}};
    if (rank) entry["rank"] = *rank;
    return entry;
}

class Match3CardBody : public ::testing::Test {
protected:
    Match3ChatCardBody& body(const Json& position, Match3CardKind kind = Match3CardKind::challenge)
    {
        made = std::make_unique<Match3ChatCardBody>(
            position, kind, [](int seat) { return QStringList{"Ana", "Ben", "Cai", "Dan"}.value(seat); },
            [](int, double size, QWidget* parent) {
                auto* avatar = new QWidget(parent);
                avatar->setFixedSize(int(size), int(size));
                return avatar;
            },
            driver.home());
        made->resize(320, made->sizeHint().height());
        return *made;
    }
    [[nodiscard]] QString text(const char* key) const
    {
        auto* label = made->findChild<QLabel*>(QString::fromLatin1(key));
        return label != nullptr ? label->text() : QString();
    }
    [[nodiscard]] int count(const char* key) const { return int(made->findChildren<QWidget*>(QString::fromLatin1(key)).size()); }

    test::VsComputerDriver driver;
    std::unique_ptr<Match3ChatCardBody> made;
};

TEST_F(Match3CardBody, OnlyAResultLinkIsAResultCard)
{
    EXPECT_EQ(match3CardKind(QStringLiteral("result")), Match3CardKind::result);
    for (const char* kind : {"challenge", "invite", "other", ""}) EXPECT_EQ(match3CardKind(QString::fromLatin1(kind)), Match3CardKind::challenge) << kind;
    body(cardPosition(Json::array({played(900), Json::object()})), match3CardKind(QStringLiteral("invite")));
    EXPECT_EQ(text("m3-card-best"), QStringLiteral("Ana: 900"));
    EXPECT_EQ(text("m3-card-played"), QStringLiteral("1/2 played"));
}

TEST_F(Match3CardBody, TheTimeLeftRoundsTheMinutesUpBeforeTheHourTest)
{
    struct Case {
        std::int64_t left;
        const char* text;
    };
    const Case cases[] = {{58 * 60'000 + 30'000, "Ends in 59 min"}, {59 * 60'000 + 1'000, "Ends in 1 h 0 min"}, {60 * 60'000 + 1'000, "Ends in 1 h 1 min"},
                          {0, "Ended"}};
    for (const Case& c : cases) {
        body(cardPosition(Json::array({Json::object()}), Json{{"server_now", 10'000'000 - c.left}}));
        EXPECT_EQ(text("m3-card-time"), QString::fromUtf8(c.text)) << c.left;
    }
}

TEST_F(Match3CardBody, TheLeaderOfEqualBestScoresIsTheLowerSeat)
{
    body(cardPosition(Json::array({Json::object(), played(1200), played(1200), played(300)})));
    EXPECT_EQ(text("m3-card-best"), QStringLiteral("Ben: 1,200"));
    EXPECT_EQ(text("m3-card-title"), QStringLiteral("Random board"));
    EXPECT_EQ(text("m3-card-goal"), QString());
}

TEST_F(Match3CardBody, TheRankingShowsTheFirstThreeWithTrophiesOnEveryWinner)
{
    const Json four = Json::array({played(800, 3), played(5000, 1), played(5000, 1), played(10, 4)});
    body(cardPosition(four, Json{{"status", "finished"}, {"winners", {1, 2}}, {"level", 4},
                                 {"spec", Json{{"id", 4}, {"rows", 8}, {"cols", 8}, {"colors", 5}, {"moves", 20},
                                               {"goals", Json::array({Json{{"type", "score"}, {"target", 3000}}, Json{{"type", "collect"}, {"color", 1}, {"count", 12}}})}}}}));
    EXPECT_EQ(text("m3-card-title"), QStringLiteral("Level 4"));
    const QList<QLabel*> goals = made->findChildren<QLabel*>(QStringLiteral("m3-card-goal"));
    ASSERT_EQ(goals.size(), 2);
    EXPECT_EQ(goals[0]->text(), QStringLiteral("3,000"));
    EXPECT_EQ(goals[1]->text(), QStringLiteral("× 12"));
    EXPECT_NE(made->findChild<QWidget*>(QStringLiteral("m3-card-row-1")), nullptr);
    EXPECT_NE(made->findChild<QWidget*>(QStringLiteral("m3-card-row-2")), nullptr);
    EXPECT_NE(made->findChild<QWidget*>(QStringLiteral("m3-card-row-0")), nullptr);
    EXPECT_EQ(made->findChild<QWidget*>(QStringLiteral("m3-card-row-3")), nullptr);
    EXPECT_EQ(count("m3-card-trophy"), 2);
    EXPECT_EQ(count("m3-card-stars"), 3);
    const QList<QLabel*> names = made->findChildren<QLabel*>(QStringLiteral("m3-card-name"));
    ASSERT_EQ(names.size(), 3);
    EXPECT_EQ(made->findChild<QWidget*>(QStringLiteral("m3-card-row-1"))->findChild<QLabel*>(QStringLiteral("m3-card-name"))->font().weight(), QFont::ExtraBold);
    EXPECT_EQ(made->findChild<QWidget*>(QStringLiteral("m3-card-row-0"))->findChild<QLabel*>(QStringLiteral("m3-card-name"))->font().weight(), QFont::DemiBold);
}

TEST_F(Match3CardBody, ARandomBoardRanksWithoutStarsAndAResultLinkRanksARunningRoom)
{
    body(cardPosition(Json::array({played(800, 2), played(900, 1)}), Json{{"winners", {1}}}), Match3CardKind::result);
    EXPECT_EQ(count("m3-card-stars"), 0);
    EXPECT_EQ(count("m3-card-trophy"), 1);
    EXPECT_EQ(made->findChild<QWidget*>(QStringLiteral("m3-card-row-1"))->findChild<QLabel*>(QStringLiteral("m3-card-score"))->text(), QStringLiteral("900"));
}

TEST_F(Match3CardBody, AnExpiredResultShowsOnlyTheExpiryLine)
{
    body(cardPosition(Json::array({played(800, 1), Json::object()}), Json{{"status", "finished"}, {"reason", "expired"}, {"winners", {0}}}));
    EXPECT_EQ(text("m3-card-expired"), QStringLiteral("Expired: fewer than 2 players finished"));
    EXPECT_EQ(made->findChild<QWidget*>(QStringLiteral("m3-card-row-0")), nullptr);
}

// The fault: a room value of the wrong type took the card down.
TEST_F(Match3CardBody, APositionItCannotReadLeavesTheBodyEmpty)
{
    Match3ChatCardBody& empty = body(cardPosition(Json::array({played(800)}), Json{{"winners", "all"}}));
    EXPECT_TRUE(empty.findChildren<QWidget*>().isEmpty());
    EXPECT_EQ(empty.objectName(), QStringLiteral("m3-card-body"));
}

} // namespace
} // namespace kavo::match3
