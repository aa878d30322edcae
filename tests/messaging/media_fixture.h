// The messaging fixture with media: the fake media routes, fakes of the media ports, and the media send,
// availability, prefetch, completion and picture preparation wired into the outbox.
#pragma once

#include "base/api_exception.h"
#include "base/json.h"
#include "crypto/media_attachment_facts.h"
#include "crypto/media_file_cipher.h"
#include "messaging/media_availability.h"
#include "messaging/media_completion.h"
#include "messaging/media_ports.h"
#include "messaging/media_prefetch.h"
#include "messaging/media_send.h"
#include "messaging/media_upload.h"
#include "messaging/outbox_image_preparation.h"
#include "messaging/send_operations.h"
#include "net/api_path.h"
#include "platform/folders.h"
#include "tests/messaging/messaging_fixture.h"
#include "tests/messaging/received_media.h"
#include "server/media_routes.h"
#include "tests/support/gate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <functional>
#include <map>
#include <set>

namespace kavo::test {

// Chooses between account and linked-device paths by the claims in the current token. The token is
// asked for on every call, so a test can change the session without making a new road.
class FakeMediaRoad final : public MediaRoadPort {
public:
    explicit FakeMediaRoad(std::function<std::optional<QString>()> token) : token_(std::move(token)) {}
    [[nodiscard]] QString mediaPath(const QString& mediaId) const override
    {
        return linked() ? apiPath({QStringLiteral("devices"), QStringLiteral("media"), mediaId})
                        : apiPath({QStringLiteral("media"), mediaId});
    }
    [[nodiscard]] QString mediaPreparePath() const override
    {
        return linked() ? QStringLiteral("/devices/media/prepare") : QStringLiteral("/media/prepare");
    }
    // Every peer counts as reachable, so a send is not stopped here.
    QCoro::Task<void> requireReachablePeer(QString) override { co_return; }

private:
    [[nodiscard]] bool linked() const { return LinkedDeviceClaims::of(token_()).has_value(); }
    std::function<std::optional<QString>()> token_;
};

// Steps answer at once unless a delay on the virtual clock is given; each result is a small file of the
// step's MIME type and size written into the folder.
class FakeMediaProcessing final : public MediaProcessingPort {
public:
    explicit FakeMediaProcessing(Clock& clock) : clock_(clock) {}

    struct Step {
        // Without a value the step does not touch the clock and adds no pending timer.
        std::optional<std::chrono::seconds> delay;
        QString mime = QStringLiteral("image/png");
        int width = 30;
        int height = 20;
        // Throws a FormatError after the delay; it is tested before none and wins when both are
        // set.
        bool fail = false;
        // Ends without a result and without writing a file.
        bool none = false;
    };

    QCoro::Task<std::optional<double>> measureImage(QString) override { co_return imageRatio; }
    QCoro::Task<std::optional<double>> videoAspectRatio(QString, QString) override
    {
        // Keeps the measurement open until the test opens the gate, so other work can be observed
        // meanwhile.
        if (videoHold) co_await videoHold->wait();
        co_return videoRatio;
    }
    QCoro::Task<std::optional<ChatImageResult>> prepareChatImageFile(QString source, QString folder, bool) override
    {
        co_return co_await run(prepare, source, folder, QStringLiteral("prepared"));
    }
    QCoro::Task<std::optional<ChatImageResult>> chatImageWithoutLocation(QString source, QString folder) override
    {
        co_return co_await run(clean, source, folder, QStringLiteral("clean"));
    }
    QCoro::Task<bool> mediaLocationRemovedInPlace(QString path) override
    {
        // Only notes the path; the file stays byte for byte as it was, and the answer is false.
        cleanedInPlace << path;
        co_return false;
    }

    std::optional<double> imageRatio;
    std::optional<double> videoRatio;
    // Not owned: the gate belongs to the test and must outlive any measurement waiting on it.
    Gate* videoHold = nullptr;
    Step prepare;
    Step clean;
    // Paths in the order of writing. One is added after its file is closed, so a test that waits
    // for the count finds the file complete.
    QStringList written;
    QStringList cleanedInPlace;

private:
    // The step is taken by value, so settings a test changes during the delay affect later calls,
    // not the one already running.
    QCoro::Task<std::optional<ChatImageResult>> run(Step step, QString source, QString folder, QString tag)
    {
        if (step.delay) co_await clock_.delay(*step.delay);
        if (step.fail) throw FormatError("Picture cannot be read");
        if (step.none) co_return std::nullopt;
        // The running count keeps names apart: the first file may be prepared0.out and the next
        // clean1.out. The folder must exist already, as QFile does not create it.
        const QString file = QDir(folder).filePath(tag + QString::number(written.size()) + QStringLiteral(".out"));
        QFile out(file);
        if (!out.open(QIODevice::WriteOnly)) throw StateError("cannot write");
        // The content is text naming the source, not a picture; type and size come from the step
        // alone.
        out.write(QByteArray("picture from ") + source.toUtf8());
        out.close();
        written << file;
        co_return ChatImageResult{file, step.mime, step.width, step.height};
    }
    Clock& clock_;
};

// A test puts paths into held and reads the accepted deletions from deferred. Nothing is deleted
// here, so a file handed over stays on disk.
class FakeGallery final : public GallerySourcesPort {
public:
    [[nodiscard]] bool gallerySourceHeld(const QString& file) const override { return held.contains(file); }
    bool deferGallerySourceDeletion(const QString& file) override
    {
        // False means the deletion was not taken over, and nothing is recorded.
        if (!held.contains(file)) return false;
        deferred << file;
        return true;
    }
    QSet<QString> held;
    QStringList deferred;
};

class FakeMediaCaches final : public MediaCachesPort {
public:
    void forgetMessages(const QStringList& ids) override { forgotten << ids; }
    QStringList forgotten;
};

class FakeConsumed final : public ConsumedMediaPort {
public:
    QCoro::Task<void> consumeMedia(QString id) override
    {
        // Recorded before the failure, so attempts made while offline are counted too.
        reported << id;
        if (fail) throw SocketError("offline");
        co_return;
    }
    QStringList reported;
    bool fail = false;
};

class FakeImageMetadata final : public ImageMetadataPort {
public:
    void remember(const QString& key, std::optional<double> ratio) override
    {
        // A missing ratio leaves an earlier one for the same key in place.
        if (ratio) remembered[key] = *ratio;
    }
    std::map<QString, double> remembered;
};

// The end of a background task giving a path.
struct PathOutcome {
    // Set last, so once it is true either path or error has its final value.
    bool done = false;
    QString path;
    std::string error;
};

// Both arguments are taken by value because the coroutine may outlive its caller; the shared
// outcome stays valid for test and task alike.
inline QCoro::Task<void> recordPath(QCoro::Task<QString> task, std::shared_ptr<PathOutcome> outcome)
{
    try {
        outcome->path = co_await std::move(task);
    } catch (const KavoError& error) {
        // Only the program's own errors are turned into text; any other exception passes through
        // and leaves done false.
        outcome->error = error.describe();
    }
    outcome->done = true;
}

// Wires real availability, prefetch, completion, preparation and send objects to fake ports, and
// hands the send to the outbox of the base fixture. Tests steer the fakes and then look at the
// files, the server's requests and the recorded calls.
class MediaMessagingTest : public MessagingTest {
protected:
    void SetUp() override
    {
        MessagingTest::SetUp();
        // The peer needs this public key to open what the fixture sends; see receivedManifest().
        ownKey = runSync(ownCrypto.ensurePublicKey());
    }

    void TearDown() override
    {
        // Requests must end before the objects their coroutines use are taken apart.
        endRequestsInFlight();
        prefetch.reset();
        if (outbox) outbox->dispose();
        outbox.reset();
        mediaSend.reset();
        completion.reset();
        preparation.reset();
        // Goes after prefetch and completion, which were both given a reference to it.
        availability.reset();
        // The base comes last, since the objects above were built on its state, store and session.
        MessagingTest::TearDown();
    }

    void configureOutbox(OutboxServices& services) override
    {
        // On a repeated call the old prefetch must go before the availability it refers to is
        // replaced below.
        prefetch.reset();
        MediaAvailabilityServices available;
        available.store = localStore.get();
        available.cipher = &mediaCipher;
        available.road = road;
        available.caches = caches;
        available.consumed = consumed;
        available.session = lifecycle.get();
        availability = std::make_unique<MediaAvailability>(*state_, std::move(available));
        // The call state is read through a function, so a test can change callActive after the
        // wiring.
        prefetch = std::make_unique<MediaPrefetch>(*state_, *availability, [this] { return callActive; });

        MediaCompletionServices ending;
        ending.road = road;
        ending.processing = processing;
        ending.gallery = gallery;
        ending.session = lifecycle.get();
        completion = std::make_shared<MediaSendCompletion>(*state_, *availability, std::move(ending));
        preparation = std::make_shared<OutboxImagePreparation>(*state_, processing, metadata);

        MediaSendServices send;
        send.relay = relay;
        send.keys = keys;
        send.road = road;
        send.processing = processing;
        send.crypto = &ownCrypto;
        send.cipher = &mediaCipher;
        send.store = localStore.get();
        send.session = lifecycle.get();
        send.noteProgress = OutboxProgressLink::port(progress);
        send.sounds = sounds;
        // Records each step as its name, a space and the id, which lets tests check the order of
        // the send.
        send.checkpoint = [this](std::string_view step, const QString& id) {
            mediaSteps << QString::fromLatin1(step) + u' ' + id;
        };
        mediaSend = std::make_shared<ContactMediaSend>(*state_, *gate, std::move(send));
        mediaSend->setCompletion(completion);
        mediaSend->setImagePreparation(preparation);
        services.media = mediaSend;
        // The preparation holds the same metadata fake, so remembered collects the ratios from
        // both.
        services.imageMetadata = metadata;
    }

    void outboxMade() override
    {
        // Closes a circle: the outbox needs the media send, which holds the preparation, which
        // needs the outbox. It can be set only once the outbox exists.
        preparation->setOutbox(outbox);
    }

    // A file of deterministic bytes in the folder the user picks from (outside the program's folders).
    QString picked(const QString& name, qint64 size)
    {
        QDir().mkpath(file(QStringLiteral("picked")));
        const QString path = QDir(file(QStringLiteral("picked"))).filePath(name);
        // Opening for writing empties an existing file, so picking the same name again replaces
        // it.
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        QByteArray block(1 << 16, Qt::Uninitialized);
        // Size 0 skips the loop and leaves an empty file; 100,000 bytes are written as 65,536 and
        // then 34,464.
        for (qint64 written = 0; written < size; written += block.size()) {
            // A byte depends only on its offset, for example 10 * 131 >> 3 = 163 at offset 10, so
            // files of equal size are equal.
            for (int i = 0; i < block.size(); ++i) block[i] = char((written + i) * 131 >> 3);
            out.write(block.constData(), std::min<qint64>(block.size(), size - written));
        }
        return path;
    }

    std::shared_ptr<MediaSendOperation> operation(MessageKind kind, const QString& source, QString name = {},
                                                  QString mime = QStringLiteral("application/pdf"), bool owned = false)
    {
        // Counts up for each operation, so the ids differ within a test: media-1 with m-1, then
        // media-2 with m-2.
        ++made;
        if (name.isEmpty()) name = QFileInfo(source).fileName();
        return std::make_shared<MediaSendOperation>(false, kind, mime, name, source, std::nullopt, owned,
                                                    QStringLiteral("media-%1").arg(made),
                                                    QStringLiteral("m-%1").arg(made));
    }

    ChatMessage sendNow(const std::shared_ptr<MediaSendOperation>& media)
    {
        return runSync(mediaSend->sendMediaNow(contact(QStringLiteral("bob")), media, nullptr));
    }
    std::string sendFailure(const std::shared_ptr<MediaSendOperation>& media)
    {
        return failureOf(mediaSend->sendMediaNow(contact(QStringLiteral("bob")), media, nullptr));
    }

    // The manifest as bob opens it from the last message the server took.
    MediaAttachment receivedManifest()
    {
        // At least one message must have reached the server, because back() on an empty list is
        // undefined. Decrypting with the peer's keys also proves that bob can open it.
        const QString text = runSync(peerCrypto.decryptFrom(routes.messages().back().ciphertext, ownKey));
        return MediaAttachment::fromJson(parseJson(text));
    }

    // An incoming message of bob whose encrypted file the server holds.
    ChatMessage incoming(const QString& id, const QByteArray& plaintext, const QString& name = QStringLiteral("a.png"),
                         MessageKind kind = MessageKind::image, const QString& mime = QStringLiteral("image/png"))
    {
        // Called with size 0 just to create the folder and the file; the given plaintext is
        // written next.
        const QString source = picked(id + QStringLiteral(".src"), 0);
        QFile out(source);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(plaintext);
        out.close();
        // The server's media id gets the prefix "srv-", so it differs from the message id and a
        // mix-up of the two shows.
        const MediaAttachment manifest = sealReceivedMedia(mediaCipher, mediaRoutes, source, file(id + QStringLiteral(".sealed")),
                                                           QStringLiteral("srv-") + id, kind, mime, name);
        ChatMessage message(id, QStringLiteral("bob"), false, QString(), clock.now(), QStringLiteral("sent"), false);
        message.kind = kind;
        message.media = manifest;
        runSync(localStore->messages().saveMessage(message));
        return message;
    }

    std::shared_ptr<PathOutcome> startLoad(const ChatMessage& message)
    {
        auto outcome = std::make_shared<PathOutcome>();
        // The load runs in the background; wait for done in the outcome before reading its path or
        // error.
        fireAndForget(recordPath(availability->ensureMediaAvailable(message), outcome), "test load");
        return outcome;
    }

    // The body of the last request to the route.
    [[nodiscard]] QByteArray requestBody(const QByteArray& method, const QString& path) const
    {
        QByteArray body;
        for (const FakeRequest& request : server.requests())
            if (request.method == method && request.path == path) body = request.body;
        return body;
    }

    [[nodiscard]] QString encryptedFolder() const { return QDir(folders().documents()).filePath("media_encrypted"); }
    [[nodiscard]] QString preparedFolder() const
    {
        return QDir(folders().applicationSupport()).filePath("media_prepared");
    }
    [[nodiscard]] static QStringList entries(const QString& folder)
    {
        // A folder that does not exist also gives an empty list, so an emptiness check does not
        // need it to have been created.
        return QDir(folder).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
    }
    [[nodiscard]] static QByteArray contents(const QString& path)
    {
        QFile in(path);
        // A missing file reads as empty, so check existence separately where the difference
        // matters.
        return in.open(QIODevice::ReadOnly) ? in.readAll() : QByteArray();
    }

    server::MediaRoutes mediaRoutes{server, file(QStringLiteral("server-media"))};
    crypto::MediaFileCipher mediaCipher{*workers};
    QString ownKey;
    // The road is made together with the fixture, when the state may not exist yet; a null state
    // counts as having no token.
    std::shared_ptr<FakeMediaRoad> road =
        std::make_shared<FakeMediaRoad>([this] { return state_ ? state_->session().token : std::nullopt; });
    std::shared_ptr<FakeMediaProcessing> processing = std::make_shared<FakeMediaProcessing>(clock);
    std::shared_ptr<FakeGallery> gallery = std::make_shared<FakeGallery>();
    std::shared_ptr<FakeMediaCaches> caches = std::make_shared<FakeMediaCaches>();
    std::shared_ptr<FakeConsumed> consumed = std::make_shared<FakeConsumed>();
    std::shared_ptr<FakeImageMetadata> metadata = std::make_shared<FakeImageMetadata>();
    std::unique_ptr<MediaAvailability> availability;
    std::unique_ptr<MediaPrefetch> prefetch;
    std::shared_ptr<MediaSendCompletion> completion;
    std::shared_ptr<OutboxImagePreparation> preparation;
    std::shared_ptr<ContactMediaSend> mediaSend;
    QStringList mediaSteps;
    int made = 0;
};

} // namespace kavo::test
