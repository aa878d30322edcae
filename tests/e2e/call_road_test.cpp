// The road of a video call between two users, each in a production root of their own in this process,
// over one fake server and the real media stack (its test sound device and its moving test pattern for a
// camera): Amy opens her conversation with Bob and presses the video button; Bob's root shows the
// incoming-call banner with Amy's name over his home; he accepts; both call screens show the other's
// video, whose picture on Bob's screen holds the pattern's colours; Amy ends the call; each conversation
// then holds one completed call record.
//
// Media runs on the stack's own threads in real time, while the program's timers run on the virtual
// clock. The clock moves at most as fast as the event loop turns in real time, so the bounds the calls
// put around the stack's work (creating a connection, reading its state) hold as they do in the program.
#include "calls/call_controller.h"
#include "calls/call_integration.h"
#include "calls/call_record.h"
#include "calls/calls_module.h"
#include "calls/screens/incoming_call_overlay.h"
#include "calls/screens/kavo_call_screen.h"
#include "conversation/conversation_page.h"
#include "conversation/direct_conversation.h"
#include "crypto/crypto_service.h"
#include "engine/linked_messengers.h"
#include "entry/app_features.h"
#include "calls/screens/call_overlays_link.h"
#include "entry/entry_gate.h"
#include "entry/kavo_private_chat_app.h"
#include "home/home_screen.h"
#include "model/chat_message.h"
#include "net/app_config.h"
#include "platform/folders.h"
#include "platform/webrtc/webrtc_call_media_stack.h"
#include "session/app_state.h"
#include "session/session_lifecycle.h"
#include "store/local_store.h"
#include "tests/e2e/road_steps.h"
#include "tests/e2e/root_sign_in.h"
#include "tests/entry/root_fixture.h"
#include "server/call_routes.h"
#include "tests/support/fake_contact_routes.h"
#include "server/inbox_routes.h"
#include "tests/support/fake_linked_routes.h"
#include "tests/support/fake_server.h"
#include "tests/support/run_sync.h"
#include "verad/verad_navigator.h"

#include <QAbstractButton>
#include <QColor>
#include <QDir>
#include <QImage>
#include <QTest>

#include <memory>

namespace kavo::test {
namespace {

// One user's installation: its own folders, its own native side and its root.
struct Installation {
    Installation(QString id, QString name) : id(std::move(id)), name(std::move(name)) {}
    QString id;
    QString name;
    QByteArray token() const { return "token-" + id.toUtf8(); }
    engine::LinkedMessengers messengers;
    std::unique_ptr<KavoPrivateChatApp> root;
    QString publicKey;

    template <typename T = QWidget> T* shown(const QString& key) const
    {
        for (T* each : root->findChildren<T*>(key))
            if (each->isVisible()) return each;
        return nullptr;
    }
    [[nodiscard]] CallIntegration& calls() const { return *CallIntegration::of(root->state()); }
    [[nodiscard]] KavoCallController* controller() const { return calls().existingCalls(); }
    [[nodiscard]] KavoCallScreen* callScreen() const { return root->findChild<KavoCallScreen*>(); }
};

class CallRoadTest : public RootTest {
protected:
    CallRoadTest()
    {
        // Each user's contact list holds the other, with their key and name.
        server.route("GET", QStringLiteral("/contacts"), [this](const FakeRequest& request) {
            const Installation* other = request.header("Authorization") == "Bearer " + amy.token() ? &bob : &amy;
            Json contact = FakeContactRoutes::contact(other->id, other->publicKey);
            contact["display_name"] = other->name.toStdString();
            Json reply = Json::object();
            reply["contacts"] = Json::array({contact});
            reply["showcase_updates"] = Json::object();
            return FakeReply::json(dumpJson(reply));
        });
        // Both peers are on this machine: their host candidates meet without a STUN or TURN server.
        callRoutes.configAnswer = Json{{"ice_servers", Json::array()}, {"ttl_seconds", 3600}};
    }

    void TearDown() override
    {
        for (Installation* each : {&bob, &amy})
            if (each->root) runSync(each->root->shutdown());
        bob.root.reset();
        amy.root.reset();
        RootTest::TearDown();
    }

    // The installation's root over the stores of its own standard folders, past init, with its key in
    // the directory.
    void install(Installation& user)
    {
        KavoPrivateChatApp::Setup setup =
            KavoPrivateChatApp::productionSetup(clock, StandardFolders(QDir(folder()).filePath(user.id)));
        WebRtcCallStackOptions media;
        media.testPattern = true;
        media.testAudio = true;
        media.loopbackCandidates = true;
        setup.features->callMediaStack = [media] { return std::make_unique<WebRtcCallMediaStack>(media); };
        setup.darkPreference = dark;
        setup.messenger = &user.messengers.appSide();
        setup.startInit = false;
        user.root = std::make_unique<KavoPrivateChatApp>(std::move(setup));
        user.root->setWindowTitle(user.name);
        user.root->resize(480, 720);
        user.root->show();
        QCoreApplication::processEvents();
        runSync(user.root->state().init());
        user.root->state().saveConfig(AppConfig(server.origin().toString(QUrl::StripTrailingSlash), AppLanguage::en));
        user.publicKey = runSync(user.root->features()->kernel().crypto.ensurePublicKey());
        contactRoutes.setKey(user.id, user.publicKey);
        callRoutes.addUser(user.token(), user.id, user.publicKey);
        inbox.addToken(user.token());
    }

    // The stored primary session of the installation's user, started, past the local password's offer,
    // at home.
    void signIn(Installation& user)
    {
        ASSERT_NO_FATAL_FAILURE(signInStoredPrimary(*user.root, user.token(), this->user(user.id)));
        ASSERT_TRUE(settleUntil([&] { return user.root->findChild<HomeScreen*>(QStringLiteral("home-screen")) != nullptr; }));
    }

    // Turns the event loop until the condition holds, the virtual clock moving by no more than the real
    // time the turns took; false after `seconds` on the clock.
    [[nodiscard]] bool runUntil(const std::function<bool()>& condition, int seconds = 30)
    {
        constexpr std::chrono::milliseconds step{50};
        for (int waited = 0; waited < seconds * 1000; waited += int(step.count())) {
            if (pumpUntil([&] {
                    VeradFrames::pump();
                    // What the program's own loop deletes as it turns (popped pages).
                    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                    return condition();
                }, int(step.count())))
                return true;
            clock.advance(step);
        }
        return condition();
    }

    void finishTransitions()
    {
        for (Installation* each : {&amy, &bob})
            if (each->root && each->root->navigator()) each->root->navigator()->finishTransition();
    }

    // The call records of the conversation with the peer, as stored.
    std::vector<CallRecord> callRecords(const Installation& user, const QString& peer)
    {
        const store::MessageWindow window =
            runSync(user.root->features()->kernel().store.messages().loadMessages(peer, {}));
        std::vector<CallRecord> records;
        for (const auto& message : *window)
            if (message->kind == MessageKind::call)
                if (const std::optional<CallRecord> record = CallRecord::decode(message->body())) records.push_back(*record);
        return records;
    }

    // The pixels of the picture near the colour, allowing for what the video codec changes.
    static int pixelsNear(const QImage& picture, const QColor& colour)
    {
        int near = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x) {
                const QColor pixel = picture.pixelColor(x, y);
                if (std::abs(pixel.red() - colour.red()) < 48 && std::abs(pixel.green() - colour.green()) < 48 &&
                    std::abs(pixel.blue() - colour.blue()) < 48)
                    ++near;
            }
        return near;
    }

    FakeServer server;
    FakeLinkedRoutes linked{server};
    FakeContactRoutes contactRoutes{server};
    server::InboxRoutes inbox{server};
    server::CallRoutes callRoutes{server, clock};
    Installation amy{QStringLiteral("amy"), QStringLiteral("Amy Park")};
    Installation bob{QStringLiteral("bob"), QStringLiteral("Bob Reyes")};
};

TEST_F(CallRoadTest, AVideoCallFromTheConversationRingsAnswersShowsBothVideosAndLeavesOneCompletedRecordEachSide)
{
    install(amy);
    install(bob);
    ASSERT_NO_FATAL_FAILURE(signIn(amy));
    ASSERT_NO_FATAL_FAILURE(signIn(bob));

    // Amy opens her conversation with Bob and presses its video button.
    ASSERT_TRUE(runUntil([&] { return amy.shown(QStringLiteral("conversation-row-bob")) != nullptr; }));
    QTest::mouseClick(amy.shown(QStringLiteral("conversation-row-bob")), Qt::LeftButton);
    ASSERT_TRUE(settleUntil([&] { return amy.root->navigator()->currentName() == QStringLiteral("kavos-conversation:bob"); }));
    finishTransitions();
    auto* chat = amy.root->findChild<ConversationPage*>(QStringLiteral("conversation-bob"));
    ASSERT_NE(chat, nullptr);
    ASSERT_TRUE(runUntil([&] {
        auto* video = amy.shown<QAbstractButton>(QStringLiteral("chat-header-video-call"));
        return chat->face<DirectConversation>().loaded() && video && video->isEnabled();
    }));
    amy.shown<QAbstractButton>(QStringLiteral("chat-header-video-call"))->click();
    ASSERT_TRUE(runUntil([&] { return amy.callScreen() != nullptr; }));
    finishTransitions();
    ASSERT_NE(amy.controller(), nullptr);
    EXPECT_TRUE(amy.controller()->video());

    // Bob's home shows the banner of Amy's video call.
    ASSERT_TRUE(runUntil([&] { return bob.shown<IncomingCallOverlay>(QStringLiteral("incoming-call-overlay")) != nullptr; }));
    auto* banner = bob.shown<IncomingCallOverlay>(QStringLiteral("incoming-call-overlay"));
    EXPECT_EQ(banner->callerName(), amy.name);
    EXPECT_EQ(bob.controller()->phase(), KavoCallPhase::incomingRinging);
    EXPECT_EQ(amy.controller()->phase(), KavoCallPhase::outgoingRinging);

    // He accepts; his call screen opens and both sides connect.
    bob.shown<QAbstractButton>(QStringLiteral("incoming-call-accept"))->click();
    ASSERT_TRUE(runUntil([&] { return bob.callScreen() != nullptr; }));
    finishTransitions();
    ASSERT_TRUE(runUntil([&] {
        return amy.controller()->phase() == KavoCallPhase::connected && bob.controller()->phase() == KavoCallPhase::connected;
    }));
    EXPECT_EQ(bob.shown(QStringLiteral("incoming-call-overlay")), nullptr);

    // Each screen shows the other's video; Bob's holds the pattern's green and blue bars.
    ASSERT_TRUE(runUntil([&] { return amy.callScreen()->showsRemoteVideo() && bob.callScreen()->showsRemoteVideo(); }));
    finishTransitions();
    EXPECT_EQ(amy.callScreen()->nameText(), bob.name);
    EXPECT_EQ(bob.callScreen()->nameText(), amy.name);
    QImage picture;
    ASSERT_TRUE(runUntil([&] {
        picture = bob.callScreen()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        return pixelsNear(picture, QColor(40, 200, 60)) > 2000 && pixelsNear(picture, QColor(40, 60, 235)) > 2000;
    }, 10)) << pixelsNear(picture, QColor(40, 200, 60)) << " green, " << pixelsNear(picture, QColor(40, 60, 235)) << " blue";

    // Amy ends the call; both sides finish and their screens close.
    amy.callScreen()->findChild<QAbstractButton*>(QStringLiteral("call-end"))->click();
    ASSERT_TRUE(runUntil([&] { return !amy.controller()->isActive() && !bob.controller()->isActive(); }));
    ASSERT_TRUE(runUntil([&] { return amy.callScreen() == nullptr && bob.callScreen() == nullptr; }))
        << (amy.callScreen() ? "Amy's screen stays " : "") << (bob.callScreen() ? "Bob's screen stays " : "")
        << int(amy.controller()->phase()) << ' ' << int(bob.controller()->phase()) << ' '
        << amy.root->navigator()->currentName().toStdString() << ' ' << bob.root->navigator()->currentName().toStdString();

    // Each conversation holds one completed video call record.
    std::vector<CallRecord> amys;
    std::vector<CallRecord> bobs;
    ASSERT_TRUE(runUntil([&] {
        amys = callRecords(amy, bob.id);
        bobs = callRecords(bob, amy.id);
        return !amys.empty() && !bobs.empty();
    }));
    ASSERT_EQ(amys.size(), 1u);
    ASSERT_EQ(bobs.size(), 1u);
    EXPECT_EQ(amys.front().outcome, CallOutcome::completed);
    EXPECT_EQ(bobs.front().outcome, CallOutcome::completed);
    EXPECT_TRUE(amys.front().outgoing);
    EXPECT_FALSE(bobs.front().outgoing);
    EXPECT_TRUE(amys.front().video && bobs.front().video);
    EXPECT_EQ(amys.front().id, bobs.front().id);
}

} // namespace
} // namespace kavo::test
