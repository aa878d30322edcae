// Video with the players: who counts as a player to call, the button and its press flow, the picker, the
// notices, the registry while the room is on top, and the text table.
#include "games/room/game_call_port.h"
#include "games/room_page/game_video_room.h"
#include "games/room_page/game_video_text.h"
#include "games/shell/game_bars.h"
#include "session/safety_key_changed.h"
#include "tests/games/room_page/room_page_fixture.h"

#include <QLabel>

namespace kavo::test {
namespace {

// The calls as the test scripts them.
class ScriptedCalls final : public GameCallPort {
public:
    // The peer alone decides whether a call is on, so a test begins or ends one by setting or
    // resetting it.
    [[nodiscard]] bool callActive() const override { return peer.has_value(); }
    [[nodiscard]] bool incomingCallPending() const override { return false; }
    [[nodiscard]] std::optional<QString> peerId() const override { return peer; }
    [[nodiscard]] bool callMinimised() const override { return minimised; }
    void setCallMinimised(bool on) override { minimised = on; }
    QCoro::Task<void> startCall(Contact contact, bool video) override
    {
        // Recorded before either failure can throw, so the list counts attempts, including those
        // that fail.
        started.push_back(contact.id);
        EXPECT_TRUE(video);
        // Checked before the plain failure, so it wins when both flags are set. Either throw
        // leaves the peer unset and changed unsent.
        if (failWithSafety) throw SafetyKeyChangedException(contact, QStringLiteral("old"), QStringLiteral("new"));
        if (fail) throw StateError("no line");
        // Set before changed is emitted, so a listener that asks the port on the signal already
        // finds the call.
        peer = contact.id;
        emit changed();
        co_return;
    }
    std::optional<QString> peer;
    bool minimised = false;
    bool fail = false;
    bool failWithSafety = false;
    QStringList started;
};

class GameVideoRoom : public RoomPageTest {
protected:
    void SetUp() override
    {
        RoomPageTest::SetUp();
        calls = std::make_shared<ScriptedCalls>();
        (*games)->calls = calls;
        // Ana and kim are the contacts these tests add; names such as stranger are seated without
        // being added.
        addContact(QStringLiteral("ana"), QStringLiteral("Ana"));
        addContact(QStringLiteral("kim"), QStringLiteral("Kim"));
    }
    void TearDown() override
    {
        RoomPageTest::TearDown();
    }
    // The room's page with the seats; the video button of its extras, made under the page.
    QAbstractButton* open(Json seatList)
    {
        // The counter goes up here and is read again by openPage below, so both use the same id. A
        // test that opens twice gets v1 and then v2, each with its own seats.
        script(QStringLiteral("v%1").arg(++rooms),
               Json{{"game", {{"id", "match_coop"}}}, {"phase", "waiting"}, {"seats", seatList}, {"my_seat", 0}});
        openPage(QStringLiteral("v%1").arg(rooms));
        const GameTopBarExtras::List extras = GameTopBarExtras::of(page->videoRoom()->child());
        // An empty list means the room offers no button, and the null result is what the test
        // without other people expects.
        if (extras->empty()) return nullptr;
        QWidget* made = extras->front()(page->videoRoom()->child());
        made->show();
        return made->findChild<QAbstractButton*>(QStringLiteral("game-video"));
    }
    [[nodiscard]] QString notice() const
    {
        // Searches the whole window and skips hidden bars, so an empty result means that no notice
        // with a label is on show.
        for (QWidget* bar : window.findChildren<QWidget*>(QStringLiteral("verad-snack-bar")))
            if (bar->isVisible())
                if (auto* label = bar->findChild<QLabel*>()) return label->text();
        return {};
    }
    std::shared_ptr<ScriptedCalls> calls;
    int rooms = 0;
};

TEST_F(GameVideoRoom, PlayersAreTheContactsAndTheOthers)
{
    const AppState& state = *me->state;
    GameVideoPlayers players = gameVideoPlayers(state, Json::array({"me", "bot:1", nullptr}));
    EXPECT_TRUE(players.contacts.isEmpty());
    EXPECT_EQ(players.others, 0);
    // Contacts keep the seat order and a repeated id counts once: kim, then ana. The own seat, the
    // empty id and the number 5 are passed over, which leaves stranger as the one other.
    players = gameVideoPlayers(state, Json::array({"kim", "me", "stranger", "ana", "kim", "", 5}));
    ASSERT_EQ(players.contacts.size(), 2);
    EXPECT_EQ(players.contacts[0].id, QStringLiteral("kim"));
    EXPECT_EQ(players.contacts[1].id, QStringLiteral("ana"));
    EXPECT_EQ(players.others, 1);
}

TEST_F(GameVideoRoom, NoButtonWithoutOtherPeople)
{
    EXPECT_EQ(open(Json::array({"me", "bot:1", nullptr})), nullptr);
}

TEST_F(GameVideoRoom, ANonContactGetsTheNeedsContactNotice)
{
    QAbstractButton* button = open(Json::array({"me", "stranger"}));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->toolTip(), QStringLiteral("Video with players"));
    button->click();
    settle();
    EXPECT_EQ(notice(), QStringLiteral("Add them as a contact to video call while you play."));
    EXPECT_TRUE(calls->started.isEmpty());
}

TEST_F(GameVideoRoom, OneContactIsCalledAtOnce)
{
    QAbstractButton* button = open(Json::array({"me", "ana"}));
    button->click();
    settle();
    EXPECT_EQ(calls->started, QStringList{QStringLiteral("ana")});
    // The flag starts false and startCall doesn't touch it, so true here means the press flow set
    // it through the port.
    EXPECT_TRUE(calls->minimised) << "the call floats over the game";
    EXPECT_TRUE(button->property("inCall").toBool() || button->parentWidget()->findChild<QAbstractButton*>()->property("inCall").toBool());
}

TEST_F(GameVideoRoom, ThePickerListsBothAndTheNoteOnlyWithAThird)
{
    QAbstractButton* button = open(Json::array({"me", "ana", "kim"}));
    button->click();
    settle();
    // With two contacts seated the press asks whom to call, where a single contact is called
    // straight away.
    EXPECT_NE(window.findChild<QWidget*>(QStringLiteral("game-video-pick-ana")), nullptr);
    EXPECT_NE(window.findChild<QWidget*>(QStringLiteral("game-video-pick-kim")), nullptr);
    // The note has the same wording as the notice for a non-contact, so it is looked for by its
    // text among the window's labels.
    const auto noteShown = [this] {
        for (QLabel* label : window.findChildren<QLabel*>())
            if (label->text() == QStringLiteral("Add them as a contact to video call while you play.")) return true;
        return false;
    };
    EXPECT_FALSE(noteShown());
    auto* kim = window.findChild<QAbstractButton*>(QStringLiteral("game-video-pick-kim"));
    kim->click();
    settle();
    EXPECT_EQ(calls->started, QStringList{QStringLiteral("kim")});

    // Picking kim left a call running. It is ended before the next room opens, so that the press
    // there leads to the picker again.
    calls->peer.reset();
    button = open(Json::array({"me", "ana", "kim", "stranger"}));
    button->click();
    settle();
    EXPECT_TRUE(noteShown());
    host->back();
    settle();
    // The one entry is kim's call from the first room.
    EXPECT_EQ(calls->started.size(), 1) << "closing the picker starts nothing";
}

TEST_F(GameVideoRoom, DuringACallWithAPlayerThePressOnlyFloatsIt)
{
    // Set before the page is made and without the changed signal, so the button has to read the
    // running call when it is built.
    calls->peer = QStringLiteral("ana");
    QAbstractButton* button = open(Json::array({"me", "ana"}));
    EXPECT_TRUE(button->property("inCall").toBool());
    button->click();
    settle();
    EXPECT_TRUE(calls->minimised);
    EXPECT_TRUE(calls->started.isEmpty());
}

TEST_F(GameVideoRoom, DuringAnotherCallThePressSaysBusy)
{
    // This peer has no seat in the room, so the button doesn't show the call as its own and a
    // press gives the busy notice.
    calls->peer = QStringLiteral("someone");
    QAbstractButton* button = open(Json::array({"me", "ana"}));
    EXPECT_FALSE(button->property("inCall").toBool());
    button->click();
    settle();
    EXPECT_EQ(notice(), QStringLiteral("You are already in a call."));
}

TEST_F(GameVideoRoom, AFailedStartClearsTheFlagAndSaysWhy)
{
    calls->failWithSafety = true;
    QAbstractButton* button = open(Json::array({"me", "ana"}));
    button->click();
    settle();
    EXPECT_FALSE(calls->minimised);
    EXPECT_EQ(notice(), QStringLiteral("This contact's safety code changed. Check it in your chat first."));
    // Cleared because startCall tests it first and the plain failure would not be reached. The
    // second press uses the same button, so a failed start must leave it usable.
    calls->failWithSafety = false;
    calls->fail = true;
    button->click();
    settle();
    EXPECT_FALSE(calls->minimised);
    EXPECT_FALSE(notice().isEmpty());
}

TEST_F(GameVideoRoom, TheProgramsCallsRefuseClearly)
{
    (*games)->calls.reset();
    QAbstractButton* button = open(Json::array({"me", "ana"}));
    button->click();
    settle();
    // Asked through gameCallPortOf because the scripted calls are no longer installed; the
    // fixture's own pointer would say nothing about the port now in use.
    EXPECT_FALSE(gameCallPortOf(*me->state)->callMinimised());
    EXPECT_FALSE(notice().isEmpty());
}

TEST_F(GameVideoRoom, ACoveredRoomIsNotShown)
{
    open(Json::array({"me", "ana", "stranger"}));
    EXPECT_TRUE(GameVideoRooms::gameRoomShowsCallWith(*me->state, QStringLiteral("ana")));
    // A seat is not enough: stranger sits in the room but is no contact, so the room doesn't count
    // as showing a call with them.
    EXPECT_FALSE(GameVideoRooms::gameRoomShowsCallWith(*me->state, QStringLiteral("stranger")));
    EXPECT_FALSE(GameVideoRooms::gameRoomShowsCallWith(*me->state, QString()));
    // The cover goes on top while the room's page stays on the stack, so the answer must follow
    // what is on top and not merely which pages exist.
    navigator->pushPage(new QWidget, QStringLiteral("cover"), VeradRouteOptions{.instant = true});
    settle();
    EXPECT_FALSE(GameVideoRooms::gameRoomShowsCallWith(*me->state, QStringLiteral("ana")));
    navigator->pop();
    settle();
    EXPECT_TRUE(GameVideoRooms::gameRoomShowsCallWith(*me->state, QStringLiteral("ana")));
    // The first pop took the cover away; this one removes the room itself.
    navigator->pop();
    settle();
    // The page may go later than the pop, so the test waits for the fixture's pointer to clear
    // before asking the registry a last time.
    EXPECT_TRUE(pumpUntil([this] { return page == nullptr; }));
    EXPECT_FALSE(GameVideoRooms::gameRoomShowsCallWith(*me->state, QStringLiteral("ana"))) << "the room went";
}

TEST_F(GameVideoRoom, TextsInTheInterfaceLanguageOrder)
{
    EXPECT_EQ(gameVideoTextFor(AppLanguage::en, QStringLiteral("busy")), QStringLiteral("You are already in a call."));
    EXPECT_EQ(gameVideoTextFor(AppLanguage::ja, QStringLiteral("expand")), QStringLiteral("全画面"));
    EXPECT_EQ(gameVideoTextFor(AppLanguage::zh, QStringLiteral("expand")), QStringLiteral("全屏"));
    // An unknown key comes back unchanged, so a missing text shows up as its key instead of as a
    // blank.
    EXPECT_EQ(gameVideoTextFor(AppLanguage::de, QStringLiteral("nope")), QStringLiteral("nope"));
    for (AppLanguage language : allAppLanguages)
        EXPECT_FALSE(gameVideoTextFor(language, QStringLiteral("videoMuted")).isEmpty());
}

} // namespace
} // namespace kavo::test
