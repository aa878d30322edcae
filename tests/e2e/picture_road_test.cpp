// The road of a picture sent from a conversation, through the production root on the virtual clock
// against the fake server: a primary session opens its contact's conversation, attaches a JPEG that
// carries a GPS position through the attachment panel's photos, picked in the program's real open-file
// dialog (Qt's own, its path pasted into the name field and Enter pressed), and sends it. The pending
// row shows the local picture at once; the media routes take
// the upload and the send carries the manifest sealed for the peer, whose phone opens it and decrypts the
// uploaded bytes to the same pixels without the location. The row becomes the sent picture, still showing
// it, no outbox row is left and nothing of the round stays in the private temporary folder.
#include "conversation/chat_composer.h"
#include "conversation/conversation_page.h"
#include "conversation/direct_conversation.h"
#include "conversation/chat_transcript_view.h"
#include "conversation/media_message_bubble.h"
#include "conversation/verad_chat_list.h"
#include "verad/verad_buttons.h"
#include "crypto/crypto_service.h"
#include "crypto/media_attachment_facts.h"
#include "crypto/media_file_cipher.h"
#include "crypto/peer_envelope.h"
#include "entry/app_features.h"
#include "entry/entry_gate.h"
#include "home/home_screen.h"
#include "media/media_location.h"
#include "messaging/chat_outbox.h"
#include "messaging/outbox_storage.h"
#include "model/media_attachment.h"
#include "platform/private_temporary_folder.h"
#include "session/app_state.h"
#include "store/local_store.h"
#include "tests/e2e/road_steps.h"
#include "tests/entry/production_root_fixture.h"
#include "tests/linked/test_device.h"
#include "tests/support/fake_contact_routes.h"
#include "server/media_routes.h"
#include "tests/support/fake_server.h"
#include "tests/support/run_sync.h"
#include "verad/verad_navigator.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#ifndef KAVO_MEDIA_FIXTURES
#define KAVO_MEDIA_FIXTURES ""
#endif

namespace kavo::test {
namespace {

class PictureRoadTest : public ProductionRootFixture {
protected:
    PictureRoadTest()
    {
        // The direct send of a primary session: kept as it arrived, answered with the server's id.
        server.route("POST", QStringLiteral("/messages/send"), [this](const FakeRequest& request) {
            sends.push_back(parseJson(request.body));
            Json reply = Json::object();
            reply["message_id"] = QStringLiteral("srv-m%1").arg(sends.size()).toStdString();
            reply["sent_at"] = clock.now().toIso().toStdString();
            return FakeReply::json(dumpJson(reply));
        });
        QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    }

    template <typename T = QWidget> T* find(const QString& key) const { return root_->findChild<T*>(key); }
    template <typename T = QWidget> T* shown(const QString& key) const
    {
        T* widget = find<T>(key);
        return widget && widget->isVisible() ? widget : nullptr;
    }

    // The bubble of the transcript's row under the key, as rows are rebuilt.
    static MediaMessageBubble* bubbleOf(ConversationPage& chat, const QString& key)
    {
        QWidget* row = chat.transcript()->rowWidget(key);
        return row ? row->findChild<MediaMessageBubble*>() : nullptr;
    }

    // What the phone of the peer reads of the send: the manifest, and the uploaded bytes it decrypts.
    struct Opened {
        MediaAttachment manifest;
        QByteArray picture;
    };
    Opened openAtThePeer(const Json& send, const QString& senderKey)
    {
        const QString ciphertext = QString::fromStdString(send.value("ciphertext", std::string()));
        const crypto::OpenedPeerEnvelope envelope =
            crypto::openPeerEnvelope(peerPhone.secretWith(senderKey), crypto::parsePeerEnvelope(ciphertext));
        Opened opened{MediaAttachment::fromJson(parseJson(envelope.plaintext.toUtf8())), {}};
        const QString sealedPath = QDir(work.path()).filePath(QStringLiteral("arrived.sealed"));
        const QString plainPath = QDir(work.path()).filePath(QStringLiteral("arrived.jpg"));
        QFile sealed(sealedPath);
        EXPECT_TRUE(sealed.open(QIODevice::WriteOnly));
        sealed.write(mediaRoutes.object(opened.manifest.mediaId));
        sealed.close();
        WorkerPools pools;
        runSync(crypto::MediaFileCipher(pools).decryptFile(crypto::encryptedFileFacts(opened.manifest), sealedPath, plainPath));
        QFile plain(plainPath);
        EXPECT_TRUE(plain.open(QIODevice::ReadOnly));
        opened.picture = plain.readAll();
        return opened;
    }

    [[nodiscard]] static QStringList leftIn(const QString& folder)
    {
        return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    QTemporaryDir work;
    server::MediaRoutes mediaRoutes{server, QDir(work.path()).filePath(QStringLiteral("objects"))};
    std::vector<Json> sends;
    TestDevice peerPhone;
};

TEST_F(PictureRoadTest, APictureSentFromTheConversationArrivesAtThePeerWithoutItsLocation)
{
    contactRoutes.contacts = Json::array({FakeContactRoutes::contact(QStringLiteral("peer"), peerPhone.publicKey(),
                                                                      QStringLiteral("noor"))});
    contactRoutes.setKey(QStringLiteral("peer"), peerPhone.publicKey());
    KavoPrivateChatApp& root = makeProductionRoot({}, QSize(480, 720));
    AppState& state = root.state();
    const ProgramWorkers workers{&state.workers()};
    startPrimarySession(root);
    ASSERT_TRUE(settleUntil([&] { return root.gate() && root.gate()->screen() == EntryScreen::passwordIntroduction; }));
    find<QAbstractButton>(QStringLiteral("skip-local-password"))->click();
    ASSERT_TRUE(settleUntil([&] { return find<HomeScreen>(QStringLiteral("home-screen")) != nullptr; }));
    ASSERT_TRUE(advanceUntil(clock, workers, [&] { return shown(QStringLiteral("conversation-row-peer")) != nullptr; }));

    // The contact's row opens the conversation.
    QTest::mouseClick(shown(QStringLiteral("conversation-row-peer")), Qt::LeftButton);
    ASSERT_TRUE(settleUntil([&] { return root.navigator()->currentName() == QStringLiteral("kavos-conversation:peer"); }));
    root.navigator()->finishTransition();
    auto* chat = find<ConversationPage>(QStringLiteral("conversation-peer"));
    ASSERT_NE(chat, nullptr);
    ASSERT_TRUE(settleUntil([&] { return chat->face<DirectConversation>().loaded() && chat->composer()->attachButton()->isEnabled(); }));

    // A photo with its position in it, where the user keeps their pictures.
    const QString userPicture = QDir(work.path()).filePath(QStringLiteral("ridge.jpg"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(KAVO_MEDIA_FIXTURES "/gps_xmp.jpg"), userPicture));
    const QByteArray pickedBytes = [&] {
        QFile file(userPicture);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    {
        QFile fixture(userPicture);
        ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
        ASSERT_TRUE(media::mediaLocationPlan(fixture).has_value()); // the fixture does carry a location
    }

    // Attach, Photos, the file dialog, and the preview sheet's "Send (1)".
    QTest::mouseClick(chat->composer()->attachButton(), Qt::LeftButton);
    ASSERT_TRUE(advanceUntil(clock, workers, [&] { return shown(QStringLiteral("chat-attachment-chooseImage")) != nullptr; }, 5));
    QTest::mouseClick(shown(QStringLiteral("chat-attachment-chooseImage")), Qt::LeftButton);
    const auto openDialog = [] () -> QFileDialog* {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible()) return dialog;
        return nullptr;
    };
    ASSERT_TRUE(advanceUntil(clock, workers, [&] { return openDialog() != nullptr; }, 5));
    QFileDialog* dialog = openDialog();
    EXPECT_EQ(dialog->parentWidget(), root_->window());
    auto* fileName = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(fileName, nullptr);
    // The path as pasted into the name field (typing it would open the field's completion list).
    fileName->setText(userPicture);
    QTest::keyClick(fileName, Qt::Key_Return);
    ASSERT_TRUE(advanceUntil(clock, workers, [&] {
        auto* send = shown<QAbstractButton>(QStringLiteral("media-preview-send"));
        return send && send->isEnabled();
    }));
    auto* send = shown<QAbstractButton>(QStringLiteral("media-preview-send"));
    EXPECT_EQ(send->text(), QStringLiteral("Send (1)"));
    server.hold("POST", QStringLiteral("/messages/send"));
    QTest::mouseClick(send, Qt::LeftButton);

    // The pending row shows the picture from its local file while the send is held.
    ASSERT_TRUE(advanceUntil(clock, workers, [&] {
        return !chat->transcript()->keys().isEmpty() && chat->transcript()->keys().front().startsWith(QStringLiteral("pending-"));
    }));
    const QString rowKey = chat->transcript()->keys().front();
    ASSERT_TRUE(advanceUntil(clock, workers, [&] {
        MediaMessageBubble* bubble = bubbleOf(*chat, rowKey);
        return bubble && bubble->showsPicture();
    }));

    // The upload arrived; the send carries its manifest for the peer.
    ASSERT_TRUE(advanceUntil(clock, workers, [&] { return server.openHeld() > 0; }));
    server.unhold("POST", QStringLiteral("/messages/send"));
    server.releaseHeld();
    ASSERT_TRUE(advanceUntil(clock, workers, [&] { return !sends.empty(); }));
    const Json sent = sends.back();
    EXPECT_EQ(sent.value("receiver_id", std::string()), "peer");
    EXPECT_EQ(sent.value("message_type", std::string()), "image");
    const QString mediaId = QString::fromStdString(sent.value("media_id", std::string()));
    ASSERT_TRUE(mediaRoutes.uploads().count(mediaId) && mediaRoutes.uploads().at(mediaId).uploaded) << sent.dump();
    EXPECT_EQ(mediaRoutes.uploads().at(mediaId).receiverId, QStringLiteral("peer"));

    // The peer's phone opens it: the picked picture's pixels, without GPS or XMP.
    const QString ownKey = runSync(root.features()->kernel().crypto.ensurePublicKey());
    const Opened opened = openAtThePeer(sent, ownKey);
    EXPECT_EQ(opened.manifest.mediaId, mediaId);
    EXPECT_EQ(opened.manifest.kind, MessageKind::image);
    ASSERT_FALSE(opened.picture.isEmpty());
    EXPECT_EQ(QImage::fromData(opened.picture).convertToFormat(QImage::Format_ARGB32),
              QImage::fromData(pickedBytes).convertToFormat(QImage::Format_ARGB32));
    {
        const QString arrived = QDir(work.path()).filePath(QStringLiteral("arrived.jpg"));
        QFile file(arrived);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_FALSE(media::mediaLocationPlan(file).has_value());
    }
    EXPECT_FALSE(opened.picture.contains("http://ns.adobe.com/xap/1.0/"));
    // The user's own file is left as it was.
    QFile kept(userPicture);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), pickedBytes);

    // The sent picture takes the pending row's place and keeps showing; the outbox is empty and so is the
    // private temporary folder.
    const auto storedPicture = [&]() -> store::MessageRecord {
        for (const store::MessageRecord& message : chat->rows())
            if (chat->thread().rowIdOf(*message) == rowKey && !message->id.startsWith(QStringLiteral("pending-"))) return message;
        return nullptr;
    };
    ASSERT_TRUE(advanceUntil(clock, workers, [&] { return storedPicture() && storedPicture()->status == QStringLiteral("sent"); }));
    EXPECT_EQ(storedPicture()->media->mediaId, mediaId);
    EXPECT_TRUE(chat->transcript()->keys().contains(rowKey));
    ASSERT_TRUE(advanceUntil(clock, workers, [&] {
        MediaMessageBubble* bubble = bubbleOf(*chat, rowKey);
        return bubble && bubble->showsPicture() && bubble->inputs().message.id == storedPicture()->id;
    }));
    EXPECT_TRUE(state.features().outbox->entriesFor(QStringLiteral("peer")).empty());
    runSync(state.features().outbox->writesSettled());
    EXPECT_TRUE(runSync(loadOutbox(root.features()->kernel().store, root.features()->kernel().crypto)).rows.empty());
    EXPECT_TRUE(advanceUntil(clock, workers, [&] { return leftIn(privateTemporaryFolder(state.folders())).isEmpty(); }))
        << leftIn(privateTemporaryFolder(state.folders())).join(u',').toStdString();
}

} // namespace
} // namespace kavo::test
