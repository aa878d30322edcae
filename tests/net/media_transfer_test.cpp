// Encrypted media bytes: ranged upload, streamed download, their limits and what a failure leaves behind.
#include "net/api_client.h"

#include "base/api_exception.h"
#include "base/bytes.h"
#include "base/errors.h"
#include "base/json.h"
#include "tests/net/api_client_fixture.h"
#include "tests/support/temp_folder.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace kavo::test {
namespace {

// Moves bytes between temporary files and a local server through uploadEncryptedRange and
// downloadEncryptedFile. Each test sets up a route, runs a transfer to its end and then looks at
// the recorded requests, the files on disk and the reachability reports. After a failed download
// neither a new target nor its ".part" neighbour may remain. Time limits are reached by advancing
// the test clock, so a test first waits until the request has got far enough for the limit to be
// running.
class MediaTransferTest : public TempFolderTest, public ApiClientFixture {
protected:
    // An unreadable file gives a marker instead of empty bytes, so it cannot pass for an empty
    // file.
    static QByteArray read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    static void write(const QString& path, const QByteArray& bytes)
    {
        QFile f(path);
        // ASSERT_TRUE works only in a function returning void, and on failure it leaves this
        // helper, not the test that called it.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Runs the task to its end and hands back what it threw, so that is<E>() can check the type
    // afterwards. A task that succeeds fails the test and gives null.
    template <typename T>
    std::exception_ptr failure(QCoro::Task<T> task)
    {
        try {
            (void)finish(std::move(task));
        } catch (...) {
            return std::current_exception();
        }
        ADD_FAILURE() << "no failure";
        return nullptr;
    }
    template <typename E>
    static bool is(const std::exception_ptr& error)
    {
        if (!error) return false;
        try {
            // Throwing it again lets the catch clause do the matching, so types derived from E
            // count too.
            std::rethrow_exception(error);
        } catch (const E&) {
            return true;
        } catch (...) {
            return false;
        }
    }

    QString target() const { return file(QStringLiteral("media_encrypted/m1.bin")); }
    QString part() const { return target() + QStringLiteral(".part"); }
    // Random bytes make a lost, repeated or shifted piece show up when the files are compared.
    const QByteArray media = secureRandomBytes(300'000);
};

TEST_F(MediaTransferTest, RangedUploadSendsExactlyTheRange)
{
    const QByteArray source = secureRandomBytes(3 * 1024 * 1024);
    write(file("upload.bin"), source);
    server.route("PUT", "/media/uploads/u1/parts/2", FakeReply::json(R"({"etag":"e2"})"));
    const qint64 start = 1024 * 1024;
    // The end is exclusive: 2097169 - 1048576 = 1048593 bytes are sent. The extra 17 keep the end
    // off a round block size.
    const qint64 end = 2 * 1024 * 1024 + 17;
    const Json answer = finish(client().uploadEncryptedRange("/media/uploads/u1/parts/2?upload_id=a%2Bb", file("upload.bin"),
                                                             start, end));
    EXPECT_EQ(answer, Json({{"etag", "e2"}}));
    ASSERT_EQ(server.requests().size(), 1u);
    const auto& request = server.requests()[0];
    // The route is matched without the query, which is recorded on its own. "%2B" must arrive
    // still encoded, since a bare plus would read as a space.
    EXPECT_EQ(request.query, QStringLiteral("upload_id=a%2Bb"));
    EXPECT_EQ(request.header("Content-Length"), QByteArray::number(end - start));
    EXPECT_EQ(request.header("Content-Type"), QByteArray("application/octet-stream"));
    EXPECT_EQ(request.header("Authorization"), QByteArray("Bearer tok-1"));
    EXPECT_TRUE(request.header("X-KAVO-Locale").isEmpty());
    // Compared as a bool, so a mismatch does not print a megabyte of bytes.
    EXPECT_TRUE(request.body == source.mid(start, end - start));
}

TEST_F(MediaTransferTest, WholeFileUploadAndBadRanges)
{
    write(file("small.bin"), "abcdef");
    server.route("PUT", "/showcase/video", FakeReply::json(R"({"ok":true})"));
    (void)finish(client().uploadEncryptedRange("/showcase/video", file("small.bin")));
    EXPECT_EQ(server.requests().at(0).body, QByteArray("abcdef"));
    // The file has 6 bytes: an end of 7 lies past it, and below an end of 4 lies before the start
    // of 5.
    EXPECT_TRUE(is<ArgumentError>(failure(client().uploadEncryptedRange("/showcase/video", file("small.bin"), 4, 7))));
    EXPECT_TRUE(is<ArgumentError>(failure(client().uploadEncryptedRange("/showcase/video", file("small.bin"), 5, 4))));
    // Still only the first upload: bad ranges are refused before anything is sent.
    EXPECT_EQ(server.requests().size(), 1u);
}

TEST_F(MediaTransferTest, UploadWithoutAnAnswerIsAborted60SecondsAfterItsLastByte)
{
    write(file("small.bin"), "abcdef");
    server.route("PUT", "/media/u", FakeReply::json("{}"));
    server.hold("PUT", "/media/u");
    Pending<Json> pending(client().uploadEncryptedRange("/media/u", file("small.bin")));
    ASSERT_TRUE(pumpUntil([&] { return server.requests().size() == 1; }));
    // Lets the client notice that its last byte has gone out, the moment from which the 60 seconds
    // count.
    QCoreApplication::processEvents();
    clock.advance(std::chrono::seconds(59));
    EXPECT_FALSE(pending.done());
    clock.advance(std::chrono::seconds(1));
    // Advancing the clock ends the task directly, without pumping events.
    ASSERT_TRUE(pending.done());
    // A missing answer to an upload ends in HttpClientError, while the download limits below end
    // in TimeoutError.
    EXPECT_TRUE(is<HttpClientError>(pending.error()));
    EXPECT_EQ(reachability, std::vector<bool>{false});
    EXPECT_TRUE(pumpUntil([&] { return server.openHeld() == 0; }));
}

TEST_F(MediaTransferTest, UploadRefusalsAndOversizedReplies)
{
    write(file("small.bin"), "abc");
    const ApiClient api = client();
    // Replaces the route on each call and returns the exception by value, so one test can go
    // through many replies. The last return only satisfies the compiler after a failure was
    // recorded.
    const auto refusalOf = [&](const FakeReply& reply) {
        server.route("PUT", "/media/u", reply);
        try {
            (void)finish(api.uploadEncryptedRange("/media/u", file("small.bin")));
        } catch (const ApiException& e) {
            return e;
        }
        ADD_FAILURE() << "no ApiException";
        return ApiException("none");
    };
    // The message is taken from "detail", else from "error", else from the whole body. An empty
    // detail does not count, so the third reply shows its raw JSON.
    EXPECT_EQ(refusalOf(FakeReply::json(R"({"detail":"Too big"})", 413)).message(), "Too big");
    EXPECT_EQ(refusalOf(FakeReply::json(R"({"error":"Nope"})", 400)).message(), "Nope");
    EXPECT_EQ(refusalOf(FakeReply::json(R"({"detail":""})", 400)).message(), R"({"detail":""})");
    // 0xFF never occurs in UTF-8; the refusal must still arrive with its status.
    EXPECT_EQ(refusalOf(FakeReply::withType("\xFFraw", "text/plain", 502)).statusCode(), 502);
    // UTF-8 whatever the content type names.
    EXPECT_EQ(refusalOf(FakeReply::withType("Média refusé", "text/plain; charset=iso-8859-1", 400)).message(),
              "Média refusé");
    EXPECT_EQ(refusalOf(FakeReply::withType("Média", "text/html", 400)).message(), "Média");

    // One byte over the limit of 65536 replaces the message but keeps the status. The body of
    // exactly 65536 bytes further down is still shown in full.
    const ApiException tooLarge = refusalOf(FakeReply::json(QByteArray(65537, ' '), 500));
    EXPECT_EQ(tooLarge.message(), "Server response is too large");
    EXPECT_EQ(tooLarge.statusCode(), 500);
    EXPECT_EQ(refusalOf(FakeReply::json(QByteArray(65536, 'x'), 500)).message(), std::string(65536, 'x'));

    // Valid JSON with a success status, but an answer has to be an object.
    server.route("PUT", "/media/u", FakeReply::json("[1]"));
    EXPECT_TRUE(is<FormatError>(failure(api.uploadEncryptedRange("/media/u", file("small.bin")))));
}

TEST_F(MediaTransferTest, DownloadReplacesTheTargetWhenComplete)
{
    // write() creates no folders, so the old target needs its folder made first.
    QDir().mkpath(QFileInfo(target()).absolutePath());
    write(target(), "old");
    write(part(), "leftover of an earlier run");
    server.route("GET", "/media/m%201", FakeReply::withType(media, "application/octet-stream"));
    // The last argument is the largest size accepted: exactly that many bytes pass, and one less
    // is tested further down.
    finish(client().downloadEncryptedFile(apiPath({u"media", u"m 1"}), target(), media.size()));
    EXPECT_TRUE(read(target()) == media);
    EXPECT_FALSE(QFile::exists(part()));
    EXPECT_EQ(server.requests().at(0).header("Authorization"), QByteArray("Bearer tok-1"));
    EXPECT_TRUE(server.requests().at(0).header("Content-Type").isEmpty());
    // Asks for the body uncompressed, so the bytes received are the bytes to store and to count.
    EXPECT_EQ(server.requests().at(0).header("Accept-Encoding"), QByteArray("identity"));
    EXPECT_EQ(reachability, std::vector<bool>{true});
}

TEST_F(MediaTransferTest, CutOffDownloadLeavesNoTarget)
{
    server.route("GET", "/media/m1", FakeReply::cutOff(media, 100'000));
    EXPECT_TRUE(is<SocketError>(failure(client().downloadEncryptedFile("/media/m1", target()))));
    EXPECT_FALSE(QFile::exists(target()));
    EXPECT_FALSE(QFile::exists(part()));
    // The head arrived, which counts as reachable; then the connection broke.
    EXPECT_EQ(reachability, (std::vector<bool>{true, false}));
}

TEST_F(MediaTransferTest, CutOffDownloadKeepsTheOldTarget)
{
    QDir().mkpath(QFileInfo(target()).absolutePath());
    write(target(), "old");
    server.route("GET", "/media/m1", FakeReply::cutOff(media, 100'000));
    (void)failure(client().downloadEncryptedFile("/media/m1", target()));
    // The old file may be replaced only by a complete one, so a broken download leaves it as it
    // was.
    EXPECT_EQ(read(target()), QByteArray("old"));
    EXPECT_FALSE(QFile::exists(part()));
}

TEST_F(MediaTransferTest, DownloadLargerThanTheManifestIsAbortedUnwritten)
{
    server.route("GET", "/media/m1", FakeReply::withType(media, "application/octet-stream"));
    const auto error = failure(client().downloadEncryptedFile("/media/m1", target(), media.size() - 1));
    EXPECT_TRUE(is<FormatError>(error));
    EXPECT_FALSE(QFile::exists(target()));
    EXPECT_FALSE(QFile::exists(part()));
}

TEST_F(MediaTransferTest, DownloadRefusalCarriesTheDetail)
{
    server.route("GET", "/media/m1", FakeReply::json(R"({"detail":"Media not found"})", 404));
    try {
        finish(client().downloadEncryptedFile("/media/m1", target()));
        ADD_FAILURE() << "no refusal";
    } catch (const ApiException& e) {
        EXPECT_EQ(e.message(), "Media not found");
        EXPECT_EQ(e.statusCode(), 404);
    }
    // The body of a refusal is an error text and must not end up on disk as media.
    EXPECT_FALSE(QFile::exists(target()));
    EXPECT_FALSE(QFile::exists(part()));
}

TEST_F(MediaTransferTest, DownloadRefusalIsReadAsUtf8WhateverItsType)
{
    server.route("GET", "/media/m1", FakeReply::withType("Médium introuvable", "text/plain", 404));
    try {
        finish(client().downloadEncryptedFile("/media/m1", target()));
        ADD_FAILURE() << "no refusal";
    } catch (const ApiException& e) {
        EXPECT_EQ(e.message(), "Médium introuvable");
        EXPECT_EQ(e.statusCode(), 404);
    }
}

TEST_F(MediaTransferTest, DownloadHeadMustComeWithin120Seconds)
{
    server.route("GET", "/media/m1", FakeReply::withType(media, "application/octet-stream"));
    server.hold("GET", "/media/m1");
    Pending<void> pending(client().downloadEncryptedFile("/media/m1", target()));
    ASSERT_TRUE(pumpUntil([&] { return server.requests().size() == 1; }));
    // The held route never sends a head, so 119 + 1 seconds reach the 120 second limit.
    clock.advance(std::chrono::seconds(119));
    EXPECT_FALSE(pending.done());
    clock.advance(std::chrono::seconds(1));
    ASSERT_TRUE(pending.done());
    EXPECT_TRUE(is<TimeoutError>(pending.error()));
    EXPECT_FALSE(QFile::exists(part()));
    EXPECT_EQ(reachability, std::vector<bool>{false});
}

TEST_F(MediaTransferTest, DownloadBodyMayNotPauseFor30Seconds)
{
    server.route("GET", "/media/m1", FakeReply::stalled(media, 0));
    Pending<void> pending(client().downloadEncryptedFile("/media/m1", target()));
    // The head is in once the status was reported; from then on only body data restarts the limit.
    ASSERT_TRUE(pumpUntil([&] { return reachability.size() == 1; }));
    // With the head in, the shorter limit applies: 29 + 1 seconds without body data end the
    // download.
    clock.advance(std::chrono::seconds(29));
    EXPECT_FALSE(pending.done());
    clock.advance(std::chrono::seconds(1));
    ASSERT_TRUE(pending.done());
    EXPECT_TRUE(is<TimeoutError>(pending.error()));
    EXPECT_FALSE(QFile::exists(target()));
    EXPECT_FALSE(QFile::exists(part()));
}

TEST_F(MediaTransferTest, LinkedComputerRefusalTouchesNoFile)
{
    token = linkedToken();
    const QString folder = file(QStringLiteral("never"));
    try {
        finish(client().downloadEncryptedFile("/media/m1", folder + QStringLiteral("/m1.bin")));
        ADD_FAILURE() << "no refusal";
    } catch (const ApiException& e) {
        EXPECT_EQ(e.message(), "device_not_supported");
        EXPECT_EQ(e.statusCode(), 403);
    }
    // The route rule is checked before any folder is made and before anything is sent.
    EXPECT_FALSE(QFile::exists(folder));
    EXPECT_TRUE(server.requests().empty());

    server.route("GET", "/devices/media/m1", FakeReply::withType("bytes", "application/octet-stream"));
    // The test never creates the target's folder, so the download has to do it.
    finish(client().downloadEncryptedFile("/devices/media/m1", target()));
    EXPECT_EQ(read(target()), QByteArray("bytes"));
}

} // namespace
} // namespace kavo::test
