// The online jigsaw room's view in both modes, on positions from seeded runs of the jigsaw referee: a shared
// board with a group held by another player, a spectator with Join, the finished banner, the race strip, a
// spectator's race page, the lost sheet, the rematch wait, the lost connection and the unavailable page; and
// the five pages of the rules sheet by number; and the cover in its tones and greyed at three shapes.
#include "tools/game_screens/game_screens.h"

#include "base/async.h"
#include "games/jigsaw/jigsaw_cover.h"
#include "games/jigsaw/jigsaw_images.h"
#include "games/jigsaw/jigsaw_online_view.h"
#include "games/jigsaw/jigsaw_rules_sheet.h"
#include "games/jigsaw/jigsaw_sprites.h"
#include "games/shell/game_cover_art.h"
#include "games/shell/game_services.h"
#include "games/shell/rules_sheet_frame.h"
#include "server/jigsaw_referee.h"
#include "verad/verad_overlay_host.h"

#include <QGridLayout>
#include <QVBoxLayout>

namespace kavo::tools {

namespace {

// Builds jigsaw room screens by playing real referee actions, so that the view gets positions the
// rules can produce. Each room scene starts a run in the past, places pieces for its seats, takes
// the position as one seat or a spectator sees it, and wraps it in a contract for the online view.
// Time in a run is simulated and moves with each action, while the view reads the fixture's clock.
// The cover and the rules pages need no run and are built directly. This picture source is shared
// by all runs.
const Json onlineArt{{"type", "art"}, {"art_id", "sky_sunset"}, {"art_seed", 7}, {"aspect", Json::array({4, 3})}};

// A seeded referee run: the room started for the seats, then the drops of each seat (gid, x, y) in turn.
struct JigsawRun {
    gameserver::JigsawReferee referee;
    // The fixed seed makes a run repeat exactly, which keeps the trays, and so the pictures, the
    // same each time.
    gameserver::GameRandom random{2026};
    Json position;
    std::int64_t now = 0;

    JigsawRun(const char* mode, int seats, int pieces, std::int64_t startedAt) : now(startedAt)
    {
        gameserver::GameTable table;
        table.computers.assign(std::size_t(seats), false);
        table.nowMillis = now;
        position = referee.startTable(table, Json{{"mode", mode}, {"pieces", pieces}, {"rotate", false}, {"source", onlineArt}}, random);
    }
    // Applies one action for the seat and moves the run 4 seconds on, even if the referee returns
    // no new position and the old one stays. Five placed pieces thus take 20 seconds.
    void act(int seat, Json action)
    {
        // In a race the action carries the revision of the seat's own board, read afresh here
        // because earlier actions may have changed it.
        if (position["mode"] == "race") action["rev"] = referee.view(position, seat, now)["board"]["rev"];
        const gameserver::GameReferee::Outcome outcome = referee.applyAt(position, seat, action, gameserver::GameMoment{now, random});
        if (outcome.position) position = *outcome.position;
        now += 4000;
    }
    // Places the tray's first n pieces of the seat's board home.
    void place(int seat, int n)
    {
        for (int i = 0; i < n; ++i) {
            // The tray is read again for each piece, since the drop before it has changed it. An
            // empty tray ends the loop, so n may exceed what is left.
            const Json tray = referee.view(position, seat, now)["board"]["tray"];
            if (tray.empty()) return;
            // Group ids are one above the tray's piece numbers, so piece 7 is dropped as group 8.
            // Offset 0, 0 is the home place.
            act(seat, Json{{"type", "drop"}, {"gid", tray[0].get<int>() + 1}, {"x", 0}, {"y", 0}, {"rot", 0}});
        }
    }
    // Lays the seat's next tray piece loose at the offset from home.
    int lay(int seat, int x, int y)
    {
        const Json tray = referee.view(position, seat, now)["board"]["tray"];
        // Takes the last piece, where place() takes the first. The tray must not be empty, as
        // back() has no check for that. The id is returned so that a later action can name the
        // group.
        const int gid = tray.back().get<int>() + 1;
        act(seat, Json{{"type", "drop"}, {"gid", gid}, {"x", x}, {"y", y}, {"rot", 0}});
        return gid;
    }
    [[nodiscard]] Json seen(int seat) const { return referee.view(position, seat, now); }
};

// What the view is told about the room. Actions are answered with true but change nothing, so the
// position stays until a scene sets a new contract. A negative seat means a spectator, and only
// then is there a Join callback.
GameOnlineContract onlineContract(Json position, int mySeat, int revision = 1)
{
    GameOnlineContract c;
    c.position = std::move(position);
    c.revision = revision;
    c.mySeat = mySeat;
    for (const char* name : {"Mira", "Tomasz Wójcik-Kowalczyk", "Aiko"}) c.seats.push_back(GameSeatInfo{QString::fromUtf8(name), {}});
    c.onAction = [](Json) -> QCoro::Task<bool> { co_return true; };
    c.title = QStringLiteral("Sunset with friends");
    c.onLeave = [] {};
    c.onReload = [] {};
    if (mySeat < 0) c.onJoin = [] {};
    c.gameId = QStringLiteral("jigsaw");
    return c;
}

// The view over the whole host, its picture cache living as long as it does.
jigsaw::JigsawOnlineView* onlineView(QWidget& host, GameScreenFixture& f, const GameOnlineContract& contract)
{
    auto* images = new jigsaw::JigsawImages(f.games.workers);
    auto* view = new jigsaw::JigsawOnlineView(contract, jigsaw::JigsawOnlineServices{images, &f.clock, &f.feedback, {}, [](QWidget*) {}}, &host);
    // The cache has no parent, so it is deleted when the view reports its destruction. That signal
    // comes after the view class's own destructor has run, so the cache outlives it.
    QObject::connect(view, &QObject::destroyed, [images] { delete images; });
    auto* column = new QVBoxLayout(&host);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(view);
    return view;
}

// Until the sprites are cut and the frame is up.
void waitForPuzzle(jigsaw::JigsawOnlineView* view)
{
    // The inner wait looks only for the frame. A watch or unavailable page never brings one, so
    // the outer condition ends the loop for those, and twelve rounds are the limit.
    for (int round = 0; round < 12 && view->frame() == nullptr && view->watchPage() == nullptr && view->unavailablePage() == nullptr; ++round)
        waitFor([view] { return view->frame() != nullptr; });
}

void screen(const char* name, QSize size, std::function<void(QWidget&, GameScreenFixture&)> build)
{
    GameScreens::add(QString::fromLatin1(name), {size, std::move(build)});
}

} // namespace

void addJigsawOnlineScreens()
{
    screen("jigsaw-coop-playing", {1000, 720}, [](QWidget& host, GameScreenFixture& f) {
        JigsawRun run("coop", 3, 24, f.clock.now().millis() - 300'000);
        run.place(0, 5);
        run.place(1, 4);
        run.place(2, 2);
        // Seat 1 leaves a piece away from home and grabs it below; seen from seat 0 it is a group
        // held by someone else.
        const int held = run.lay(1, 1800, 2600);
        run.lay(0, -2600, 900);
        // The 13 actions so far have moved the run only 52 seconds from its start 300 seconds ago.
        // Setting it to the present makes the grab a fresh one.
        run.now = f.clock.now().millis();
        run.act(1, Json{{"type", "grab"}, {"gid", held}});
        waitForPuzzle(onlineView(host, f, onlineContract(run.seen(0), 0)));
    });
    screen("jigsaw-coop-spectator", {1000, 720}, [](QWidget& host, GameScreenFixture& f) {
        JigsawRun run("coop", 2, 24, f.clock.now().millis() - 120'000);
        run.place(0, 6);
        run.place(1, 3);
        waitForPuzzle(onlineView(host, f, onlineContract(run.seen(-1), -1)));
    });
    screen("jigsaw-coop-finished", {1000, 720}, [](QWidget& host, GameScreenFixture& f) {
        JigsawRun run("coop", 2, 12, f.clock.now().millis() - 400'000);
        // Twelve single drops finish the 12 pieces: seat 1 places numbers 0, 3, 6 and 9, seat 0
        // the other eight.
        for (int piece = 0; piece < 12; ++piece) run.place(piece % 3 == 0 ? 1 : 0, 1);
        waitForPuzzle(onlineView(host, f, onlineContract(run.seen(0), 0)));
    });
    screen("jigsaw-race-playing", {1000, 720}, [](QWidget& host, GameScreenFixture& f) {
        JigsawRun run("race", 3, 48, f.clock.now().millis() - 200'000);
        // All three counts stay below 48, so the race is still open.
        run.place(0, 9);
        run.place(1, 17);
        run.place(2, 30);
        waitForPuzzle(onlineView(host, f, onlineContract(run.seen(0), 0)));
    });
    screen("jigsaw-race-watch", {900, 760}, [](QWidget& host, GameScreenFixture& f) {
        JigsawRun run("race", 2, 48, f.clock.now().millis() - 200'000);
        run.place(0, 21);
        run.place(1, 33);
        waitForPuzzle(onlineView(host, f, onlineContract(run.seen(-1), -1)));
    });
    screen("jigsaw-race-lost", {1000, 760}, [](QWidget& host, GameScreenFixture& f) {
        JigsawRun run("race", 2, 12, f.clock.now().millis() - 200'000);
        run.place(0, 5);
        // One piece short of the end, so the view opens on a running race. The last piece is
        // placed only once the puzzle is up, and the loss then reaches the open view as revision
        // 2.
        run.place(1, 11);
        auto* view = onlineView(host, f, onlineContract(run.seen(0), 0));
        waitForPuzzle(view);
        run.place(1, 1);
        view->setContract(onlineContract(run.seen(0), 0, 2));
    });
    screen("jigsaw-online-rematch-wait", {1000, 720}, [](QWidget& host, GameScreenFixture& f) {
        JigsawRun run("coop", 3, 12, f.clock.now().millis() - 400'000);
        for (int piece = 0; piece < 12; ++piece) run.place(piece % 3, 1);
        // The puzzle has to be complete first, four pieces from each seat. Only seat 0 asks for
        // the rematch, so the view shows it waiting for the others.
        run.act(0, Json{{"type", "rematch"}});
        waitForPuzzle(onlineView(host, f, onlineContract(run.seen(0), 0)));
    });
    screen("jigsaw-online-reconnecting", {1000, 720}, [](QWidget& host, GameScreenFixture& f) {
        JigsawRun run("coop", 2, 24, f.clock.now().millis() - 100'000);
        run.place(0, 4);
        GameOnlineContract contract = onlineContract(run.seen(0), 0);
        contract.live = false;
        waitForPuzzle(onlineView(host, f, contract));
    });
    screen("jigsaw-online-unavailable", {900, 600}, [](QWidget& host, GameScreenFixture& f) {
        JigsawRun run("coop", 2, 24, f.clock.now().millis());
        Json position = run.seen(0);
        // Changes only the copy taken for the seat; the referee started the room with the usual
        // picture.
        position["source"] = Json{{"type", "file"}, {"path", "C:/Users/someone/Pictures/p.png"}, {"aspect", Json::array({4, 3})}};
        onlineView(host, f, onlineContract(position, 0));
    });
    screen("jigsaw-cover", {820, 460}, [](QWidget& host, GameScreenFixture& f) {
        // Registers the cover only if the fixture's collection does not hold it yet.
        if (f.games.coverArts.find(QStringLiteral("jigsaw")) == nullptr) jigsaw::registerJigsawCover(f.games.coverArts);
        auto* grid = new QGridLayout(&host);
        grid->setContentsMargins(12, 12, 12, 12);
        grid->setSpacing(12);
        const Json game = catalogueGame("jigsaw");
        for (int row = 0; row < 2; ++row) {
            // The upper row has no filter and the lower one is grey, with the same three shapes in
            // both.
            const GameArtFilter* filter = row == 1 ? &GameArtFilter::grey() : nullptr;
            int column = 0;
            for (const QSize shape : {QSize(240, 120), QSize(400, 76), QSize(120, 200)}) {
                QWidget* art = veradGameArtFor(&f.games.coverArts, &host, game, filter, double(shape.height()), 12, &host);
                art->setFixedSize(shape);
                grid->addWidget(art, row, column++, Qt::AlignTop | Qt::AlignLeft);
            }
        }
        // The empty third row and fourth column take up the spare space, so the covers keep to the
        // top left.
        grid->setRowStretch(2, 1);
        grid->setColumnStretch(3, 1);
    });
    for (int page = 0; page < 5; ++page) {
        GameScreens::add(QStringLiteral("jigsaw-rules-%1").arg(page + 1), {{420, 760}, [page](QWidget& host, GameScreenFixture&) {
                             fireAndForget(jigsaw::showJigsawRules(&host), "the jigsaw rules");
                             // The sheet is looked up straight after the call, so it must be on
                             // top before the coroutine first suspends. If the top overlay is
                             // something else, the cast gives null and no page is turned.
                             if (auto* frame = dynamic_cast<RulesSheetFrame*>(VeradOverlayHost::of(&host)->top())) frame->turnTo(page);
                         }});
    }
}

} // namespace kavo::tools
