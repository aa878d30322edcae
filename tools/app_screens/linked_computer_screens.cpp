// The primary device's computer pages: the approval page as it opens, after a wrong code and once the
// request was closed; the signed-in computers with a sign-in waiting, none signed in, and a failed list.
// A loopback fake server gives the refusals and the lists.
#include "app_screens_fixture.h"

#include "base/async.h"
#include "entry/kavo_private_chat_app.h"
#include "linked/linked_device_controller.h"
#include "net/app_config.h"
#include "session/app_state.h"
#include "settings/linked_computers_page.h"
#include "settings/pairing_approval_page.h"
#include "tests/support/fake_server.h"
#include "verad/verad_frames.h"
#include "verad/verad_navigator.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QVariantAnimation>

#include <memory>

using namespace kavo;

namespace app_screens {
namespace {

// One server per screen, gone with its root.
test::FakeServer& serverFor(KavoPrivateChatApp& root)
{
    static std::unique_ptr<test::FakeServer> server;
    server = std::make_unique<test::FakeServer>();
    QObject::connect(&root, &QObject::destroyed, [] { server.reset(); });
    root.state().saveConfig(AppConfig(server->origin().toString(QUrl::StripTrailingSlash), AppLanguage::en));
    return *server;
}

void waitUntil(const std::function<bool()>& condition)
{
    QElapsedTimer waited;
    waited.start();
    while (!condition() && waited.elapsed() < 5000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
        VeradFrames::pump();
    }
}

// The list's entrance runs on the clock, which stands still here: it is shown as it ends.
void endEntrances(QWidget& page)
{
    for (QVariantAnimation* running : page.findChildren<QVariantAnimation*>())
        if (running->state() == QAbstractAnimation::Running) running->setCurrentTime(running->totalDuration());
    settle();
}

void push(KavoPrivateChatApp& root, QWidget* page, const QString& name)
{
    VeradRouteOptions instant;
    instant.instant = true;
    if (VeradNavigator* navigator = root.navigator()) fireAndForget(navigator->pushPage(page, name, instant), "the screen's page");
    settle();
    endEntrances(*page);
}

ScreenContext contextOf(KavoPrivateChatApp& root)
{
    return ScreenContext{root.state(), root.state().clock(), *root.navigator(), {}};
}

// The approval page of "Studio PC"; with a refusal, after the code was typed and sent.
void openApproval(KavoPrivateChatApp& root, const char* refusal)
{
    signIn(root, false);
    receive(root, {});
    test::FakeServer& server = serverFor(root);
    if (refusal) server.route("POST", QStringLiteral("/devices/r1/approve"), test::FakeReply::json(refusal, 400));
    auto* page = new PairingApprovalPage(contextOf(root), DevicePairingRequest{QStringLiteral("r1"), QStringLiteral("Studio PC"),
                                                                              QStringLiteral("cHVi")});
    push(root, page, QStringLiteral("/devices/approve"));
    if (!refusal) return;
    page->codeField()->setText(QStringLiteral("482913"));
    page->approveButton()->click();
    waitUntil([page] { return page->error().has_value() && !page->busy(); });
    endEntrances(*page);
}

// A source with one sign-in waiting.
struct OneWaiting final : PairingRequestSource {
    QCoro::Task<QList<DevicePairingRequest>> pendingRequests(std::optional<QString>) override
    {
        co_return QList<DevicePairingRequest>{DevicePairingRequest{QStringLiteral("r1"), QStringLiteral("Kitchen laptop"),
                                                                   QStringLiteral("cHVi")}};
    }
};

void openComputers(KavoPrivateChatApp& root, test::FakeReply list, bool waiting)
{
    signIn(root, false);
    receive(root, {});
    test::FakeServer& server = serverFor(root);
    server.route("GET", QStringLiteral("/devices"), std::move(list));
    if (LinkedDeviceController* controller = root.state().features().linkedDevices) {
        controller->setPairingRequestSource(waiting ? std::make_shared<OneWaiting>() : nullptr);
        // Its approval page was offered once already; the request still waits on the list.
        QCoro::waitFor(controller->refreshPairingRequests());
        (void)controller->takeApprovalRequest();
    }
    auto* page = new LinkedComputersPage(contextOf(root));
    push(root, page, QStringLiteral("kavos-settings:linkedComputers"));
    waitUntil([page] { return page->devices().has_value() || page->error().has_value(); });
    endEntrances(*page);
}

} // namespace

void addLinkedComputerScreens(std::map<QString, Fixture>& fixtures)
{
    fixtures[QStringLiteral("approval")] = {{900, 720}, [](KavoPrivateChatApp& r) { openApproval(r, nullptr); }};
    fixtures[QStringLiteral("approval-wrong-code")] = {{900, 720}, [](KavoPrivateChatApp& r) {
        openApproval(r, R"({"detail":"device_pairing_code_invalid","attempts_left":2})");
    }};
    fixtures[QStringLiteral("approval-closed")] = {{900, 720}, [](KavoPrivateChatApp& r) {
        openApproval(r, R"({"detail":"device_pairing_expired"})");
    }};
    fixtures[QStringLiteral("linked-computers")] = {{900, 860}, [](KavoPrivateChatApp& r) {
        openComputers(r, test::FakeReply::json(R"({"devices":[
            {"id":"a1","platform":"windows","device_name":"Studio PC","approved_at":"2025-03-07T09:05:00Z","last_seen_at":"2025-06-02T18:41:00Z","current":false},
            {"id":"b2","platform":"windows","device_name":"","approved_at":"2025-05-21T14:30:00Z"}]})"), true);
    }};
    fixtures[QStringLiteral("linked-computers-empty")] = {{900, 720}, [](KavoPrivateChatApp& r) {
        openComputers(r, test::FakeReply::json(R"({"devices":[]})"), false);
    }};
    fixtures[QStringLiteral("linked-computers-error")] = {{900, 720}, [](KavoPrivateChatApp& r) {
        openComputers(r, test::FakeReply::json(R"({"detail":"Server error"})", 503), false);
    }};
}

} // namespace app_screens
