// Media drafts: the one validation rule set, the MIME and kind rules, the video length from the native side
// or a player (bounded in time), the outbox request of a draft and the size text of attachments.
#include "base/api_exception.h"
#include "media/attachment_size.h"
#include "media/chat_media_draft.h"
#include "messaging/send_operations.h"
#include "model/document_types.h"
#include "platform/video/qt_video_player.h"
#include "tests/media/fake_video_player.h"
#include "tests/media/scripted_channel.h"
#include "tests/support/run_sync.h"
#include "tests/support/temp_folder.h"
#include "tests/support/virtual_clock.h"

#include <QDir>
#include <QFile>
#include <QPointer>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace kavo;
using namespace kavo::test;
using namespace std::chrono_literals;

namespace {

// Lets a table compare failures as plain strings: a KavoError becomes its describe() text and a
// run that throws nothing gives "no failure", which is the expected text of the passing rows. Any
// other exception type passes through to gtest.
std::string failureText(const std::function<void()>& run)
{
    try {
        run();
    } catch (const KavoError& error) {
        return error.describe();
    }
    return "no failure";
}

// Shares one scripted channel, one virtual clock and the settings of a fake player between the
// tests. prepare() hands them to the code through source(), and the tests then read channel->calls
// and playersMade to see which side was asked for a length.
class ChatMediaDraftTest : public TempFolderTest {
protected:
    // The body runs before any member is destroyed, so an opening that resumes here still finds
    // the clock, the channel and the other fields.
    ~ChatMediaDraftTest() override { opening.open(); }

    // Creates the parent folders too, so a name such as "archive.pdf/notes.txt" works, and a size
    // of 0 leaves an empty file that does exist. The file is closed on return, so its size on disk
    // is complete before the path is used.
    QString fileOf(const QString& name, qsizetype size = 16)
    {
        const QString path = file(name);
        QDir().mkpath(QFileInfo(path).path());
        QFile out(path);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QByteArray(size, 'x'));
        return path;
    }
    VideoDurationSource source()
    {
        VideoDurationSource s;
        s.channel = channel;
        s.clock = &clock;
        // Captures the fixture, not its values: the settings are read when a player is made, so a
        // test may change them between two prepare() calls.
        s.players = [this](const QString& path) -> std::unique_ptr<VideoPlayer> {
            auto player = std::make_unique<FakeVideoPlayer>(path);
            player->duration = playerDuration;
            player->holdInitialize = holdPlayer ? &opening : nullptr;
            player->failInitialize = failPlayer;
            // Taken before ownership leaves with the return. The QPointer turns null once the
            // player is deleted, which is how the tests see its release.
            lastPlayer = player.get();
            ++playersMade;
            return player;
        };
        return s;
    }
    // The name is the last part of the path, and the false is the flag that ends up in
    // deleteSourceWhenDone. Tests that need another name or flag call ChatMediaDraft::prepare
    // themselves.
    ChatMediaDraft prepare(const QString& path, MessageKind kind, std::optional<QString> mime = std::nullopt,
                           std::optional<std::chrono::microseconds> known = std::nullopt)
    {
        return runSync(ChatMediaDraft::prepare(PickedMediaFile{path, mime, QFileInfo(path).fileName()}, kind, source(),
                                               false, known));
    }

    // Declared before the channel, which holds its address, so the clock is destroyed after the
    // fixture's hold on the channel is gone.
    VirtualClock clock;
    std::shared_ptr<ScriptedChannel> channel = std::make_shared<ScriptedChannel>(&clock);
    // In milliseconds: 4'000 here becomes a known duration of 4'000'000us.
    std::int64_t playerDuration = 4'000;
    bool holdPlayer = false;
    Gate opening; // opened as the test ends, so a held player's opening unwinds
    bool failPlayer = false;
    QPointer<FakeVideoPlayer> lastPlayer;
    int playersMade = 0;
};

TEST(ChatMediaValidation, ChecksKindSizeAndDurationInOrder)
{
    // Rows with two problems pin the order: a call of size 0 reports its kind, so the kind is
    // checked before the size. A file passes at 52'420'608 bytes and fails with one more, while
    // pictures and videos of 900'000'000 bytes pass. A video needs a length above zero, and 1us is
    // enough.
    const struct {
        std::int64_t size;
        MessageKind kind;
        std::optional<std::chrono::microseconds> duration;
        const char* failure;
    } cases[] = {
        {52'420'608, MessageKind::file, std::nullopt, "no failure"},
        {52'420'609, MessageKind::file, std::nullopt, "ApiException: Encrypted document is too large"},
        {900'000'000, MessageKind::image, std::nullopt, "no failure"},
        {900'000'000, MessageKind::video, 1us, "no failure"},
        {0, MessageKind::file, std::nullopt, "ApiException: Media is unavailable"},
        {0, MessageKind::video, std::nullopt, "ApiException: Media is unavailable"},
        {10, MessageKind::video, std::nullopt, "ApiException: Media is unavailable"},
        {10, MessageKind::video, 0us, "ApiException: Media is unavailable"},
        {10, MessageKind::video, -5us, "ApiException: Media is unavailable"},
        {10, MessageKind::text, std::nullopt, "ArgumentError: Invalid argument (kind): text"},
        {0, MessageKind::call, std::nullopt, "ArgumentError: Invalid argument (kind): call"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(failureText([&] { validateChatMedia(c.size, c.kind, c.duration); }), c.failure)
            << c.size << " " << toWire(c.kind).toStdString();
}

TEST(ChatMediaValidation, PickedKindAndDocumentTypes)
{
    // A reported MIME type outranks the extension, so x.jpg reported as video/mp4 is a video.
    // Without one the extension decides whatever its case, and a name with no extension counts as
    // a picture.
    const struct {
        const char* name;
        std::optional<QString> mime;
        MessageKind kind;
    } kinds[] = {
        {"clip.MKV", std::nullopt, MessageKind::video},  {"photo.HEIC", std::nullopt, MessageKind::image},
        {"a.3gp", std::nullopt, MessageKind::video},     {"noextension", std::nullopt, MessageKind::image},
        {"x.jpg", QStringLiteral("video/mp4"), MessageKind::video},
        {"x.mov", QStringLiteral("image/png"), MessageKind::image},
    };
    // Nothing is created under /in/, so the kind has to come from the name and the MIME type
    // alone.
    for (const auto& c : kinds)
        EXPECT_EQ(chatPickedMediaKind(PickedMediaFile{QStringLiteral("/in/") + c.name, c.mime, QString::fromLatin1(c.name)}),
                  c.kind)
            << c.name;

    EXPECT_EQ(documentMimeType(QStringLiteral("REPORT.PDF")), QStringLiteral("application/pdf"));
    // An unknown document extension throws; there is no general type to fall back on, unlike
    // pictures and videos.
    EXPECT_EQ(failureText([] { (void)documentMimeType(QStringLiteral("notes.md")); }), "FormatError: Unsupported document type");
}

TEST(ChatMediaValidation, AttachmentSizes)
{
    // Kilobytes round up, so 1 byte shows as 1 KB and 1'048'575 bytes, one short of a megabyte, as
    // 1024 KB. From 1'048'576 on the text is in megabytes with one decimal: 5'347'738 / 1'048'576
    // is about 5.1.
    const struct {
        std::int64_t bytes;
        const char* text;
    } cases[] = {{0, "0 KB"}, {1, "1 KB"}, {1'048'575, "1024 KB"}, {1'048'576, "1.0 MB"}, {5'347'738, "5.1 MB"}};
    for (const auto& c : cases) EXPECT_EQ(media::attachmentSize(c.bytes), QString::fromLatin1(c.text)) << c.bytes;
}

TEST_F(ChatMediaDraftTest, MimeTypesOfPicturesVideosAndDocuments)
{
    // A document ignores the reported type, as the xlsx row shows, while a picture keeps even an
    // unusual one. With none reported the extension decides, and an extension without a type of
    // its own falls back to video/mp4 or image/jpeg by kind. The type need not agree with the
    // kind: a .mov prepared as a picture stays video/quicktime.
    const struct {
        const char* name;
        MessageKind kind;
        std::optional<QString> reported;
        const char* mime;
    } cases[] = {
        {"REPORT.PDF", MessageKind::file, std::nullopt, "application/pdf"},
        {"sheet.xlsx", MessageKind::file, QStringLiteral("text/plain"), "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet"},
        {"clip.MKV", MessageKind::video, std::nullopt, "video/mp4"},
        {"photo.HEIC", MessageKind::image, std::nullopt, "image/heic"},
        {"picture.mov", MessageKind::image, std::nullopt, "video/quicktime"},
        {"shot.bmp", MessageKind::image, std::nullopt, "image/jpeg"},
        {"shot.png", MessageKind::image, QStringLiteral("image/x-custom"), "image/x-custom"},
        // The file name alone decides a document's type, never a dotted folder above it.
        {"archive.pdf/notes.txt", MessageKind::file, std::nullopt, "text/plain"},
    };
    for (const auto& c : cases) {
        // The known length of 2s spares the video row from asking for one, which the empty call
        // list at the end of the test relies on.
        const ChatMediaDraft draft = prepare(fileOf(QString::fromLatin1(c.name)), c.kind, c.reported, 2s);
        EXPECT_EQ(draft.mimeType, QString::fromLatin1(c.mime)) << c.name;
        EXPECT_EQ(draft.kind, c.kind);
        EXPECT_EQ(draft.sizeBytes, 16);
        EXPECT_FALSE(draft.original);
        EXPECT_FALSE(draft.deleteSourceWhenDone);
    }
    EXPECT_EQ(failureText([&] { (void)prepare(fileOf(QStringLiteral("notes.md")), MessageKind::file); }),
              "FormatError: Unsupported document type");
    // The last part, "plain", has no extension, so the folder's .pdf must not make it a document.
    EXPECT_EQ(failureText([&] { (void)prepare(fileOf(QStringLiteral("folder.pdf/plain")), MessageKind::file); }),
              "FormatError: Unsupported document type");
    EXPECT_TRUE(channel->calls.empty());
}

TEST_F(ChatMediaDraftTest, DocumentSizeLimitAndEmptyFiles)
{
    // The limit is inclusive, and the size is that of a file really written to disk, not one
    // reported by the picker.
    EXPECT_EQ(prepare(fileOf(QStringLiteral("big.pdf"), 52'420'608), MessageKind::file).sizeBytes, 52'420'608);
    EXPECT_EQ(failureText([&] { (void)prepare(fileOf(QStringLiteral("bigger.pdf"), 52'420'609), MessageKind::file); }),
              "ApiException: Encrypted document is too large");
    // An empty file fails before any length is read.
    channel->answer(QStringLiteral("readVideoDuration"), 5000);
    // The same empty .pdf fails alike for each kind. The channel has a usable length of 5000
    // ready, so a video that asked too early would show up in the recorded calls below.
    for (const MessageKind kind : {MessageKind::image, MessageKind::video, MessageKind::file})
        EXPECT_EQ(failureText([&] { (void)prepare(fileOf(QStringLiteral("empty.pdf"), 0), kind); }),
                  "ApiException: Media is unavailable");
    // A missing file ends in the same error as an empty one, again without asking for a length.
    EXPECT_EQ(failureText([&] { (void)prepare(file(QStringLiteral("missing.mp4")), MessageKind::video); }),
              "ApiException: Media is unavailable");
    EXPECT_TRUE(channel->calls.empty());
    EXPECT_EQ(playersMade, 0);
}

TEST_F(ChatMediaDraftTest, VideoLengthFromTheNativeSide)
{
    const QString clip = fileOf(QStringLiteral("clip.mp4"));
    // Replies are milliseconds with the fraction cut off: 1234.9 becomes 1234 ms, so 1'234'000us.
    // Zero, negative and non-finite numbers give no length, and neither does a string, even one
    // that reads as a number.
    const struct {
        QVariant reply;
        std::optional<std::chrono::microseconds> duration;
    } cases[] = {
        {QVariant(1234.9), 1'234'000us},
        {QVariant(1), 1'000us},
        {QVariant(0), std::nullopt},
        {QVariant(-40), std::nullopt},
        {QVariant(std::numeric_limits<double>::quiet_NaN()), std::nullopt},
        {QVariant(std::numeric_limits<double>::infinity()), std::nullopt},
        {QVariant(QStringLiteral("1000")), std::nullopt},
    };
    for (const auto& c : cases) {
        channel->answer(QStringLiteral("readVideoDuration"), c.reply);
        if (c.duration) {
            const ChatMediaDraft draft = prepare(clip, MessageKind::video);
            EXPECT_EQ(draft.knownDuration, c.duration) << c.reply.toString().toStdString();
        } else {
            // An unusable reply fails the draft instead of passing the question on to a player,
            // which the count of zero players below confirms. A null reply is different and does
            // lead to the player.
            EXPECT_EQ(failureText([&] { (void)prepare(clip, MessageKind::video); }), "ApiException: Media is unavailable")
                << c.reply.toString().toStdString();
        }
    }
    EXPECT_EQ(channel->calls.back().arguments.toMap().value(QStringLiteral("path")).toString(), clip);
    EXPECT_EQ(playersMade, 0);

    // A known length is not read again; a picture never has its length read and keeps none.
    const int asked = channel->count(QStringLiteral("readVideoDuration"));
    // Even 1us counts as a known length, so the channel is not asked again.
    EXPECT_EQ(prepare(clip, MessageKind::video, std::nullopt, 1us).knownDuration, 1us);
    EXPECT_EQ(prepare(fileOf(QStringLiteral("a.jpg")), MessageKind::image, std::nullopt, 9s).knownDuration, std::nullopt);
    EXPECT_EQ(channel->count(QStringLiteral("readVideoDuration")), asked);
    // A known length below one microsecond counts as none.
    channel->answer(QStringLiteral("readVideoDuration"), 800);
    // Here the channel is asked once more, and its 800 ms become 800'000us in place of the 0us
    // passed in.
    EXPECT_EQ(prepare(clip, MessageKind::video, std::nullopt, 0us).knownDuration, 800'000us);
    EXPECT_EQ(channel->count(QStringLiteral("readVideoDuration")), asked + 1);
}

TEST_F(ChatMediaDraftTest, WithoutANativeSideThePlayerReadsTheLengthWithinItsWait)
{
    const QString clip = fileOf(QStringLiteral("clip.webm"));
    // No native side, and a native side that answers none: the player is asked and released.
    for (const bool answersNone : {false, true}) {
        if (answersNone) channel->answer(QStringLiteral("readVideoDuration"), QVariant());
        const ChatMediaDraft draft = prepare(clip, MessageKind::video);
        EXPECT_EQ(draft.knownDuration, 4'000'000us);
        EXPECT_EQ(draft.mimeType, QStringLiteral("video/webm"));
        // The draft keeps the length but not the player, which is already deleted when prepare()
        // returns.
        EXPECT_TRUE(lastPlayer.isNull());
    }
    failPlayer = true;
    // A player that cannot open the clip passes its own error on, whereas a length of zero below
    // becomes the general "unavailable" one. The player is released on failure as well.
    EXPECT_EQ(failureText([&] { (void)prepare(clip, MessageKind::video); }), "FormatError: Unsupported video");
    EXPECT_TRUE(lastPlayer.isNull());
    failPlayer = false;
    playerDuration = 0;
    EXPECT_EQ(failureText([&] { (void)prepare(clip, MessageKind::video); }), "ApiException: Media is unavailable");

    // A player that never finishes opening fails after its wait and is released.
    holdPlayer = true;
    bool ended = false;
    std::string failure;
    // Not run through runSync, because the clock has to be advanced while the preparation is
    // suspended. The lambda needs a name: the coroutine reaches its captures through the closure,
    // which must outlive every suspension.
    auto run = [&]() -> QCoro::Task<void> {
        try {
            auto preparing = ChatMediaDraft::prepare(PickedMediaFile{clip, std::nullopt, QStringLiteral("clip.webm")},
                                                     MessageKind::video, source());
            (void)co_await std::move(preparing);
        } catch (const KavoError& error) {
            failure = error.describe();
        }
        ended = true;
    };
    // A QCoro task starts at once, so by the time run() returns the player exists and its opening
    // waits at the gate.
    auto task = run();
    // Stops one millisecond short of the 10 s wait, with the player still alive. The next
    // millisecond ends the wait, fails the draft and releases the player.
    clock.advance(9'999ms);
    EXPECT_FALSE(ended);
    EXPECT_FALSE(lastPlayer.isNull());
    clock.advance(1ms);
    EXPECT_TRUE(ended);
    EXPECT_EQ(failure, "ApiException: Media is unavailable");
    EXPECT_TRUE(lastPlayer.isNull());
}

TEST_F(ChatMediaDraftTest, TheRealPlayerReadsAPickedClipsLengthAndIsReleasedOnceItsOpeningEnds)
{
    // The opening ends inside the media player's own status signal; the length read releases the player as
    // soon as it resumes, which must not pull the player away from under that signal.
    VideoDurationSource real;
    // No channel is set, so the length has to come from the player. The test does not advance the
    // virtual clock, so a slow machine does not use up the wait.
    real.clock = &clock;
    real.players = qtVideoPlayerFactory();
    const QString clip = QStringLiteral(KAVO_MEDIA_FIXTURES "/playback.mp4");
    // Several rounds in a row, so that one player's release is followed by another opening.
    for (int round = 0; round < 3; ++round) {
        const ChatMediaDraft draft = runSync(ChatMediaDraft::prepare(
            PickedMediaFile{clip, std::nullopt, QStringLiteral("playback.mp4")}, MessageKind::video, real));
        ASSERT_TRUE(draft.knownDuration.has_value());
        // Microseconds divided by 1000 give milliseconds, so a length from 850 to 1150 ms is
        // accepted. The assertion before it keeps an empty optional from being dereferenced.
        EXPECT_NEAR(double(draft.knownDuration->count()) / 1000, 1000, 150);
    }
}

TEST_F(ChatMediaDraftTest, OperationAndOriginal)
{
    const QString clip = fileOf(QStringLiteral("clip.mov"));
    // Passes both the delete flag and a known length. The length sits just below 126 s to show the
    // rounding further down.
    const ChatMediaDraft draft = runSync(ChatMediaDraft::prepare(
        PickedMediaFile{clip, QStringLiteral("video/quicktime"), QStringLiteral("Holiday.mov")}, MessageKind::video,
        source(), true, 125'999'999us));
    EXPECT_EQ(draft.name, QStringLiteral("Holiday.mov"));
    EXPECT_TRUE(draft.deleteSourceWhenDone);
    // withOriginal() returns a new draft and leaves this one as it was, so switching to the
    // original and back compares equal to the start.
    EXPECT_EQ(draft.withOriginal(false), draft);
    const ChatMediaDraft original = draft.withOriginal(true);
    EXPECT_TRUE(original.original);
    EXPECT_EQ(original.withOriginal(false), draft);

    const std::shared_ptr<MediaSendOperation> operation = original.operation(true);
    const MediaSendOperation& send = *operation;
    EXPECT_TRUE(send.burnAfterRead);
    EXPECT_EQ(send.kind, MessageKind::video);
    EXPECT_EQ(send.mime, QStringLiteral("video/quicktime"));
    EXPECT_EQ(send.name, QStringLiteral("Holiday.mov"));
    EXPECT_EQ(send.source, clip);
    // 125'999'999us is cut to 125'999 ms, not rounded up to 126'000.
    EXPECT_EQ(send.durationMs, 125'999);
    EXPECT_TRUE(send.deleteSourceWhenDone);
    EXPECT_TRUE(send.original);
    EXPECT_FALSE(send.clientMediaId.isEmpty());
    const std::shared_ptr<MediaSendOperation> picture = prepare(fileOf(QStringLiteral("a.png")), MessageKind::image).operation(false);
    EXPECT_EQ(picture->durationMs, std::nullopt);
    EXPECT_FALSE(picture->original);
    // Each of the two operations gets its own client media id.
    EXPECT_NE(picture->clientMediaId, send.clientMediaId);
}

} // namespace
