// Encrypted media bytes: the streamed download into a ".part" file and the ranged upload of a file.
#include "net/api_client.h"

#include "base/api_exception.h"
#include "base/bytes.h"
#include "base/json.h"
#include "net/api_client_shared.h"
#include "net/api_error.h"
#include "net/http_exchange.h"
#include "net/reply_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <filesystem>

namespace kavo {
namespace {

using Shared = ApiClient::Shared;

// A read-only window [start, end) of a file, handed to the transport as the request body.
class FileRangeDevice final : public QIODevice {
public:
    // The end is exclusive: start 100 and end 150 give a length of 50, and positions 0 to 49 of
    // the device are bytes 100 to 149 of the file. Nothing is opened yet.
    FileRangeDevice(const QString& path, qint64 start, qint64 end) : file_(path), start_(start), length_(end - start) {}

    // Must succeed before the device is handed to the transport. The file is opened first, then
    // the device itself; the error text is set only when the file cannot be opened.
    bool openRange(QString* error)
    {
        if (!file_.open(QIODevice::ReadOnly)) {
            *error = file_.errorString();
            return false;
        }
        return open(QIODevice::ReadOnly);
    }
    // Random access matters here: QIODevice keeps pos() at 0 for sequential devices, and readData
    // finds its place in the file by pos().
    bool isSequential() const override { return false; }
    qint64 size() const override { return length_; }

protected:
    // Seeks before each read, so a rewind of the device needs no extra care. In the window [100,
    // 150) at position 40, a request for 4096 bytes reads the 10 bytes from 140 to 149; the next
    // one gets -1, the end.
    qint64 readData(char* data, qint64 maxSize) override
    {
        const qint64 left = length_ - pos();
        if (left <= 0) return -1;
        if (!file_.seek(start_ + pos())) return -1;
        return file_.read(data, std::min(maxSize, left));
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QFile file_;
    const qint64 start_;
    const qint64 length_;
};

// File trouble becomes a StateError, a kind that isTransportFailure does not list, so a full disk
// is not taken for an unreachable server.
[[noreturn]] void throwFileError(const std::string& what, const QString& path, const QString& reason)
{
    throw StateError(what + " " + QDir::toNativeSeparators(path).toStdString() + ": " + reason.toStdString());
}

// Waits for the reply's head (status and headers) or its end.
QCoro::Task<void> awaitHead(QNetworkReply& reply)
{
    while (!reply.isFinished() && !replyHeadArrived(reply)) co_await replyActivity(reply);
}

// Collects an error or upload reply, at most 65536 bytes, with no pause over 30 s between pieces.
QCoro::Task<QByteArray> readMediaReply(const Shared& d, QNetworkReply& reply, int status)
{
    ReplyDeadline idle(*d.clock, reply);
    // Started before the first piece, so a reply that sends its head and then stays silent is
    // limited too.
    idle.restart(ApiClient::mediaIdleTimeout);
    QByteArray collected;
    for (;;) {
        const qint64 available = reply.bytesAvailable();
        if (available > 0) {
            // Tested before reading, so the buffer never grows past the limit: 60000 bytes held
            // and 6000 waiting make 66000 and throw. The caller's ReplyHandle then aborts what
            // still runs.
            if (collected.size() + available > ApiClient::maxMediaReplyBytes)
                throw ApiException("Server response is too large", status);
            collected += reply.read(available);
            idle.restart(ApiClient::mediaIdleTimeout);
            continue;
        }
        // Looked at only when nothing is left to read, so a last piece that arrives together with
        // the end is still collected.
        if (reply.isFinished()) break;
        co_await replyActivity(reply);
    }
    // The head alone does not make the reply complete: one that broke off later has no status here
    // and is thrown as a transport failure.
    if (!replyStatus(reply)) throwTransportFailure(reply, idle.expired(), idle.limit());
    co_return collected;
}

// A media refusal's body is UTF-8 whatever its content type names. Malformed bytes become U+FFFD rather
// than a FormatError, so the refusal keeps its status (a 401 must still end a linked session).
QString refusalText(const QByteArray& body) { return utf8Text(body); }

// The parameters are taken by value, so they live in the coroutine's frame across its waits. The
// shared pointer keeps the client's state alive even if the ApiClient goes meanwhile.
QCoro::Task<void> runDownload(std::shared_ptr<const Shared> d, QString path, QString target,
                              std::optional<qint64> expectedSize, std::function<void(qint64)> progress)
{
    const QUrl url = d->uriWithQueryText(path);
    // Stands before the try block: an exception from the address or the route check leaves an
    // existing ".part" file alone and is not reported as a transport failure.
    d->requireRoute("GET", url);
    QNetworkAccessManager& http = d->transport(true);
    const QString partPath = target + QStringLiteral(".part");
    try {
        if (!QDir().mkpath(QFileInfo(target).absolutePath()))
            throwFileError("Cannot create the folder of", target, QStringLiteral("mkpath failed"));
        QFile::remove(partPath); // a leftover of an earlier run; failing to remove it shows when it is opened

        QNetworkRequest request(url);
        for (const auto& [name, value] : d->authHeaders()) request.setRawHeader(name, value);
        // The bytes as sent, so the announced length counts exactly what is written.
        request.setRawHeader("Accept-Encoding", "identity");
        // The handle aborts and releases the reply on each way out of this block, so the throws
        // below need no cleanup of their own.
        ReplyHandle reply(http.get(request));
        ReplyDeadline deadline(*d->clock, *reply);
        deadline.restart(ApiClient::mediaHeadTimeout);
        co_await awaitHead(*reply);
        if (!replyHeadArrived(*reply)) throwTransportFailure(*reply, deadline.expired(), deadline.limit());
        // Read straight from the attribute, because replyStatus gives none for a reply that was
        // cut off after its head. The status is reported all the same, and how the exchange ended
        // is judged after the body.
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        d->observeHttpResponse(status);
        if (status < 200 || status > 299) {
            // readMediaReply sets its own idle limit. The head limit, left running, could abort a
            // refusal whose body is still arriving.
            deadline.stop();
            const QByteArray text = co_await readMediaReply(*d, *reply, status);
            throw refusalFromReply(status, refusalText(text));
        }

        // Reads expectedSize without a test, so call it only where a size was given.
        const auto tooLarge = [&] {
            return FormatError("Media download is larger than the " + std::to_string(*expectedSize) +
                               " bytes its manifest gives");
        };
        const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
        // Refuses before the file is created or a byte is read. When no length is announced, the
        // running count in the loop catches an oversized body.
        if (expectedSize && announced.isValid() && announced.toLongLong() > *expectedSize) throw tooLarge();

        QFile part(partPath);
        if (!part.open(QIODevice::WriteOnly | QIODevice::Truncate))
            throwFileError("Cannot write", partPath, part.errorString());
        // From here the limit measures the pause between pieces, not the whole download, so a
        // large file may take as long as it keeps arriving.
        deadline.restart(ApiClient::mediaIdleTimeout);
        qint64 received = 0;
        for (;;) {
            // Gives nothing for an aborted reply, so the loop then falls through to the end test.
            const QByteArray chunk = readReplyData(*reply);
            if (!chunk.isEmpty()) {
                received += chunk.size();
                // Stop before writing: a body past the manifest's size is not the file it names.
                if (expectedSize && received > *expectedSize) throw tooLarge();
                if (part.write(chunk) != chunk.size()) throwFileError("Cannot write", partPath, part.errorString());
                deadline.restart(ApiClient::mediaIdleTimeout);
                // Reports the running total after the write: pieces of 1000 and 500 bytes report
                // 1000 and then 1500.
                if (progress) progress(received);
                // Reads again before testing for the end, since the last bytes and the end can
                // arrive together.
                continue;
            }
            if (reply->isFinished()) break;
            co_await replyActivity(*reply);
        }
        deadline.stop();
        // An abort by the idle limit ends up here: the head is there, but the reply has no valid
        // status any more, and expired() makes it a TimeoutError.
        if (!replyStatus(*reply)) throwTransportFailure(*reply, deadline.expired(), deadline.limit());
        // The transport may end a reply whose connection closed early without an error.
        if (announced.isValid() && received != announced.toLongLong())
            throw SocketError("Connection closed after " + std::to_string(received) + " of " +
                              std::to_string(announced.toLongLong()) + " bytes");
        // Write errors can stay hidden in the file's buffer until it is flushed; they must show
        // before the old target is replaced.
        if (!part.flush()) throwFileError("Cannot write", partPath, part.errorString());
        // Closed before the rename because some platforms refuse to move an open file.
        part.close();
        // Replaces the target in one step, so it is either the old file or the whole new one.
        std::error_code error;
        // The error_code form does not throw on a failed move, so that failure leaves as a
        // StateError like the other file errors.
        std::filesystem::rename(partPath.toStdU16String(), target.toStdU16String(), error);
        if (error) throwFileError("Cannot move the download to", target, QString::fromStdString(error.message()));
    } catch (...) {
        d->observeTransportFailure(std::current_exception());
        // The QFile was destroyed, and so closed, when the try block unwound, so the partial file
        // can be removed on platforms that lock open files.
        QFile::remove(partPath);
        throw;
    }
}

QCoro::Task<Json> runUpload(std::shared_ptr<const Shared> d, QString pathAndQuery, QString source, qint64 start,
                            std::optional<qint64> end)
{
    const QUrl url = d->uriWithQueryText(pathAndQuery);
    d->requireRoute("PUT", url);
    QNetworkAccessManager& http = d->transport(true);
    try {
        const QFileInfo info(source);
        if (!info.isFile()) throwFileError("Cannot read", source, QStringLiteral("no such file"));
        // Without an end the range runs to the end of the file as it is now.
        const qint64 stop = end.value_or(info.size());
        // In a file of 1000 bytes, start 200 without an end sends 800 bytes. The range [1000,
        // 1000) is allowed and sends an empty body, while [900, 1200) is refused.
        if (start < 0 || stop < start || stop > info.size())
            throw ArgumentError("Upload range [" + std::to_string(start) + ", " + std::to_string(stop) +
                                ") is outside the file of " + std::to_string(info.size()) + " bytes");
        // On the heap because the transport reads from it until the reply is done. No one owns it
        // yet, hence the delete when opening fails.
        auto* body = new FileRangeDevice(source, start, stop);
        QString openError;
        if (!body->openRange(&openError)) {
            delete body;
            throwFileError("Cannot read", source, openError);
        }

        QNetworkRequest request(url);
        for (const auto& [name, value] : d->authHeaders()) request.setRawHeader(name, value);
        request.setRawHeader("Content-Type", "application/octet-stream");
        // Equals the device's size(), so the announced length and the body agree.
        request.setHeader(QNetworkRequest::ContentLengthHeader, stop - start);
        ReplyHandle reply(http.put(request, body));
        // The reply becomes the owner: the body goes when the handle's deleteLater takes effect,
        // not while the transport may still read it.
        body->setParent(reply.get());

        // Every piece of the body that goes out restarts the limit; after the last one the answer must
        // come within it.
        ReplyDeadline stall(*d->clock, *reply);
        stall.restart(ApiClient::uploadIdleTimeout);
        qint64 sent = 0;
        QObject::connect(reply.get(), &QNetworkReply::uploadProgress, reply.get(), [&stall, &sent](qint64 done, qint64) {
            // Only an advance past the highest count so far restarts the limit. A signal that
            // repeats 4096 after 4096 does not prolong a stalled upload.
            if (done <= sent) return;
            sent = done;
            stall.restart(ApiClient::uploadIdleTimeout);
        });
        co_await awaitHead(*reply);
        // The lambda holds references to locals of this frame and has done its work once the head
        // is there. The limit itself is not stopped, so it runs on while the answer is read,
        // beside the idle limit of readMediaReply.
        QObject::disconnect(reply.get(), &QNetworkReply::uploadProgress, nullptr, nullptr);
        // Tested before the missing head, because an abort by the limit usually leaves no head
        // either. For the same reason the next line can pass false for the time-out.
        if (stall.expired()) throw HttpClientError("Upload aborted after 60 s without progress");
        if (!replyHeadArrived(*reply)) throwTransportFailure(*reply, false, stall.limit());
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        d->observeHttpResponse(status);
        const QByteArray text = co_await readMediaReply(*d, *reply, status);
        if (stall.expired()) throw HttpClientError("Upload aborted after 60 s without progress");
        // The body was read before this test, so a refusal carries the server's own message.
        if (status < 200 || status > 299) throw refusalFromReply(status, refusalText(text));
        // The content type is fixed here instead of being taken from the reply, so a wrong header
        // does not change how the answer is decoded. Text that is not JSON is a FormatError.
        Json answer = parseJson(decodeReplyText(text, QByteArray("application/json")));
        // Valid JSON such as [] or 3 gets past the parser and is refused here, so callers may rely
        // on an object.
        if (!answer.is_object()) throw FormatError("The server's upload answer is not a JSON object");
        co_return answer;
    } catch (...) {
        d->observeTransportFailure(std::current_exception());
        throw;
    }
}

} // namespace

// Not a coroutine itself: it hands d_ to runDownload, whose task keeps a share of it and does not
// refer to this object.
QCoro::Task<void> ApiClient::downloadEncryptedFile(QString path, QString targetFile,
                                                   std::optional<qint64> expectedSize,
                                                   std::function<void(qint64)> received) const
{
    return runDownload(d_, std::move(path), std::move(targetFile), expectedSize, std::move(received));
}

QCoro::Task<Json> ApiClient::uploadEncryptedRange(QString pathAndQuery, QString sourceFile, qint64 start,
                                                  std::optional<qint64> end) const
{
    // Passes a missing end on as it is; runUpload resolves it against the size of the file.
    return runUpload(d_, std::move(pathAndQuery), std::move(sourceFile), start, end);
}

} // namespace kavo
