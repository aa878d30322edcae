// The hall page on the fake game server: the page inside the first route of a page stack in a themed
// window, one signed-in client, and a hall answer the test writes (served as it stands, its loads
// counted).
#pragma once

#include "games/hall/community_game_hall_page.h"
#include "games/hall/hall_frame.h"
#include "games/hall/hall_pull_refresh.h"
#include "tests/games/room_page/room_page_fixture.h"

#include "base/async.h"
#include "verad/verad_buttons.h"

#include <QAbstractButton>
#include <QLabel>
#include <QScrollArea>

namespace kavo::test {

// The same text fills all three title entries, so a test reads the same name whichever of them is
// picked.
inline Json hallGame(const char* id, const char* family, const char* en)
{
    return Json{{"id", id}, {"family", family}, {"title", {en, en, en}}, {"mode", "versus"}, {"seats", 2}, {"min_seats", 2}};
}

inline Json hallRoom(const char* id, const char* gameId, const char* phase, Json extra = Json::object())
{
    // One seat taken and one free, which the tiles show as 1/2.
    Json room{{"id", id}, {"game_id", gameId}, {"phase", phase}, {"seats", {"me", nullptr}}, {"updated_at", "2026-01-01T10:00:00Z"}};
    // A key in `extra` replaces the default of the same name: `seats` with two names turns the
    // half-empty room into a full one.
    for (const auto& [key, value] : extra.items()) room[key] = value;
    return room;
}

class HallTest : public RoomPageTest {
protected:
    void SetUp() override
    {
        RoomPageTest::SetUp();
        answer = Json{{"games", {hallGame("chess", "chess", "Chess"), hallGame("doudizhu", "cards", "Doudizhu"),
                                 hallGame("gomoku", "stones", "Gomoku"), hallGame("renju", "stones", "Renju")}},
                      {"rooms", Json::array()},
                      {"records", false},
                      {"realtime", false}};
        // The handler reads `hallStatus` and `answer` when a request comes in, so a test changes
        // them and loads again without a new route.
        server.route("GET", QStringLiteral("/social/games"), [this](const FakeRequest&) {
            if (hallStatus != 200) return FakeReply::json(dumpJson(Json{{"detail", "Hall refused"}}), hallStatus);
            return FakeReply::json(dumpJson(answer));
        });
    }
    void TearDown() override
    {
        // The page goes first because it works on the client and window set up by the base
        // fixture.
        delete hall;
        RoomPageTest::TearDown();
    }

    // Returns once the first load has settled, so a test that needs another first answer writes
    // `answer` or `hallStatus` before calling it.
    CommunityGameHallPage& makeHall(bool selected = true)
    {
        hall = new CommunityGameHallPage(*me->social, selected, home);
        hall->setGeometry(home->rect());
        hall->show();
        settleHall();
        return *hall;
    }
    // Frames and events only: a creation in flight keeps the page loading.
    void pumpFrames()
    {
        for (int i = 0; i < 6; ++i) {
            VeradFrames::pump();
            QCoreApplication::processEvents();
        }
    }
    void settleHall()
    {
        for (int i = 0; i < 4; ++i) {
            VeradFrames::pump();
            QCoreApplication::processEvents();
        }
        // The wait also ends when the page has been destroyed. A timeout fails the test but lets
        // it run on.
        EXPECT_TRUE(pumpUntil([this] { return !hall || !hall->loading(); }));
        // The answer has only just arrived at this point; these rounds let the frames and events
        // it caused run before a test looks for widgets.
        for (int i = 0; i < 3; ++i) {
            VeradFrames::pump();
            QCoreApplication::processEvents();
        }
    }
    // GET loads of the hall that reached the server.
    [[nodiscard]] int hallLoads() const
    {
        // The method has to be compared as well, since a creation is a POST to the same path.
        return int(std::count_if(server.requests().begin(), server.requests().end(), [](const FakeRequest& r) {
            return r.method == "GET" && r.path == u"/social/games";
        }));
    }
    [[nodiscard]] std::vector<Json> creations() const
    {
        std::vector<Json> bodies;
        for (const FakeRequest& r : server.requests())
            if (r.method == "POST" && r.path == u"/social/games") bodies.push_back(parseJson(r.body));
        return bodies;
    }
    // Gives null both when the page is gone and when no child has that name and type, so a test
    // can check for absence with it.
    template <typename T = QWidget>
    [[nodiscard]] T* inHall(const QString& key) const
    {
        return hall ? hall->findChild<T*>(key) : nullptr;
    }

    Json answer;
    int hallStatus = 200;
    // Turns null by itself when the page is deleted elsewhere, which keeps the delete in
    // `TearDown` harmless.
    QPointer<CommunityGameHallPage> hall;
};

} // namespace kavo::test
