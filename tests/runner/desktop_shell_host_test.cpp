// The Linux desktop shell as the application sees it over the desktop channel, with a fake tray.
#include "runner/portable/desktop_shell_host.h"

#include "engine/linked_messengers.h"
#include "engine/method_channel.h"
#include "runner/embedding/engine_channel_messenger.h"
#include "runner/portable/tray_icon.h"
#include "tests/engine/messenger_fence.h"
#include "tests/support/pump_until.h"
#include "tests/support/run_sync.h"

#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <vector>

using kavo::engine::MethodResult;

namespace {

// Keeps what the host last showed as plain fields. Tests play the user by calling the listener the
// host registered.
class FakeTray final : public kavo::runner::TrayIcon {
public:
    struct Message {
        QString title;
        QString body;
    };

    bool isAvailable() const override { return available; }
    void setListener(kavo::runner::TrayIconListener* newListener) override { listener = newListener; }
    void show(const QString& newTooltip, const QString& newOpenLabel, const QString& newQuitLabel) override
    {
        // Without a tray the call has no effect, so shown stays false just as with a desktop that
        // offers none.
        if (!available) return;
        shown = true;
        tooltip = newTooltip;
        openLabel = newOpenLabel;
        quitLabel = newQuitLabel;
    }
    bool isShown() const override { return shown; }
    // Only the flag changes; the texts stay readable after the icon is gone.
    void remove() override { shown = false; }
    // Records even when the tray is unavailable, so an empty list proves that the host did not ask
    // for a balloon.
    void showMessage(const QString& title, const QString& body) override { messages.push_back({title, body}); }

    bool available = true;
    bool shown = false;
    QString tooltip;
    QString openLabel;
    QString quitLabel;
    std::vector<Message> messages;
    // Not owned: it points into the host and is null until one registers.
    kavo::runner::TrayIconListener* listener = nullptr;
};

// Joins both ends of the desktop channel in one process. Tests call from the application's side,
// the host answers on the runner's side, and calls going back are collected in fromRunner.
class DesktopShellHostTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window.resize(400, 600);
        // Each call from the runner is recorded and answered with success, so the sender gets its
        // reply.
        appChannel.setMethodCallHandler([this](const kavo::engine::MethodCall& call, auto reply) {
            fromRunner.push_back(call);
            reply(MethodResult::success());
        });
    }

    // The handler captures the fixture, so it is taken off before the members go.
    void TearDown() override { appChannel.clearMethodCallHandler(); }

    void makeHost()
    {
        // Made by each test and not in SetUp, so that a test can change the tray first. The
        // callback counts alerts where the program would draw attention to the window.
        host = std::make_unique<kavo::runner::DesktopShellHost>(window, runnerMessenger, tray,
                                                                [this](QWidget&) { ++alerts; });
    }

    MethodResult call(const QString& method, const QVariant& arguments = {})
    {
        return kavo::runSync(appChannel.invoke(method, arguments));
    }

    // A click on the balloon; a message it sends to the application has arrived when this returns.
    void clickBalloon()
    {
        // A fatal failure leaves only this helper, so the click is not sent through a null
        // listener.
        ASSERT_NE(tray.listener, nullptr);
        tray.listener->trayMessageClicked();
        // Waiting for delivery is what makes a later check for no message meaningful: a message on
        // its way would have arrived.
        ASSERT_TRUE(kavo::test::deliverEverythingSent(links));
    }

    // The close is posted: wait for it, bounded.
    [[nodiscard]] bool windowCloses() { return kavo::test::pumpUntil([this] { return !window.isVisible(); }); }

    // Declared first and so destroyed last, after the messenger and the channel that use its two
    // sides.
    kavo::engine::LinkedMessengers links;
    kavo::runner::EngineChannelMessenger runnerMessenger{links.hostSide()};
    kavo::engine::MethodChannel appChannel{links.appSide(), QStringLiteral("com.kavo.privatechat/desktop")};
    std::vector<kavo::engine::MethodCall> fromRunner;
    FakeTray tray;
    QWidget window;
    int alerts = 0;
    // Declared last, so it is destroyed before the window, the tray and the messenger it was
    // given.
    std::unique_ptr<kavo::runner::DesktopShellHost> host;
};

QVariantMap hostMap(std::initializer_list<std::pair<QString, QVariant>> entries)
{
    QVariantMap result;
    // A repeated key would keep its last value, since insert replaces.
    for (const auto& [key, value] : entries) result.insert(key, value);
    return result;
}

} // namespace

TEST_F(DesktopShellHostTest, StartsWithTheDefaultTrayTexts)
{
    makeHost();
    // The icon appears as the host is built, before the application has sent any labels.
    EXPECT_TRUE(tray.shown);
    EXPECT_EQ(tray.tooltip, "Kavos");
    EXPECT_EQ(tray.openLabel, "Open Kavos");
    EXPECT_EQ(tray.quitLabel, "Quit");
    host.reset();
    EXPECT_FALSE(tray.shown);
    // With the host gone its end of the channel has no handler, so even a known method is not
    // implemented.
    EXPECT_TRUE(call(QStringLiteral("version")).isNotImplemented());
}

TEST_F(DesktopShellHostTest, VersionIsExactlyNameAndBuild)
{
    makeHost();
    const MethodResult result = call(QStringLiteral("version"));
    ASSERT_TRUE(result.isSuccess());
    const QVariantMap version = result.value().toMap();
    EXPECT_EQ(version.size(), 2);
    // The type is checked before the text, because toString() would also turn a number into one.
    EXPECT_EQ(version.value("name").typeId(), QMetaType::QString);
    EXPECT_EQ(version.value("name").toString(), "2.12.5+127");
    EXPECT_EQ(version.value("build").typeId(), QMetaType::Int);
    EXPECT_EQ(version.value("build").toInt(), 127);
}

TEST_F(DesktopShellHostTest, UnknownAndDifferentlyCasedMethodsAreNotImplemented)
{
    makeHost();
    // The empty name is sent as a method like the others and must be refused, not dropped.
    for (const char* method : {"Version", "NOTIFY", "setclosetotray", "openWindow", ""})
        EXPECT_TRUE(call(QString::fromLatin1(method)).isNotImplemented()) << method;
}

TEST_F(DesktopShellHostTest, SetCloseToTrayIsOnOnlyForTrue)
{
    makeHost();
    // Every argument that must turn it off follows a true, so each of them has to change the state
    // and cannot pass just because it was off already.
    const struct {
        const char* name;
        QVariant argument;
        bool expected;
    } cases[] = {
        {"true", true, true},          {"integer 1", 1, false},
        {"true again", true, true},    {"text", QStringLiteral("true"), false},
        {"true once more", true, true}, {"no argument", QVariant(), false},
    };
    for (const auto& entry : cases) {
        const MethodResult result = call(QStringLiteral("setCloseToTray"), entry.argument);
        ASSERT_TRUE(result.isSuccess()) << entry.name;
        // The answer and the host's state are both checked: the reply reports what was set, not
        // what was asked for.
        EXPECT_EQ(result.value(), QVariant(entry.expected)) << entry.name;
        EXPECT_EQ(host->state().closeToTray(), entry.expected) << entry.name;
    }
}

TEST_F(DesktopShellHostTest, CloseWithCloseToTrayOffEndsTheWindow)
{
    makeHost();
    window.show();
    // QWidget::close() returns true when the close was accepted.
    EXPECT_TRUE(window.close());
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(tray.messages.empty());
}

TEST_F(DesktopShellHostTest, CloseWithCloseToTrayOnHidesAndShowsTheFirstHideBalloonOnce)
{
    makeHost();
    ASSERT_TRUE(call(QStringLiteral("setCloseToTray"), true).isSuccess());
    window.show();
    // The close is refused and the window hidden instead, so false comes back although the window
    // is no longer visible.
    EXPECT_FALSE(window.close());
    EXPECT_FALSE(window.isVisible());
    ASSERT_EQ(tray.messages.size(), 1u);
    EXPECT_EQ(tray.messages[0].title, "Kavos");
    EXPECT_EQ(tray.messages[0].body, "Kavos keeps running here.");

    window.show();
    EXPECT_FALSE(window.close());
    EXPECT_FALSE(window.isVisible());
    // Still the one message from before: the second hide is silent.
    EXPECT_EQ(tray.messages.size(), 1u);

    // A click on the first-hide balloon only brings the window back.
    clickBalloon();
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(fromRunner.empty());
}

TEST_F(DesktopShellHostTest, LabelsWithoutTrayBodyShowNoFirstHideBalloon)
{
    makeHost();
    // The labels are replaced as a whole. The missing tray_body becomes empty in place of the
    // starting text, and the number as tray_title counts as missing.
    ASSERT_TRUE(call(QStringLiteral("setLabels"), hostMap({{"tooltip", "Tip"}, {"open", "Open"}, {"quit", "Leave"},
                                                      {"tray_title", 7}}))
                    .isSuccess());
    EXPECT_EQ(tray.tooltip, "Tip");
    EXPECT_EQ(tray.openLabel, "Open");
    EXPECT_EQ(tray.quitLabel, "Leave");
    ASSERT_TRUE(call(QStringLiteral("setCloseToTray"), true).isSuccess());
    window.show();
    EXPECT_FALSE(window.close());
    // The window was hidden all the same; an empty body only leaves out the balloon.
    EXPECT_TRUE(tray.messages.empty());
}

TEST_F(DesktopShellHostTest, MessageBalloonClickSendsNotificationClickedOnce)
{
    makeHost();
    const MethodResult result = call(QStringLiteral("notify"), hostMap({{"title", "Ann"}, {"body", "Hello"},
                                                                   {"conversation_id", "c-1"}, {"message_id", "m-9"}}));
    ASSERT_TRUE(result.isSuccess());
    EXPECT_EQ(result.value(), QVariant(true));
    ASSERT_EQ(tray.messages.size(), 1u);
    EXPECT_EQ(tray.messages[0].title, "Ann");
    EXPECT_EQ(tray.messages[0].body, "Hello");

    clickBalloon();
    // The window was not shown before in this test, so the click itself brought it up.
    EXPECT_TRUE(window.isVisible());
    ASSERT_EQ(fromRunner.size(), 1u);
    EXPECT_EQ(fromRunner[0].method, "notificationClicked");
    // The whole map is compared, so title and body must not travel back with the ids.
    EXPECT_EQ(fromRunner[0].arguments.toMap(), hostMap({{"conversation_id", "c-1"}, {"message_id", "m-9"}}));

    // The first click used up the ids. This one may show the window again but sends nothing.
    clickBalloon();
    EXPECT_EQ(fromRunner.size(), 1u);
}

TEST_F(DesktopShellHostTest, BalloonWithoutConversationOnlyShowsTheWindow)
{
    makeHost();
    // No title, so the default is shown, and no conversation id, so the click has nothing to
    // report.
    ASSERT_TRUE(call(QStringLiteral("notify"), hostMap({{"body", "Hello"}, {"message_id", "m-9"}})).isSuccess());
    ASSERT_EQ(tray.messages.size(), 1u);
    EXPECT_EQ(tray.messages[0].title, "Kavos");
    clickBalloon();
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(fromRunner.empty());
}

TEST_F(DesktopShellHostTest, TrayTextsAreCutToTheFieldSizes)
{
    makeHost();
    // 126 letters and a pair that would be split by the limit of 127.
    const QString tooltip = QString(126, u'a') + QString::fromUtf16(u"\U0001F600") + QString(50, u'b');
    ASSERT_TRUE(call(QStringLiteral("setLabels"), hostMap({{"tooltip", tooltip}})).isSuccess());
    // The emoji takes two UTF-16 units, at places 127 and 128. Cutting at 127 would keep half of
    // it, so the cut moves back to 126.
    EXPECT_EQ(tray.tooltip, QString(126, u'a'));

    ASSERT_TRUE(call(QStringLiteral("setLabels"), hostMap({{"tooltip", QString(200, u't')}})).isSuccess());
    // With no pair at the limit all 127 units are used.
    EXPECT_EQ(tray.tooltip, QString(127, u't'));

    ASSERT_TRUE(call(QStringLiteral("notify"), hostMap({{"title", QString(100, u'h')}, {"body", QString(300, u'b')}}))
                    .isSuccess());
    // Title and body have limits of their own: 100 letters are cut to 63 and 300 to 255.
    ASSERT_EQ(tray.messages.size(), 1u);
    EXPECT_EQ(tray.messages[0].title, QString(63, u'h'));
    EXPECT_EQ(tray.messages[0].body, QString(255, u'b'));
}

TEST_F(DesktopShellHostTest, QuitClosesEvenWithCloseToTrayOn)
{
    makeHost();
    // With this on, an ordinary close would only hide the window, so quitting has to override it.
    ASSERT_TRUE(call(QStringLiteral("setCloseToTray"), true).isSuccess());
    window.show();
    ASSERT_TRUE(call(QStringLiteral("quit")).isSuccess());
    // The reply to quit comes before the window goes, because the close itself waits in the event
    // queue.
    EXPECT_TRUE(windowCloses());
    EXPECT_TRUE(host->state().quitting());
    // This would have been the first hide with its balloon. That none appeared tells a real close
    // from a hide, which also leaves the window invisible.
    EXPECT_TRUE(tray.messages.empty());
}

TEST_F(DesktopShellHostTest, TrayMenuOpensAndQuits)
{
    makeHost();
    ASSERT_TRUE(call(QStringLiteral("setCloseToTray"), true).isSuccess());
    // Called directly on the listener, as the tray menu would; opening also works for a window
    // that was never shown.
    tray.listener->trayOpenChosen();
    EXPECT_TRUE(window.isVisible());
    tray.listener->trayQuitChosen();
    EXPECT_TRUE(windowCloses());
}

TEST_F(DesktopShellHostTest, ShowAndFlashFollowTheForeground)
{
    makeHost();
    // The window has not been shown, so it is not in the foreground and the alert goes through.
    ASSERT_TRUE(call(QStringLiteral("flash")).isSuccess());
    EXPECT_EQ(alerts, 1);
    EXPECT_EQ(call(QStringLiteral("isForeground")).value(), QVariant(false));

    ASSERT_TRUE(call(QStringLiteral("show")).isSuccess());
    // Activation comes later from the window system, so the foreground is asked for only once it
    // has arrived.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    EXPECT_EQ(call(QStringLiteral("isForeground")).value(), QVariant(true));
    // The call still succeeds, but a window already in front needs no alert and the count stays at
    // one.
    ASSERT_TRUE(call(QStringLiteral("flash")).isSuccess());
    EXPECT_EQ(alerts, 1);
}

TEST_F(DesktopShellHostTest, WithoutATrayCloseToTrayMinimisesAndNotifyStillAnswers)
{
    // Set before the host is made, since the host shows its icon while it is being built.
    tray.available = false;
    makeHost();
    EXPECT_FALSE(tray.shown);
    ASSERT_TRUE(call(QStringLiteral("setCloseToTray"), true).isSuccess());
    window.show();
    EXPECT_FALSE(window.close());
    // With no icon to bring it back, a hidden window would be out of reach, so it stays on the
    // taskbar.
    EXPECT_TRUE(window.isMinimized());
    EXPECT_TRUE(tray.messages.empty());
    // The answer says that the call was handled, not that a balloon appeared.
    EXPECT_EQ(call(QStringLiteral("notify"), hostMap({{"body", "Hello"}})).value(), QVariant(true));
    EXPECT_TRUE(tray.messages.empty());
}
