// The fixture of the roads two production roots walk against the development server run as a program:
// each person installs a root over its own folders and pairs it with the program, and the steps they share
// (a conversation opened, a text typed, a picture sent, the hall, a room page, a tap).
#pragma once

#include "conversation/chat_composer.h"
#include "conversation/conversation_page.h"
#include "conversation/direct_conversation.h"
#include "conversation/chat_transcript_view.h"
#include "conversation/media_message_bubble.h"
#include "conversation/verad_chat_list.h"
#include "crypto/crypto_service.h"
#include "engine/linked_messengers.h"
#include "games/room/room_session.h"
#include "games/room_page/community_game_room_page.h"
#include "groups/chat_group.h"
#include "groups/groups.h"
#include "messaging/send_operations.h"
#include "entry/app_features.h"
#include "entry/kavo_private_chat_app.h"
#include "home/home_screen.h"
#include "verad/verad_navigation.h"
#include "net/app_config.h"
#include "platform/folders.h"
#include "session/app_state.h"
#include "store/local_store.h"
#include "tests/devserver/dev_http.h"
#include "tests/e2e/devserver_program.h"
#include "tests/e2e/road_steps.h"
#include "tests/e2e/root_sign_in.h"
#include "tests/entry/root_fixture.h"
#include "tests/support/run_sync.h"
#include "verad/verad_buttons.h"
#include "verad/verad_frames.h"
#include "verad/verad_navigator.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QDateTime>
#include <QElapsedTimer>
#include <QTest>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#if KAVO_ROAD_CALLS
#include "calls/call_controller.h"
#include "calls/call_integration.h"
#include "calls/call_turn_lease.h"
#include "calls/screens/incoming_call_overlay.h"
#include "calls/screens/kavo_call_screen.h"
#include "platform/webrtc/webrtc_call_media_stack.h"
#endif

namespace kavo::test {

// One person's installation: its own folders, its own native side, its root and the session the server gave.
struct Person {
    explicit Person(QString name) : name(std::move(name)) {}
    QString name;
    engine::LinkedMessengers messengers;
    // The microphone, player and speech engine the root is given; empty members: the program's own.
    VoiceDevices voiceDevices;
    std::unique_ptr<KavoPrivateChatApp> root;
    QString publicKey;
    QString token;
    QString id;

    // Told apart by their C++ type: several game views declare no meta-object of their own.
    template <typename T = QWidget> T* shown(const QString& key) const
    {
        for (QWidget* each : root->findChildren<QWidget*>(key))
            if (auto* typed = dynamic_cast<T*>(each); typed && each->isVisible()) return typed;
        return nullptr;
    }
    // Every shown widget of the type.
    template <typename T> std::vector<T*> allShown() const
    {
        std::vector<T*> found;
        for (QWidget* each : root->findChildren<QWidget*>())
            if (auto* typed = dynamic_cast<T*>(each); typed && each->isVisible()) found.push_back(typed);
        return found;
    }
    // The room page in front, once its room is loaded.
    [[nodiscard]] CommunityGameRoomPage* room() const
    {
        if (root->navigator()->currentName() != u"game-room") return nullptr;
        for (CommunityGameRoomPage* page : root->findChildren<CommunityGameRoomPage*>())
            if (page->isVisible() && page->session().room()) return page;
        return nullptr;
    }
    [[nodiscard]] std::shared_ptr<GroupState> groups() const { return root->features()->groups().lock(); }
};

// The wall clock of the program: the leases the program hands out are checked against it.
inline Timestamp wallNow()
{
    return Timestamp::fromMicros(QDateTime::currentSecsSinceEpoch() * 1'000'000);
}

// The program is real on purpose (its HTTP, event sockets and TURN relay over loopback, as a person starts
// it), so the roads wait on real sockets while the roots' own time runs on the virtual clock.
class DevServerRootsRoad : public RootTest, protected DevServerProgram {
protected:
    // An animation frame every 50 ms of the clock, the pace of soon(): every animation ends at its time,
    // and a second's step runs twenty frames of each instead of a thousand.
    DevServerRootsRoad() : RootTest(std::chrono::milliseconds(50)) {}

    void SetUp() override
    {
        RootTest::SetUp();
        clock.setWallTime(wallNow());
        ASSERT_TRUE(startProgram({QStringLiteral("--turn")})) << printed.toStdString();
    }
    void TearDown() override
    {
        for (Person* each : {&ben, &ana})
            if (each->root) runSync(each->root->shutdown());
        ben.root.reset();
        ana.root.reset();
        stopProgram();
        RootTest::TearDown();
    }


    // The person's root over its own folders, past init, configured for the program; then its key paired
    // with the program, the code approved on its input, and the stored session started.
    void install(Person& person)
    {
        KavoPrivateChatApp::Setup setup =
            KavoPrivateChatApp::productionSetup(clock, StandardFolders(QDir(folder()).filePath(person.name)));
#if KAVO_ROAD_CALLS
        WebRtcCallStackOptions media;
        media.testAudio = true;
        media.loopbackCandidates = true;
        // Loopback peers would meet directly: only the relay's candidates may carry the call.
        media.relayOnly = true;
        setup.features->callMediaStack = [media] { return std::make_unique<WebRtcCallMediaStack>(media); };
#endif
        setup.features->voiceDevices = person.voiceDevices;
        setup.darkPreference = dark;
        setup.messenger = &person.messengers.appSide();
        setup.startInit = false;
        person.root = std::make_unique<KavoPrivateChatApp>(std::move(setup));
        person.root->setWindowTitle(person.name);
        person.root->resize(480, 760);
        person.root->show();
        QCoreApplication::processEvents();
        runSync(person.root->state().init());
        person.root->state().saveConfig(AppConfig(origin, AppLanguage::en));
        person.publicKey = runSync(person.root->features()->kernel().crypto.ensurePublicKey());

        const DevHttp::Answer login = http.call("POST", QStringLiteral("/auth/devices/login"), {},
                                                Json{{"username", person.name}, {"password", "pw"}, {"device_name", "desk"},
                                                     {"platform", "windows"}, {"public_key", person.publicKey}});
        ASSERT_EQ(login.status, 200);
        const QString pending = jsonString(login.body["pending_token"]).value_or(QString());
        const QRegularExpressionMatch code = awaitLine(QStringLiteral(R"(pairing code (\d{6}) for %1)").arg(person.name));
        ASSERT_TRUE(code.hasMatch()) << printed.toStdString();
        program.write(QStringLiteral("approve %1\n").arg(code.captured(1)).toUtf8());
        ASSERT_TRUE(awaitLine(QStringLiteral("approved %1").arg(person.name)).hasMatch());
        const DevHttp::Answer approved = http.call("GET", QStringLiteral("/auth/devices/status"), pending);
        ASSERT_EQ(approved.body.value("status", ""), "approved");
        person.token = jsonString(approved.body["token"]).value_or(QString());
        person.id = jsonString(approved.body["user"]["id"]).value_or(QString());
        UserAccount account = UserAccount::fromJson(approved.body["user"]);
        ASSERT_NO_FATAL_FAILURE(signInStoredPrimary(*person.root, person.token.toUtf8(), account));
    }

    // Turns the event loop and moves the virtual clock a second at a time until the condition holds.
    [[nodiscard]] bool later(const std::function<bool()>& condition, int seconds = 60)
    {
        return waitStepping(condition, std::chrono::seconds(1), std::chrono::seconds(seconds));
    }
    // The same in steps of 50 ms, about the pace of the program's own real clock: a table's effects then
    // draw a frame at a time instead of a whole second's frames at once, and the deadlines the program keeps
    // on its clock stay where the pages' countdowns see them.
    [[nodiscard]] bool soon(const std::function<bool()>& condition, int seconds = 20)
    {
        return waitStepping(condition, std::chrono::milliseconds(50), std::chrono::seconds(seconds));
    }
    [[nodiscard]] bool waitStepping(const std::function<bool()>& condition, std::chrono::milliseconds step,
                                    std::chrono::milliseconds total)
    {
        // The program's deadlines (a request's time limit among them) run on the virtual clock while the
        // server answers in real time: a whole second's step waits a fifth of a second for the events, so a
        // loaded machine's slow answer is not cut off by a limit the clock ran through.
        const int pumpMillis = int(std::min<std::int64_t>(step.count(), step >= std::chrono::seconds(1) ? 200 : 40));
        // A step in which a root's worker still runs a job (the speech engine reads in real time) is not
        // counted and the clock stays: the wait is for that work, however slow the machine, up to a bound
        // of its own against a job that never ends.
        QElapsedTimer working;
        qint64 workedMillis = 0;
        for (std::chrono::milliseconds waited{0}; waited < total;) {
            const bool busy = !workersIdle(rootWorkers());
            working.start();
            if (pumpUntil([&] {
                    VeradFrames::pump();
                    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                    return condition();
                }, pumpMillis))
                return true;
            if (busy && workedMillis < kWorkBoundMillis) {
                workedMillis += working.elapsed();
                continue;
            }
            clock.advance(step);
            waited += step;
        }
        return condition();
    }
    // The worker pools of the installed roots.
    [[nodiscard]] ProgramWorkers rootWorkers() const
    {
        ProgramWorkers workers;
        for (const Person* each : {&ana, &ben})
            if (each->root) workers.push_back(&each->root->state().workers());
        return workers;
    }
    // The real time one wait gives the roots' worker jobs beyond its steps.
    static constexpr qint64 kWorkBoundMillis = 300'000;

    // The person's conversation with the peer opened from its row, loaded.
    ConversationPage* openConversation(const Person& person, const Person& peer)
    {
        VeradConversationRow* row = nullptr;
        EXPECT_TRUE(later([&] { return (row = person.shown<VeradConversationRow>(QStringLiteral("conversation-row-") + peer.id)) != nullptr; }))
            << person.name.toStdString();
        if (!row) return nullptr;
        QTest::mouseClick(row, Qt::LeftButton);
        ConversationPage* chat = nullptr;
        EXPECT_TRUE(later([&] {
            chat = person.shown<ConversationPage>(QStringLiteral("conversation-") + peer.id);
            return chat && chat->face<DirectConversation>().loaded();
        })) << person.name.toStdString();
        return chat;
    }
    void type(const Person& person, const QString& text)
    {
        auto* input = person.shown<ChatComposerField>(QStringLiteral("chat-message-input"));
        ASSERT_NE(input, nullptr) << person.name.toStdString();
        input->setFocus();
        QTest::keyClicks(input, text);
        QTest::keyClick(input, Qt::Key_Return);
    }
    [[nodiscard]] static bool holds(ConversationPage* chat, const QString& text)
    {
        if (!chat) return false;
        for (const store::MessageRecord& message : chat->rows())
            if (message->body() == text) return true;
        return false;
    }

    // The picture at the path attached in the person's open conversation and sent from the preview sheet.
    void sendPicture(const Person& person, ConversationPage* chat, const QString& path)
    {
        ASSERT_TRUE(later([&] { return chat->composer()->attachButton()->isEnabled(); }));
        QTest::mouseClick(chat->composer()->attachButton(), Qt::LeftButton);
        ASSERT_TRUE(later([&] { return person.shown(QStringLiteral("chat-attachment-chooseImage")) != nullptr; }, 5));
        QTest::mouseClick(person.shown(QStringLiteral("chat-attachment-chooseImage")), Qt::LeftButton);
        const auto openDialog = []() -> QFileDialog* {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible()) return dialog;
            return nullptr;
        };
        ASSERT_TRUE(later([&] { return openDialog() != nullptr; }, 5));
        auto* fileName = openDialog()->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(fileName, nullptr);
        // Pasted, not typed: typing would open the field's completion list.
        fileName->setText(path);
        QTest::keyClick(fileName, Qt::Key_Return);
        QAbstractButton* send = nullptr;
        ASSERT_TRUE(later([&] {
            send = person.shown<QAbstractButton>(QStringLiteral("media-preview-send"));
            return send && send->isEnabled();
        }));
        QTest::mouseClick(send, Qt::LeftButton);
    }
    // A picture message of the conversation whose bubble shows the picture.
    [[nodiscard]] static bool showsPicture(ConversationPage* chat)
    {
        if (!chat) return false;
        for (const store::MessageRecord& message : chat->rows()) {
            if (message->kind != MessageKind::image || message->id.startsWith(QStringLiteral("pending-"))) continue;
            QWidget* row = chat->transcript()->rowWidget(chat->thread().rowIdOf(*message));
            auto* bubble = row ? row->findChild<MediaMessageBubble*>() : nullptr;
            if (bubble && bubble->showsPicture()) return true;
        }
        return false;
    }

    // Both installed, each listing the other.
    void installBoth()
    {
        ASSERT_NO_FATAL_FAILURE(install(ana));
        ASSERT_NO_FATAL_FAILURE(install(ben));
        ASSERT_TRUE(later([&] { return ana.root->state().contacts().contacts.size() == 1; })) << printed.toStdString();
        ASSERT_TRUE(later([&] { return ben.root->state().contacts().contacts.size() == 1; })) << printed.toStdString();
    }

    // Taps the element the person's window shows once it is there and enabled.
    void tap(const Person& person, const QString& key)
    {
        QAbstractButton* button = nullptr;
        ASSERT_TRUE(later([&] {
            button = person.shown<QAbstractButton>(key);
            return button && button->isEnabled();
        }, 20)) << person.name.toStdString() << ": " << key.toStdString() << "\n" << printed.toStdString();
        button->click();
    }
    // Ana's waiting room invites ben; ben opens it from his hall's invitations and joins: his page of the room.
    void benJoins(CommunityGameRoomPage* host, CommunityGameRoomPage*& guest)
    {
        ASSERT_NO_FATAL_FAILURE(tap(ana, QStringLiteral("game-invite")));
        ASSERT_NO_FATAL_FAILURE(tap(ana, QStringLiteral("social-member-") + ben.id));
        ASSERT_NO_FATAL_FAILURE(openGames(ben));
        ASSERT_NO_FATAL_FAILURE(tap(ben, QStringLiteral("game-invites")));
        guest = roomOf(ben);
        ASSERT_NE(guest, nullptr);
        EXPECT_EQ(roomJson(guest)["id"], roomJson(host)["id"]);
        ASSERT_NO_FATAL_FAILURE(tap(ben, QStringLiteral("game-join")));
    }
    // Both installed; ana creates a room of the game from her hall's card for a friend and invites ben, who
    // joins and gets ready; ana starts it. Her page of the room and his.
    void startForTwo(const QString& game, CommunityGameRoomPage*& host, CommunityGameRoomPage*& guest)
    {
        ASSERT_NO_FATAL_FAILURE(installBoth());
        ASSERT_NO_FATAL_FAILURE(openGames(ana));
        ASSERT_NO_FATAL_FAILURE(tap(ana, QStringLiteral("game-") + game));
        ASSERT_NO_FATAL_FAILURE(tap(ana, QStringLiteral("game-mode-friends")));
        ASSERT_NO_FATAL_FAILURE(tap(ana, QStringLiteral("game-create-invite")));
        host = roomOf(ana);
        ASSERT_NE(host, nullptr);
        ASSERT_NO_FATAL_FAILURE(benJoins(host, guest));
        ASSERT_NO_FATAL_FAILURE(tap(ben, QStringLiteral("game-ready")));
        ASSERT_NO_FATAL_FAILURE(tap(ana, QStringLiteral("game-start")));
    }
    void openGames(const Person& person)
    {
        auto* home = person.shown<HomeScreen>(QStringLiteral("home-screen"));
        ASSERT_NE(home, nullptr) << person.name.toStdString();
        QTest::mouseClick(home->bar()->destination(HomeScreen::games), Qt::LeftButton);
    }
    [[nodiscard]] CommunityGameRoomPage* roomOf(const Person& person)
    {
        CommunityGameRoomPage* page = nullptr;
        EXPECT_TRUE(later([&] { return (page = person.room()) != nullptr; }, 20)) << person.name.toStdString() << printed.toStdString();
        if (page) person.root->navigator()->finishTransition();
        return page;
    }
    static Json roomJson(CommunityGameRoomPage* page) { return page->session().room().value_or(Json::object()); }
    // The person's wins, losses and draws of one game, as the program's records hold them.
    std::array<std::int64_t, 3> tallyOf(const Person& person, const char* gameId)
    {
        const DevHttp::Answer records = http.call("GET", QStringLiteral("/social/games/records"), person.token);
        EXPECT_EQ(records.status, 200) << person.name.toStdString();
        for (const Json& line : records.body.value("by_game", Json::array()))
            if (line.value("game_id", std::string()) == gameId)
                return {line.value("wins", std::int64_t(0)), line.value("losses", std::int64_t(0)), line.value("draws", std::int64_t(0))};
        return {0, 0, 0};
    }
    static std::size_t movesOn(CommunityGameRoomPage* page)
    {
        const Json moves = roomJson(page)["position"].value("moves", Json::array());
        return moves.is_array() ? moves.size() : 0;
    }
    DevHttp http{[this] { return origin; }};
    Person ana{QStringLiteral("ana")};
    Person ben{QStringLiteral("ben")};
};

} // namespace kavo::test
