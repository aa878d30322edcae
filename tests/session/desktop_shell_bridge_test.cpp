// The desktop shell bridge against a recording runner: the notification spacing and flashes on the
// virtual clock, titles and bodies, labels and close-to-tray, the runner's version and notification clicks.
#include "model/chat_message.h"
#include "platform/package_info.h"
#include "session/desktop_shell_bridge.h"
#include "session/desktop_shell_texts.h"
#include "tests/session/native_channel_fakes.h"
#include "tests/session/session_fakes.h"
#include "tests/support/pump_until.h"

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

// The recording runner listens under this channel name, so it has to equal the name the bridge
// sends on. With any other name the runner would record nothing and the expected call lists would
// stay empty.
const QString kDesktop = QStringLiteral("com.kavo.privatechat/desktop");

// Builds a received text message. Its time is 0 for each message, so the spacing seen in these
// tests comes from the virtual clock and not from the messages. A test that needs an own message
// flips fromMe on the result.
ChatMessage incoming(const QString& peerId, const QString& id)
{
    return ChatMessage(id, peerId, false, QStringLiteral("hi"), Timestamp::fromMicros(0), QStringLiteral("received"), false);
}

// Joins a real bridge to a recording runner through a pair of linked messengers: the bridge sends
// on the app side, the runner records on the host side and replies from its answers map. A test
// calls started() first, since bridge is null until then, and afterwards reads runner.calls in the
// order of arrival.
class BridgeTest : public AppStateTest {
protected:
    // Prepares a state signed in as u1 with the one contact p1, then puts a new bridge on it. The
    // runner is not replaced, so its recorded calls and prepared answers carry over when a test
    // calls this more than once. A token other than the linked one gives a session for which the
    // bridge stays silent.
    AppState& started(const QString& token = linkedToken())
    {
        AppState& state = initialisedState();
        state.session().token = token;
        state.session().user = user(QStringLiteral("u1"));
        Contact ann;
        ann.id = QStringLiteral("p1");
        ann.username = QStringLiteral("ann");
        state.contacts().contacts = {ann};
        DesktopShellPorts ports;
        // Records an opened conversation as "conversation/message", for example "p1/m1", so one
        // string shows both ids that the bridge passed on.
        ports.openConversation = [this](const QString& conversation, const QString& message) {
            opened << conversation + QLatin1Char('/') + message;
        };
        // The prefix proves that a title came through this port: "Note for ann" can't be mistaken
        // for the bare username.
        ports.displayContactName = [](const Contact& contact) -> QString { return QStringLiteral("Note for ") + contact.username; };
        bridge = std::make_unique<DesktopShellBridge>(state, messengers.appSide(), clock, std::move(ports));
        return state;
    }
    void arrive(const QString& peer, const QString& id) { runSync(bridge->messageArrived(incoming(peer, id))); }
    // Arguments that are not a map come back as an empty map, which is why the plain boolean of
    // setCloseToTray is compared on runner.calls directly. An index past the last call throws.
    [[nodiscard]] QVariantMap argumentsOf(std::size_t index) const { return runner.calls.at(index).arguments.toMap(); }

    void TearDown() override
    {
        // The bridge was built on the state and clock that the base fixture provides, so it has to
        // go before the base tears them down.
        bridge.reset();
        AppStateTest::TearDown();
    }

    // Declared before runner, whose initialiser takes the host side from it; members are built in
    // the order of declaration and destroyed in reverse.
    engine::LinkedMessengers messengers;
    RecordingNativeSide runner{messengers.hostSide(), kDesktop};
    std::unique_ptr<DesktopShellBridge> bridge;
    QStringList opened;
};

// In virtual time m1 arrives at 0 ms, m3 at 1000, m4 at 2999 and m5 at 3000. m5 notifies although
// m4 came just 1 ms earlier, so a held-back message does not restart the three seconds; they count
// from the last notification shown. The p2 message notifies at 0 ms too, as each conversation has
// its own spacing.
TEST_F(BridgeTest, NotifiesOncePerThreeSecondsPerConversationAndFlashesEveryTime)
{
    started();
    runner.answers.insert(QStringLiteral("isForeground"), engine::MethodResult::success(false));
    arrive(QStringLiteral("p1"), QStringLiteral("m1"));
    arrive(QStringLiteral("p2"), QStringLiteral("m2"));
    clock.advance(std::chrono::seconds(1));
    arrive(QStringLiteral("p1"), QStringLiteral("m3"));
    clock.advance(std::chrono::milliseconds(1999));
    arrive(QStringLiteral("p1"), QStringLiteral("m4"));
    clock.advance(std::chrono::milliseconds(1));
    arrive(QStringLiteral("p1"), QStringLiteral("m5"));

    const QStringList expected{
        QStringLiteral("isForeground"), QStringLiteral("notify"), QStringLiteral("flash"), // m1
        QStringLiteral("isForeground"), QStringLiteral("notify"), QStringLiteral("flash"), // m2, other conversation
        QStringLiteral("isForeground"), QStringLiteral("flash"),                           // m3 after 1 s
        QStringLiteral("isForeground"), QStringLiteral("flash"),                           // m4 just before 3 s
        QStringLiteral("isForeground"), QStringLiteral("notify"), QStringLiteral("flash"), // m5 at 3 s
    };
    EXPECT_EQ(runner.methods(), expected);
    EXPECT_EQ(argumentsOf(1).value(QStringLiteral("conversation_id")), QStringLiteral("p1"));
    EXPECT_EQ(argumentsOf(1).value(QStringLiteral("message_id")), QStringLiteral("m1"));
    // m1 and m2 take three calls each and m3 and m4 two each, ten in all, so m5's isForeground is
    // at index 10 and its notify at 11.
    EXPECT_EQ(argumentsOf(11).value(QStringLiteral("message_id")), QStringLiteral("m5"));
}

// The first and last case both notify for p1 without the clock moving. That works because
// started() runs for each case and the new bridge knows nothing of the earlier notification.
TEST_F(BridgeTest, TitleAndBody)
{
    struct Case {
        const char* name;
        const char* peer;
        bool appPassword;
        const char* title;
        const char* body;
    };
    // p7 is not among the contacts, and "group:p1" is not taken for the contact p1 that it
    // contains. With an app password set, even a known contact's name stays out of the title, and
    // the body changes as well.
    const Case cases[] = {
        {"known contact", "p1", false, "Note for ann", "New message"},
        {"unknown sender", "p7", false, "Kavos", "New message"},
        {"group conversation", "group:p1", false, "Kavos", "New message"},
        {"app password set", "p1", true, "Kavos", "You have a new message."},
    };
    runner.answers.insert(QStringLiteral("isForeground"), engine::MethodResult::success(false));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppState& state = started();
        state.lock().appLockEnabled = c.appPassword;
        // Empties the record so that isForeground is at index 0 and notify at index 1 in each
        // case.
        runner.calls.clear();
        arrive(QString::fromLatin1(c.peer), QStringLiteral("m1"));
        // value(1) yields an empty string on a shorter list, so a missing notify ends the test
        // here instead of throwing in argumentsOf(1).
        ASSERT_EQ(runner.methods().value(1), QStringLiteral("notify"));
        EXPECT_EQ(argumentsOf(1).value(QStringLiteral("title")), QString::fromUtf8(c.title));
        EXPECT_EQ(argumentsOf(1).value(QStringLiteral("body")), QString::fromUtf8(c.body));
    }
}

TEST_F(BridgeTest, NothingForAPrimarySessionAWindowInFrontOrAnOwnMessage)
{
    // With this token the bridge does not even ask whether the window is in front.
    started(QStringLiteral("primary-token"));
    arrive(QStringLiteral("p1"), QStringLiteral("m1"));
    EXPECT_TRUE(runner.calls.empty());

    started();
    runner.answers.insert(QStringLiteral("isForeground"), engine::MethodResult::success(true));
    arrive(QStringLiteral("p1"), QStringLiteral("m1"));
    // A window in front ends the work after the question: no notification and no flash.
    EXPECT_EQ(runner.methods(), QStringList{QStringLiteral("isForeground")});

    runner.calls.clear();
    ChatMessage own = incoming(QStringLiteral("p1"), QStringLiteral("m2"));
    // An own message is turned away before the foreground question, so the record stays empty.
    own.fromMe = true;
    runSync(bridge->messageArrived(own));
    EXPECT_TRUE(runner.calls.empty());
}

TEST_F(BridgeTest, SyncSendsLabelsAndCloseToTrayOnlyWhenTheyChange)
{
    AppState& state = started();
    runSync(bridge->sync());
    ASSERT_EQ(runner.methods(), (QStringList{QStringLiteral("setLabels"), QStringLiteral("setCloseToTray")}));
    EXPECT_EQ(argumentsOf(0).value(QStringLiteral("quit")), QStringLiteral("Quit Kavos"));
    EXPECT_EQ(argumentsOf(0).value(QStringLiteral("tooltip")), QStringLiteral("Kavos"));
    // Close-to-tray is on while the linked session has a token and, as the last step shows, off
    // once the token is gone.
    EXPECT_EQ(runner.calls.at(1).arguments, QVariant(true));

    runSync(bridge->sync());
    EXPECT_EQ(runner.calls.size(), 2u);

    // Two changes precede one sync: the language alters the labels and the dropped token alters
    // close-to-tray, so both calls are due again.
    state.saveConfig(AppConfig(state.config().origin(), AppLanguage::de));
    state.session().token.reset();
    runSync(bridge->sync());
    // mid(2) skips the two calls of the first sync; the repeated sync added none.
    ASSERT_EQ(runner.methods().mid(2), (QStringList{QStringLiteral("setLabels"), QStringLiteral("setCloseToTray")}));
    EXPECT_EQ(argumentsOf(2).value(QStringLiteral("open")), QStringLiteral("Kavos öffnen"));
    EXPECT_EQ(runner.calls.at(3).arguments, QVariant(false));
}

// The tray text travels within the labels, so switching the app password resends setLabels alone.
// Calls 0 and 1 belong to the first sync, 2 to switching on and 3 to switching off.
TEST_F(BridgeTest, WithAnAppPasswordTheTrayTextSaysThatHidingLocks)
{
    AppState& state = started();
    runSync(bridge->sync());
    EXPECT_TRUE(argumentsOf(0).value(QStringLiteral("tray_body")).toString().startsWith(u"Messages keep arriving."));
    // This host's tray is the desktop's notification area, not the end of a Windows taskbar.
    for (const QString& body : {argumentsOf(0).value(QStringLiteral("tray_body")).toString(),
                               desktopShellText(AppLanguage::de, QStringLiteral("trayBody"))}) {
        EXPECT_FALSE(body.contains(u'^')) << body.toStdString();
        EXPECT_FALSE(body.contains(QStringLiteral("taskbar")) || body.contains(QStringLiteral("Taskleiste"))) << body.toStdString();
    }
    EXPECT_TRUE(argumentsOf(0).value(QStringLiteral("tray_body")).toString().contains(u"notification area"));

    state.lock().appLockEnabled = true;
    runSync(bridge->sync());
    ASSERT_EQ(runner.methods().mid(2), QStringList{QStringLiteral("setLabels")});
    EXPECT_TRUE(argumentsOf(2).value(QStringLiteral("tray_body")).toString().startsWith(u"Kavos locks while it is hidden"));
    EXPECT_TRUE(argumentsOf(2).value(QStringLiteral("tray_body")).toString().contains(u"notification area"));

    // Returning to the earlier text is sent again, because a sync compares with what was sent last
    // and not with what was sent at some time before.
    state.lock().appLockEnabled = false;
    runSync(bridge->sync());
    ASSERT_EQ(runner.methods().mid(3), QStringList{QStringLiteral("setLabels")});
    EXPECT_TRUE(argumentsOf(3).value(QStringLiteral("tray_body")).toString().startsWith(u"Messages keep arriving."));
}

TEST_F(BridgeTest, InstalledVersionFromTheRunnerElseThePackage)
{
    struct Case {
        const char* name;
        std::optional<engine::MethodResult> answer;
        const char* label;
    };
    QVariantMap good{{QStringLiteral("name"), QStringLiteral("2.12.5+127")}, {QStringLiteral("build"), 127}};
    QVariantMap noBuild{{QStringLiteral("name"), QStringLiteral("2.12.5+127")}, {QStringLiteral("build"), 0}};
    // From "2.12.5+127" the label keeps the part before the plus sign and adds the build in
    // brackets. Build 0 discards the whole answer, its name included, and the package's values
    // step in, just as for an error or a missing method.
    const Case cases[] = {
        {"runner answers", engine::MethodResult::success(good), "2.12.5 (127)"},
        {"build 0", engine::MethodResult::success(noBuild), "1.0.0 (9)"},
        {"platform error", engine::MethodResult::error(QStringLiteral("boom")), "1.0.0 (9)"},
        {"not implemented", engine::MethodResult::notImplemented(), "1.0.0 (9)"},
    };
    const auto package = [] { return PackageInfo{QStringLiteral("1.0.0"), QStringLiteral("9")}; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AppState& state = started();
        runner.answers.insert(QStringLiteral("version"), *c.answer);
        // The label is empty on a fresh state until loadInstalledVersion has stored one.
        EXPECT_EQ(installedVersionLabel(state), QString());
        runSync(loadInstalledVersion(state, *bridge, package));
        EXPECT_EQ(installedVersionLabel(state), QString::fromLatin1(c.label));
        const qint64 build = runSync(installedDesktopBuild(*bridge, package));
        // The expected build is derived from the expected label: 127 where the runner's answer
        // counts, otherwise 9, the number in the package's text "9".
        EXPECT_EQ(build, std::string(c.label).find("127") != std::string::npos ? 127 : 9);
    }
}

TEST_F(BridgeTest, ClickOpensTheConversationOnlyForTheAccountThatWasNotified)
{
    AppState& state = started();
    runSync(bridge->sync());
    runner.answers.insert(QStringLiteral("isForeground"), engine::MethodResult::success(false));
    arrive(QStringLiteral("p1"), QStringLiteral("m1"));
    auto click = [&](const QVariant& arguments) {
        runner.send(QStringLiteral("notificationClicked"), arguments);
        // The runner does not wait; a marker call after it arrives behind it.
        runSync(bridge->desktopRunnerVersion());
    };
    const QVariantMap target{{QStringLiteral("conversation_id"), QStringLiteral("p1")},
                             {QStringLiteral("message_id"), QStringLiteral("m1")}};

    // Three clicks that must open nothing: one without a message id, one with a message that was
    // not notified, and one whose argument is no map.
    click(QVariantMap{{QStringLiteral("conversation_id"), QStringLiteral("p1")}});
    click(QVariantMap{{QStringLiteral("conversation_id"), QStringLiteral("p1")}, {QStringLiteral("message_id"), QStringLiteral("m9")}});
    click(QStringLiteral("p1"));
    EXPECT_TRUE(opened.isEmpty());

    click(target);
    EXPECT_EQ(opened, QStringList{QStringLiteral("p1/m1")});

    // The notification was raised while u1 was signed in. With u2 the same click leaves the list
    // at its one entry.
    state.session().user = user(QStringLiteral("u2"));
    click(target);
    EXPECT_EQ(opened.size(), 1);
}

} // namespace
} // namespace kavo::test
