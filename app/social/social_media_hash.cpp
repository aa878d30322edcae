/*
 * Reads a file's size and times, and computes its SHA-256 on a media worker while checking that
 * the file held still. Readings are compared in two nested pairs: the worker takes one on each
 * side of its own read loop, and the coroutine takes one before the job is queued and one after
 * the digest is back, so a change while the job waited is noticed too. A mismatch in either pair
 * throws, and no digest is returned.
 */
#include "social/social_media_hash.h"

#include "base/errors.h"
#include "base/resource_work.h"
#include "platform/private_files.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <exception>

namespace kavo {
namespace {

constexpr qint64 hashPiece = 1 << 20;

std::optional<SocialMediaFileStatus> readStatus(const QString& path)
{
    const private_files::Status status = private_files::statusOf(path, private_files::Links::Follow);
    if (status.kind != private_files::Kind::File) return std::nullopt;
    return SocialMediaFileStatus{status.size, status.modifiedNs, status.changedNs};
}

// On the media worker: copies in, the digest out.
QString hashOnWorker(const QString& path)
{
    const std::optional<SocialMediaFileStatus> first = readStatus(path);
    if (!first) throw FormatError("Media source changed");
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) throw FormatError("Media source changed");
    QCryptographicHash hash(QCryptographicHash::Sha256);
    std::int64_t count = 0;
    QByteArray piece;
    for (;;) {
        piece = file.read(hashPiece);
        // An empty piece means the end of the file or a read error; the count tells them apart
        // below. A file of 3000000 bytes arrives as 1048576, 1048576 and 902848; an error after
        // the first piece leaves 1048576, which is not the size.
        if (piece.isEmpty()) break;
        count += piece.size();
        hash.addData(piece);
    }
    const std::optional<SocialMediaFileStatus> second = readStatus(path);
    if (count != first->size || !second || !sameSocialMediaFile(*first, *second))
        throw FormatError("Media source changed");
    return QString::fromLatin1(hash.result().toHex());
}

} // namespace

bool sameSocialMediaFile(const SocialMediaFileStatus& a, const SocialMediaFileStatus& b)
{
    return a.size == b.size && a.modifiedNs == b.modifiedNs && a.changedNs == b.changedNs;
}

std::optional<SocialMediaFileStatus> socialMediaFileStatIfAny(const QString& path) { return readStatus(path); }

SocialMediaFileStatus socialMediaFileStat(const QString& path)
{
    const std::optional<SocialMediaFileStatus> status = readStatus(path);
    if (!status) throw StateError("Media source unavailable: " + QDir::toNativeSeparators(path).toStdString());
    return *status;
}

QCoro::Task<QString> socialMediaSha256File(WorkerPools& workers, QString file, std::optional<std::int64_t> expectedLength,
                                           std::function<void()> checkCurrent)
{
    // An empty std::function would throw when called, so no check given means nothing to do. The
    // reference is to the coroutine's own parameter, which lives in its frame across the co_await.
    const auto check = [&checkCurrent] {
        if (checkCurrent) checkCurrent();
    };
    try {
        check();
        const SocialMediaFileStatus before = socialMediaFileStat(file);
        check();
        // Compared before anything is queued, so a wrong length costs no hashing.
        if (expectedLength && *expectedLength != before.size) throw FormatError("Media length mismatch");
        // Every argument a named value: a temporary inside a co_await expression is not safe with GCC 12.
        auto job = [file] { return hashOnWorker(file); };
        std::function<void()> beforeStart = check;
        auto hashing = runMediaWorker(workers, std::move(job), std::move(beforeStart), QStringLiteral("social-media-sha256"));
        QString digest = co_await std::move(hashing);
        check();
        // Read without throwing, so a file that vanished meanwhile is reported as changed, not as
        // unavailable.
        const std::optional<SocialMediaFileStatus> after = readStatus(file);
        check();
        if (!after || !sameSocialMediaFile(before, *after)) throw FormatError("Media source changed");
        check();
        co_return digest;
    } catch (...) {
        // A session that went away is reported as such, not as the failure it caused.
        check();
        throw;
    }
}

} // namespace kavo
