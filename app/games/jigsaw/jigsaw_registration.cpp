// The jigsaw registration.
#include "games/jigsaw/jigsaw_registration.h"

#include "base/async.h"
#include "base/errors.h"
#include "base/json.h"
#include "games/jigsaw/jigsaw_cover.h"
#include "games/jigsaw/jigsaw_images.h"
#include "games/jigsaw/jigsaw_mode_sheet.h"
#include "games/jigsaw/jigsaw_online_view.h"
#include "games/jigsaw/jigsaw_rules_sheet.h"
#include "games/jigsaw/jigsaw_solo_page.h"
#include "games/jigsaw/jigsaw_setup_view.h"
#include "games/shell/game_services.h"
#include "games/shell/game_text_scale.h"
#include "verad/verad_navigator.h"

#include <QPointer>

namespace kavo::jigsaw {

namespace {

// Wires the jigsaw into the hall, the online rooms and chat launches. Registration puts one set of
// solo services, built from the shared game object, into the hall entry. From there, either the
// solo page opens directly or the mode sheet is awaited first, leading to the solo page or to a
// setup page whose choice becomes the room's options. Chat launches run the same sheet and setup
// page as two separate calls, so the caller passes the mode from one to the other. An empty
// optional means there is no room to create.
QCoro::Task<void> openJigsawSolo(QWidget* context, JigsawSoloServices services)
{
    VeradNavigator* navigator = VeradNavigator::of(context);
    if (navigator == nullptr) co_return;
    auto pushed = navigator->pushPage(gameTextScale(new JigsawSoloPage(std::move(services))), QStringLiteral("jigsaw-solo"));
    (void)co_await std::move(pushed);
}

// The mode sheet, then the setup page for the online mode chosen; the room's options, or none after the
// solo page has opened.
QCoro::Task<std::optional<Json>> askJigsawRoom(QWidget* context, JigsawSoloServices services)
{
    // The widget may be destroyed while a sheet or page is open, so it is checked again after each
    // wait before use.
    const QPointer<QWidget> caller(context);
    // The callbacks write into this shared slot and the coroutine reads it after the sheet's task
    // ends. Shared ownership keeps the slot valid for as long as any callback still exists.
    auto mode = std::make_shared<std::optional<QString>>();
    JigsawModeActions actions;
    actions.onSolo = [mode] { *mode = QStringLiteral("solo"); };
    actions.onCoop = [mode] { *mode = QStringLiteral("coop"); };
    actions.onRace = [mode] { *mode = QStringLiteral("race"); };
    // Showing the rules leaves the mode slot untouched, so a player can read them and still choose
    // a mode.
    actions.onRules = [caller] {
        if (caller) fireAndForget(showJigsawRules(caller), "jigsaw rules");
    };
    auto sheet = showJigsawModeSheet(context, std::move(actions));
    co_await std::move(sheet);
    // An empty slot means the sheet ended without a choice.
    if (!*mode || !caller) co_return std::nullopt;
    if (**mode == u"solo") {
        // The solo page runs on its own, so the hall gets its empty answer at once instead of
        // waiting for the page.
        fireAndForget(openJigsawSolo(caller, std::move(services)), "jigsaw solo page");
        co_return std::nullopt;
    }
    // Only "coop" or "race" can reach this point.
    auto page = showJigsawSetup(caller, **mode, services.pickPhoto);
    const std::optional<JigsawSetup> setup = co_await std::move(page);
    // A setup without a picture source counts as no choice, just like a cancelled one.
    if (!setup || !setup->source || !caller) co_return std::nullopt;
    co_return setup->roomOptions();
}

// Turns a missing pool into an error while the game is being constructed, so the later dereference
// in the photo picker needs no check of its own.
WorkerPools& poolsOf(const JigsawRootServices& services)
{
    if (services.workers == nullptr) throw ArgumentError("The jigsaw needs the program's worker pools");
    return *services.workers;
}

} // namespace

// The parameter has been moved from by the time the pictures are built, so they read the member
// instead. This relies on services_ being declared before images_ in the class.
JigsawGame::JigsawGame(JigsawRootServices services)
    : services_(std::move(services)), images_(std::make_shared<JigsawImages>(poolsOf(services_), services_.chatPhotos))
{
}

std::function<QCoro::Task<std::optional<JigsawPhoto>>(QWidget*)> JigsawGame::photoPicker() const
{
    if (!services_.picker) return {};
    // Copies what it needs and does not capture the game. The inner picker() runs at each pick, so
    // a picker replaced in the meantime is respected.
    return [workers = services_.workers, picker = services_.picker, guard = services_.guard](QWidget* context) {
        return pickJigsawPhoto(*workers, context, picker(), guard);
    };
}

void registerJigsawGame(GameServices& games, std::shared_ptr<JigsawGame> game)
{
    // The pictures are handed over as a plain pointer, so something must keep the game alive. The
    // two entry callbacks below do that by capturing it.
    JigsawSoloServices services{&game->images(), &games.clock, &games.feedback, game->services().store, game->photoPicker(), game->services().folders};
    GameHallEntry entry;
    entry.ownSheet = [services, game](QWidget* context, const Json&) { return askJigsawRoom(context, services); };
    entry.soloPage = [services, game](QWidget* context, const Json&) {
        fireAndForget(openJigsawSolo(context, services), "jigsaw solo page");
    };
    games.hallEntries.add(QStringLiteral("jigsaw"), std::move(entry));
    games.rulesSheets.add(QStringLiteral("jigsaw"), [](QWidget* context, GameRulesRequest) { return showJigsawRules(context); });
    JigsawOnlineServices online{&game->images(), &games.clock, &games.feedback, game->services().store, [](QWidget* context) {
                                    fireAndForget(showJigsawRules(context), "jigsaw rules");
                                }};
    registerJigsawOnlineView(games.onlineViews, std::move(online));
    registerJigsawCover(games.coverArts);
}

// Answers "coop", "race" or nothing. The solo and rules actions stay unset, and the context is not
// touched after the wait, so it needs no guard here.
QCoro::Task<std::optional<QString>> askJigsawChatMode(QWidget* context)
{
    auto mode = std::make_shared<std::optional<QString>>();
    JigsawModeActions actions;
    actions.onCoop = [mode] { *mode = QStringLiteral("coop"); };
    actions.onRace = [mode] { *mode = QStringLiteral("race"); };
    auto sheet = showJigsawModeSheet(context, std::move(actions));
    co_await std::move(sheet);
    co_return *mode;
}

// Without permission for photos the page gets an empty picker, the same value photoPicker() gives
// when the installation has none. The game parameter is held by the coroutine until the page has
// answered.
QCoro::Task<std::optional<JigsawSetup>> askJigsawChatSetup(QWidget* context, QString mode, bool allowPhoto,
                                                           std::shared_ptr<JigsawGame> game)
{
    auto page = showJigsawSetup(context, std::move(mode), allowPhoto ? game->photoPicker() : JigsawSetupView::PhotoPicker{});
    co_return co_await std::move(page);
}

} // namespace kavo::jigsaw
