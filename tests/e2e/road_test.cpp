// The road a new user walks, through the production root on the virtual clock against the fake server:
// the sign-in form, the pairing code approved on the phone, the app password introduction skipped, the
// home with its two destinations, and a message the peer's phone sealed for this computer arriving as the
// peer's row with its unread badge, announced to the runner with "notify" and "flash"; the row opened as the
// conversation's page, where the read pass marks the text read, a reply typed and sent through the outbox on
// the virtual clock, relayed to the phone (which opens its copy to the typed text) and shown in its pending
// row's place as "Sent"; then the page left again with Esc and the row without its badge; a picture from
// the peer's phone shown in its bubble, read on its first painted frame, then opened in the gallery by a
// click and closed with Esc; and the first message's notification clicked from the settings, which opens
// that conversation once, as a page or in the pane. A primary session walks on into the games: its home
// has the games tab, whose hall lists the game server's catalogue; the classic puzzle's card creates a room
// and opens its waiting room, and back in the hall the continue card opens that same room.
#include "conversation/chat_composer.h"
#include "conversation/conversation_page.h"
#include "conversation/direct_conversation.h"
#include "conversation/chat_transcript_view.h"
#include "conversation/media_message_bubble.h"
#include "conversation/verad_chat_list.h"
#include "conversation/verad_message_meta.h"
#include "conversation/verad_message_row.h"
#include "crypto/crypto_service.h"
#include "crypto/device_envelope_cipher.h"
#include "crypto/media_attachment_facts.h"
#include "crypto/media_file_cipher.h"
#include "entry/app_features.h"
#include "entry/desktop_pairing_code.h"
#include "entry/entry_gate.h"
#include "games/room_page/community_game_room_page.h"
#include "games/room/room_session.h"
#include "home/home_chat_list.h"
#include "media/gallery/chat_image_gallery.h"
#include "media/gallery/gallery_image_page.h"
#include "home/home_conversation_pane.h"
#include "home/home_conversations.h"
#include "messaging/chat_outbox.h"
#include "messaging/outbox_storage.h"
#include "home/home_screen.h"
#include "net/app_config.h"
#include "session/app_state.h"
#include "store/local_store.h"
#include "tests/e2e/road_steps.h"
#include "tests/entry/production_root_fixture.h"
#include "server/classic_puzzle_referee.h"
#include "tests/support/fake_contact_routes.h"
#include "tests/support/fake_game_routes.h"
#include "tests/support/fake_linked_routes.h"
#include "tests/support/fake_server.h"
#include "tests/support/run_sync.h"
#include "tests/linked/test_device.h"
#include "verad/verad_frames.h"
#include "verad/verad_navigation.h"
#include "verad/verad_navigator.h"
#include "verad/verad_unread_badge.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

namespace kavo::test {
namespace {

class RoadTest : public ProductionRootFixture {
protected:
    KavoPrivateChatApp& makeRoot() { return makeProductionRoot({}, QSize(480, 720)); }

    template <typename T = QWidget> T* find(const QString& key) const { return root_->findChild<T*>(key); }
    // A row keeps its badge hidden while nothing is unread: the badge counts only when shown.
    VeradUnreadBadge* shownUnread(const QString& peer) const
    {
        auto* badge = find<VeradUnreadBadge>(QStringLiteral("avatar-unread-") + peer);
        return badge && !badge->isHidden() ? badge : nullptr;
    }

    bool advanceUntil(const std::function<bool()>& condition, int seconds = 60)
    {
        return test::advanceUntil(clock, {&root_->state().workers()}, condition, seconds);
    }

    [[nodiscard]] int callsOf(const QString& method) const { return int(desktop.methods().count(method)); }

    // The peer's phone sends a picture: its bubble is laid out at the manifest's aspect, loads once the
    // transcript rests, shows the picture, and its first painted frame marks the message read.
    void receivePicture(KavoPrivateChatApp& root, const CopyRoute& route)
    {
        AppState& state = root.state();
        QTemporaryDir work;
        const QString source = QDir(work.path()).filePath(QStringLiteral("sunset.jpg"));
        QImage photo(640, 480, QImage::Format_RGB32);
        photo.fill(QColor(240, 160, 100));
        ASSERT_TRUE(photo.save(source, "JPEG"));
        const QString sealedPath = QDir(work.path()).filePath(QStringLiteral("sunset.sealed"));
        WorkerPools pools;
        const crypto::MediaFileCipher cipher(pools);
        const crypto::EncryptedFileDraft draft = runSync(cipher.encryptFile(QStringLiteral("image"), source, sealedPath));
        crypto::MediaDescription description;
        description.kind = MessageKind::image;
        description.mimeType = QStringLiteral("image/jpeg");
        description.originalName = QStringLiteral("sunset.jpg");
        MediaAttachment manifest = crypto::mediaAttachmentOf(draft, description);
        manifest.mediaId = QStringLiteral("srv-picture");
        manifest.encryptedLocalPath.reset();
        manifest.aspect = 4.0 / 3.0;
        QFile sealed(sealedPath);
        ASSERT_TRUE(sealed.open(QIODevice::ReadOnly));
        linked.addMedia(manifest.mediaId, sealed.readAll());
        linked.copies.push_back(sealedCopy(peerPhone, route, QStringLiteral("6a1d2e3f-4b5c-4d6e-8f70-8192a3b4c5d6"),
                                           QStringLiteral("r2"), QString::fromStdString(manifest.toJson().dump()),
                                           QStringLiteral("image"), manifest.mediaId));
        ASSERT_TRUE(advanceUntil([&] { return shownUnread(QStringLiteral("peer")) != nullptr; }));

        auto* row = find<VeradConversationRow>(QStringLiteral("conversation-row-peer"));
        ASSERT_NE(row, nullptr);
        QTest::mouseClick(row, Qt::LeftButton);
        ASSERT_TRUE(settleUntil([&] { return root.navigator()->currentName() == QStringLiteral("kavos-conversation:peer"); }));
        root.navigator()->finishTransition();
        auto* chat = find<ConversationPage>(QStringLiteral("conversation-peer"));
        ASSERT_NE(chat, nullptr);
        ASSERT_TRUE(settleUntil([&] { return chat->transcript()->isBuilt(QStringLiteral("r2")); }));
        const auto bubble = [&]() -> MediaMessageBubble* {
            QWidget* built = chat->transcript()->rowWidget(QStringLiteral("r2"));
            return built ? built->findChild<MediaMessageBubble*>() : nullptr;
        };
        ASSERT_NE(bubble(), nullptr);
        // The manifest's aspect holds the row's height before the picture is there.
        EXPECT_NEAR(bubble()->layoutAspect(), 4.0 / 3.0, 1e-4); // the manifest keeps four decimals
        const int height = bubble()->height();
        ASSERT_TRUE(advanceUntil([&] { return bubble() && bubble()->paintedPath().has_value(); }));
        EXPECT_TRUE(bubble()->showsPicture());
        EXPECT_EQ(bubble()->height(), height);
        EXPECT_EQ(bubble()->inputs().message.media->mediaId, manifest.mediaId);
        // Its first painted frame marked it read.
        ASSERT_TRUE(advanceUntil([&] { return homeUnreadCount(state, QStringLiteral("peer")) == 0; }));
        EXPECT_TRUE(bubble()->countdownStarted());
    }

    // A click on the received picture opens the gallery over the whole window on that picture, which it
    // shows; Esc closes it and the conversation is in front again.
    void openThePictureInTheGallery(KavoPrivateChatApp& root)
    {
        auto* chat = find<ConversationPage>(QStringLiteral("conversation-peer"));
        ASSERT_NE(chat, nullptr);
        QWidget* row = chat->transcript()->rowWidget(QStringLiteral("r2"));
        auto* bubble = row ? row->findChild<MediaMessageBubble*>() : nullptr;
        ASSERT_NE(bubble, nullptr);
        QTest::mouseClick(bubble, Qt::LeftButton, {}, bubble->rect().center());
        ASSERT_TRUE(settleUntil([&] {
            return root.navigator()->currentName().startsWith(QLatin1String(ChatImageGallery::routePrefix));
        }));
        root.navigator()->finishTransition();
        auto* gallery = find<ChatImageGallery>(QStringLiteral("chat-image-gallery"));
        ASSERT_NE(gallery, nullptr);
        EXPECT_EQ(gallery->currentId(), QStringLiteral("r2"));
        ASSERT_TRUE(advanceUntil([&] {
            GalleryImagePage* page = gallery->currentPage();
            return page && page->image() && page->decoded();
        }));
        EXPECT_FALSE(chat->isVisible());
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : gallery, Qt::Key_Escape);
        ASSERT_TRUE(settleUntil([&] { return root.navigator()->currentName() == QStringLiteral("kavos-conversation:peer"); }));
        root.navigator()->finishTransition();
        EXPECT_TRUE(settleUntil([&] { return chat->isVisible(); }));
        const QPointer<ChatImageGallery> closed(gallery);
        EXPECT_TRUE(!closed || !closed->isVisible());
    }

    [[nodiscard]] int shownConversations() const
    {
        int shown = 0;
        for (const ConversationPage* chat : root_->findChildren<ConversationPage*>(QStringLiteral("conversation-peer")))
            if (chat->isVisible()) ++shown;
        return shown;
    }

    // The balloon the runner shows last clicked while settings show: chats and that conversation open once,
    // as a page in the narrow window, beside the list with its row highlighted in a wide one. Which message
    // it names depends on how much of the clock passed between the two arrivals (notifications are spaced).
    void clickTheNotification(KavoPrivateChatApp& root, HomeScreen& home)
    {
        const qsizetype notify = desktop.methods().lastIndexOf(QStringLiteral("notify"));
        ASSERT_GE(notify, 0);
        const QVariantMap shown = desktop.calls[std::size_t(notify)].arguments.toMap();
        ASSERT_EQ(shown.value(QStringLiteral("conversation_id")).toString(), QStringLiteral("peer"));
        const QVariantMap clicked{{QStringLiteral("conversation_id"), QStringLiteral("peer")},
                                  {QStringLiteral("message_id"), shown.value(QStringLiteral("message_id"))}};
        home.selectDestination(HomeScreen::settings);
        desktop.send(QStringLiteral("notificationClicked"), clicked);
        ASSERT_TRUE(settleUntil([&] { return root.navigator()->currentName() == QStringLiteral("kavos-conversation:peer"); }));
        root.navigator()->finishTransition();
        EXPECT_EQ(home.destination(), int(HomeScreen::chats));
        for (int frame = 0; frame < 5; ++frame) VeradFrames::pump();
        QCoreApplication::processEvents();
        EXPECT_EQ(root.navigator()->depth(), 2);
        EXPECT_EQ(shownConversations(), 1);

        // Back to the list, the window made wide, settings again: the click opens the pane.
        root.navigator()->pop();
        ASSERT_TRUE(settleUntil([&] { return root.navigator()->depth() == 1; }));
        root.navigator()->finishTransition();
        root.resize(1100, 720);
        ASSERT_TRUE(settleUntil([&] { return home.twoPane(); }));
        home.selectDestination(HomeScreen::settings);
        desktop.send(QStringLiteral("notificationClicked"), clicked);
        ASSERT_TRUE(settleUntil([&] { return home.panePeer() == std::optional<QString>(QStringLiteral("peer")); }));
        EXPECT_EQ(home.destination(), int(HomeScreen::chats));
        EXPECT_EQ(root.navigator()->depth(), 1);
        EXPECT_TRUE(settleUntil([&] {
            return HomeConversationPane::selectedPeerOf(home.listColumn()) == std::optional<QString>(QStringLiteral("peer"));
        }));
        // The change of destination runs its transition on the clock.
        clock.advance(std::chrono::seconds(1));
        EXPECT_TRUE(settleUntil([&] { return shownConversations() == 1; }));
        EXPECT_EQ(root.navigator()->depth(), 1);
    }

    // The room page in front of the root's navigator, once its room is loaded.
    CommunityGameRoomPage* shownRoom(KavoPrivateChatApp& root)
    {
        if (root.navigator()->currentName() != u"game-room") return nullptr;
        for (CommunityGameRoomPage* page : root_->findChildren<CommunityGameRoomPage*>())
            if (page->isVisible() && page->session().room()) return page;
        return nullptr;
    }

    TestDevice phone, peerPhone;
};

TEST_F(RoadTest, FromTheSignInFormToAReplyThePhoneReads)
{
    desktop.answers[QStringLiteral("isForeground")] = engine::MethodResult::success(false);
    linked.expiresAt = clock.now().plusMicros(300'000'000).toIso();
    KavoPrivateChatApp& root = makeRoot();
    AppState& state = root.state();

    // The sign-in form, typed in and submitted.
    ASSERT_TRUE(settleUntil([&] { return find<QLineEdit>(QStringLiteral("desktop-login-username")) != nullptr; }));
    find<QLineEdit>(QStringLiteral("desktop-login-username"))->setText(QStringLiteral("mia"));
    find<QLineEdit>(QStringLiteral("desktop-login-password"))->setText(QStringLiteral("secret"));
    find<QPushButton>(QStringLiteral("desktop-login-submit"))->click();
    ASSERT_TRUE(settleUntil([&] {
        auto* code = find<DesktopPairingCode>(QStringLiteral("desktop-pairing-code"));
        return code && code->isVisible() && code->code() == linked.pairingCode;
    }));

    // The phone approves the code; the status poll runs on the clock.
    const Json me{{"id", "me"}, {"username", "mia"}};
    const QString computer = QStringLiteral("d:") + kSession;
    const QString token = linkedTestToken(QStringLiteral("me"), kSession, clock.now().micros() / 1'000'000 + 30 * 86400);
    linked.me = me;
    linked.computerEndpoint = computer;
    contactRoutes.contacts = Json::array({FakeContactRoutes::contact(QStringLiteral("peer"), peerPhone.publicKey(),
                                                                      QStringLiteral("noor"))});
    // The key directory the fresh-key gate asks before a send.
    contactRoutes.setKey(QStringLiteral("peer"), peerPhone.publicKey());
    linked.approvePending(token, me);
    clock.advance(std::chrono::seconds(2));
    ASSERT_TRUE(settleUntil([&] { return state.session().token == token; }));

    // The introduction, skipped.
    ASSERT_TRUE(settleUntil([&] { return root.gate() && root.gate()->screen() == EntryScreen::passwordIntroduction; }));
    auto* skip = find<QAbstractButton>(QStringLiteral("skip-local-password"));
    ASSERT_NE(skip, nullptr);
    skip->click();
    ASSERT_TRUE(settleUntil([&] { return find<HomeScreen>(QStringLiteral("home-screen")) != nullptr; }));
    HomeScreen* home = find<HomeScreen>(QStringLiteral("home-screen"));
    EXPECT_TRUE(home->linkedComputer());
    EXPECT_NE(home->bar()->destination(1), nullptr);
    EXPECT_EQ(home->bar()->destination(2), nullptr);

    // The peer's phone seals a copy for this computer; the loop stores it and the list shows the row.
    const QString ownKey = runSync(root.features()->kernel().crypto.ensurePublicKey());
    linked.directories[QStringLiteral("me")] =
        Json{{"user_id", "me"}, {"version", "v1"}, {"multi_device", true},
             {"endpoints", Json::array({Json{{"endpoint", "p"}, {"public_key", phone.publicKey().toStdString()}, {"platform", "android"}},
                                        Json{{"endpoint", computer.toStdString()}, {"public_key", ownKey.toStdString()}, {"platform", "windows"}}})}};
    linked.directories[QStringLiteral("peer")] =
        Json{{"user_id", "peer"}, {"version", "v7"}, {"multi_device", true},
             {"endpoints", Json::array({Json{{"endpoint", "p"}, {"public_key", peerPhone.publicKey().toStdString()}, {"platform", "android"}}})}};
    ASSERT_TRUE(advanceUntil([&] { return !state.contacts().contacts.isEmpty(); }));
    const CopyRoute route{QStringLiteral("peer"), QStringLiteral("p"), QStringLiteral("me"), computer, ownKey, QStringLiteral("peer"), {}};
    // The relay's ids are UUIDs; a copy under any other id is never taken.
    const QString relayId = QStringLiteral("5f0c1d2e-3a4b-4c5d-8e6f-7a8b9c0d1e2f");
    linked.copies.push_back(sealedCopy(peerPhone, route, relayId, QStringLiteral("r1"), QStringLiteral("hello from noor")));

    ASSERT_TRUE(advanceUntil([&] { return shownUnread(QStringLiteral("peer")) != nullptr; }));
    auto* row = find<VeradConversationRow>(QStringLiteral("conversation-row-peer"));
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->accessibleName(), QStringLiteral("noor"));
    EXPECT_EQ(shownUnread(QStringLiteral("peer"))->count(), 1);
    // The chats destination carries the count in its name.
    EXPECT_TRUE(home->bar()->destination(0)->accessibleName().contains(QLatin1Char('1')));

    // The runner heard of it, the window being in the tray.
    ASSERT_TRUE(settleUntil([&] { return callsOf(QStringLiteral("flash")) >= 1; }));
    const QStringList methods = desktop.methods();
    const qsizetype notify = methods.indexOf(QStringLiteral("notify"));
    ASSERT_GE(notify, 0);
    EXPECT_GT(methods.indexOf(QStringLiteral("flash"), notify), notify);
    const QVariantMap shown = desktop.calls[std::size_t(notify)].arguments.toMap();
    EXPECT_TRUE(shown.value(QStringLiteral("title")).toString().contains(QStringLiteral("noor"))
                || shown.value(QStringLiteral("body")).toString().contains(QStringLiteral("noor")))
        << shown.value(QStringLiteral("title")).toString().toStdString();

    // A click on the row opens the conversation as a page of its own in the narrow window; Esc returns to
    // the list with the row still there.
    QTest::mouseClick(row, Qt::LeftButton);
    ASSERT_TRUE(settleUntil([&] { return root.navigator()->currentName() == QStringLiteral("kavos-conversation:peer"); }));
    root.navigator()->finishTransition();
    ASSERT_TRUE(settleUntil([&] {
        QWidget* opened = find(QStringLiteral("conversation-peer"));
        return opened && opened->isVisible();
    }));
    EXPECT_EQ(home->routedView(), find(QStringLiteral("conversation-peer")));

    // The received text in its row; the read pass marks it read.
    auto* chat = find<ConversationPage>(QStringLiteral("conversation-peer"));
    ASSERT_NE(chat, nullptr);
    ASSERT_TRUE(settleUntil([&] { return chat->face<DirectConversation>().loaded() && !chat->rows().empty(); }));
    const store::MessageRecord received = chat->rows().back();
    EXPECT_EQ(received->body(), QStringLiteral("hello from noor"));
    ASSERT_TRUE(settleUntil([&] { return chat->transcript()->isBuilt(received->id); }));
    ASSERT_TRUE(advanceUntil([&] { return homeUnreadCount(state, QStringLiteral("peer")) == 0; }));

    // A reply typed into the composer and sent with Enter shows at once as a pending row (the relay holds the
    // send until the row was seen).
    server.hold("POST", QStringLiteral("/devices/messages/send"));
    auto* input = find<ChatComposerField>(QStringLiteral("chat-message-input"));
    ASSERT_NE(input, nullptr);
    input->setFocus();
    QTest::keyClicks(input, QStringLiteral("see you at nine"));
    QTest::keyClick(input, Qt::Key_Return);
    ASSERT_TRUE(settleUntil([&] {
        return !chat->transcript()->keys().isEmpty() && chat->transcript()->keys().front().startsWith(QStringLiteral("pending-"));
    }));
    EXPECT_TRUE(input->text().isEmpty());
    const QString rowKey = chat->transcript()->keys().front();
    // The status under the row now shown for the key (rows are rebuilt, so the label is looked up each time).
    const auto statusOf = [&](const QString& messageId) -> QString {
        QWidget* row = chat->transcript()->rowWidget(rowKey);
        auto* label = row ? row->findChild<QLabel*>(QStringLiteral("message-status-") + messageId) : nullptr;
        return label && !label->isHidden() ? label->text() : QString();
    };
    ASSERT_TRUE(settleUntil([&] { return statusOf(rowKey) == QStringLiteral("Sending…"); }))
        << chat->rows().back()->status.toStdString();

    // The outbox sends it on the clock; the relay took the copies, and the phone opens its own.
    server.unhold("POST", QStringLiteral("/devices/messages/send"));
    server.releaseHeld();
    ASSERT_TRUE(advanceUntil([&] { return !linked.sends.empty(); }));
    const Json sent = linked.sends.back();
    const QString clientId = QString::fromStdString(sent.value("client_message_id", std::string()));
    EXPECT_EQ(QStringLiteral("pending-") + clientId, rowKey);
    const Json* own = nullptr;
    for (const Json& copy : sent["envelopes"])
        if (copy.value("owner", std::string()) == "self" && copy.value("endpoint", std::string()) == "p") own = &copy;
    ASSERT_NE(own, nullptr) << sent.dump();
    crypto::DeviceEnvelopeBinding binding;
    binding.messageId = clientId;
    binding.senderId = QStringLiteral("me");
    binding.senderEndpoint = computer;
    binding.recipientId = QStringLiteral("me");
    binding.recipientEndpoint = QStringLiteral("p");
    binding.peerId = QStringLiteral("peer");
    binding.type = QStringLiteral("text");
    const crypto::DeviceEnvelopeContent opened = crypto::DeviceEnvelopeCipher::openNow(
        phone.secretWith(ownKey), QString::fromStdString((*own)["ciphertext"].get<std::string>()), binding);
    EXPECT_EQ(opened.body, QStringLiteral("see you at nine"));

    // The stored message takes the pending row's place, with "Sent" under it; no outbox row is left.
    const auto storedReply = [&]() -> store::MessageRecord {
        for (const store::MessageRecord& message : chat->rows())
            if (chat->thread().rowIdOf(*message) == rowKey && !message->id.startsWith(QStringLiteral("pending-"))) return message;
        return nullptr;
    };
    ASSERT_TRUE(advanceUntil([&] { return storedReply() && storedReply()->status == QStringLiteral("sent"); }));
    const store::MessageRecord stored = storedReply();
    EXPECT_EQ(stored->body(), QStringLiteral("see you at nine"));
    EXPECT_TRUE(chat->transcript()->keys().contains(rowKey));
    EXPECT_EQ(chat->rows().size(), 2u);
    ASSERT_TRUE(settleUntil([&] { return statusOf(stored->id) == QStringLiteral("Sent"); }));
    ASSERT_TRUE(state.features().outbox->entriesFor(QStringLiteral("peer")).empty());
    runSync(state.features().outbox->writesSettled());
    store::LocalStore& localStore = root.features()->kernel().store;
    EXPECT_TRUE(runSync(loadOutbox(localStore, root.features()->kernel().crypto)).rows.empty());

    // Esc where the keyboard is, in the composer, leaves the page.
    ASSERT_EQ(QApplication::focusWidget(), input);
    QTest::keyClick(input, Qt::Key_Escape);
    ASSERT_TRUE(settleUntil([&] { return root.navigator()->depth() == 1; }));
    root.navigator()->finishTransition();
    EXPECT_TRUE(settleUntil([&] {
        auto* listed = find<VeradConversationRow>(QStringLiteral("conversation-row-peer"));
        return listed && listed->isVisible();
    }));
    EXPECT_TRUE(settleUntil([&] { return shownUnread(QStringLiteral("peer")) == nullptr; }));

    receivePicture(root, route);
    openThePictureInTheGallery(root);
    // Back to the list before the first message's notification is clicked.
    root.navigator()->pop();
    ASSERT_TRUE(settleUntil([&] { return root.navigator()->depth() == 1; }));
    root.navigator()->finishTransition();
    clickTheNotification(root, *home);
}

TEST_F(RoadTest, APrimarySessionCreatesAPuzzleRoomFromTheHallAndComesBackToItThroughTheContinueCard)
{
    gameserver::GameRoomsModel rooms(clock, 7);
    rooms.addUser(QStringLiteral("primary-token"), QStringLiteral("me"), QStringLiteral("mia"));
    const QString puzzle = QString::fromLatin1(gameserver::classicPuzzleGameId);
    rooms.setReferee(puzzle, std::make_shared<gameserver::ClassicPuzzleReferee>());
    FakeGameRoutes gameRoutes(server, rooms, clock);
    KavoPrivateChatApp& root = makeRoot();
    startPrimarySession(root);
    ASSERT_TRUE(settleUntil([&] { return root.gate() && root.gate()->screen() == EntryScreen::passwordIntroduction; }));
    find<QAbstractButton>(QStringLiteral("skip-local-password"))->click();
    ASSERT_TRUE(settleUntil([&] { return find<HomeScreen>(QStringLiteral("home-screen")) != nullptr; }));
    HomeScreen* home = find<HomeScreen>(QStringLiteral("home-screen"));
    EXPECT_FALSE(home->linkedComputer());

    // The games tab: the hall loads the catalogue.
    QWidget* gamesTab = home->bar()->destination(HomeScreen::games);
    ASSERT_NE(gamesTab, nullptr);
    QTest::mouseClick(gamesTab, Qt::LeftButton);
    const QString cardKey = QStringLiteral("game-") + puzzle;
    const auto shownCard = [&](const QString& key) -> QWidget* {
        QWidget* hall = find(QStringLiteral("community-game-hall"));
        QWidget* card = hall ? hall->findChild<QWidget*>(key) : nullptr;
        return card && card->isVisible() ? card : nullptr;
    };
    ASSERT_TRUE(advanceUntil([&] { return shownCard(cardKey) != nullptr; }));
    EXPECT_EQ(home->destination(), int(HomeScreen::games));
    EXPECT_NE(shownCard(QStringLiteral("game-chess")), nullptr);

    // The puzzle's card creates its room and opens the waiting room over the home.
    QTest::mouseClick(shownCard(cardKey), Qt::LeftButton);
    ASSERT_TRUE(advanceUntil([&] { return shownRoom(root) != nullptr; }));
    root.navigator()->finishTransition();
    ASSERT_EQ(rooms.roomIds().size(), 1);
    const QString roomId = rooms.roomIds().front();
    CommunityGameRoomPage* room = shownRoom(root);
    EXPECT_EQ((*room->session().room())["id"], roomId.toStdString());
    EXPECT_EQ((*room->session().room())["phase"], "waiting");
    EXPECT_EQ((*room->session().room())["my_seat"], 0);
    ASSERT_TRUE(settleUntil([&] {
        auto* invite = room->findChild<QAbstractButton*>(QStringLiteral("game-invite"));
        return invite && invite->isVisible();
    }));

    // Back in the hall, the continue card leads to the same room.
    root.navigator()->pop();
    ASSERT_TRUE(settleUntil([&] { return root.navigator()->depth() == 1; }));
    root.navigator()->finishTransition();
    ASSERT_TRUE(advanceUntil([&] { return shownCard(QStringLiteral("game-continue")) != nullptr; }));
    QTest::mouseClick(shownCard(QStringLiteral("game-continue")), Qt::LeftButton);
    ASSERT_TRUE(advanceUntil([&] { return shownRoom(root) != nullptr; }));
    root.navigator()->finishTransition();
    EXPECT_EQ((*shownRoom(root)->session().room())["id"], roomId.toStdString());
    EXPECT_EQ(rooms.roomIds().size(), 1);
}

} // namespace
} // namespace kavo::test
