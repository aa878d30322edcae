// The group call page and the header's video button over a real controller on the fake server: the grid,
// the privacy cover, the creator's end button, the join button of the page's own group, the header
// button's presence, and the keyboard.
#include "calls/screens/group_call_pages.h"

#include "calls/group_call_controller.h"
#include "tests/calls/group_call_world.h"
#include "verad/verad_back_keys.h"
#include "verad/verad_navigator.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QTest>

namespace kavo::test {
namespace {

using GroupCallPage = GroupCallWorld;

// Builds real call pages and the header button over the controller that GroupCallWorld provides,
// then checks them from outside. A test changes shared state such as the session, the room, the
// routes or an invitation, lets the controller act, and reads tile counts, status text and child
// widgets found by object name. The unlocked flag is passed as a pointer because the page asks for
// it again through a callback, so the flag must outlive the page. Work started by a click or a key
// runs on the event loop, so those tests pump until the controller reaches the expected phase.
std::unique_ptr<kavo::GroupCallPage> pageFor(GroupCallController& calls, bool* unlocked, bool owner, QString groupId = QStringLiteral("g1"))
{
    auto page = std::make_unique<kavo::GroupCallPage>(PlatformDevices{}, calls, groupCallLabels(AppLanguage::en), [unlocked] { return *unlocked; },
                                                      owner, std::move(groupId));
    page->resize(420, 720);
    page->show();
    return page;
}

template <typename T = QWidget>
T* child(const QWidget& parent, const char* name)
{
    // The search goes through all descendants and gives null when neither name nor type matches.
    // Callers dereference the result at once, so these names must stay equal to the object names
    // the widgets set.
    return parent.findChild<T*>(QString::fromLatin1(name));
}

TEST_F(GroupCallPage, TheGridHasOneColumnForTwoAndThreeColumnsOfTwoRowsForFive)
{
    struct Case {
        int peers;
        int columns;
        int rows;
    };
    // Rows follow from the columns, rounded up: five peers in three columns need two rows, four in
    // two columns need two.
    for (const Case c : {Case{1, 1, 1}, Case{2, 1, 2}, Case{4, 2, 2}, Case{5, 3, 2}, Case{9, 3, 3}}) {
        const GroupCallGrid grid = groupCallGrid(c.peers, QSizeF(400, 600));
        EXPECT_EQ(grid.columns, c.columns) << c.peers;
        EXPECT_EQ(grid.rows, c.rows) << c.peers;
    }
    // Three rows in a height of 200 would leave under 67 for each tile. The tile stays at 96
    // instead, so the rows alone take 288 and the grid grows taller than the area it was given.
    const GroupCallGrid tight = groupCallGrid(9, QSizeF(400, 200));
    EXPECT_EQ(tight.tile.height(), 96);
    EXPECT_GT(tight.height, 200);

    startConnected();
    // Both join before the page exists, so the page has to pick up peers already in the room. With
    // the local user they make three tiles.
    for (const char* id : {"bob", "cat"})
        rooms.room()->join(RoomParticipant{QString::fromLatin1(id), QString(), true,
                                           {FakeRoom::cameraPublication(QStringLiteral("cam-") + QString::fromLatin1(id))}});
    bool unlocked = true;
    auto page = pageFor(*calls, &unlocked, true);
    EXPECT_EQ(page->tileCount(), 3);
    EXPECT_EQ(page->grid().columns, 2);
    EXPECT_FALSE(page->statusShown());
}

TEST_F(GroupCallPage, ALockShowsUnlockToAnswerWithoutVideo)
{
    startConnected();
    bool unlocked = true;
    auto page = pageFor(*calls, &unlocked, true);
    EXPECT_EQ(page->tileCount(), 1);
    unlocked = false;
    // The page asks the flag and the controller asks the session, so a lock has to change both.
    // The session is a plain struct and announces nothing; the controller acts on it in
    // syncBoundary.
    session.mediaFree = false;
    runSync(calls->syncBoundary());
    EXPECT_EQ(page->tileCount(), 0);
    EXPECT_EQ(page->statusText(), QStringLiteral("Unlock to answer"));
    EXPECT_FALSE(calls->inCall());
}

TEST_F(GroupCallPage, OnlyTheCreatorSeesTheEndButtonAndOnlyWhileConnected)
{
    answerConnected();
    bool unlocked = true;
    auto member = pageFor(*calls, &unlocked, false);
    EXPECT_TRUE(child(*member, "group-video-end")->isHidden());
    // The member's page goes away before its call is left, so the second half watches a single
    // page on a new call.
    member.reset();
    runSync(calls->leave());

    startConnected();
    auto creator = pageFor(*calls, &unlocked, true);
    EXPECT_FALSE(child(*creator, "group-video-end")->isHidden());
    // The same page stays open across the leave, which shows that the button follows the phase and
    // is not fixed at construction.
    runSync(calls->leave());
    EXPECT_TRUE(child(*creator, "group-video-end")->isHidden());
    EXPECT_EQ(creator->statusText(), QStringLiteral("Call ended"));
}

TEST_F(GroupCallPage, APermissionPromptCoversTheStageAndDisablesTheMediaButtonsButNotLeave)
{
    startConnected();
    bool unlocked = true;
    auto page = pageFor(*calls, &unlocked, true);
    EXPECT_TRUE(child(*page, "group-video-microphone")->isEnabled());
    Gate gate;
    permissionGate = &gate;
    // A QCoro task starts running at once, so the toggle has already reached the closed gate when
    // this returns. The checks below see the prompt while it is pending, with the flag still
    // unlocked.
    auto camera = calls->controls().toggleCamera();
    EXPECT_EQ(page->statusText(), QStringLiteral("Unlock to answer"));
    EXPECT_EQ(page->tileCount(), 0);
    for (const char* name : {"group-video-microphone", "group-video-camera", "group-video-switch-camera"})
        EXPECT_FALSE(child(*page, name)->isEnabled()) << name;
    EXPECT_TRUE(child(*page, "group-video-leave")->isEnabled());
    // The gate is a local, so the toggle must be run to its end before the test returns.
    gate.open();
    runSync(std::move(camera));
    EXPECT_TRUE(child(*page, "group-video-switch-camera")->isEnabled());
    EXPECT_EQ(page->tileCount(), 1);
}

TEST_F(GroupCallPage, TheJoinButtonShowsOnlyOnThePageOfTheInvitedGroup)
{
    ASSERT_TRUE(calls->receiveInvitation(invitation(QStringLiteral("g1"))));
    ASSERT_TRUE(runSync(calls->refreshCapability()));
    bool unlocked = true;
    auto own = pageFor(*calls, &unlocked, false, QStringLiteral("g1"));
    // Both pages share one controller and one invitation for g1; only their own group id differs.
    auto other = pageFor(*calls, &unlocked, false, QStringLiteral("g2"));
    EXPECT_FALSE(child(*own, "group-video-answer")->isHidden());
    EXPECT_EQ(own->statusText(), QStringLiteral("Group Video"));
    EXPECT_TRUE(child(*other, "group-video-answer")->isHidden());
    EXPECT_EQ(other->statusText(), QStringLiteral("Call ended"));
    QTest::mouseClick(child<QAbstractButton>(*own, "group-video-answer"), Qt::LeftButton);
    // The click only starts the answer, so the event loop has to run until the call connects.
    ASSERT_TRUE(pumpUntil([&] { return calls->phase() == GroupCallPhase::connected; }));
}

TEST_F(GroupCallPage, TheHeaderButtonIsAbsentWithoutGroupVideoAndDuringAnotherGroupsInvitation)
{
    int opened = 0;
    QWidget header;
    auto* action = new kavo::GroupCallAction(PlatformDevices{}, *calls, [&] { ++opened; }, groupCallLabels(AppLanguage::en), QStringLiteral("g2"),
                                             &header);
    // isVisible is also false under a hidden parent, so the header must be shown for the checks
    // below to say something about the button itself.
    header.show();
    EXPECT_FALSE(action->isVisible());
    rooms.setSupportsE2ee(false);
    EXPECT_FALSE(runSync(calls->refreshCapability()));
    EXPECT_FALSE(action->isVisible());
    // Without frame encryption in the room client the refresh answers false by itself and does not
    // ask the server.
    EXPECT_EQ(routes.capabilityGets(), 0);
    rooms.setSupportsE2ee(true);
    ASSERT_TRUE(runSync(calls->refreshCapability()));
    EXPECT_TRUE(action->isVisible());
    EXPECT_EQ(action->button()->objectName(), QStringLiteral("group-video-start"));
    EXPECT_EQ(action->button()->toolTip(), QStringLiteral("Group Video"));
    ASSERT_TRUE(calls->receiveInvitation(invitation(QStringLiteral("g1"))));
    EXPECT_FALSE(action->isVisible());
    // This is the default call id of invitation(), so it withdraws the g1 call from above and
    // frees the g2 button.
    calls->withdrawInvitation(QStringLiteral("gc-from-bob"));
    EXPECT_TRUE(action->isVisible());
    // An invitation for the button's own group keeps it visible and turns it into a join button.
    // The 1790 repeats the default, only to reach the call id parameter.
    ASSERT_TRUE(calls->receiveInvitation(invitation(QStringLiteral("g2"), 1790, QStringLiteral("gc-two"))));
    EXPECT_TRUE(action->isVisible());
    EXPECT_EQ(action->button()->toolTip(), QStringLiteral("Join"));
    QTest::mouseClick(action->button(), Qt::LeftButton);
    EXPECT_EQ(opened, 1);
}

TEST_F(GroupCallPage, TheControlsGoByTabAndSpaceAndEscLeavesThePageAndTheCall)
{
    startConnected();
    bool unlocked = true;
    // The app's back keys, as the root installs them.
    VeradBackKeys::install();
    VeradNavigator navigator;
    navigator.resize(420, 720);
    auto* root = new QWidget();
    fireAndForget(navigator.pushPage(root, QStringLiteral("/")), "the root route");
    navigator.QWidget::show();
    auto* page = new kavo::GroupCallPage(PlatformDevices{}, *calls, groupCallLabels(AppLanguage::en), [&] { return unlocked; }, true,
                                         QStringLiteral("g1"));
    fireAndForget(navigator.pushPage(page, QStringLiteral("/group-video/g1")), "the call page");
    // Ends the push transition so that the page is in place before focus is tested.
    navigator.finishTransition();
    auto* microphone = child<QAbstractButton>(*page, "group-video-microphone");
    // Qt reports a focus widget only within the active window.
    QApplication::setActiveWindow(&navigator);
    microphone->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), microphone);
    QTest::keyClick(microphone, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), child(*page, "group-video-camera"));
    // Tab moved the focus to the camera button, so it is put back before Space.
    microphone->setFocus();
    QTest::keyClick(microphone, Qt::Key_Space);
    ASSERT_TRUE(pumpUntil([&] { return calls->controls().microphoneEnabled() && !calls->busy(); }));
    QTest::keyClick(child(*page, "group-video-leave"), Qt::Key_Escape);
    ASSERT_TRUE(pumpUntil([&] { return calls->phase() == GroupCallPhase::ended; }));
    navigator.finishTransition();
    EXPECT_EQ(navigator.currentName(), QStringLiteral("/"));
    // The ended phase does not prove that the server has received the leave request, so the
    // request is awaited separately.
    EXPECT_TRUE(pumpUntil([&] { return posts("leave") == 1; }));
}

} // namespace
} // namespace kavo::test
