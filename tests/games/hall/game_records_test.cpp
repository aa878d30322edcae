// The records page: one fetch at a time, load more appending only the recent games, a refresh replacing
// them, a failure before and after the first answer, outcome colours and the local time of a record.
#include "base/api_exception.h"
#include "games/hall/game_records_page.h"
#include "tests/games/hall/hall_fixture.h"

#include <QLabel>
#include "base/loop_turn.h"
#include <QPushButton>

#include <cstdlib>
#include <ctime>
#include <deque>

namespace kavo::test {
namespace {

using GameRecords = HallTest;

// A loader whose answers the test hands over one by one.
struct ScriptedLoads {
    // The `before` cursor of each request in the order they ran: empty for a first page, the last
    // `next_before` for a load more. A test compares the whole list to prove how many requests
    // went out.
    std::vector<std::optional<std::int64_t>> asked;
    // Answers are used up from the front, one per load, so a test queues one for each load it
    // expects; `front()` has nothing to give on an empty queue. They are functions rather than
    // values so that one can throw.
    std::deque<std::function<Json()>> answers;
    // While set, a load that has been asked stays suspended, one turn of the event loop after
    // another, which lets a test look at the page in mid-load.
    bool hold = false;
    int waiting = 0;

    // The returned function keeps `this`, so the object has to outlive every load the page starts
    // with it.
    GameRecordsPage::Loader loader()
    {
        return [this](std::optional<std::int64_t> before) -> QCoro::Task<Json> {
            asked.push_back(before);
            ++waiting;
            while (hold) co_await kavo::nextLoopTurn();
            --waiting;
            // Taken off the queue before it runs: an answer that throws is used up too, and a
            // retry gets the one after it.
            auto next = answers.front();
            answers.pop_front();
            co_return next();
        };
    }
};

// One entry of the `recent` list. With `bot` a second seat is added that has no `user_id`, only
// the `bot` mark from which the page tells a game with computer players.
Json recent(const char* game, const char* outcome, std::int64_t endedAt, bool bot = false)
{
    Json seats = Json::array({Json{{"user_id", "me"}}});
    if (bot) seats.push_back(Json{{"bot", true}});
    return Json{{"game_id", game}, {"my_outcome", outcome}, {"ended_at", endedAt}, {"seats", seats}};
}

TEST_F(GameRecords, LoadMoreAppendsOnlyRecentGamesAndARefreshReplacesThem)
{
    ScriptedLoads loads;
    loads.answers.push_back([] {
        return Json{{"summary", {{"wins", 3}, {"losses", 1}, {"draws", 0}, {"total", 4}}},
                    {"by_game", {{{"game_id", "chess"}, {"total", 4}, {"wins", 3}, {"losses", 1}}}},
                    {"recent", {recent("chess", "win", 0)}},
                    {"next_before", 17}};
    });
    // The second page carries 99 wins to show that load more ignores its summary, and no
    // `next_before`, which ends the paging.
    loads.answers.push_back([] { return Json{{"summary", {{"wins", 99}}}, {"recent", {recent("chess", "loss", 0, true)}}}; });
    // The answer to the refresh: a total of 0 and no `wins` at all, yet one recent game and a new
    // cursor.
    loads.answers.push_back([] { return Json{{"summary", {{"total", 0}}}, {"recent", {recent("chess", "draw", 0)}}, {"next_before", 3}}; });
    auto* page = new GameRecordsPage(loads.loader(), [](const QString& id) { return id == u"chess" ? QStringLiteral("Chess") : id; });
    navigator->pushPage(page, QStringLiteral("game-records"), VeradRouteOptions{.instant = true});
    ASSERT_TRUE(pumpUntil([&] { return page->records().has_value() && !page->loading(); }));
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("game-records-wins"))->text(), QStringLiteral("3"));
    // The `by_game` entry has no `draws`, and the row still reads 0 D: a missing count shows as
    // zero.
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("game-records-game-0-trailing"))->text(), QStringLiteral("3 W · 1 L · 0 D"));
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("game-records-game-0-subtitle"))->text(), QStringLiteral("4 games"));

    // Two presses while one runs send one request; the totals stay those of the newest page.
    loads.hold = true;
    // The first call is held inside the loader when the second arrives, so the second has to be
    // dropped by the page itself.
    fireAndForget(page->fetch(true), "more");
    fireAndForget(page->fetch(true), "more again");
    ASSERT_TRUE(pumpUntil([&] { return loads.waiting == 1; }));
    EXPECT_FALSE(page->findChild<QPushButton*>(QStringLiteral("game-records-more"))->isEnabled());
    loads.hold = false;
    ASSERT_TRUE(pumpUntil([&] { return !page->loading(); }));
    // The first load asks without a cursor, the second with the 17 the first answer gave. A
    // request from the second press would be a third entry.
    EXPECT_EQ(loads.asked, (std::vector<std::optional<std::int64_t>>{std::nullopt, 17}));
    EXPECT_EQ(page->recent().size(), 2u);
    // The cursor is cleared by an answer without `next_before`, and the button for more goes with
    // it.
    EXPECT_FALSE(page->nextBefore());
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("game-records-wins"))->text(), QStringLiteral("3"));
    EXPECT_EQ(page->findChild<QPushButton*>(QStringLiteral("game-records-more")), nullptr);
    // Index 1 is the appended loss, the entry built with a bot seat; index 0 has none and so has
    // no separator in its subtitle.
    EXPECT_TRUE(page->findChild<QLabel*>(QStringLiteral("game-records-recent-1-subtitle"))->text().endsWith(u" · With computer players"));
    EXPECT_FALSE(page->findChild<QLabel*>(QStringLiteral("game-records-recent-0-subtitle"))->text().contains(u" · "));

    fireAndForget(page->fetch(), "refresh");
    ASSERT_TRUE(pumpUntil([&] { return !page->loading(); }));
    // The two entries from before give way to the one of the new answer; appending would make
    // three.
    EXPECT_EQ(page->recent().size(), 1u);
    EXPECT_EQ(page->nextBefore(), 3);
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("game-records-wins"))->text(), QStringLiteral("0"));
    // The empty note follows the total of 0, even though this answer lists a recent game.
    EXPECT_NE(page->findChild<QWidget*>(QStringLiteral("game-records-empty")), nullptr);
}

TEST_F(GameRecords, AFailureBeforeTheFirstAnswerOffersRetryAndOneAfterItKeepsTheList)
{
    ScriptedLoads loads;
    // The return type is spelled out because a body that only throws would otherwise return void
    // and not fit `std::function<Json()>`.
    loads.answers.push_back([]() -> Json { throw ApiException("Down", 503); });
    loads.answers.push_back([] { return Json{{"recent", {recent("hex", "abandoned", 0)}}, {"next_before", 5}}; });
    // The load itself succeeds here; the failure comes from a `recent` entry that is the number 1
    // instead of an object.
    loads.answers.push_back([] { return Json{{"recent", Json::array({Json(1)})}}; });
    auto* page = new GameRecordsPage(loads.loader(), [](const QString& id) { return id; });
    navigator->pushPage(page, QStringLiteral("game-records"), VeradRouteOptions{.instant = true});
    ASSERT_TRUE(pumpUntil([&] { return page->failed() && !page->loading(); }));
    auto* retry = page->findChild<QPushButton*>(QStringLiteral("game-records-retry"));
    ASSERT_NE(retry, nullptr);
    retry->click();
    ASSERT_TRUE(pumpUntil([&] { return page->records().has_value() && !page->loading(); }));
    EXPECT_EQ(page->findChild<QLabel*>(QStringLiteral("game-records-recent-0-trailing"))->text(), QStringLiteral("Not counted"));
    fireAndForget(page->fetch(true), "more");
    ASSERT_TRUE(pumpUntil([&] { return page->failed() && !page->loading(); }));
    // The failed load more changes neither list nor cursor: 5 is still there, so the button can
    // ask for the same page again.
    EXPECT_EQ(page->recent().size(), 1u);
    EXPECT_EQ(page->nextBefore(), 5);
    EXPECT_NE(page->findChild<QPushButton*>(QStringLiteral("game-records-more")), nullptr);
}

TEST_F(GameRecords, ARecordShowsTheComputersLocalTime)
{
    // An unset variable and an empty one both read as an empty array here, which is what the
    // restore at the end goes by.
    const QByteArray before = qgetenv("TZ");
    const struct {
        const char* zone;
        std::int64_t millis;
        const char* shown;
    } cases[] = {
        {"CET-1", 1767222300000, "01.01.26 00:05"},  // 23:05 UTC on 31 December 2025
        {"UTC0", 1767222300000, "31.12.25 23:05"},
        {"UTC0", 1772874300000, "07.03.26 09:05"},
    };
    // In the language's own date and clock, as every other time of the program (German: day first).
    for (const auto& c : cases) {
        // POSIX zones count west as positive, so CET-1 is one hour ahead of UTC: 23:05 on 31
        // December becomes 00:05 on 1 January, and day, month and year all change.
        qputenv("TZ", c.zone);
        tzset();
        EXPECT_EQ(gameRecordTime(c.millis, AppLanguage::de), QString::fromLatin1(c.shown)) << c.zone;
    }
    if (before.isEmpty()) qunsetenv("TZ");
    else qputenv("TZ", before);
    // The C library keeps the zone it last read, so without this call later tests in the process
    // would run in the last case's zone.
    tzset();
}

} // namespace
} // namespace kavo::test
