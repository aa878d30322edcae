// The registries through which games make themselves known: registration, replacement, and a missing
// entry read as none; the room observers see every snapshot in order, whatever one of them does.
#include "games/shell/game_cover_art.h"
#include "games/shell/game_registries.h"
#include "games/shell/game_room_observers.h"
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
    ~GameRegistries() override
    {
        GameHallEntries::instance().clear();
        GameRulesSheets::instance().clear();
        GameOnlineViews::instance().clear();
        GamePreStartPanels::instance().clear();
        GameClassicStages::instance().clear();
        GameRoomObservers::instance().clear();
        GameCoverArts::instance().clear();
    }
};

TEST_F(GameRegistries, AMissingEntryReadsAsNone)
{
    EXPECT_EQ(GameHallEntries::instance().find(QStringLiteral("chess")), nullptr);
    EXPECT_EQ(GameRulesSheets::instance().find(QStringLiteral("chess")), nullptr);
    EXPECT_EQ(GameOnlineViews::instance().find(QStringLiteral("ChessOnlineView")), nullptr);
    EXPECT_EQ(GamePreStartPanels::instance().find(QStringLiteral("ludo")), nullptr);
    EXPECT_EQ(GameClassicStages::instance().find(QStringLiteral("match")), nullptr);
    EXPECT_EQ(GameCoverArts::instance().find(QStringLiteral("match3")), nullptr);
    EXPECT_TRUE(GameRoomObservers::instance().names().isEmpty());
}

TEST_F(GameRegistries, ARegistrationIsFoundAndASecondReplacesIt)
{
    QStringList opened;
    GameHallEntry entry;
    entry.computerPage = [&opened](QWidget*, const Json&) { opened << QStringLiteral("first"); };
    GameHallEntries::instance().add(QStringLiteral("chess"), entry);
    entry.computerPage = [&opened](QWidget*, const Json&) { opened << QStringLiteral("second"); };
    entry.timeControl = true;
    GameHallEntries::instance().add(QStringLiteral("chess"), entry);
    GameHallEntries::instance().add(QStringLiteral("xiangqi"), GameHallEntry{});
    EXPECT_EQ(GameHallEntries::instance().keys(), (QStringList{QStringLiteral("chess"), QStringLiteral("xiangqi")}));
    const GameHallEntry* found = GameHallEntries::instance().find(QStringLiteral("chess"));
    ASSERT_NE(found, nullptr);
    EXPECT_TRUE(found->timeControl);
    found->computerPage(nullptr, Json::object());
    EXPECT_EQ(opened, QStringList{QStringLiteral("second")});
    // Ways in a game does not offer stay empty.
    EXPECT_FALSE(GameHallEntries::instance().find(QStringLiteral("xiangqi"))->ownSheet);

    GameRulesSheets::instance().add(QStringLiteral("ludo"), [](QWidget*, GameRulesRequest) -> QCoro::Task<void> { co_return; });
    EXPECT_TRUE(GameRulesSheets::instance().contains(QStringLiteral("ludo")));
    GameRulesSheets::instance().remove(QStringLiteral("ludo"));
    EXPECT_FALSE(GameRulesSheets::instance().contains(QStringLiteral("ludo")));
}

class RecordingView final : public GameOnlineView {
public:
    void setContract(const GameOnlineContract& contract) override { revisions.push_back(contract.revision); }
    std::vector<Json> revisions;
};

TEST_F(GameRegistries, AnOnlineViewTakesEveryLaterSnapshotThroughItsContract)
{
    GameOnlineViews::instance().add(QStringLiteral("GoOnlineView"), [](const GameOnlineContract& contract, QWidget* parent) {
        auto* view = new RecordingView;
        view->setParent(parent);
        view->setContract(contract);
        return view;
    });
    GameOnlineContract contract;
    contract.revision = 3;
    contract.boardSize = 13;
    contract.seats = {{QStringLiteral("Noor"), {}}, {QStringLiteral("Open seat"), {}}};
    const GameOnlineViewFactory* make = GameOnlineViews::instance().find(QStringLiteral("GoOnlineView"));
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
    VirtualClock clock;
    AppStateServices services;
    services.secureStorage = std::make_shared<MemorySecretStore>();
    const QString file = folder.filePath(QStringLiteral("p.json"));
    services.openPreferences = [file] { return std::make_unique<Preferences>(file); };
    AppState state(std::move(services), clock);
    QStringList seen;
    GameRoomObservers& observers = GameRoomObservers::instance();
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
