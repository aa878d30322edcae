// The primary device's pages of computers against the fake server: approving a computer with its code
// (refusals, the closed request, rejection, a sign-out meanwhile) and the list of signed-in computers.
#include "net/linked_device_claims.h"
#include "settings/linked_computers_entry.h"
#include "settings/linked_computers_page.h"
#include "settings/pairing_approval_page.h"
#include "settings/verad_settings_paragraph.h"
#include "settings/verad_settings_row.h"
#include "tests/linked/linked_fixture.h"
#include "verad/kavo_feedback.h"
#include "verad/verad_clock_text.h"
#include "verad/verad_frames.h"
#include "verad/verad_navigator.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

// Drives the pairing approval page and the signed-in computers page through real widgets, with a
// fake server answering their requests. The base fixture signs in as a primary device and hosts a
// navigator in a visible window; tests set a route, open a page, click or type, then pump the
// event loop until the page reports its new state. The list tests build on the same fixture, so
// both pages share one session, controller and navigator. This path holds the request id "r 1"
// percent-encoded as "r%201", so a page that sent the raw space would miss the route.
const QString kPagesRequestPath = QStringLiteral("/devices/r%201");

// Fixture for a primary device: its token is a plain string, unlike the claims-bearing one that
// signIn() of the base would set. Settings pages reach the controller through the state's
// features, and haptic feedback is recorded instead of played.
class LinkedPages : public LinkedTest {
protected:
    void SetUp() override
    {
        LinkedTest::SetUp();
        // The key must be ready before publishDirectories(), which copies ownKey into the user's
        // own directory entry.
        ownKey = runSync(cryptoService->ensurePublicKey());
        state_->session().token = QStringLiteral("primary-token");
        state_->session().user = user(kMe);
        publishDirectories();
        // A borrowed pointer: the controller stays owned by the base fixture, so TearDown clears
        // this before the base destroys it.
        state_->features().linkedDevices = controller.get();
        state_->devices().haptics = std::make_shared<Haptics>([this](HapticKind kind) { haptics.push_back(kind); });
        window_ = std::make_unique<QWidget>();
        window_->resize(700, 800);
        navigator = new VeradNavigator(window_.get());
        navigator->setGeometry(0, 0, 700, 800);
        // A plain page at the bottom of the stack gives the pages under test somewhere to return
        // to; after an approval leaves, the depth is back to 1.
        fireAndForget(navigator->pushPage(new QWidget, QStringLiteral("/")), "the first route");
        window_->show();
        // Qt gives keyboard focus only inside an active window, and the code field's focus is
        // checked by a test.
        window_->activateWindow();
        settle();
    }
    void TearDown() override
    {
        // The window goes first and takes the navigator and its pages with it, while the
        // controller and state they use still exist. The raw navigator pointer must not be used
        // after this.
        window_.reset();
        state_->features().linkedDevices = nullptr;
        LinkedTest::TearDown();
    }

    // Brings the interface to rest without waiting for real animation time: it delivers events,
    // ends the running transition and pumps a frame. It runs three rounds so that work queued by
    // one round is handled in the next. It does not wait for the network; pumpUntil does that.
    void settle()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            navigator->finishTransition();
            VeradFrames::pump();
        }
    }

    // Opens the approval page for request "r 1" and returns it once it is the navigator's current
    // page. The reference is good only until the page is popped, so a test that needs another page
    // calls this again.
    PairingApprovalPage& openPage(const QString& name = QStringLiteral("Desk"))
    {
        // The context is a member because the opening task is started and not awaited here, so it
        // can still be running after this method returns.
        context.emplace(ScreenContext{*state_, clock, *navigator, {}});
        fireAndForget(openPairingApproval(*context, DevicePairingRequest{QStringLiteral("r 1"), name, QStringLiteral("cHVi")}),
                      "the approval page");
        settle();
        auto* page = qobject_cast<PairingApprovalPage*>(navigator->currentPage());
        EXPECT_NE(page, nullptr);
        EXPECT_EQ(navigator->currentName(), QStringLiteral("/devices/approve"));
        return *page;
    }

    [[nodiscard]] bool pageShown() const { return qobject_cast<PairingApprovalPage*>(navigator->currentPage()) != nullptr; }

    // Sets the text in one go, bypassing key presses, so the typing filter is tested separately
    // with keyClicks.
    void approveWith(PairingApprovalPage& page, const QString& code)
    {
        page.codeField()->setText(code);
        QTest::mouseClick(page.approveButton(), Qt::LeftButton);
    }

    std::unique_ptr<QWidget> window_;
    VeradNavigator* navigator = nullptr;
    std::optional<ScreenContext> context;
    // Kinds in the order they were played. It grows over the whole test, so a loop has to clear it
    // before each case.
    std::vector<HapticKind> haptics;
};

TEST_F(LinkedPages, TheCodeFieldTakesSixDigitsOnlyAndAShortCodeShowsTheHintWithoutACall)
{
    PairingApprovalPage& page = openPage();
    EXPECT_TRUE(page.codeField()->hasFocus());
    // The letter and the dash are dropped, leaving 12345678, and the length limit then cuts that
    // to 123456.
    QTest::keyClicks(page.codeField(), QStringLiteral("12a3-45678"));
    EXPECT_EQ(page.codeField()->text(), QStringLiteral("123456"));
    page.codeField()->setText(QStringLiteral("12345"));
    // Return submits like the button. Five digits are refused on the page itself, which the zero
    // count of approve calls below confirms.
    QTest::keyClick(page.codeField(), Qt::Key_Return);
    settle();
    EXPECT_EQ(page.error(), std::optional<QString>(QStringLiteral("Enter the 6-digit code shown on the computer. Not you? Reject it.")));
    EXPECT_EQ(server.count("POST", kPagesRequestPath + QStringLiteral("/approve")), 0);
}

TEST_F(LinkedPages, ARequestWithoutANameIsShownAsWindows)
{
    // A null name stands for a request whose computer gave none; the sentence then uses “Windows”
    // in its place.
    PairingApprovalPage& page = openPage(QString());
    auto* asking = page.findChild<VeradSettingsParagraph*>(QStringLiteral("device-approval-request"));
    ASSERT_NE(asking, nullptr);
    EXPECT_EQ(asking->text(), QStringLiteral("Windows computer “Windows” wants to sign in to your account."));
}

TEST_F(LinkedPages, RefusalsShowTheirLineAndCloseTheRequestOrEmptyTheField)
{
    // Each case pairs a server refusal with the line shown and whether it ends the request. A
    // wrong code and a key mismatch share one line, a missing attempts_left is shown as "?", and a
    // count of 1 switches to the singular "try".
    const struct {
        const char* reply;
        const char* line;
        bool closed;
    } cases[] = {
        {R"({"detail":"device_pairing_code_invalid","attempts_left":2})", "The code is not right. 2 tries left.", false},
        {R"({"detail":"device_pairing_code_invalid"})", "The code is not right. ? tries left.", false},
        {R"({"detail":"device_key_mismatch","attempts_left":1})", "The code is not right. 1 try left.", false},
        {R"({"detail":"device_pairing_locked"})", "Too many wrong codes. This sign-in request was cancelled.", true},
        {R"({"detail":"device_pairing_expired"})", "This request expired. Sign in on the computer again.", true},
        {R"({"detail":"device_limit_reached"})", "Up to 4 computers can be signed in. Remove one in “Signed-in computers” first.", true},
        {R"({"detail":"device_pairing_closed"})", "This request is no longer open.", true},
        {R"({"detail":"Device request not found"})", "This request is no longer open.", true},
    };
    for (const auto& c : cases) {
        // Every case is sent with status 400, so the page can tell them apart only by the detail
        // text. Setting the route again replaces the reply of the case before.
        server.route("POST", kPagesRequestPath + QStringLiteral("/approve"), FakeReply::json(c.reply, 400));
        PairingApprovalPage& page = openPage();
        haptics.clear();
        approveWith(page, QStringLiteral("123456"));
        ASSERT_TRUE(pumpUntil([&] { return !page.busy(); })) << c.reply;
        EXPECT_EQ(page.error(), std::optional<QString>(QString::fromUtf8(c.line))) << c.reply;
        EXPECT_EQ(page.closed(), c.closed) << c.reply;
        // A refusal that leaves the request open empties the field for another try. One that
        // closes it keeps the typed 123456 visible but disables the field and the approve button.
        EXPECT_EQ(page.codeField()->text().isEmpty(), !c.closed) << c.reply;
        EXPECT_EQ(page.codeField()->isEnabled(), !c.closed) << c.reply;
        EXPECT_EQ(page.approveButton()->isEnabled(), !c.closed) << c.reply;
        // Reject stays enabled even on a closed request, since it is then the way off the page.
        EXPECT_TRUE(page.rejectButton()->isEnabled()) << c.reply;
        EXPECT_EQ(haptics, std::vector<HapticKind>{HapticKind::error}) << c.reply;
        // Each case needs a fresh page because a closed one accepts no further code; page must not
        // be touched after this.
        navigator->pop();
        settle();
    }
}

TEST_F(LinkedPages, AnApprovalIsBusyWhileItRunsThenConfirmsAndLeaves)
{
    const QString path = kPagesRequestPath + QStringLiteral("/approve");
    server.route("POST", path, FakeReply::json(R"({"device":{"id":"computer-1","device_name":"Desk"}})"));
    // Holding the reply freezes the approval in flight, so the busy state can be checked without a
    // race. It has to be set before the click sends the request.
    server.hold("POST", path);
    PairingApprovalPage& page = openPage();
    approveWith(page, QStringLiteral("123456"));
    ASSERT_TRUE(pumpUntil([&] { return server.openHeld() == 1; }));
    EXPECT_TRUE(page.busy());
    EXPECT_FALSE(page.approveButton()->isEnabled());
    EXPECT_FALSE(page.rejectButton()->isEnabled());
    EXPECT_FALSE(page.codeField()->isEnabled());
    EXPECT_TRUE(page.progressShown());
    server.releaseHeld();
    // From here the page may already be deleted, so the remaining checks look at the haptics and
    // the navigator and not at page.
    ASSERT_TRUE(pumpUntil([&] { return !pageShown(); }));
    EXPECT_EQ(haptics, std::vector<HapticKind>{HapticKind::success});
    EXPECT_EQ(navigator->depth(), 1);
}

TEST_F(LinkedPages, ASignOutDuringTheApprovalLeavesThePageWithoutTheSuccess)
{
    const QString path = kPagesRequestPath + QStringLiteral("/approve");
    server.route("POST", path, FakeReply::json(R"({"device":{"id":"computer-1"}})"));
    server.hold("POST", path);
    PairingApprovalPage& page = openPage();
    approveWith(page, QStringLiteral("123456"));
    ASSERT_TRUE(pumpUntil([&] { return server.openHeld() == 1; }));
    // The session is cleared after the request has reached the server and before its reply is
    // released, so a successful answer arrives for an account that is no longer signed in. The
    // page must leave with neither success nor error feedback.
    state_->session().token.reset();
    state_->session().user.reset();
    server.releaseHeld();
    ASSERT_TRUE(pumpUntil([&] { return !pageShown(); }));
    EXPECT_TRUE(haptics.empty());
}

TEST_F(LinkedPages, AClosedRequestIsLeftWithoutACallAndAnUnknownOneIsRejectedAsDone)
{
    server.route("POST", kPagesRequestPath + QStringLiteral("/approve"), FakeReply::json(R"({"detail":"device_pairing_expired"})", 400));
    PairingApprovalPage& page = openPage();
    approveWith(page, QStringLiteral("123456"));
    ASSERT_TRUE(pumpUntil([&] { return page.closed() && !page.busy(); }));
    // On a closed request the reject button just leaves: there is nothing left to refuse on the
    // server, hence the count of 0 below.
    QTest::mouseClick(page.rejectButton(), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return !pageShown(); }));
    EXPECT_EQ(server.count("POST", kPagesRequestPath + QStringLiteral("/reject")), 0);

    // A 404 for an unknown request counts as rejected, as the outcome is the same. The count of 1
    // shows that this time the call was made.
    server.route("POST", kPagesRequestPath + QStringLiteral("/reject"), FakeReply::json(R"({"detail":"Device request not found"})", 404));
    PairingApprovalPage& again = openPage();
    QTest::mouseClick(again.rejectButton(), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return !pageShown(); }));
    EXPECT_EQ(server.count("POST", kPagesRequestPath + QStringLiteral("/reject")), 1);

    // Another failure leaves the outcome unknown, so the page stays, shows an error and lets the
    // user reject again.
    server.route("POST", kPagesRequestPath + QStringLiteral("/reject"), FakeReply::json(R"({"detail":"Server error"})", 500));
    PairingApprovalPage& failing = openPage();
    QTest::mouseClick(failing.rejectButton(), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return failing.error().has_value() && !failing.busy(); }));
    EXPECT_TRUE(pageShown());
    EXPECT_TRUE(failing.rejectButton()->isEnabled());
}


// Adds the list page to the primary-device fixture, with lookups by object name. A computer's id
// is part of its row's and button's names, unencoded, as in "linked-computer-c 1".
class LinkedComputers : public LinkedPages {
protected:
    LinkedComputersPage& openList()
    {
        context.emplace(ScreenContext{*state_, clock, *navigator, {}});
        page = new LinkedComputersPage(*context);
        fireAndForget(navigator->pushPage(page, QStringLiteral("computers")), "the computers page");
        settle();
        // The request count covers the whole test, so on a second opening it is already at least
        // 1; the wait then rests on the new page having a list or an error.
        EXPECT_TRUE(pumpUntil([&] { return server.count("GET", QStringLiteral("/devices")) >= 1 && (page->devices() || page->error()); }));
        settle();
        return *page;
    }
    [[nodiscard]] VeradSettingsRow* row(const QString& key) const { return page->findChild<VeradSettingsRow*>(key); }
    [[nodiscard]] QPushButton* button(const QString& key) const { return page->findChild<QPushButton*>(key); }
    // The button of the dialog showing now (a dismissed one may linger until it is deleted).
    [[nodiscard]] QPushButton* dialogButton(const QString& key) const
    {
        // Searches the whole window and returns null when no button of that name is visible, so
        // callers assert on it before clicking where a missing dialog is likely to matter.
        for (QPushButton* candidate : window_->findChildren<QPushButton*>(key))
            if (candidate->isVisible()) return candidate;
        return nullptr;
    }

    // The page opened last. It is replaced by each openList() and is stale between a pop and the
    // next opening.
    LinkedComputersPage* page = nullptr;
};

TEST_F(LinkedComputers, EachValidEntryIsARowWithItsPlatformAndTimesAndInvalidOnesAreSkipped)
{
    // Single-digit day, month and hour, and below a year under 1000, exercise the padding. Both
    // are built in local time and sent as UTC, so the rows match only if the page converts them
    // back.
    const QDateTime approvedAt(QDate(2025, 3, 7), QTime(9, 5), Qt::LocalTime);
    const QDateTime earlyAt(QDate(987, 1, 2), QTime(3, 4), Qt::LocalTime);
    const QString approved = approvedAt.toUTC().toString(Qt::ISODate);
    const QString early = earlyAt.toUTC().toString(Qt::ISODate);
    // The times read as every other time of the program: the language's short date and clock.
    const auto shown = [](const QDateTime& at) { return veradDateTime(Timestamp::fromDateTime(at), AppLanguage::en); };
    // Six entries, of which three count: the one without an id, the one with an empty id and the
    // plain string are skipped without failing the rest.
    routes.deviceList = Json::array({
        Json{{"id", "w"}, {"platform", "windows"}, {"device_name", "Desk"}, {"approved_at", approved.toStdString()},
             {"last_seen_at", early.toStdString()}},
        Json{{"device_name", "no id"}}, Json{{"id", ""}}, Json("not an object"),
        Json{{"id", "m"}, {"platform", "macos"}},
        Json{{"id", "n"}},
    });
    openList();
    ASSERT_EQ(page->devices()->size(), 3);
    // "m" has no name and so gets the title "Windows" although its platform is macos, and an
    // absent time adds no line. "n" has no platform either, which leaves one empty line.
    const struct {
        const char* id;
        const char* title;
        QStringList lines;
    } cases[] = {
        {"w", "Desk", {QStringLiteral("Windows"), QStringLiteral("Signed in ") + shown(approvedAt), QStringLiteral("Last active ") + shown(earlyAt)}},
        {"m", "Windows", {QStringLiteral("macos")}},
        {"n", "Windows", {QString()}},
    };
    for (const auto& c : cases) {
        VeradSettingsRow* computer = row(QStringLiteral("linked-computer-") + QString::fromLatin1(c.id));
        ASSERT_NE(computer, nullptr) << c.id;
        EXPECT_EQ(computer->options().title, QString::fromLatin1(c.title)) << c.id;
        // The "none" fallback separates an absent detail from an empty one: "n" must have a detail
        // that is the empty string.
        EXPECT_EQ(computer->options().detail.value_or(QStringLiteral("none")), c.lines.join(QLatin1Char('\n'))) << c.id;
        // The row itself does nothing when tapped; removal goes through its own button.
        EXPECT_FALSE(computer->options().onTap) << c.id;
        EXPECT_NE(button(QStringLiteral("linked-computer-remove-") + QString::fromLatin1(c.id)), nullptr) << c.id;
    }
    EXPECT_EQ(page->findChild<QWidget*>(QStringLiteral("linked-computers-empty")), nullptr);
}

TEST_F(LinkedComputers, AnEmptyListShowsItsPanelAndAFailedOneItsErrorKeepingWhatWasShown)
{
    openList();
    EXPECT_NE(page->findChild<QWidget*>(QStringLiteral("linked-computers-empty")), nullptr);
    // The page runs on a computer: its opening speaks of the account staying signed in here, not of a phone.
    const QList<VeradSettingsParagraph*> paragraphs = page->findChildren<VeradSettingsParagraph*>();
    ASSERT_FALSE(paragraphs.isEmpty());
    EXPECT_EQ(paragraphs.front()->text(), QStringLiteral("Computers send and receive your one-to-one chats while this account "
                                                         "stays signed in here. Up to 4."));

    server.route("GET", QStringLiteral("/devices"), FakeReply::json(R"({"detail":"Server error"})", 500));
    navigator->pop();
    settle();
    openList();
    EXPECT_EQ(page->error(), std::optional<QString>(QStringLiteral("Couldn't load your linked computers. Try again.")));
    // This is a new page with no earlier list to keep, so only the error shows. The case where a
    // list survives a failure follows below.
    EXPECT_FALSE(page->devices().has_value());
    EXPECT_NE(page->findChild<QWidget*>(QStringLiteral("linked-computers-error")), nullptr);
    EXPECT_EQ(page->findChild<QWidget*>(QStringLiteral("linked-computers-loading")), nullptr);

    // F5 tries again; a later failure keeps the list under the error.
    server.route("GET", QStringLiteral("/devices"), FakeReply::json(R"({"devices":[{"id":"w","platform":"windows"}]})"));
    page->setFocus();
    QTest::keyClick(page, Qt::Key_F5);
    ASSERT_TRUE(pumpUntil([&] { return page->devices().has_value(); }));
    EXPECT_FALSE(page->error().has_value());
    server.route("GET", QStringLiteral("/devices"), FakeReply::json(R"({"detail":"Server error"})", 500));
    QTest::mouseClick(page->findChild<QAbstractButton*>(QStringLiteral("linked-computers-refresh")), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return page->error().has_value(); }));
    settle();
    // The list loaded by F5 is still on screen although the refresh after it failed.
    EXPECT_NE(row(QStringLiteral("linked-computer-w")), nullptr);
}

TEST_F(LinkedComputers, RemovingAsksThenRevokesAndReloadsAndAFailureKeepsTheComputer)
{
    routes.deviceList = Json::array({Json{{"id", "c 1"}, {"device_name", "Desk"}}});
    openList();
    const QString revoke = QStringLiteral("/devices/c%201/revoke");
    // The connection breaks off during the reply, so the page cannot know whether the revocation
    // happened. It must report an error and keep the computer with its button enabled.
    server.route("POST", revoke, FakeReply::cutOff(QByteArray(64, 'x'), 8));
    QTest::mouseClick(button(QStringLiteral("linked-computer-remove-c 1")), Qt::LeftButton);
    settle();
    auto* confirm = dialogButton(QStringLiteral("linked-computer-remove-confirm"));
    ASSERT_NE(confirm, nullptr);
    QTest::mouseClick(confirm, Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return page->error().has_value() && !page->busy(); }));
    settle();
    EXPECT_NE(row(QStringLiteral("linked-computer-c 1")), nullptr);
    EXPECT_TRUE(button(QStringLiteral("linked-computer-remove-c 1"))->isEnabled());

    // Cancel sends nothing.
    const int posts = server.count("POST", revoke);
    QTest::mouseClick(button(QStringLiteral("linked-computer-remove-c 1")), Qt::LeftButton);
    settle();
    auto* cancel = dialogButton(QStringLiteral("verad-dialog-cancel"));
    ASSERT_NE(cancel, nullptr);
    QTest::mouseClick(cancel, Qt::LeftButton);
    settle();
    EXPECT_EQ(server.count("POST", revoke), posts);

    server.route("POST", revoke, FakeReply::json(R"({"ok":true})"));
    // Taken before the removal so that a higher count proves a reload. The test leaves the device
    // list itself unchanged, so the row's disappearance would prove nothing.
    const int lists = server.count("GET", QStringLiteral("/devices"));
    QTest::mouseClick(button(QStringLiteral("linked-computer-remove-c 1")), Qt::LeftButton);
    settle();
    QTest::mouseClick(dialogButton(QStringLiteral("linked-computer-remove-confirm")), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return server.count("GET", QStringLiteral("/devices")) > lists && !page->busy(); }));
    EXPECT_FALSE(page->error().has_value());
}

TEST_F(LinkedComputers, APendingRequestIsARowThatOpensTheApprovalPage)
{
    // Supplies one waiting request without a name, so the row's title falls back to "Windows". It
    // has to be set before the page opens and loads its list.
    struct Listed final : PairingRequestSource {
        QCoro::Task<QList<DevicePairingRequest>> pendingRequests(std::optional<QString>) override
        {
            co_return QList<DevicePairingRequest>{DevicePairingRequest{QStringLiteral("r 1"), QString(), QStringLiteral("cHVi")}};
        }
    };
    controller->setPairingRequestSource(std::make_shared<Listed>());
    openList();
    VeradSettingsRow* pending = row(QStringLiteral("linked-computer-pending-r 1"));
    ASSERT_NE(pending, nullptr);
    EXPECT_EQ(pending->options().title, QStringLiteral("Windows"));
    EXPECT_EQ(pending->options().detail, std::optional<QString>(QStringLiteral("Sign in on a computer?")));
    // Unlike the row of a signed-in computer, a pending row reacts to a tap, by opening the
    // approval page for its request.
    pending->tap();
    settle();
    EXPECT_EQ(navigator->currentName(), QStringLiteral("/devices/approve"));
}

TEST_F(LinkedComputers, OnlyAPrimarySessionHasTheAccountPagesEntry)
{
    context.emplace(ScreenContext{*state_, clock, *navigator, {}});
    // The unique_ptr deletes the row at the end of the test, ahead of the window; a Qt child
    // deleted early removes itself from its parent.
    std::unique_ptr<QWidget> primary(linkedComputersRow(*context, navigator));
    ASSERT_NE(primary, nullptr);
    EXPECT_EQ(primary->objectName(), QStringLiteral("settings-linked-computers"));
    // Only the token changes, from a plain string to one with linked-device claims valid for
    // another 3600 seconds. That alone makes the session a linked computer's, and the entry is no
    // longer built.
    state_->session().token = linkedTestToken(kMe, kSession, clock.now().micros() / 1'000'000 + 3600);
    EXPECT_EQ(linkedComputersRow(*context, navigator), nullptr);
}

} // namespace
} // namespace kavo::test
