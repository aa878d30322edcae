// The ludo table over views of local matches: equal and new views, the prompt rows, the seat labels, and
// the one-action-at-a-time gate (a refusal, a thrown callback, a second action while one is out).
#include "games/ludo/ludo_local_game.h"
#include "games/ludo/ludo_scene.h"
#include "games/ludo/ludo_strings.h"
#include "games/ludo/ludo_table.h"
#include "games/shell/game_seat_face.h"
#include "platform/preferences.h"
#include "tests/verad/verad_widget_fixture.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <stdexcept>

using namespace kavo;
using namespace kavo::ludo;

namespace {

class LudoTable : public test::VeradWidgetTest {
protected:
    // A match of three computers where the person's turn comes first (seat 0 is drawn by the first value).
    LudoLocalGame& match(std::uint64_t seed = 4)
    {
        game_ = std::make_unique<LudoLocalGame>(3, "flight", clock, ludoSeededRandom(seed));
        return *game_;
    }
    LudoTableView& table(LudoTableInputs in)
    {
        table_ = std::make_unique<LudoTableView>(std::move(in), clock);
        table_->resize(420, 780);
        return *table_;
    }
    LudoTableInputs inputsOf(const LudoLocalGame& game, int mySeat = 0)
    {
        LudoTableInputs in;
        in.position = game.view();
        in.mySeat = mySeat;
        in.title = QStringLiteral("Flying Chess");
        return in;
    }
    // Plays the game until the person is on turn to roll.
    static void toOwnRoll(LudoLocalGame& game)
    {
        for (int i = 0; i < 400 && game.computerToMove(); ++i) game.step();
    }
    static QString word(const char* key, const GameTextArgs& args = {}) { return ludoTextFor(u"en", QString::fromLatin1(key), args); }

    std::unique_ptr<LudoLocalGame> game_;
    std::unique_ptr<LudoTableView> table_;
};

TEST_F(LudoTable, AnEqualPositionChangesNothingAndANewMatchStartsFromItsPosition)
{
    LudoLocalGame& game = match();
    toOwnRoll(game);
    LudoTableView& shown = table(inputsOf(game));
    EXPECT_TRUE(shown.scene().idle());
    shown.setInputs(inputsOf(game));
    EXPECT_TRUE(shown.scene().idle());
    ASSERT_TRUE(game.act(Json{{"type", "ludo_roll"}}));
    shown.setInputs(inputsOf(game));
    EXPECT_FALSE(shown.scene().idle()) << "the roll is animated";
    // A finished match, then its rematch: the new round snaps, nothing of the old one plays.
    game.act(Json{{"type", "trust"}});
    for (int i = 0; i < 8000 && game.state().status == "playing" && game.step(); ++i) shown.setInputs(inputsOf(game));
    ASSERT_TRUE(game.act(Json{{"type", "rematch"}}));
    shown.setInputs(inputsOf(game));
    EXPECT_EQ(shown.view().round, 2);
    EXPECT_TRUE(shown.scene().idle());
}

TEST_F(LudoTable, ThePromptFollowsItsRowsInOrder)
{
    LudoLocalGame& game = match();
    toOwnRoll(game);
    {
        LudoTableView& own = table(inputsOf(game));
        EXPECT_EQ(own.promptText(), word("tap_dice"));
        EXPECT_TRUE(own.canRoll());
    }
    {
        LudoTableInputs in = inputsOf(game, -1);
        LudoTableView& watching = table(std::move(in));
        EXPECT_EQ(watching.promptText(), word("turn_of", {{QStringLiteral("name"), watching.seatLabel(0)}}));
        EXPECT_FALSE(watching.canRoll());
    }
    {
        LudoTableInputs in = inputsOf(game);
        in.live = false;
        EXPECT_FALSE(table(std::move(in)).canRoll());
    }
    game.act(Json{{"type", "trust"}});
    for (int i = 0; i < 8000 && game.state().status == "playing" && game.step(); ++i) {
    }
    LudoTableView& finished = table(inputsOf(game));
    EXPECT_TRUE(finished.promptText().isEmpty());
    EXPECT_NE(finished.findChild<QPushButton*>(QStringLiteral("ludo-result")), nullptr);
    EXPECT_NE(finished.findChild<QPushButton*>(QStringLiteral("ludo-rematch")), nullptr);
    // Several refreshes keep one row of buttons.
    finished.setInputs(inputsOf(game));
    finished.setInputs(inputsOf(game));
    int shownButtons = 0;
    for (QPushButton* button : finished.findChildren<QPushButton*>(QStringLiteral("ludo-rematch")))
        if (!button->isHidden()) ++shownButtons;
    EXPECT_EQ(shownButtons, 1);
}

TEST_F(LudoTable, OfflineSeatsAreComputersAndOnlineBotsAreBots)
{
    LudoLocalGame& game = match();
    LudoTableView& offline = table(inputsOf(game));
    EXPECT_EQ(offline.seatLabel(2), word("computer_n", {{QStringLiteral("n"), QStringLiteral("2")}}));
    LudoTableInputs online = inputsOf(game);
    online.online = true;
    online.position["bots"] = Json::array({false, true, true, true});
    LudoTableView& room = table(std::move(online));
    EXPECT_EQ(room.seatLabel(2), word("bot_n", {{QStringLiteral("n"), QStringLiteral("2")}}));
}

// The room page names its computer seats in its own count ("Bot 1" for the first): the table names a
// room's bot by its seat, as the waiting room's seat strip does, whatever the room lists there.
TEST_F(LudoTable, ARoomsBotIsNamedByItsSeatOverTheRoomsOwnLabel)
{
    LudoLocalGame& game = match();
    LudoTableInputs online = inputsOf(game);
    online.online = true;
    online.position["bots"] = Json::array({false, false, true, true});
    online.seats.assign(4, GameSeatInfo{});
    online.seats[1].label = QStringLiteral("bob");
    online.seats[2].label = QStringLiteral("Bot 1");
    online.seats[3].label = QStringLiteral("Bot 2");
    LudoTableView& room = table(std::move(online));
    EXPECT_EQ(room.seatLabel(1), QStringLiteral("bob"));
    EXPECT_EQ(room.seatLabel(2), word("bot_n", {{QStringLiteral("n"), QStringLiteral("2")}}));
    EXPECT_EQ(room.seatLabel(3), word("bot_n", {{QStringLiteral("n"), QStringLiteral("3")}}));
    EXPECT_EQ(room.seatInfo(3).label, word("bot_n", {{QStringLiteral("n"), QStringLiteral("3")}}));
}

// The player's own seat is a person's even when the room lists no seats: a face (initials without a
// picture), never the robot the computers' seats show.
TEST_F(LudoTable, TheOwnSeatIsAPersonsEvenWhenUnlisted)
{
    LudoLocalGame& game = match();
    LudoTableView& shown = table(inputsOf(game));
    const GameSeatInfo own = shown.seatInfo(0);
    ASSERT_TRUE(bool(own.avatar));
    QWidget holder;
    auto* face = dynamic_cast<GameInitialsFace*>(own.avatar(&holder));
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->initials(), QStringLiteral("Y"));
    EXPECT_FALSE(bool(shown.seatInfo(1).avatar));
}

// The auto-play banner stands beside the board, never over its planes, on a phone and on a wide window.
TEST_F(LudoTable, TheAutoPlayBannerLeavesTheBoardClear)
{
    for (const QSize size : {QSize(420, 724), QSize(1100, 664)}) {
        LudoLocalGame& game = match();
        toOwnRoll(game);
        ASSERT_TRUE(game.act(Json{{"type", "trust"}}));
        LudoTableView& shown = table(inputsOf(game));
        shown.resize(size);
        shown.show();
        QCoreApplication::processEvents();
        auto* banner = shown.findChild<QWidget*>(QStringLiteral("ludo-banner"));
        auto* board = shown.findChild<QWidget*>(QStringLiteral("ludo-board"));
        ASSERT_NE(banner, nullptr);
        ASSERT_NE(board, nullptr);
        ASSERT_TRUE(banner->isVisible()) << size.width();
        const QRect bannerBox(banner->mapTo(&shown, QPoint()), banner->size());
        const QRect boardBox(board->mapTo(&shown, QPoint()), board->size());
        EXPECT_FALSE(bannerBox.intersects(boardBox)) << size.width();
        EXPECT_TRUE(shown.rect().contains(bannerBox)) << size.width();
    }
}

// On a phone the auto-play banner keeps a gap from the bottom bar's prompt ("Waiting for …") and tray as
// from the lower corners, the board giving up the room where the table is short.
TEST_F(LudoTable, TheAutoPlayBannerKeepsClearOfThePromptLine)
{
    for (const QSize size : {QSize(420, 724), QSize(420, 780), QSize(390, 844), QSize(360, 640)}) {
        SCOPED_TRACE(std::to_string(size.width()) + " x " + std::to_string(size.height()));
        LudoLocalGame& game = match();
        toOwnRoll(game);
        ASSERT_TRUE(game.act(Json{{"type", "trust"}}));
        for (int i = 0; i < 40 && game.state().turn == std::optional<int>(0); ++i) game.step();
        LudoTableView& shown = table(inputsOf(game));
        shown.resize(size);
        shown.show();
        QCoreApplication::processEvents();
        const auto inTable = [&shown](const QWidget* part) { return QRect(part->mapTo(&shown, QPoint()), part->size()); };
        auto* banner = shown.findChild<QWidget*>(QStringLiteral("ludo-banner"));
        auto* prompt = shown.findChild<QLabel*>(QStringLiteral("ludo-prompt"));
        auto* board = shown.findChild<QWidget*>(QStringLiteral("ludo-board"));
        ASSERT_TRUE(banner != nullptr && prompt != nullptr && board != nullptr);
        ASSERT_TRUE(banner->isVisible());
        EXPECT_FALSE(prompt->text().isEmpty()) << "another seat's turn is told under the banner";
        const QRect bannerBox = inTable(banner);
        EXPECT_GE(inTable(prompt->parentWidget()).top() - bannerBox.bottom() - 1, 8);
        EXPECT_GE(bannerBox.top() - inTable(board).bottom() - 1, 8);
        for (auto* panel : shown.findChildren<QWidget*>(QRegularExpression(QStringLiteral("^ludo-seat-\\d$"))))
            if (panel->isVisible()) {
                EXPECT_FALSE(inTable(panel).adjusted(0, 0, 0, 7).intersects(bannerBox)) << panel->objectName().toStdString();
            }
    }
}

TEST_F(LudoTable, ARefusalOrAThrownCallbackIsFalseAndNothingIsSentWhileOneActionIsOut)
{
    LudoLocalGame& game = match();
    toOwnRoll(game);
    int sent = 0;
    LudoTableView* shown = nullptr;
    bool nested = true;
    LudoTableInputs in = inputsOf(game);
    in.onAction = [&](Json) -> QCoro::Task<bool> {
        ++sent;
        nested = shown->roll();
        if (sent > 0) throw std::runtime_error("no connection");
        co_return true;
    };
    shown = &table(std::move(in));
    EXPECT_FALSE(shown->roll());
    EXPECT_EQ(sent, 1);
    EXPECT_FALSE(nested) << "a second action while the first is out";
    EXPECT_FALSE(shown->busy());
    EXPECT_TRUE(shown->canRoll()) << "the table may try again";
}

} // namespace

// The seated player's tip until "Got it", remembered in the page's store; a watcher and a table without a
// store get none.
TEST_F(LudoTable, TheCoachTipShowsToASeatedPlayerUntilDismissed)
{
    QTemporaryDir folder;
    Preferences store(folder.filePath(QStringLiteral("preferences.json")));
    const GameCoachTip::StoreOpener opener = [&store]() -> Preferences& { return store; };
    LudoLocalGame& game = match();
    toOwnRoll(game);
    const auto tipOf = [](const LudoTableView& shown) { return shown.findChild<GameCoachTip*>(QStringLiteral("ludo-tip")); };
    struct Case {
        const char* name;
        int mySeat;
        bool withStore;
        bool shown;
    };
    for (const Case& c : {Case{"seated", 0, true, true}, Case{"watching", -1, true, false}, Case{"no store", 0, false, false}}) {
        SCOPED_TRACE(c.name);
        LudoTableInputs in = inputsOf(game, c.mySeat);
        if (c.withStore) in.store = opener;
        LudoTableView& shown = table(std::move(in));
        shown.show();
        QCoreApplication::processEvents();
        GameCoachTip* tip = tipOf(shown);
        EXPECT_EQ(tip != nullptr && tip->isVisible() && tip->isTipVisible(), c.shown);
        if (tip != nullptr && tip->isTipVisible()) {
            EXPECT_EQ(tip->findChild<QLabel*>(QStringLiteral("game-coach-tip-text"))->text(), word("tip"));
        }
    }
    LudoTableInputs in = inputsOf(game);
    in.store = opener;
    tipOf(table(std::move(in)))->findChild<QPushButton*>(QStringLiteral("game-coach-tip-got-it"))->click();
    EXPECT_EQ(store.getBool(GameCoachTip::preferenceKey(QStringLiteral("ludo"))), true);
    in = inputsOf(game);
    in.store = opener;
    EXPECT_FALSE(tipOf(table(std::move(in)))->isTipVisible());
}
