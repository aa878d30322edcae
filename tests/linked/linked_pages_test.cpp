// The primary device's pages of computers against the fake server: approving a computer with its code
// (refusals, the closed request, rejection, a sign-out meanwhile) and the list of signed-in computers.
#include "settings/pairing_approval_page.h"
#include "settings/verad_settings_paragraph.h"
#include "tests/linked/linked_fixture.h"
#include "verad/kavo_feedback.h"
#include "verad/verad_frames.h"
#include "verad/verad_navigator.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

const QString kRequestPath = QStringLiteral("/devices/r%201");

class LinkedPages : public LinkedTest {
protected:
    void SetUp() override
    {
        LinkedTest::SetUp();
        ownKey = runSync(cryptoService->ensurePublicKey());
        state_->session().token = QStringLiteral("primary-token");
        state_->session().user = user(kMe);
        publishDirectories();
        state_->features().linkedDevices = controller.get();
        previousRecorder_ = KavoFeedback::setRecorder([this](HapticKind kind) { haptics.push_back(kind); });
        window_ = std::make_unique<QWidget>();
        window_->resize(700, 800);
        navigator = new VeradNavigator(window_.get());
        navigator->setGeometry(0, 0, 700, 800);
        fireAndForget(navigator->pushPage(new QWidget, QStringLiteral("/")), "the first route");
        window_->show();
        window_->activateWindow();
        settle();
    }
    void TearDown() override
    {
        window_.reset();
        KavoFeedback::setRecorder(previousRecorder_);
        state_->features().linkedDevices = nullptr;
        LinkedTest::TearDown();
    }

    void settle()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            navigator->finishTransition();
            VeradFrames::pump();
        }
    }

    PairingApprovalPage& openPage(const QString& name = QStringLiteral("Desk"))
    {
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

    void approveWith(PairingApprovalPage& page, const QString& code)
    {
        page.codeField()->setText(code);
        QTest::mouseClick(page.approveButton(), Qt::LeftButton);
    }

    std::unique_ptr<QWidget> window_;
    VeradNavigator* navigator = nullptr;
    std::optional<ScreenContext> context;
    std::vector<HapticKind> haptics;
    KavoFeedback::Recorder previousRecorder_;
};

TEST_F(LinkedPages, TheCodeFieldTakesSixDigitsOnlyAndAShortCodeShowsTheHintWithoutACall)
{
    PairingApprovalPage& page = openPage();
    EXPECT_TRUE(page.codeField()->hasFocus());
    QTest::keyClicks(page.codeField(), QStringLiteral("12a3-45678"));
    EXPECT_EQ(page.codeField()->text(), QStringLiteral("123456"));
    page.codeField()->setText(QStringLiteral("12345"));
    QTest::keyClick(page.codeField(), Qt::Key_Return);
    settle();
    EXPECT_EQ(page.error(), std::optional<QString>(QStringLiteral("Enter the 6-digit code shown on the computer. Not you? Reject it.")));
    EXPECT_EQ(server.count("POST", kRequestPath + QStringLiteral("/approve")), 0);
}

TEST_F(LinkedPages, ARequestWithoutANameIsShownAsWindows)
{
    PairingApprovalPage& page = openPage(QString());
    auto* asking = page.findChild<VeradSettingsParagraph*>(QStringLiteral("device-approval-request"));
    ASSERT_NE(asking, nullptr);
    EXPECT_EQ(asking->text(), QStringLiteral("Windows computer “Windows” wants to sign in to your account."));
}

TEST_F(LinkedPages, RefusalsShowTheirLineAndCloseTheRequestOrEmptyTheField)
{
    const struct {
        const char* reply;
        const char* line;
        bool closed;
    } cases[] = {
        {R"({"detail":"device_pairing_code_invalid","attempts_left":2})", "The code is not right. 2 tries left.", false},
        {R"({"detail":"device_pairing_code_invalid"})", "The code is not right. ? tries left.", false},
        {R"({"detail":"device_key_mismatch","attempts_left":1})", "The code is not right. 1 tries left.", false},
        {R"({"detail":"device_pairing_locked"})", "Too many wrong codes. This sign-in request was cancelled.", true},
        {R"({"detail":"device_pairing_expired"})", "This request expired. Sign in on the computer again.", true},
        {R"({"detail":"device_limit_reached"})", "Up to 4 computers can be signed in. Remove one in “Signed-in computers” first.", true},
        {R"({"detail":"device_pairing_closed"})", "This request is no longer open.", true},
        {R"({"detail":"Device request not found"})", "This request is no longer open.", true},
    };
    for (const auto& c : cases) {
        server.route("POST", kRequestPath + QStringLiteral("/approve"), FakeReply::json(c.reply, 400));
        PairingApprovalPage& page = openPage();
        haptics.clear();
        approveWith(page, QStringLiteral("123456"));
        ASSERT_TRUE(pumpUntil([&] { return !page.busy(); })) << c.reply;
        EXPECT_EQ(page.error(), std::optional<QString>(QString::fromUtf8(c.line))) << c.reply;
        EXPECT_EQ(page.closed(), c.closed) << c.reply;
        EXPECT_EQ(page.codeField()->text().isEmpty(), !c.closed) << c.reply;
        EXPECT_EQ(page.codeField()->isEnabled(), !c.closed) << c.reply;
        EXPECT_EQ(page.approveButton()->isEnabled(), !c.closed) << c.reply;
        EXPECT_TRUE(page.rejectButton()->isEnabled()) << c.reply;
        EXPECT_EQ(haptics, std::vector<HapticKind>{HapticKind::error}) << c.reply;
        navigator->pop();
        settle();
    }
}

TEST_F(LinkedPages, AnApprovalIsBusyWhileItRunsThenConfirmsAndLeaves)
{
    const QString path = kRequestPath + QStringLiteral("/approve");
    server.route("POST", path, FakeReply::json(R"({"device":{"id":"computer-1","device_name":"Desk"}})"));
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
    ASSERT_TRUE(pumpUntil([&] { return !pageShown(); }));
    EXPECT_EQ(haptics, std::vector<HapticKind>{HapticKind::success});
    EXPECT_EQ(navigator->depth(), 1);
}

TEST_F(LinkedPages, ASignOutDuringTheApprovalLeavesThePageWithoutTheSuccess)
{
    const QString path = kRequestPath + QStringLiteral("/approve");
    server.route("POST", path, FakeReply::json(R"({"device":{"id":"computer-1"}})"));
    server.hold("POST", path);
    PairingApprovalPage& page = openPage();
    approveWith(page, QStringLiteral("123456"));
    ASSERT_TRUE(pumpUntil([&] { return server.openHeld() == 1; }));
    state_->session().token.reset();
    state_->session().user.reset();
    server.releaseHeld();
    ASSERT_TRUE(pumpUntil([&] { return !pageShown(); }));
    EXPECT_TRUE(haptics.empty());
}

TEST_F(LinkedPages, AClosedRequestIsLeftWithoutACallAndAnUnknownOneIsRejectedAsDone)
{
    server.route("POST", kRequestPath + QStringLiteral("/approve"), FakeReply::json(R"({"detail":"device_pairing_expired"})", 400));
    PairingApprovalPage& page = openPage();
    approveWith(page, QStringLiteral("123456"));
    ASSERT_TRUE(pumpUntil([&] { return page.closed() && !page.busy(); }));
    QTest::mouseClick(page.rejectButton(), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return !pageShown(); }));
    EXPECT_EQ(server.count("POST", kRequestPath + QStringLiteral("/reject")), 0);

    server.route("POST", kRequestPath + QStringLiteral("/reject"), FakeReply::json(R"({"detail":"Device request not found"})", 404));
    PairingApprovalPage& again = openPage();
    QTest::mouseClick(again.rejectButton(), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return !pageShown(); }));
    EXPECT_EQ(server.count("POST", kRequestPath + QStringLiteral("/reject")), 1);

    server.route("POST", kRequestPath + QStringLiteral("/reject"), FakeReply::json(R"({"detail":"Server error"})", 500));
    PairingApprovalPage& failing = openPage();
    QTest::mouseClick(failing.rejectButton(), Qt::LeftButton);
    ASSERT_TRUE(pumpUntil([&] { return failing.error().has_value() && !failing.busy(); }));
    EXPECT_TRUE(pageShown());
    EXPECT_TRUE(failing.rejectButton()->isEnabled());
}

} // namespace
} // namespace kavo::test
