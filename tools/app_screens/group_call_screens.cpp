// The group video screens on the real root: the call page with two and with five participants, the page
// behind the lock, and a group header with its video button. The call runs on a controller of its own over
// the loopback fake server's group call routes and the scriptable room client, whose tracks show a frame.
#include "app_screens_fixture.h"

#include "base/json.h"
#include "calls/group_call_controller.h"
#include "calls/screens/group_call_pages.h"
#include "entry/kavo_private_chat_app.h"
#include "net/api_client.h"
#include "session/app_state.h"
#include "tests/support/fake_group_call_routes.h"
#include "tests/support/fake_room_client.h"
#include "tests/support/fake_server.h"
#include "tests/support/virtual_clock.h"
#include "verad/verad_navigator.h"

#include <QColor>
#include <QHBoxLayout>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QVBoxLayout>

#include <memory>

namespace app_screens {

using namespace kavo;

namespace {

// Mei Lin's call in the group "Trip" of nine members, on a server and a room of its own.
struct GroupCallSide {
    // Order matters here: routes is built from server and clock, and calls comes last so that it
    // is destroyed before everything it refers to. Its callbacks capture this, so the struct must
    // stay at one address, which is why it is held through a unique_ptr.
    test::FakeServer server;
    test::VirtualClock clock;
    test::FakeGroupCallRoutes routes{server, clock};
    test::FakeRoomClient rooms{true};
    QNetworkAccessManager http;
    GroupCallSession session;
    GroupCallGroup group;
    // Read afresh by the session callback and by the page's own check. Changing it notifies
    // nobody, so syncBoundary has to follow.
    bool locked = false;
    std::unique_ptr<GroupCallController> calls;

    GroupCallSide()
    {
        routes.addUser("tok-me", QStringLiteral("me"), QStringLiteral("key-me"));
        // The token must be the one given to addUser and sent by client(), or the routes would not
        // know the user.
        session = {QStringLiteral("me"), QStringLiteral("tok-me\n") + server.origin().toString(), true, true, false};
        group.id = QStringLiteral("g1");
        group.revision = 4;
        const QStringList names{QStringLiteral("Mei Lin"), QStringLiteral("Noor Haddad"), QStringLiteral("Jonas Berg"),
                                QStringLiteral("Aiko Tanaka"), QStringLiteral("Lucas Moreau"), QStringLiteral("Priya Raman"),
                                QStringLiteral("Elena Petrova"), QStringLiteral("Tomás Silva"), QStringLiteral("Hana Kim")};
        // Index 0 is the signed-in user, "me"; the others become m1 to m8, so connect can count
        // from 1.
        for (qsizetype index = 0; index < names.size(); ++index) {
            const QString id = index == 0 ? QStringLiteral("me") : QStringLiteral("m%1").arg(index);
            group.members.push_back({id, QStringLiteral("key-") + id, QStringLiteral("key-") + id, names[index], true});
        }
        rooms.localIdentity = QStringLiteral("me");
        GroupCallCollaborators c;
        // No cipher is involved: the text "a" with the key "key-m1" becomes "key-m1|a".
        c.crypto = std::make_shared<GroupCallCrypto>(
            [](QString text, QString key) -> QCoro::Task<QString> { co_return key + QLatin1Char('|') + text; },
            [](QString text, QString) -> QCoro::Task<QString> { co_return text; }, crypto::secureRandomSource());
        c.get = [this](QString path) { return getWith(client(), std::move(path)); };
        c.post = [this](QString path, Json body) { return postWith(client(), std::move(path), std::move(body)); };
        // Answers with a copy of the same group whichever id is asked for.
        c.loadGroup = [this](QString) -> QCoro::Task<GroupCallGroup> { co_return GroupCallGroup(group); };
        // The lock is applied to a copy, so session keeps its own value and clearing locked would
        // bring mediaFree back.
        c.session = [this] {
            GroupCallSession now = session;
            now.mediaFree = now.mediaFree && !locked;
            return now;
        };
        c.withExternalMediaAccess = [](std::function<QCoro::Task<bool>()> prompt) { return prompt(); };
        c.permissionHandoffValid = [] { return true; };
        // Permissions are granted without a prompt, so toggling the microphone or camera never
        // waits for a person.
        c.requestPermission = [](GroupCallMediaPermission) -> QCoro::Task<bool> { co_return true; };
        c.screenAwake = [](QString, QVariant) -> QCoro::Task<QVariant> { co_return QVariant(true); };
        calls = std::make_unique<GroupCallController>(clock, rooms, std::move(c));
    }
    // Blocks until the call is closed, while the server, the room client and the network manager
    // still exist. Members are destroyed only after this body has run.
    ~GroupCallSide() { QCoro::waitFor(calls->close()); }

    // The options hold plain pointers to http and clock, so a client must not outlive this struct.
    ApiClient client()
    {
        ApiClient::Options options;
        options.config = AppConfig(server.origin().toString(), AppLanguage::en);
        options.tokenSource = [] { return std::optional<QString>(QStringLiteral("tok-me")); };
        options.httpClient = &http;
        options.clock = &clock;
        return ApiClient(std::move(options));
    }
    // The client is taken by value, so it lives in the coroutine's frame until the reply arrives.
    // A reference to the temporary made in the callback would dangle after the first suspension.
    static QCoro::Task<Json> getWith(ApiClient client, QString path) { co_return co_await client.get(std::move(path)); }
    static QCoro::Task<Json> postWith(ApiClient client, QString path, Json body)
    {
        co_return co_await client.post(std::move(path), std::move(body));
    }

    // Connected, with the own microphone and camera on and the first `others` members in the room.
    void connect(int others)
    {
        // The call has to be started before its controls are used and before anyone joins
        // rooms.room(). Each toggle runs once from the off state; calling connect twice on one
        // call would flip them back.
        QCoro::waitFor(calls->start(group.id));
        QCoro::waitFor(calls->controls().toggleMicrophone());
        QCoro::waitFor(calls->controls().toggleCamera());
        const QList<QColor> colours{QColor(0x3a, 0x6e, 0xa5), QColor(0x8a, 0x4f, 0x9e), QColor(0xb0, 0x6a, 0x2c),
                                    QColor(0x2f, 0x80, 0x7a), QColor(0x9c, 0x3d, 0x54)};
        // Starts at 1 to leave out the user. members is indexed without a check, so others may be
        // at most 8.
        for (int index = 1; index <= others; ++index) {
            const GroupCallMember& member = group.members[index];
            RoomParticipant participant{member.id, member.name, index % 2 == 1, {}};
            // Every other member shows the camera; the rest only their outline.
            if (index % 3 != 0) {
                RoomPublication camera = test::FakeRoom::cameraPublication(QStringLiteral("cam-") + member.id);
                // The cast relies on cameraPublication making a FakeRoomTrack. The frame is
                // rendered before the join, so the tile has something to show from the start.
                static_cast<test::FakeRoomTrack*>(camera.track.get())->render(colours[index % colours.size()]);
                participant.publications.push_back(camera);
            }
            participant.publications.push_back(test::FakeRoom::microphonePublication(QStringLiteral("mic-") + member.id));
            rooms.room()->join(participant);
        }
        settle();
    }
};

// One call per screen; the last one is left to the program's end (its teardown needs the event loop).
std::unique_ptr<GroupCallSide>& currentCall()
{
    // Only the pointer's holder is allocated here and it is never freed, so no static destructor
    // runs the blocking close at exit.
    static auto* side = new std::unique_ptr<GroupCallSide>();
    return *side;
}

GroupCallSide& freshCall(KavoPrivateChatApp& root)
{
    // The old call is closed before the next one is built; assignment alone would construct the
    // new one first and have both alive. References from an earlier freshCall are invalid from
    // here on.
    currentCall().reset();
    currentCall() = std::make_unique<GroupCallSide>();
    // The root talks to the call's server, so its health check finds one.
    root.state().saveConfig(AppConfig(currentCall()->server.origin().toString(), AppLanguage::en));
    return *currentCall();
}

// Does nothing when the root has no navigator. The page keeps a reference to the controller and a
// pointer to the call, so the call must outlive it; currentCall keeps it until the next freshCall.
void showPage(KavoPrivateChatApp& root, GroupCallSide& call, bool isOwner)
{
    if (!root.navigator()) return;
    GroupCallSide* side = &call;
    auto* page = new GroupCallPage(root.state().devices(), *call.calls, groupCallLabels(root.state().config().language()),
                                   [side] { return !side->locked; }, isOwner, call.group.id);
    fireAndForget(root.navigator()->pushPage(page, QStringLiteral("/group-video/") + call.group.id), "the group call page");
    // Ends the push animation at once, so the page is not left half-way in. The repeated settling
    // lets work queued by one pass finish in a later one.
    root.navigator()->finishTransition();
    for (int i = 0; i < 4; ++i) settle();
}

// A group conversation's header row: back, the group's title and member count, and the video button.
class HeaderHost final : public QWidget {
public:
    HeaderHost(GroupCallController& calls, QWidget* parent = nullptr) : QWidget(parent)
    {
        setObjectName(QStringLiteral("group-header-host"));
        setAutoFillBackground(true);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        auto* header = new QWidget(this);
        auto* row = new QHBoxLayout(header);
        row->setContentsMargins(12, 10, 12, 10);
        auto* back = new VeradCircleButton(VeradGlyph::back, QStringLiteral("Back"), VeradCircleButton::Kind::quiet, header);
        auto* title = new QLabel(QStringLiteral("<b>Trip</b><br><small>9 members</small>"), header);
        // The id must equal the group id set in GroupCallSide, the only group this controller can
        // load.
        auto* action = new GroupCallAction(PlatformDevices{}, calls, [] {}, groupCallLabels(AppLanguage::en), QStringLiteral("g1"), header);
        row->addWidget(back);
        // The title takes all spare width, which keeps the video button at the right edge.
        row->addWidget(title, 1);
        row->addWidget(action);
        column->addWidget(header);
        column->addStretch(1);
    }
};

} // namespace

// The steps in each screen depend on their order: sign in, point the root at a fresh call's
// server, join the members, then show the page. The user counts too, so connect(1) gives two
// participants and connect(4) gives five.
void addGroupCallScreens(std::map<QString, Fixture>& fixtures)
{
    const QSize phone(420, 820);
    fixtures.emplace(QStringLiteral("group-call-page-two"), Fixture{phone, [](KavoPrivateChatApp& root) {
        signIn(root, false);
        GroupCallSide& call = freshCall(root);
        call.connect(1);
        showPage(root, call, true);
    }});
    fixtures.emplace(QStringLiteral("group-call-page-five"), Fixture{phone, [](KavoPrivateChatApp& root) {
        signIn(root, false);
        GroupCallSide& call = freshCall(root);
        call.connect(4);
        showPage(root, call, false);
    }});
    fixtures.emplace(QStringLiteral("group-call-page-unlock"), Fixture{phone, [](KavoPrivateChatApp& root) {
        signIn(root, false);
        GroupCallSide& call = freshCall(root);
        call.connect(2);
        showPage(root, call, true);
        // Locked only after the page is up, so the screen shows an open call being covered. The
        // wait lets the controller finish reacting before the page settles.
        call.locked = true;
        QCoro::waitFor(call.calls->syncBoundary());
        for (int i = 0; i < 4; ++i) settle();
    }});
    fixtures.emplace(QStringLiteral("group-call-header-button"), Fixture{phone, [](KavoPrivateChatApp& root) {
        signIn(root, false);
        // No call is started here. The capability is fetched before the header is built, so the
        // button is created when the controller already has its answer.
        GroupCallSide& call = freshCall(root);
        (void)QCoro::waitFor(call.calls->refreshCapability());
        if (!root.navigator()) return;
        fireAndForget(root.navigator()->pushPage(new HeaderHost(*call.calls), QStringLiteral("/group-header")), "the header");
        root.navigator()->finishTransition();
        for (int i = 0; i < 4; ++i) settle();
    }});
}

} // namespace app_screens
