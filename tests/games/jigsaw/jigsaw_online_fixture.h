// The online jigsaw on the fake game server and the virtual clock: the jigsaw referee in the rooms model,
// the room page's fixture with its window and overlay host, and a feedback player whose cues are recorded.
#pragma once

#include "games/jigsaw/jigsaw_frame.h"
#include "games/jigsaw/jigsaw_images.h"
#include "games/jigsaw/jigsaw_online_view.h"
#include "games/jigsaw/jigsaw_playfield.h"
#include "games/jigsaw/jigsaw_playfield_views.h"
#include "games/jigsaw/jigsaw_registration.h"
#include "platform/preferences.h"
#include "games/shell/game_feedback.h"
#include "games/shell/game_line_text.h"
#include "server/jigsaw_referee.h"
#include "tests/games/room_page/room_page_fixture.h"

#include <QElapsedTimer>
#include <QMouseEvent>
#include <QPushButton>

#include <algorithm>
#include <memory>
#include <vector>

namespace kavo::test {

// One player of a room: a window with a navigator under an overlay host, the installation's games with the
// jigsaw, and the room page once opened.
struct JigsawRoomPlayer {
    RoomClient* client = nullptr;
    std::unique_ptr<QWidget> window;
    VeradNavigator* navigator = nullptr;
    std::unique_ptr<TestGames> games;
    std::unique_ptr<Preferences> store;
    QPointer<CommunityGameRoomPage> page;

    ~JigsawRoomPlayer()
    {
        delete navigator;
        games.reset();
    }
    [[nodiscard]] jigsaw::JigsawOnlineView* view() const { return page ? page->findChild<jigsaw::JigsawOnlineView*>() : nullptr; }
    [[nodiscard]] jigsaw::JigsawPlayfield* field() const
    {
        jigsaw::JigsawFrame* frame = view() ? view()->frame() : nullptr;
        return frame ? frame->playfield() : nullptr;
    }
};

class JigsawOnline : public RoomPageTest {
protected:
    void SetUp() override
    {
        RoomPageTest::SetUp();
        // An animation frame every 64 ms of the clock, as run() steps: every animation still ends at its
        // time, with fewer frames between.
        driver.reset();
        driver = std::make_unique<VeradClockAnimationDriver>(clock, std::chrono::milliseconds(64));
        model.setReferee(QString::fromLatin1(gameserver::jigsawGameId), std::make_shared<gameserver::JigsawReferee>());
        window.resize(1000, 720);
        navigator->setGeometry(window.rect());
        host->setGeometry(window.rect());
        auto player = std::make_shared<MethodChannelGameSoundPlayer>();
        player->setObserver({{}, [this](const QString& name, double volume) { played.push_back({name, volume}); }});
        feedback = std::make_unique<GameFeedback>(clock, player);
    }

    // Frame by frame on the virtual clock for the time. A frame is 64 ms of the clock: the clock still
    // fires every animation tick and timer at its time, and the tables (a third of a second to paint
    // here) paint a quarter as often.
    void run(int ms)
    {
        for (int passed = 0; passed < ms; passed += 64) {
            clock.advance(std::chrono::milliseconds(std::min(64, ms - passed)));
            QCoreApplication::processEvents();
        }
    }
    // Frame by frame until the condition holds; the cap of real time bounds a wait for the workers, which
    // cut the sprites. The clock stands while a request is on its way, so that none runs out of time.
    bool runUntil(const std::function<bool()>& condition)
    {
        QElapsedTimer waited;
        waited.start();
        while (!condition()) {
            if (waited.elapsed() > 30'000) return false;
            if (!requestsOnTheirWay()) clock.advance(std::chrono::milliseconds(16));
            QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 2);
        }
        return true;
    }
    // How often the cue sounded.
    [[nodiscard]] int cues(GameCue cue) const
    {
        const QStringList& names = gameCueVariants(cue);
        return int(std::count_if(played.begin(), played.end(), [&](const auto& p) { return names.contains(p.first); }));
    }

    // A view alone, its room page played by the test: every action recorded and answered as told.
    GameOnlineContract contract(Json position, int mySeat, int revision = 1)
    {
        GameOnlineContract c;
        c.position = std::move(position);
        c.revision = revision;
        c.mySeat = mySeat;
        for (const char* name : {"Ana", "Ben", "Cai"}) c.seats.push_back(GameSeatInfo{QString::fromLatin1(name), {}});
        c.onAction = [this](Json action) -> QCoro::Task<bool> {
            actions.push_back(action);
            if (duringAction) duringAction();
            co_return answer;
        };
        c.title = QStringLiteral("Puzzle room");
        c.onLeave = [this] { ++leaves; };
        c.onReload = [this] { ++reloads; };
        if (mySeat < 0) c.onJoin = [this] { ++joins; };
        return c;
    }

    std::unique_ptr<jigsaw::JigsawOnlineView> open(const GameOnlineContract& c)
    {
        auto view = std::make_unique<jigsaw::JigsawOnlineView>(
            c, jigsaw::JigsawOnlineServices{&images, &clock, feedback.get(), {}, [this](QWidget*) { ++rulesOpened; }}, &window);
        view->resize(window.size());
        view->show();
        host->raise();
        run(50);
        return view;
    }

    // Until the sprites are cut on the workers and the frame is up.
    bool waitForFrame(jigsaw::JigsawOnlineView& view)
    {
        const bool up = runUntil([&view] { return view.frame() != nullptr; });
        run(50);
        return up;
    }
    [[nodiscard]] static QString bannerText(const jigsaw::JigsawOnlineView& view)
    {
        auto* text = view.banner() ? view.banner()->findChild<GameLineText*>(QStringLiteral("jigsaw-banner-text")) : nullptr;
        return text && view.banner()->isVisible() ? text->text() : QString();
    }
    [[nodiscard]] static QPushButton* button(const QWidget* in, const char* key)
    {
        return in ? in->findChild<QPushButton*>(QString::fromLatin1(key)) : nullptr;
    }

    WorkerPools workers;
    jigsaw::JigsawImages images{workers};
    std::vector<Json> actions;
    std::function<void()> duringAction;
    bool answer = true;
    int leaves = 0;
    int reloads = 0;
    int joins = 0;
    int rulesOpened = 0;

    // A player of the user with its own window and installation.
    std::unique_ptr<JigsawRoomPlayer> player(const QString& userId)
    {
        auto p = std::make_unique<JigsawRoomPlayer>();
        p->client = userId == u"me" ? me : &client(userId);
        p->window = std::make_unique<QWidget>();
        p->window->resize(900, 680);
        new VeradThemeScope(p->window.get(), std::make_shared<VeradAppTheme>(veradThemeData(VeradTokens::light(), KavoThemeAccents{})));
        p->navigator = new VeradNavigator(p->window.get());
        p->navigator->setGeometry(p->window->rect());
        (void)p->navigator->pushPage(new QWidget, QStringLiteral("home"), VeradRouteOptions{.instant = true});
        auto* overlay = new VeradOverlayHost(p->window.get());
        overlay->setGeometry(p->window->rect());
        p->window->show();
        p->games = std::make_unique<TestGames>(*p->client->state);
        p->store = std::make_unique<Preferences>(file(QStringLiteral("jigsaw-") + userId + QStringLiteral(".json")));
        Preferences* store = p->store.get();
        jigsaw::registerJigsawGame(**p->games, std::make_shared<jigsaw::JigsawGame>(jigsaw::JigsawRootServices{
                                                   [store]() -> Preferences& { return *store; }, {}, {}, {}, StandardFolders(folder()),
                                                   &p->client->state->workers()}));
        return p;
    }
    // A jigsaw room made by "me" with the options, the guests seated and ready, started.
    QString startedRoom(const Json& options, const QStringList& guests)
    {
        const Json made = model.handle({"POST", QStringLiteral("/social/games"), {}, "Bearer tok-me",
                                        dumpJson(Json{{"game_id", "jigsaw"}, {"options", options}})})->body;
        const QString id = jsonString(made["room"]["id"]).value_or(QString());
        for (const QString& guest : guests) {
            EXPECT_EQ(serverAct(guest, id, Json{{"type", "join"}}).status, 200);
            EXPECT_EQ(serverAct(guest, id, Json{{"type", "ready"}}).status, 200);
        }
        EXPECT_EQ(serverAct(QStringLiteral("me"), id, Json{{"type", "start"}}).status, 200);
        return id;
    }
    // Opens the room page in the player's window and waits for the view's frame (or its watch page).
    void enter(JigsawRoomPlayer& p, const QString& roomId)
    {
        p.page = new CommunityGameRoomPage(*p.client->social, std::nullopt, roomId);
        (void)p.navigator->pushPage(p.page, QStringLiteral("game-room"), VeradRouteOptions{.instant = true});
        EXPECT_TRUE(runUntil([&p] {
            if (!p.view()) return false;
            if (p.view()->watchPage()) return true;
            return p.field() != nullptr && p.field()->width() > 0 && p.field()->sprites() != nullptr;
        }));
        run(100);
    }
    // Every page loads its room as it now stands and draws it; the plays' answers and the rate gate run out.
    void settleAll(const std::vector<JigsawRoomPlayer*>& players)
    {
        run(300);
        for (JigsawRoomPlayer* p : players) {
            EXPECT_TRUE(pumpUntil([p] { return p->page && !p->page->session().loading() && !p->page->session().busy(); }));
            runSync(p->page->session().load());
        }
        run(300);
    }
    static void fieldMouse(QWidget* widget, QEvent::Type type, QPointF local, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, local, widget->mapToGlobal(local), Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &event);
    }
    // Picks the tray piece up and carries it, the button still down, until its centre is over the table
    // point (a piece from the tray rides above the pointer).
    static bool carryFromTray(jigsaw::JigsawPlayfield& f, int piece, QPointF world)
    {
        const std::optional<QPointF> centre = f.traySlotCentre(piece);
        if (!centre) return false;
        QWidget* tray = f.tray();
        const QPointF slot = *centre - f.trayRect().topLeft();
        fieldMouse(tray, QEvent::MouseButtonPress, slot, Qt::LeftButton);
        fieldMouse(tray, QEvent::MouseMove, slot + (f.tray()->atSide() ? QPointF(-12, 0) : QPointF(0, -12)), Qt::LeftButton);
        if (!f.drag()) return false;
        fieldMouse(tray, QEvent::MouseMove, f.toScreen(world + trayLift) - f.trayRect().topLeft(), Qt::LeftButton);
        return true;
    }
    static void letGo(jigsaw::JigsawPlayfield& f, QPointF world)
    {
        fieldMouse(f.tray(), QEvent::MouseButtonRelease, f.toScreen(world + trayLift) - f.trayRect().topLeft(), Qt::NoButton);
    }
    static constexpr QPointF trayLift{0, 420};
    // Where the piece's centre lies in its home place.
    static QPointF home(const jigsaw::JigsawPlayfield& f, int piece)
    {
        const jigsaw::JigsawTablePoint c = jigsaw::jigsawPieceCentre(f.model().cut().cols(), piece, jigsaw::JigsawPose{0, 0, 0});
        return QPointF(c.x, c.y);
    }

    std::unique_ptr<GameFeedback> feedback;
    std::vector<std::pair<QString, double>> played;
};

} // namespace kavo::test
