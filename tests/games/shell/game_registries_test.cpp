// The registries through which games make themselves known: registration, replacement, and a missing
// entry read as none; the room observers see every snapshot in order, whatever one of them does.
#include "games/shell/game_services.h"
#include "platform/memory_secret_store.h"
#include "platform/preferences.h"
#include "session/app_state.h"
#include "tests/support/virtual_clock.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <stdexcept>

namespace kavo::test {
namespace {

class GameRegistries : public ::testing::Test {
protected:
    VirtualClock clock;
    WorkerPools workers;
    GameServices games{clock, workers};
};

TEST_F(GameRegistries, AMissingEntryReadsAsNone)
{
    EXPECT_EQ(games.hallEntries.find(QStringLiteral("chess")), nullptr);
    EXPECT_EQ(games.rulesSheets.find(QStringLiteral("chess")), nullptr);
    EXPECT_EQ(games.onlineViews.find(QStringLiteral("chess")), nullptr);
    EXPECT_EQ(games.preStartPanels.find(QStringLiteral("ludo")), nullptr);
    EXPECT_EQ(games.classicStages.find(QStringLiteral("match")), nullptr);
    EXPECT_EQ(games.coverArts.find(QStringLiteral("match3")), nullptr);
    EXPECT_TRUE(games.roomObservers.names().isEmpty());
}

TEST_F(GameRegistries, ARegistrationIsFoundAndASecondReplacesIt)
{
    QStringList opened;
    GameHallEntry entry;
    entry.computerPage = [&opened](QWidget*, const Json&) { opened << QStringLiteral("first"); };
    games.hallEntries.add(QStringLiteral("chess"), entry);
    entry.computerPage = [&opened](QWidget*, const Json&) { opened << QStringLiteral("second"); };
    entry.timeControl = true;
    games.hallEntries.add(QStringLiteral("chess"), entry);
    games.hallEntries.add(QStringLiteral("xiangqi"), GameHallEntry{});
    EXPECT_EQ(games.hallEntries.keys(), (QStringList{QStringLiteral("chess"), QStringLiteral("xiangqi")}));
    const GameHallEntry* found = games.hallEntries.find(QStringLiteral("chess"));
    ASSERT_NE(found, nullptr);
    EXPECT_TRUE(found->timeControl);
    found->computerPage(nullptr, Json::object());
    EXPECT_EQ(opened, QStringList{QStringLiteral("second")});
    // Ways in a game does not offer stay empty.
    EXPECT_FALSE(games.hallEntries.find(QStringLiteral("xiangqi"))->ownSheet);

    games.rulesSheets.add(QStringLiteral("ludo"), [](QWidget*, GameRulesRequest) -> QCoro::Task<void> { co_return; });
    EXPECT_TRUE(games.rulesSheets.contains(QStringLiteral("ludo")));
    games.rulesSheets.remove(QStringLiteral("ludo"));
    EXPECT_FALSE(games.rulesSheets.contains(QStringLiteral("ludo")));
}

class RecordingView final : public GameOnlineView {
public:
    void setContract(const GameOnlineContract& contract) override { revisions.push_back(contract.revision); }
    std::vector<Json> revisions;
};

TEST_F(GameRegistries, AnOnlineViewTakesEveryLaterSnapshotThroughItsContract)
{
    games.onlineViews.add(QStringLiteral("go_9"), [](const GameOnlineContract& contract, QWidget* parent) {
        auto* view = new RecordingView;
        view->setParent(parent);
        view->setContract(contract);
        return view;
    });
    GameOnlineContract contract;
    contract.revision = 3;
    contract.boardSize = 13;
    contract.seats = {{QStringLiteral("Noor"), {}}, {QStringLiteral("Open seat"), {}}};
    const GameOnlineViewFactory* make = games.onlineViews.find(QStringLiteral("go_9"));
    ASSERT_NE(make, nullptr);
    std::unique_ptr<GameOnlineView> view((*make)(contract, nullptr));
    contract.revision = 4;
    view->setContract(contract);
    auto* recording = dynamic_cast<RecordingView*>(view.get());
    ASSERT_EQ(recording->revisions.size(), 2u);
    EXPECT_EQ(recording->revisions[1], Json(4));
}

TEST_F(GameRegistries, RoomObserversSeeEverySnapshotInOrderWhateverOneDoes)
{
    QTemporaryDir folder;
    AppStateServices services;
    services.secureStorage = std::make_shared<MemorySecretStore>();
    const QString file = folder.filePath(QStringLiteral("p.json"));
    services.openPreferences = [file] { return std::make_unique<Preferences>(file); };
    AppState state(std::move(services), clock);
    QStringList seen;
    GameRoomObservers& observers = games.roomObservers;
    observers.add(QStringLiteral("ledger"), [&seen](AppState&, const Json& room) {
        seen << QStringLiteral("ledger:") + QString::fromStdString(room.value("id", std::string()));
    });
    observers.add(QStringLiteral("broken"), [](AppState&, const Json&) { throw std::runtime_error("broken"); });
    observers.add(QStringLiteral("late"), [&seen, &observers](AppState&, const Json&) {
        seen << QStringLiteral("late");
        observers.add(QStringLiteral("added"), [&seen](AppState&, const Json&) { seen << QStringLiteral("added"); });
    });
    const Json room = {{"id", "r1"}};
    observers.notify(state, room);
    EXPECT_EQ(seen, (QStringList{QStringLiteral("ledger:r1"), QStringLiteral("late")}));
    seen.clear();
    observers.remove(QStringLiteral("broken"));
    observers.notify(state, room);
    EXPECT_EQ(seen, (QStringList{QStringLiteral("ledger:r1"), QStringLiteral("late"), QStringLiteral("added")}));
}

} // namespace
} // namespace kavo::test
