// The room page on the fake game server: a themed window with an overlay host and a page stack, one
// signed-in client whose contacts are set by the test, and rooms scripted as whole snapshots (served at
// the room path, with every action recorded and answered by the script) or dealt by the game model.
#pragma once

#include "base/clock.h"
#include "games/room_page/community_game_room_page.h"
#include "tests/games/room/room_fixture.h"
#include "tests/games/support/test_games.h"
#include "tests/verad/verad_widget_fixture.h"
#include "verad/verad_animation_driver.h"
#include "verad/verad_app_theme.h"
#include "verad/verad_frames.h"
#include "verad/verad_navigator.h"
#include "verad/verad_overlay_host.h"
#include "verad/verad_theme_scope.h"

#include <QAbstractButton>
#include <QTest>

#include <functional>
#include <memory>
#include <vector>

namespace kavo::test {

// A room the test writes: served as it stands, actions recorded and answered with the script's room.
struct ScriptedRoom {
    Json room = Json::object();
    bool realtime = false;
    std::vector<Json> actions;
    // Changes the room for an action; none: the room as it stands. A status above 200 refuses.
    std::function<int(Json& room, const Json& action)> onAction;
};

class RoomPageTest : public RoomFixture {
protected:
    void SetUp() override
    {
        RoomFixture::SetUp();
        driver = std::make_unique<VeradClockAnimationDriver>(clock, std::chrono::milliseconds(8));
        window.resize(420, 720);
        themeScope = new VeradThemeScope(&window, std::make_shared<VeradAppTheme>(
                                                      veradThemeData(VeradTokens::light(), KavoThemeAccents{})), clock);
        navigator = new VeradNavigator(&window);
        navigator->setGeometry(window.rect());
        home = new QWidget;
        navigator->pushPage(home, QStringLiteral("home"), VeradRouteOptions{.instant = true});
        host = new VeradOverlayHost(&window);
        window.show();
        QCoreApplication::processEvents();
        me = &client(QStringLiteral("me"));
        games = std::make_unique<TestGames>(*me->state);
    }
    void TearDown() override
    {
        games.reset();
        delete navigator;
        navigator = nullptr;
        window.hide();
        RoomFixture::TearDown();
    }

    // A contact of the signed-in user.
    void addContact(const QString& id, const QString& name)
    {
        Contact contact;
        contact.id = id;
        contact.username = id;
        contact.displayName = name;
        me->state->contacts().contacts.append(contact);
    }

    // Serves the scripted room under the id.
    ScriptedRoom& script(const QString& id, Json room, bool realtime = false)
    {
        auto made = std::make_shared<ScriptedRoom>();
        made->room = std::move(room);
        made->room["id"] = id;
        made->realtime = realtime;
        scripts.push_back(made);
        ScriptedRoom* scripted = made.get();
        const QString path = QStringLiteral("/social/games/") + id;
        server.route("GET", path, [scripted](const FakeRequest&) {
            return FakeReply::json(dumpJson(Json{{"room", scripted->room}, {"realtime", scripted->realtime}}));
        });
        server.route("POST", path + QStringLiteral("/action"), [scripted](const FakeRequest& request) {
            const Json body = parseJson(request.body);
            scripted->actions.push_back(body["action"]);
            const int status = scripted->onAction ? scripted->onAction(scripted->room, body["action"]) : 200;
            if (status != 200)
                return FakeReply::json(dumpJson(Json{{"detail", "Refused"}}), status);
            return FakeReply::json(dumpJson(Json{{"room", scripted->room}}));
        });
        return *scripted;
    }

    // Pushes the room page and lets its first frame run the first load.
    CommunityGameRoomPage& openPage(const QString& roomId)
    {
        page = new CommunityGameRoomPage(*me->social, std::nullopt, roomId);
        navigator->pushPage(page, QStringLiteral("game-room"), VeradRouteOptions{.instant = true});
        settle();
        EXPECT_TRUE(pumpUntil([this] { return page->session().room().has_value() || page->session().gone(); }));
        settle();
        return *page;
    }

    // Lets frames, queued repaints and requests in flight end.
    void settle()
    {
        for (int i = 0; i < 4; ++i) {
            VeradFrames::pump();
            QCoreApplication::processEvents();
            // Popped pages go at the next turn of a loop the tests do not run.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        EXPECT_TRUE(pumpUntil([this] { return page == nullptr || (!page->session().loading() && !page->session().busy()); }));
        for (int i = 0; i < 3; ++i) {
            VeradFrames::pump();
            QCoreApplication::processEvents();
        }
    }
    // Loads the rooms again (each scripted one at its next revision) and waits for the repaint.
    void reload()
    {
        for (const auto& scripted : scripts)
            scripted->room["revision"] = jsonInt64(scripted->room.value("revision", Json(0))).value_or(0) + 1;
        runSync(page->session().load());
        settle();
    }

    template <typename T = QWidget>
    [[nodiscard]] T* find(const QString& key) const
    {
        return page != nullptr ? page->findChild<T*>(key) : nullptr;
    }
    void press(const QString& key)
    {
        auto* button = find<QAbstractButton>(key);
        ASSERT_NE(button, nullptr) << key.toStdString();
        ASSERT_TRUE(button->isEnabled()) << key.toStdString();
        button->click();
        settle();
    }

    static Json seats(std::initializer_list<Json> entries) { return Json(entries); }

    std::unique_ptr<VeradClockAnimationDriver> driver;
    QWidget window;
    VeradThemeScope* themeScope = nullptr;
    VeradNavigator* navigator = nullptr;
    // The games module's registries on the user's state.
    std::unique_ptr<TestGames> games;
    VeradOverlayHost* host = nullptr;
    QWidget* home = nullptr;
    RoomClient* me = nullptr;
    QPointer<CommunityGameRoomPage> page;
    std::vector<std::shared_ptr<ScriptedRoom>> scripts;
};

} // namespace kavo::test
