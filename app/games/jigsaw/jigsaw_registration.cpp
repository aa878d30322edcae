// The jigsaw registration.
#include "games/jigsaw/jigsaw_registration.h"

#include "base/json.h"
#include "games/jigsaw/jigsaw_mode_sheet.h"
#include "games/jigsaw/jigsaw_setup_view.h"
#include "games/shell/game_services.h"

#include <QPointer>

namespace kavo::jigsaw {

namespace {

// The mode sheet, then the setup page for the online mode chosen; the room's options, or none.
QCoro::Task<std::optional<Json>> askJigsawRoom(QWidget* context)
{
    const QPointer<QWidget> caller(context);
    auto mode = std::make_shared<std::optional<QString>>();
    JigsawModeActions actions;
    actions.onCoop = [mode] { *mode = QStringLiteral("coop"); };
    actions.onRace = [mode] { *mode = QStringLiteral("race"); };
    auto sheet = showJigsawModeSheet(context, std::move(actions));
    co_await std::move(sheet);
    if (!*mode || !caller) co_return std::nullopt;
    auto page = showJigsawSetup(caller, **mode);
    const std::optional<JigsawSetup> setup = co_await std::move(page);
    if (!setup || !setup->source || !caller) co_return std::nullopt;
    co_return setup->roomOptions();
}

} // namespace

void registerJigsawGame(GameServices& games)
{
    GameHallEntry entry;
    entry.ownSheet = [](QWidget* context, const Json&) { return askJigsawRoom(context); };
    games.hallEntries.add(QStringLiteral("jigsaw"), std::move(entry));
}

} // namespace kavo::jigsaw
