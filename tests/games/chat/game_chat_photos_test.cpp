// Chat photos for jigsaw rooms: usable pictures, protocol ids, the local lookup with its cache, the file of
// a sent picture, and the recall of a group photo.
#include "base/json.h"
#include "games/chat/game_chat_photos.h"
#include "model/json_values.h"
#include "tests/games/chat/game_chat_fixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <map>

namespace photos_tests {

using namespace kavo;
using namespace kavo::test;

// Builds a message with a picture attached but no preview path and no group envelope; tests that
// need those add them. The kind is set on both the message and its attachment.
ChatMessage picture(const QString& id, const QString& peerId, const QString& mediaId, const QString& status = QStringLiteral("sent"))
{
    ChatMessage message(id, peerId, false, QString(), Timestamp::fromMillis(0), status, false);
    message.kind = MessageKind::image;
    MediaAttachment attachment;
    attachment.mediaId = mediaId;
    attachment.kind = MessageKind::image;
    message.media = attachment;
    return message;
}

// Replaces the photo services with fakes over a map of messages and files in the test folder. Each
// fake logs the id it was called with, so tests can check which steps ran, in what order, and
// which were skipped.
class PhotosFixture : public GameChatFixture {
protected:
    void SetUp() override
    {
        GameChatFixture::SetUp();
        alice = &client(QStringLiteral("alice"));
        GameChatPhotoServices photos;
        photos.loadMessageById = [this](QString id) -> QCoro::Task<std::optional<ChatMessage>> {
            // Logged before the search, so lookups that find nothing show up in the list too.
            loads << id;
            const auto found = messages.find(id);
            co_return found == messages.end() ? std::nullopt : std::optional<ChatMessage>(found->second);
        };
        photos.ensureMediaAvailable = [this](ChatMessage message) -> QCoro::Task<QString> {
            decrypted << message.id;
            // Takes the part before the first colon: both "p1" and "p1:alice" lead to p1.bin. The
            // file is not created here, so a test must write it first if the bytes are to be read.
            co_return file(message.id.section(QLatin1Char(':'), 0, 0) + QStringLiteral(".bin"));
        };
        photos.recallMessage = [this](ChatMessage message) -> QCoro::Task<void> {
            recalled << message.id;
            co_return;
        };
        photos.deleteLocalMessage = [this](QString id) -> QCoro::Task<void> {
            deleted << id;
            co_return;
        };
        chat.photoServices = std::move(photos);
    }
    void TearDown() override
    {
        GameChatFixture::TearDown();
    }
    AppState& state() { return *alice->state; }
    // Returns void because ASSERT_TRUE needs that. A failed open ends only this helper, not the
    // calling test. The bytes are flushed and the file closed when the QFile goes out of scope,
    // before the code under test reads it.
    void writeFile(const QString& name, const QByteArray& bytes)
    {
        QFile out(file(name));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }

    RoomClient* alice = nullptr;
    // Keyed by the local message id, which for a group copy includes the user, as in "p1:alice".
    std::map<QString, ChatMessage> messages;
    QStringList loads;
    QStringList decrypted;
    QStringList recalled;
    QStringList deleted;
};
using GameChatPhotos = PhotosFixture;

TEST_F(GameChatPhotos, UsablePicturesAndProtocolIds)
{
    EXPECT_TRUE(gameChatPhotoUsable(picture("m1", "bob", "media1")));
    // The same picture passes with the default status "sent", so only the status makes the
    // difference here.
    for (const char* status : {"recalled", "sending", "failed"})
        EXPECT_FALSE(gameChatPhotoUsable(picture("m1", "bob", "media1", QString::fromLatin1(status)))) << status;
    ChatMessage once = picture("m1", "bob", "media1");
    once.burnAfterRead = true;
    EXPECT_FALSE(gameChatPhotoUsable(once));
    ChatMessage bare = picture("m1", "bob", "media1");
    // The message kind still says image; without an attachment there is nothing to show, so the
    // kind alone is not enough.
    bare.media.reset();
    EXPECT_FALSE(gameChatPhotoUsable(bare));

    EXPECT_EQ(gameChatProtocolMessageId(picture("m1", "bob", "x")), QStringLiteral("m1"));
    // A group copy's id is cut at the colon, which leaves the id the members share.
    EXPECT_EQ(gameChatProtocolMessageId(picture("p1:alice", "group:g1", "x")), QStringLiteral("p1"));
    ChatMessage enveloped = picture("local:alice", "group:g1", "x");
    // The envelope's message_id wins over the id's own prefix: the result is "p9", not "local".
    enveloped.media->groupEnvelope = immutableJsonValue(Json{{"message_id", "p9"}});
    EXPECT_EQ(gameChatProtocolMessageId(enveloped), QStringLiteral("p9"));
}

TEST_F(GameChatPhotos, AGroupPhotoIsFoundUnderTheOwnCopyAndShared)
{
    ChatMessage copy = picture("p1:alice", "group:g1", "media1");
    copy.media->groupEnvelope = immutableJsonValue(Json{{"message_id", "p1"}});
    messages.emplace(copy.id, copy);
    writeFile(QStringLiteral("p1.bin"), "photo bytes");
    // Both lookups start before either is awaited, so the second has to join the one already
    // running instead of loading again.
    const auto first = started(gameChatPhotoBytes(state(), QStringLiteral("media1"), QStringLiteral("p1")));
    const auto second = started(gameChatPhotoBytes(state(), QStringLiteral("media1"), QStringLiteral("p1")));
    ASSERT_TRUE(pumpUntil([&] { return first->done && second->done; }));
    EXPECT_EQ(first->value.value(), QByteArray("photo bytes"));
    EXPECT_EQ(second->value.value(), QByteArray("photo bytes"));
    // The bare id is tried first and misses, then the id with the own user id appended is found.
    // Two callers, yet each step is listed once, which shows that the work was shared.
    EXPECT_EQ(loads, (QStringList{"p1", "p1:alice"}));
    EXPECT_EQ(decrypted, QStringList{"p1:alice"});
    // Another media id is no match; a missing photo leaves the cache again.
    EXPECT_FALSE(runSync(gameChatPhotoBytes(state(), QStringLiteral("media2"), QStringLiteral("p1"))));
    EXPECT_EQ(gameChatPhotoCacheCount(state()), 1);
    // A local preview file is read before any decryption.
    ChatMessage mine = picture("m7", "bob", "media7");
    // No m7.bin is written, so the bytes can come only from the preview, and the decryption count
    // below stays at one.
    mine.mediaPreviewPath = file(QStringLiteral("preview.jpg"));
    writeFile(QStringLiteral("preview.jpg"), "preview");
    messages.emplace(mine.id, mine);
    EXPECT_EQ(runSync(gameChatPhotoBytes(state(), QStringLiteral("media7"), QStringLiteral("m7"))).value(), QByteArray("preview"));
    EXPECT_EQ(decrypted.size(), 1);
}

TEST_F(GameChatPhotos, TheCacheKeepsFourAndIsEmptiedWhenLocked)
{
    // Five photos go through a cache of four, so the last one has to push another out. Bytes equal
    // to the id prove that each lookup got its own picture.
    for (int i = 0; i < 5; ++i) {
        const QString id = QStringLiteral("m%1").arg(i);
        messages.emplace(id, picture(id, "bob", QStringLiteral("media%1").arg(i)));
        writeFile(id + QStringLiteral(".bin"), id.toUtf8());
        EXPECT_EQ(runSync(gameChatPhotoBytes(state(), QStringLiteral("media%1").arg(i), id)).value(), id.toUtf8());
    }
    EXPECT_EQ(gameChatPhotoCacheCount(state()), gameChatPhotoCacheSize);
    const int before = int(loads.size());
    (void)runSync(gameChatPhotoBytes(state(), QStringLiteral("media4"), QStringLiteral("m4")));
    // media4 was the last one added and is still cached, so asking again makes no further message
    // lookup.
    EXPECT_EQ(int(loads.size()), before);
    // Both fields are needed for the locked state: app lock switched on and not currently
    // unlocked. The photo was served from the cache a moment ago, yet now it is refused and the
    // cache ends up empty.
    state().lock().appLockEnabled = true;
    state().lock().unlocked = false;
    EXPECT_FALSE(runSync(gameChatPhotoBytes(state(), QStringLiteral("media4"), QStringLiteral("m4"))));
    EXPECT_EQ(gameChatPhotoCacheCount(state()), 0);
}

TEST_F(GameChatPhotos, SentPicturesAreWrittenExclusively)
{
    // The length is passed explicitly so that the array holds exactly the eight signature bytes.
    const QByteArray png("\x89PNG\r\n\x1a\n", 8);
    const GameChatPhotoFile first = gameChatWritePhotoFile(folder(), png, 1234);
    const GameChatPhotoFile second = gameChatWritePhotoFile(folder(), png, 1234);
    // Folder, bytes and number are the same in both calls, so the part of the name after the
    // number must differ for the second file not to overwrite the first.
    EXPECT_NE(first.path, second.path);
    EXPECT_EQ(first.mime, QStringLiteral("image/png"));
    EXPECT_TRUE(QFileInfo(first.path).fileName().startsWith(QStringLiteral("kavo-jigsaw-1234-")));
    EXPECT_TRUE(first.path.endsWith(QStringLiteral(".png")));
    QFile written(first.path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), png);
    // Whatever lacks the full PNG signature is written as JPEG, including a signature cut off
    // after two bytes and empty input.
    for (const QByteArray& other : {QByteArray("\xff\xd8\xff\xe0", 4), QByteArray("\x89P", 2), QByteArray()}) {
        const GameChatPhotoFile jpeg = gameChatWritePhotoFile(folder(), other, 5);
        EXPECT_EQ(jpeg.mime, QStringLiteral("image/jpeg"));
        EXPECT_TRUE(jpeg.path.endsWith(QStringLiteral(".jpg")));
    }
    // The folder is not created on demand; a missing one is reported as a StateError.
    EXPECT_THROW((void)gameChatWritePhotoFile(file(QStringLiteral("no-such-folder")), png, 1), StateError);
}

TEST_F(GameChatPhotos, AGroupPhotoIsDeletedOnlyAfterTheServerRecalledIt)
{
    // The local id "local-1" and the protocol id "p1" differ on purpose, so the checks below can
    // tell which one is used where.
    GameChatSentPhoto photo{QStringLiteral("media1"), picture("local-1", "group:g1", "media1"), QStringLiteral("p1")};
    photo.message.fromMe = true;
    // The recall route is not set up yet. The call must come back without throwing and must leave
    // the local message in place.
    runSync(gameChatRecallPhoto(state(), photo));
    EXPECT_TRUE(deleted.isEmpty());
    server.route("POST", QStringLiteral("/groups/g1/recall"), FakeReply::json("{}"));
    runSync(gameChatRecallPhoto(state(), photo));
    // The local copy is deleted by its local id, while the request to the server names the
    // protocol id that the other members know.
    EXPECT_EQ(deleted, QStringList{"local-1"});
    const auto recall = std::find_if(server.requests().begin(), server.requests().end(),
                                     [](const FakeRequest& r) { return r.path == u"/groups/g1/recall"; });
    // Stops the test before the iterator is dereferenced if no recall was sent.
    ASSERT_NE(recall, server.requests().end());
    EXPECT_EQ(parseJson(recall->body), (Json{{"message_id", "p1"}}));

    // A direct chat takes the other path: the message goes to the recallMessage service instead of
    // the group route.
    GameChatSentPhoto direct{QStringLiteral("media2"), picture("m2", "bob", "media2"), QStringLiteral("m2")};
    runSync(gameChatRecallPhoto(state(), direct));
    EXPECT_EQ(recalled, QStringList{"m2"});
}

TEST_F(GameChatPhotos, WithoutAnOutboxOrAnAppStateCardsAndPhotosFailAsAnEndedSendSession)
{
    chat.cardQueue = {}; // the real queue: the app state's outbox, and there is none
    // The background conversation is looked up by contact, so bob has to be known before it can be
    // made.
    state().contacts().contacts = {contact(QStringLiteral("bob"), QStringLiteral("Bob"))};
    const std::optional<GameChatConversation> bob = GameChatConversation::background(state(), QStringLiteral("bob"));
    ASSERT_TRUE(bob);
    EXPECT_THROW(runSync(bob->sendCard(QStringLiteral("card"))), SendSessionGone);
    EXPECT_THROW(runSync(gameChatSendPhoto(state(), QStringLiteral("bob"), QByteArray("png"), {1.0, 1.0}, nullptr, {})),
                 SendSessionGone);

    // A card whose app state ended before it was handed over.
    RoomClient& carol = client(QStringLiteral("carol"));
    carol.state->contacts().contacts = {contact(QStringLiteral("bob"), QStringLiteral("Bob"))};
    const std::optional<GameChatConversation> late = GameChatConversation::background(*carol.state, QStringLiteral("bob"));
    ASSERT_TRUE(late);
    // The conversation made above outlives the state it came from. Sending through it must notice
    // that and throw, not reach into the destroyed state.
    carol.social.reset();
    carol.state.reset();
    EXPECT_THROW(runSync(late->sendCard(QStringLiteral("card"))), SendSessionGone);
}

} // namespace photos_tests
