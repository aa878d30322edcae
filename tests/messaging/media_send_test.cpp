// The media send against the fake server: single and multipart uploads, resumed parts, the accepted
// send that is only stored, the limits and refusals, and the abandon of a given-up upload.
#include "tests/messaging/media_fixture.h"

#include "base/resource_work.h"

#include <QSemaphore>

namespace kavo::test {
namespace {

// Each test builds a media operation with the fixture, runs it through mediaSend directly or
// through the outbox, and compares what the fake server recorded with what the operation holds.
// The operation is the shared state: its draft, prepared media id, upload progress and acceptance
// carry over from one attempt to the next, so a test can imitate a later run by clearing some of
// them or by calling restart(). Faults and holds have to be set before the step they should hit.
// The server's counters keep growing within a test, which is why looping tests take a count first
// and compare the difference.
constexpr qint64 MiB = 1024 * 1024;

class MediaSendTest : public MediaMessagingTest {};

TEST_F(MediaSendTest, SinglePutSendsTheEncryptedFileAndAManifestBobCanOpen)
{
    const QString source = picked(QStringLiteral("report.pdf"), 300'000);
    const auto media = operation(MessageKind::file, source);

    const ChatMessage sent = sendNow(media);

    const QString mediaId = server::MediaRoutes::mediaIdFor(media->clientMediaId);
    ASSERT_TRUE(media->draft);
    EXPECT_EQ(media->draft->path, QDir(encryptedFolder()).filePath(QStringLiteral("media-1.kavo")));
    // The stored object is compared with the draft, not with the picked file, because the
    // encrypted bytes are what must arrive unchanged.
    EXPECT_EQ(mediaRoutes.object(mediaId), contents(media->draft->path));
    const Json prepare = parseJson(requestBody("POST", QStringLiteral("/media/prepare")));
    std::vector<std::string> keys;
    for (const auto& [key, value] : prepare.items()) keys.push_back(key);
    // The expected list is not alphabetical, so this also fixes the order of the keys: a Json type
    // that sorted them would put client_media_id first. An extra key, such as is_voice on a plain
    // document, would fail here too.
    EXPECT_EQ(keys, (std::vector<std::string>{"receiver_id", "client_media_id", "media_type", "encrypted_size",
                                              "encrypted_sha256"}));
    const MediaAttachment manifest = receivedManifest();
    EXPECT_EQ(manifest.mediaId, mediaId);
    // The manifest carries the size of the picked file, 300,000 bytes, and not that of the
    // encrypted draft, so the receiver learns the real length.
    EXPECT_EQ(manifest.plaintextSize, 300'000);
    EXPECT_EQ(sent.id, routes.messages().back().messageId);
    EXPECT_EQ(sent.kind, MessageKind::file);
    EXPECT_EQ(sent.media->encryptedLocalPath, media->draft->path);
    EXPECT_EQ(sent.mediaPreviewPath, source);
    EXPECT_TRUE(media->savedLocally);
    EXPECT_EQ(savedMessageIds(), std::vector<QString>{sent.id});
    const Json message = parseJson(routes.sendBodies().back());
    EXPECT_EQ(message["message_type"], "file");
    EXPECT_EQ(message["media_id"], mediaId.toStdString());
    // For a document the key is left out altogether; sending it as false would fail this check.
    EXPECT_FALSE(message.contains("is_voice"));
}

TEST_F(MediaSendTest, MultipartSendsPartsOfTheServersSizeAndCompletesWithTheirRepliesInOrder)
{
    mediaRoutes.multipart = true;
    // 12 MiB less 200 bytes does not divide evenly into 5 MiB parts, so the last part has to be a
    // short one.
    const auto operationOf12MiB = operation(MessageKind::video, picked(QStringLiteral("clip.mp4"), 12 * MiB - 200),
                                            {}, QStringLiteral("video/mp4"));
    (void)sendNow(operationOf12MiB);

    std::vector<qsizetype> sizes;
    for (const FakeRequest& request : server.requests())
        if (request.method == "PUT") sizes.push_back(request.body.size());
    // The length of the last part comes from the encrypted size in the draft. Two full parts cover
    // 10,485,760 bytes and the third must hold exactly the rest, so a part cut by the plaintext
    // size would show up here if the two sizes differ.
    const qint64 encrypted = operationOf12MiB->draft->attachment.encryptedSize;
    EXPECT_EQ(sizes, (std::vector<qsizetype>{5 * MiB, 5 * MiB, qsizetype(encrypted - 10 * MiB)}));
    const Json complete = parseJson(mediaRoutes.lastCompleteBody());
    ASSERT_EQ(complete["parts"].size(), 3u);
    // Part numbers count from 1, so the entry at index 0 must carry partNumber 1.
    for (int n = 0; n < 3; ++n) EXPECT_EQ(complete["parts"][n]["partNumber"], n + 1);
    const QString mediaId = server::MediaRoutes::mediaIdFor(operationOf12MiB->clientMediaId);
    EXPECT_EQ(mediaRoutes.object(mediaId), contents(operationOf12MiB->draft->path));
    // Once the upload is complete nothing may be left to resume from: the list of parts in memory
    // is empty and the .upload file beside the draft is gone.
    EXPECT_TRUE(operationOf12MiB->progress->parts.empty());
    EXPECT_FALSE(QFile::exists(operationOf12MiB->draft->path + QStringLiteral(".upload")));
}

TEST_F(MediaSendTest, PartSizesOutsideFiveToSixtyFourMiBAreRefused)
{
    const QString file = picked(QStringLiteral("small.bin"), 1000);
    const ApiClient client = lifecycle->api();
    (void)runSync(client.post(QStringLiteral("/media/prepare"), Json{{"client_media_id", "bounds"}}));
    const QString path = apiPath({QStringLiteral("media"), server::MediaRoutes::mediaIdFor(QStringLiteral("bounds"))});
    const Json multipart = Json{{"upload_mode", "multipart"}};
    // Both limits are inclusive: 5 * 1,048,576 = 5,242,880 and 64 * 1,048,576 = 67,108,864 pass,
    // while one byte below or above is refused. The file has only 1000 bytes, so an accepted size
    // needs just one part.
    for (const auto& [bytes, accepted] : std::vector<std::pair<qint64, bool>>{
             {5'242'880, true}, {67'108'864, true}, {5'242'879, false}, {67'108'865, false}}) {
        SCOPED_TRACE(bytes);
        mediaRoutes.partBytes = bytes;
        // A new upload id and a fresh progress object in each round keep parts acknowledged in one
        // round from counting in the next.
        mediaRoutes.newUploadIdNext = true;
        const std::string failure =
            failureOf(uploadPreparedMedia(client, path, file, multipart, std::make_shared<MediaUploadProgress>()));
        EXPECT_EQ(failure, accepted ? "no failure" : "ApiException: Invalid media upload configuration");
        // The rounds share the "bounds" record, so it is put back at the end of each: the object
        // is replaced with empty content and the uploaded mark is cleared, or a round after an
        // accepted one would start from a finished upload.
        mediaRoutes.putObject(server::MediaRoutes::mediaIdFor(QStringLiteral("bounds")), {});
        (void)runSync(client.post(QStringLiteral("/media/prepare"), Json{{"client_media_id", "other"}}));
        const_cast<server::MediaRoutes::Upload&>(mediaRoutes.uploads().at(server::MediaRoutes::mediaIdFor(QStringLiteral("bounds"))))
            .uploaded = false;
    }
}

TEST_F(MediaSendTest, ARetriedAttemptSkipsAcknowledgedPartsOnlyForTheSameUploadId)
{
    mediaRoutes.multipart = true;
    for (const bool sameUpload : {true, false}) {
        SCOPED_TRACE(sameUpload);
        server.clearRequests();
        mediaRoutes.failPart.clear();
        const auto video = operation(MessageKind::video, picked(QStringLiteral("v.mp4"), 12 * MiB), {},
                                     QStringLiteral("video/mp4"));
        // Part 2 fails once, so the first attempt stops with part 1 acknowledged and the retry
        // gets through.
        mediaRoutes.failPart[2] = 1;
        // The put counters are not reset between the two rounds, so the checks below work on the
        // difference from these values.
        const std::map<int, int> before{{1, mediaRoutes.partPuts(1)}, {2, mediaRoutes.partPuts(2)}, {3, mediaRoutes.partPuts(3)}};
        EXPECT_EQ(sendFailure(video), "ApiException: Part storage is busy");
        EXPECT_EQ(video->progress->parts.size(), 1u);
        // Set only after the failed attempt, so that it is the retry that meets either the same
        // upload id or a new one.
        mediaRoutes.newUploadIdNext = !sameUpload;
        (void)sendNow(video);
        // With the same id the two attempts put parts 1, 2 and then 2, 3, which gives 1, 2 and 1
        // puts. With a new id the retry starts over with 1, 2, 3, so part 1 is put twice: parts
        // acknowledged under one upload id are worth nothing under another.
        EXPECT_EQ(mediaRoutes.partPuts(1) - before.at(1), sameUpload ? 1 : 2);
        EXPECT_EQ(mediaRoutes.partPuts(2) - before.at(2), 2);
        EXPECT_EQ(mediaRoutes.partPuts(3) - before.at(3), 1);
        EXPECT_EQ(mediaRoutes.object(server::MediaRoutes::mediaIdFor(video->clientMediaId)), contents(video->draft->path));
    }
}

TEST_F(MediaSendTest, ARestartMidUploadResumesFromThePartsTheServerAcknowledged)
{
    mediaRoutes.multipart = true;
    mediaRoutes.failPart[3] = 1; // the first run stops at the third part
    // With this status the entry settles as refused after a single put of part 3, so the second
    // put can only come from the retry after the restart.
    mediaRoutes.failPartStatus = 400;
    // 17 MiB makes four parts of at most 5 MiB, so the failing third part has two acknowledged
    // parts before it and one not yet sent behind it.
    const QString source = picked(QStringLiteral("long.mp4"), 17 * MiB);
    const auto entries = runSync(outbox->enqueueMedia(
        QStringLiteral("bob"), {operation(MessageKind::video, source, {}, QStringLiteral("video/mp4"))},
        contact(QStringLiteral("bob"))));
    waitFor([&] { return settled(entries.front()); });
    ASSERT_EQ(entries.front()->failure, OutboxFailure::refused) << SendDiagnostics::describe(entries.front()->error).toStdString();
    EXPECT_EQ(mediaRoutes.partPuts(1), 1);
    EXPECT_EQ(mediaRoutes.partPuts(3), 1);
    const QString draft = entries.front()->media->draft->path;
    const QByteArray encrypted = contents(draft);

    restart();
    // The restart loads entries anew from their rows. The entry held from before belongs to the
    // earlier run, so it is looked up again by its key.
    const std::shared_ptr<OutboxEntry> reloaded = outbox->entry(entries.front()->key());
    ASSERT_TRUE(reloaded);
    EXPECT_FALSE(reloaded->media->progress) << "nothing of the upload is held in memory after a restart";
    outbox->retry(reloaded->key());
    // An entry leaves the outbox once its message is sent and stored, so its absence is the sign
    // of success.
    waitFor([&] { return !outbox->entry(reloaded->key()); });
    EXPECT_EQ(routes.messages().size(), 1u);
    EXPECT_EQ(mediaRoutes.partPuts(1), 1) << "acknowledged parts are not sent again";
    EXPECT_EQ(mediaRoutes.partPuts(2), 1);
    EXPECT_EQ(mediaRoutes.partPuts(3), 2);
    EXPECT_EQ(contents(draft), encrypted) << "the draft is not encrypted again";
    // The step list spans both runs, so a single "encrypted" step means that the second run reused
    // the draft.
    EXPECT_EQ(mediaSteps.filter(QStringLiteral("encrypted")).size(), 1);
    EXPECT_EQ(mediaRoutes.object(server::MediaRoutes::mediaIdFor(QStringLiteral("media-1"))), encrypted);
}

TEST_F(MediaSendTest, ASignOutDuringTheEncryptionDeletesTheTarget)
{
    // Both media workers are busy, so the encryption waits for its turn while the session ends.
    QSemaphore release;
    // The semaphore starts without permits, so one blocked job for each worker fills the whole
    // pool and whatever comes next has to queue.
    for (int i = 0; i < workers->mediaWork().concurrency(); ++i)
        fireAndForget(runMediaWorker(*workers, [&release] { release.acquire(); }), "busy media worker");
    const auto media = operation(MessageKind::file, picked(QStringLiteral("a.pdf"), 300'000));
    const auto outcome = started(mediaSend->sendMediaNow(contact(QStringLiteral("bob")), media, nullptr));
    // The one waiting job is the encryption. Ending the session before it is queued could stop the
    // send at an earlier point and leave this case untested.
    waitFor([&] { return workers->mediaWork().waiting() == 1; });
    state_->sessionGeneration().advance();
    // One permit for each blocked job frees the pool, and only then does the encryption get its
    // turn, with the session already over.
    release.release(workers->mediaWork().concurrency());
    waitFor([&] { return outcome->done; });
    EXPECT_EQ(outcome->error, "StateError: Send session is no longer active");
    EXPECT_FALSE(media->draft);
    EXPECT_TRUE(entries(encryptedFolder()).isEmpty());
    EXPECT_EQ(server.count("POST", QStringLiteral("/media/prepare")), 0);
    // A busy worker still queued behind other work would take its permit from a semaphore gone with this test.
    waitFor([this] { return workers->mediaWork().running() == 0; });
}

TEST_F(MediaSendTest, ASenderDestroyedDuringTheEncryptionOrThePrepareTouchesNothingOfItAndSendsNothingMore)
{
    struct Case {
        const char* name;
        bool duringEncryption;
    };
    const Case cases[] = {{"during the encryption", true}, {"during the prepare", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QSemaphore release;
        if (c.duringEncryption)
            for (int i = 0; i < workers->mediaWork().concurrency(); ++i)
                fireAndForget(runMediaWorker(*workers, [&release] { release.acquire(); }), "busy media worker");
        else
            server.hold("POST", QStringLiteral("/media/prepare"));
        const auto media = operation(MessageKind::file, picked(QStringLiteral("a.pdf"), 300'000));
        const auto outcome = started(mediaSend->sendMediaNow(contact(QStringLiteral("bob")), media, nullptr));
        waitFor([&] {
            return c.duringEncryption ? workers->mediaWork().waiting() == 1
                                      : server.count("POST", QStringLiteral("/media/prepare")) == 1;
        });
        // The send is still suspended at this point, in the worker queue or on the held request.
        // The outbox is disposed of and destroyed before the media send.
        outbox->dispose();
        outbox.reset();
        mediaSend.reset();
        // The blocked step is let go only after the sender is gone, so the send resumes without it
        // and has to end with an error instead of using it.
        if (c.duringEncryption) release.release(workers->mediaWork().concurrency());
        else server.releaseHeld();
        waitFor([&] { return outcome->done; });
        // The semaphore lives for one round only and the busy jobs hold a reference to it, so they
        // must all have finished before the round ends.
        waitFor([this] { return workers->mediaWork().running() == 0; });

        EXPECT_EQ(outcome->error, "StateError: Queued send is no longer active");
        // This holds in the prepare case too, where the server's reply does arrive: its media id
        // must not be written into the operation any more.
        EXPECT_FALSE(media->preparedMediaId);
        for (const FakeRequest& request : server.requests()) EXPECT_NE(request.method, "PUT");
        EXPECT_EQ(routes.sendRequests(), 0);
        if (c.duringEncryption) {
            EXPECT_FALSE(media->draft);
            EXPECT_TRUE(entries(encryptedFolder()).isEmpty());
        }
        server.unhold("POST", QStringLiteral("/media/prepare"));
        // The outbox and the media send were destroyed above, so the next round needs new ones.
        makeEngine();
        runSync(outbox->ensureLoaded());
    }
}

TEST_F(MediaSendTest, AnUploadedPrepareSkipsTheUpload)
{
    // When the prepare already reports the media as uploaded, the send goes straight on to the
    // message without putting any bytes.
    mediaRoutes.prepareStatus = QStringLiteral("uploaded");
    (void)sendNow(operation(MessageKind::file, picked(QStringLiteral("a.pdf"), 1000)));
    for (const FakeRequest& request : server.requests()) EXPECT_NE(request.method, "PUT");
    EXPECT_EQ(routes.messages().size(), 1u);
}

TEST_F(MediaSendTest, DocumentsAboveFiftyMiBEncryptedAreRefusedBeforeThePrepare)
{
    // 50 * 1,048,576 = 52,428,800 is still accepted and one byte more is refused.
    for (const auto& [size, failure] : std::vector<std::pair<std::int64_t, std::string>>{
             {52'428'800, "no failure"}, {52'428'801, "ApiException: Encrypted document is too large"}}) {
        SCOPED_TRACE(size);
        const auto document = operation(MessageKind::file, picked(QStringLiteral("big.pdf"), 100));
        const QString draft = picked(document->clientMediaId + QStringLiteral(".kavo"), 100);
        MediaAttachment attachment;
        // The limit is judged by the size stated in the draft, so a 100-byte file can stand for a
        // document of 50 MiB. The draft file still has to exist, because a missing one is refused
        // for a different reason.
        attachment.encryptedSize = size;
        document->draft = EncryptedMediaDraft{attachment, draft};
        const int prepares = server.count("POST", QStringLiteral("/media/prepare"));
        EXPECT_EQ(sendFailure(document), failure);
        EXPECT_EQ(server.count("POST", QStringLiteral("/media/prepare")) - prepares, failure == "no failure" ? 1 : 0);
    }
}

TEST_F(MediaSendTest, RefusalsBeforeAnythingIsSent)
{
    server.route("GET", QStringLiteral("/contacts/bob/capabilities"), FakeReply::json(R"({"detail":"gone"})", 404));
    const auto voice = operation(MessageKind::file, picked(QStringLiteral("voice.m4a"), 100), {},
                                 QStringLiteral("audio/mp4"));
    // A document of type audio/mp4 is treated as a voice message, and a failed capability lookup
    // counts as a recipient who cannot take one.
    EXPECT_EQ(sendFailure(voice), "ApiException: Voice messages require an updated recipient and server");

    const auto text = operation(MessageKind::text, picked(QStringLiteral("t.txt"), 10));
    // rfind with position 0 matches only at the start of the string, so this checks the beginning
    // of the error and leaves the rest of its wording open.
    EXPECT_EQ(sendFailure(text).rfind("ArgumentError: kind", 0), 0u);

    const auto gone = operation(MessageKind::file, picked(QStringLiteral("g.pdf"), 100));
    gone->draft = EncryptedMediaDraft{MediaAttachment{}, file(QStringLiteral("missing.kavo"))};
    EXPECT_EQ(sendFailure(gone), "ApiException: Media is unavailable");

    const auto unsafe = operation(MessageKind::file, picked(QStringLiteral("u.pdf"), 100));
    // The client media id becomes the name of the draft, as media-1 gives media-1.kavo. With path
    // steps in it the draft would land outside the encrypted folder, so the id must be refused
    // before any file is written.
    unsafe->clientMediaId = QStringLiteral("../../escape");
    EXPECT_EQ(sendFailure(unsafe).rfind("ArgumentError", 0), 0u);
    EXPECT_FALSE(QFile::exists(QDir(encryptedFolder()).filePath(QStringLiteral("../../escape.kavo"))));
    // Checked once at the end for all four refusals: none of them got as far as a prepare.
    EXPECT_EQ(server.count("POST", QStringLiteral("/media/prepare")), 0);
    EXPECT_TRUE(routes.messages().empty());
}

TEST_F(MediaSendTest, AVoiceMessageToACapableContactCarriesTheVoiceFlag)
{
    server.route("GET", QStringLiteral("/contacts/bob/capabilities"), FakeReply::json(R"({"voice":true})"));
    (void)sendNow(operation(MessageKind::file, picked(QStringLiteral("voice.m4a"), 100), {}, QStringLiteral("audio/mp4")));
    // The voice flag has to be in both the prepare and the message body.
    EXPECT_EQ(parseJson(requestBody("POST", QStringLiteral("/media/prepare")))["is_voice"], true);
    EXPECT_EQ(parseJson(routes.sendBodies().back())["is_voice"], true);
}

TEST_F(MediaSendTest, AnAcceptedSendIsOnlyStoredAgain)
{
    const auto media = operation(MessageKind::file, picked(QStringLiteral("a.pdf"), 1000));
    const ChatMessage first = sendNow(media);
    // A new run: the row brought back the draft, the media id and the acceptance, nothing else.
    media->sentMessage.reset();
    media->savedLocally = false;
    const int requests = int(server.requests().size());
    const ChatMessage again = sendNow(media);
    // The acceptance still held by the operation is enough to rebuild the message, so the second
    // run makes no request at all, not even a prepare.
    EXPECT_EQ(int(server.requests().size()), requests);
    EXPECT_EQ(again.id, first.id);
    EXPECT_EQ(again.media->mediaId, first.media->mediaId);
    EXPECT_EQ(routes.messages().size(), 1u);
}

TEST_F(MediaSendTest, AnAcceptedEntryIsCompletedAfterARestartNeverDiscardedNorSentAgain)
{
    struct Case {
        bool flowBound;
        bool draftGone;
    };
    for (const Case c : {Case{true, false}, Case{false, true}, Case{true, true}}) {
        SCOPED_TRACE(std::string(c.flowBound ? "flow" : "queue") + (c.draftGone ? ", draft gone" : ""));
        // The seal hook reads this variable by reference, so clearing it later lets messages be
        // stored again without replacing the hook.
        bool broken = true;
        // The program dies after the acceptance and before the message is stored: only outbox rows seal.
        cipher.failSeal = [&](const QString& text) { return broken && !text.startsWith(QStringLiteral(R"({"v":1)")); };
        const auto media = operation(MessageKind::file, picked(QStringLiteral("a.pdf"), 1000));
        const auto entries = runSync(outbox->enqueueMedia(QStringLiteral("bob"), {media}, contact(QStringLiteral("bob")),
                                                          c.flowBound));
        ASSERT_EQ(entries.size(), 1u);
        // A generous cap: the first send of a run also makes the keys (slow under valgrind).
        ASSERT_TRUE(pumpUntil([&] { return settled(entries[0]); }, 120'000));
        ASSERT_TRUE(media->accepted);
        // The row must hold the acceptance before the restart; otherwise the new run would know
        // nothing of it and could send the message a second time.
        runSync(outbox->writesSettled());
        const QString draft = media->draft->path;
        const QString mediaId = *media->preparedMediaId;
        if (c.draftGone) QFile::remove(draft);
        // Storing works again before the restart, so the reloaded entry can finish without a call
        // to retry.
        broken = false;
        const int prepares = server.count("POST", QStringLiteral("/media/prepare"));
        const int sends = routes.sendRequests();

        restart();
        ASSERT_TRUE(pumpUntil([&] { return outbox->entries().empty(); }, 120'000));

        EXPECT_EQ(server.count("POST", QStringLiteral("/media/prepare")), prepares) << "prepared again";
        EXPECT_EQ(routes.sendRequests(), sends) << "sent again";
        EXPECT_EQ(mediaRoutes.abandoned(), 0);
        const store::MessageRecord saved = runSync(localStore->messages().loadMessageById(media->accepted->messageId));
        ASSERT_TRUE(saved) << "the accepted message was dropped";
        ASSERT_TRUE(saved->media);
        EXPECT_EQ(saved->media->mediaId, mediaId);
        // The draft may be missing only where the test removed it itself; completing the entry
        // must not delete it.
        EXPECT_EQ(QFile::exists(draft), !c.draftGone) << "the stored message's encrypted file was deleted";
        EXPECT_EQ(storedRows(), 0);
    }
}

TEST_F(MediaSendTest, DiscardingAnAcceptedSendKeepsItsEncryptedFile)
{
    const auto document = operation(MessageKind::file, picked(QStringLiteral("k.pdf"), 500));
    (void)sendNow(document);
    const QString draft = document->draft->path;
    document->sentMessage.reset(); // as its row brings it back after a restart
    // The acceptance alone decides here: although sentMessage is empty, the discard must neither
    // delete the draft nor abandon the upload on the server.
    runSync(mediaSend->discardMediaSend(document));
    EXPECT_TRUE(QFile::exists(draft));
    EXPECT_EQ(mediaRoutes.abandoned(), 0);
}

TEST_F(MediaSendTest, TwoMediaSendsQueuedTogetherGoOutInOrderEachUnderItsOwnMediaId)
{
    const auto first = operation(MessageKind::file, picked(QStringLiteral("one.pdf"), 700));
    const auto second = operation(MessageKind::file, picked(QStringLiteral("two.pdf"), 900));
    const auto entries =
        runSync(outbox->enqueueMedia(QStringLiteral("bob"), {first, second}, contact(QStringLiteral("bob"))));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_LT(entries[0]->seq, entries[1]->seq);
    waitFor([&] { return outbox->entries().empty(); });

    ASSERT_EQ(routes.messages().size(), 2u);
    EXPECT_EQ(routes.messages()[0].clientMessageId, first->clientMessageId);
    EXPECT_EQ(routes.messages()[1].clientMessageId, second->clientMessageId);
    // Both sends are queued in one call, so a mix-up of their ids or files would show here or in
    // the loop below, which matches each stored message and object with its own operation.
    EXPECT_NE(*first->preparedMediaId, *second->preparedMediaId);
    for (const auto& media : {first, second}) {
        const store::MessageRecord saved = runSync(localStore->messages().loadMessageById(media->accepted->messageId));
        ASSERT_TRUE(saved && saved->media);
        EXPECT_EQ(saved->media->mediaId, *media->preparedMediaId);
        EXPECT_EQ(mediaRoutes.object(*media->preparedMediaId), contents(media->draft->path));
    }
    EXPECT_EQ(storedRows(), 0);
}

TEST_F(MediaSendTest, AUsersPictureUnderTheTemporaryFolderIsSentFromWhereItLiesAndStaysUnchanged)
{
    const QString folder = QDir(folders().temporary()).filePath(QStringLiteral("Pictures"));
    QDir().mkpath(folder);
    const QString source = QDir(folder).filePath(QStringLiteral("holiday.png"));
    QFile::copy(picked(QStringLiteral("holiday.png"), 5000), source);
    const QByteArray before = contents(source);
    // Lying under the temporary folder does not make a file the program's own. This operation
    // leaves out the last argument, which the discard tests pass as true, so the source must be
    // neither moved nor deleted.
    const auto media = operation(MessageKind::image, source, {}, QStringLiteral("image/png"));
    const auto added = runSync(outbox->enqueueMedia(QStringLiteral("bob"), {media}, contact(QStringLiteral("bob"))));
    ASSERT_EQ(added.size(), 1u);
    EXPECT_EQ(added[0]->media->source, source) << "the user's file is not taken into the outbox";
    waitFor([&] { return outbox->entries().empty(); });

    ASSERT_EQ(routes.messages().size(), 1u);
    EXPECT_TRUE(QFile::exists(source));
    EXPECT_EQ(contents(source), before);
}

TEST_F(MediaSendTest, DiscardingAConversationDropsOnlyItsEntriesWithTheirRowsAndFiles)
{
    // While locked, nothing leaves the outbox, so the entries and rows can be counted before and
    // after the discard.
    lock();
    const QString owned = QDir(folders().temporary()).filePath(QStringLiteral("shared.pdf"));
    QFile::copy(picked(QStringLiteral("s.pdf"), 400), owned);
    const auto media = operation(MessageKind::file, owned, QStringLiteral("s.pdf"), QStringLiteral("application/pdf"), true);
    const auto added = runSync(outbox->enqueueMedia(QStringLiteral("bob"), {media}, contact(QStringLiteral("bob"))));
    ASSERT_EQ(added.size(), 1u);
    // The path is noted now because the discard removes the entry that holds it.
    const QString adopted = added[0]->media->source;
    queueText(QStringLiteral("to bob"));
    const auto kept = queueText(QStringLiteral("to carol"), QStringLiteral("carol"));
    runSync(outbox->writesSettled());
    // One row for the document and one for each of the two texts; after the discard only carol's
    // is left.
    ASSERT_EQ(storedRows(), 3);

    runSync(outbox->discardConversation(QStringLiteral("bob")));
    runSync(outbox->writesSettled());

    ASSERT_EQ(outbox->entries().size(), 1u);
    EXPECT_EQ(outbox->entries()[0], kept);
    EXPECT_EQ(storedRows(), 1);
    EXPECT_FALSE(QFile::exists(adopted)) << "the outbox's own copy goes";
    unlock();
    waitFor([&] { return outbox->entries().empty(); });
    ASSERT_EQ(routes.messages().size(), 1u);
    EXPECT_EQ(routes.messages()[0].clientMessageId, kept->text->clientMessageId);
}

TEST_F(MediaSendTest, AVideoPreviewSlowerThanTwoSecondsLeavesNoAspectRatio)
{
    Gate slow;
    processing->videoHold = &slow;
    processing->videoRatio = 1.5;
    const auto video = operation(MessageKind::video, picked(QStringLiteral("v.mp4"), 10), {}, QStringLiteral("video/mp4"));
    bool done = false;
    // The lambda captures nothing and takes pointers as parameters on purpose. Parameters are
    // copied into the coroutine's frame, while captures would die with the temporary lambda at the
    // end of this statement, before the coroutine is done.
    fireAndForget([](ContactMediaSend* send, std::shared_ptr<MediaSendOperation> media, bool* flag) -> QCoro::Task<void> {
        co_await send->measureMediaSend(media);
        *flag = true;
    }(mediaSend.get(), video, &done), "measure");
    drive([&] { return done; });
    // The gate is still closed here, so the measuring ended by giving up on the preview and left
    // the ratio empty.
    EXPECT_FALSE(video->aspectRatio);
    slow.open();

    processing->videoHold = nullptr;
    const auto quick = operation(MessageKind::video, picked(QStringLiteral("w.mp4"), 10), {}, QStringLiteral("video/mp4"));
    runSync(mediaSend->measureMediaSend(quick));
    EXPECT_EQ(quick->aspectRatio, 1.5);
}

TEST_F(MediaSendTest, DiscardAbandonsTheUploadAndDeletesOnlyTheProgramsFiles)
{
    mediaRoutes.multipart = true;
    // The upload stops after one acknowledged part, so the server holds an unfinished multipart
    // upload that the discard has to abandon.
    mediaRoutes.failPart[2] = 1;
    const QString mine = picked(QStringLiteral("mine.mp4"), 11 * MiB);
    const auto video = operation(MessageKind::video, mine, {}, QStringLiteral("video/mp4"), true);
    (void)sendFailure(video);
    const QString draft = video->draft->path;
    ASSERT_TRUE(QFile::exists(draft));

    runSync(mediaSend->discardMediaSend(video));

    EXPECT_EQ(mediaRoutes.abandoned(), 1);
    const FakeRequest& abandon = server.requests().back();
    EXPECT_EQ(abandon.method, "DELETE");
    EXPECT_EQ(abandon.path, QStringLiteral("/media/srv-media-1/multipart"));
    EXPECT_FALSE(video->preparedMediaId);
    EXPECT_FALSE(QFile::exists(draft));
    EXPECT_FALSE(QFile::exists(draft + QStringLiteral(".upload")));
    // The operation is created with true as its last argument, yet that is not enough for a
    // deletion: the place of the file counts as well.
    EXPECT_TRUE(QFile::exists(mine)) << "a source outside the program's folders is never deleted";
}

TEST_F(MediaSendTest, DiscardUnderAnotherTokenOrAfterTheSendSendsNoDelete)
{
    const QString outboxCopy = QDir(folders().applicationSupport()).filePath(QStringLiteral("chat_outbox/x.pdf"));
    QDir().mkpath(QFileInfo(outboxCopy).absolutePath());
    for (const bool sent : {false, true}) {
        SCOPED_TRACE(sent);
        // QFile::copy does not overwrite an existing file, so the second round relies on the first
        // discard having removed this copy.
        QFile::copy(picked(QStringLiteral("d.pdf"), 500), outboxCopy);
        const auto document = operation(MessageKind::file, outboxCopy, QStringLiteral("d.pdf"),
                                        QStringLiteral("application/pdf"), true);
        (void)sendNow(document);
        const QString draft = document->draft->path;
        if (!sent) {
            document->sentMessage.reset();
            document->accepted.reset();
            // Without an acceptance the upload would be abandoned, but it was prepared under a
            // different token than the current one, so no DELETE may go out. The local draft is
            // deleted all the same.
            document->preparedToken = QStringLiteral("tok-earlier");
        }
        runSync(mediaSend->discardMediaSend(document));
        EXPECT_EQ(server.count("DELETE", QStringLiteral("/media/srv-") + document->clientMediaId + "/multipart"), 0);
        EXPECT_EQ(QFile::exists(draft), sent) << "a sent message keeps its encrypted file";
        EXPECT_FALSE(QFile::exists(outboxCopy)) << "the outbox's own copy goes";
    }
}

} // namespace
} // namespace kavo::test
